#pragma once
// The spatial calibration: the length of one pixel in a unit (micrometre,
// millimetre or centimetre) and the extents of the observed volume. One
// program-wide instance lives in CBaseObj::m_Calibration; settings profiles
// and dialogs keep copies and copy them into it.

#include "platform/object/Object.h"

#include <QString>

class CCalibration : public CObject {
    DECLARE_SERIAL(CCalibration)
public:
    CCalibration() = default;
    CCalibration(const CCalibration& other) = default;
    CCalibration& operator=(const CCalibration& other);
    // True when any field differs (exact comparison).
    bool operator!=(const CCalibration& other) const;
    bool operator==(const CCalibration& other) const { return !(*this != other); }

    // "µm", "[µm]", "[µm²]", "[µm³]" for powers 0 to 3 of the unit (mm and
    // cm alike), empty for another power; "[undefined]" for an undefined unit.
    QString GetUnitText(int power) const;
    double GetVolume() const;
    // The volume in millilitres (micrometre and millimetre units converted).
    double GetVolumeMl() const;

    // Private INI file: a missing or empty key leaves its field unchanged.
    void ReadProfile(const QString& section, const QString& iniFile);
    void WriteProfile(const QString& section, const QString& iniFile) const;
    // XML archive only: the element "CCalibration" with one child per field.
    void Serialize(CArchive& ar) override;

    double Factor = 1.0; // length of one pixel in the unit
    int Unit = 0;        // 0 micrometre, 1 millimetre, 2 centimetre
    double xSize = 640.0;
    double ySize = 480.0;
    double zSize = 10.0;
};
