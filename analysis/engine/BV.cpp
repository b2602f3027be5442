/*
 * Keeps the engine's profiles, field mode and modified flag in step with their storage and with
 * the program-wide calibration. SetProfileFile has to come before LoadSettings or SaveSettings,
 * which use its path. Whatever replaces the current calibration here publishes it again, since
 * CBaseObj holds its own copy.
 */
#include "analysis/engine/BV.h"

#include "data/engine/BaseObj.h"
#include "platform/framework/WinApp.h"

#include <QFileInfo>

namespace {
const QString kImageSection = QStringLiteral("Image");
const QString kFieldModeKey = QStringLiteral("FieldMode");
} // namespace

CBV::CBV()
{
    m_Profiles.m_strRootName = QStringLiteral("BV_Profiles");
}

void CBV::SetProfileFile(const QString& folder)
{
    // The folder is joined as it stands, so it must end with a separator.
    m_Profiles.m_strFilePath = folder + QStringLiteral("bv.xml");
    m_Profiles.m_strRootName = QStringLiteral("BV_Profiles");
}

int CBV::LoadSettings()
{
    if (QFileInfo(m_Profiles.m_strFilePath).isFile())
        m_Profiles.ReadWrite(CArchive::load);
    // Published even when no file was read, so the current settings apply either way.
    PublishCalibration();
    if (CWinApp* app = AfxGetApp())
        m_nFieldMode = app->GetProfileInt(kImageSection, kFieldModeKey, m_nFieldMode);
    return m_nFieldMode;
}

BOOL CBV::SaveSettings()
{
    const BOOL written = m_Profiles.ReadWrite(CArchive::store);
    // The field mode is stored even when writing the profiles failed.
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt(kImageSection, kFieldModeKey, m_nFieldMode);
    return written;
}

BOOL CBV::SelectProfile(const QString& name)
{
    if (!m_Profiles.SelectProfile(name))
        return FALSE;
    m_bModified = FALSE;
    PublishCalibration();
    return TRUE;
}

void CBV::PublishCalibration() const
{
    CBaseObj::m_Calibration = Settings().m_Calibration;
}

void CBV::SaveProfile(const QString& name)
{
    m_Profiles.SetProfile(name);
    m_bModified = FALSE;
}

void CBV::DeleteProfile(const QString& name)
{
    m_Profiles.RemoveProfile(name);
}

void CBV::EditCalibration(int width, int height, int referenceLength)
{
    if (!m_pCalibrationEditor)
        return;
    // Editing a copy leaves the settings untouched when the user cancels.
    CCalibration edited = Settings().m_Calibration;
    if (!m_pCalibrationEditor->Edit(edited, width, height, referenceLength))
        return;
    if (edited != Settings().m_Calibration)
        m_bModified = TRUE;
    Settings().m_Calibration = edited;
    PublishCalibration();
}
