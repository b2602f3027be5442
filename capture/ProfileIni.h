#pragma once
// INI helpers of the capture library over the platform's private INI files.

#include <QString>

// The value (at most 200 characters); def when the key is missing.
QString GetPrivateProfileCString(const QString& section, const QString& key, const QString& def,
                                 const QString& iniFile);
// The value read as a number; def when the key is missing or holds no number.
double GetPrivateProfileDouble(const QString& section, const QString& key, double def, const QString& iniFile);
// Writes the value as "%lf" text.
bool WritePrivateProfileDouble(const QString& section, const QString& key, double value, const QString& iniFile);
