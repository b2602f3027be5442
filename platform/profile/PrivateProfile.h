#pragma once
// Settings in INI files by path, named as the program's settings code calls
// them. Every call reads the file afresh and every write replaces it safely
// (new file, then rename); all calls are serialised, so settings may be read
// from a capture thread while the user-interface thread writes them.
// A missing file, section or key gives the default.

#include <QString>
#include <QStringList>

QString GetPrivateProfileString(const QString& section, const QString& key, const QString& def,
                                const QString& iniFile);
// The default only when the key is missing or empty; other values are read as
// CIniFile::ParseInt does (a present non-numeric value gives 0).
int GetPrivateProfileInt(const QString& section, const QString& key, int def, const QString& iniFile);

// False when the file cannot be read or written, or when a name or the value
// cannot be kept in an INI file (see CIniFile::SetString); the file is then
// unchanged.
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& iniFile);
// The value as decimal text ("%ld").
bool WritePrivateProfileInt(const QString& section, const QString& key, long value, const QString& iniFile);

// True when the key (section) is gone afterwards, also when it never existed.
bool DeletePrivateProfileKey(const QString& section, const QString& key, const QString& iniFile);
bool DeletePrivateProfileSection(const QString& section, const QString& iniFile);

QStringList GetPrivateProfileSectionNames(const QString& iniFile);
QStringList GetPrivateProfileKeys(const QString& section, const QString& iniFile);
