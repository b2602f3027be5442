#pragma once
// The trigger values of the image axis (a threshold, a null trigger and a
// maximum trigger), kept in section "ImageAxis" of "ImageAxis.ini" in the
// program's folder.

#include <QString>

class CImageAxisTrigger {
public:
    double m_dThreshold = 0.0;
    int m_nNullTrigger = 0;
    int m_nMaxTrigger = 0;

    // The program's folder + "/ImageAxis.ini".
    static QString DefaultIniFile();
    // Writes "Threshold" ("%lf"), "NullTrigger" and "MaxTrigger" ("%d");
    // false when the file cannot be written.
    bool Save(const QString& iniFile = DefaultIniFile()) const;
};
