/*
 * Writes the three trigger values as text into one section of an INI file, by default beside the
 * program. Save attempts each key and reports success only when all three writes succeed.
 */
#include "image/engine/ImageAxisTrigger.h"

#include "platform/profile/PrivateProfile.h"

#include <QCoreApplication>

namespace {
const QString kSection = QStringLiteral("ImageAxis");
}

QString CImageAxisTrigger::DefaultIniFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ImageAxis.ini");
}

bool CImageAxisTrigger::Save(const QString& iniFile) const
{
    bool ok = WritePrivateProfileString(kSection, QStringLiteral("Threshold"),
                                        QString::asprintf("%lf", m_dThreshold), iniFile);
    // The write stands before "&& ok", since the other order would skip it after an earlier
    // failure.
    ok = WritePrivateProfileString(kSection, QStringLiteral("NullTrigger"), QString::asprintf("%d", m_nNullTrigger),
                                   iniFile) && ok;
    ok = WritePrivateProfileString(kSection, QStringLiteral("MaxTrigger"), QString::asprintf("%d", m_nMaxTrigger),
                                   iniFile) && ok;
    return ok;
}
