/*
 * Adds length-limited text and floating-point values to the string-only INI functions, converting
 * numbers through "%lf" text.
 */
#include "capture/ProfileIni.h"

#include "platform/profile/PrivateProfile.h"

#include <cstdlib>

QString GetPrivateProfileCString(const QString& section, const QString& key, const QString& def,
                                 const QString& iniFile)
{
    return GetPrivateProfileString(section, key, def, iniFile).left(200);
}

double GetPrivateProfileDouble(const QString& section, const QString& key, double def, const QString& iniFile)
{
    const QString fallback = QString::asprintf("%lf", def);
    const QString text = GetPrivateProfileString(section, key, fallback, iniFile).trimmed();
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (ok)
        return value;
    // Leading digits count, as atof reads them; nothing readable gives def.
    const QByteArray bytes = text.toLatin1();
    char* end = nullptr;
    const double partial = std::strtod(bytes.constData(), &end);
    return end != bytes.constData() ? partial : def;
}

bool WritePrivateProfileDouble(const QString& section, const QString& key, double value, const QString& iniFile)
{
    // "%lf" keeps six decimals, so 0.1234567 is stored as 0.123457.
    return WritePrivateProfileString(section, key, QString::asprintf("%lf", value), iniFile);
}
