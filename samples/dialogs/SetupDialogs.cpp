/*
 * Runs the sample's set-up dialogs on behalf of other subsystems. The editing methods share one
 * pattern: copy the caller's values into a dialog, run it, and copy them back only after OK, so on
 * false the caller's data is unchanged. Install registers the object with its users, and Uninstall
 * takes it out again.
 */
#include "samples/dialogs/SetupDialogs.h"

#include "samples/dialogs/CalibrationDlg.h"
#include "samples/dialogs/Select.h"
#include "samples/dialogs/SensitivityDlg.h"
#include "samples/dialogs/SystemDlg.h"
#include "samples/dialogs/WatershedDlg.h"

#include "analysis/windows/ObjDataDoc.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"

// DoModal's result is not looked at: after a cancel the caller gets whatever CSelect left in
// m_nMethod.
int CSetupDialogs::SelectMethod(QWidget* parent)
{
    CSelect dlg(parent);
    dlg.DoModal();
    return dlg.m_nMethod;
}

bool CSetupDialogs::EditSystemOptions(QWidget* parent, SystemOptionsValues& values)
{
    CSystemDlg dlg(parent);
    dlg.m_strTrackFolder = values.trackFolder;
    dlg.m_strImageFolder = values.imageFolder;
    dlg.m_bWindowMode = values.windowMode ? 1 : 0;
    dlg.m_bAutoThreshold = values.automaticThreshold ? 1 : 0;
    if (dlg.DoModal() != IDOK)
        return false;
    values.trackFolder = dlg.m_strTrackFolder;
    values.imageFolder = dlg.m_strImageFolder;
    values.windowMode = dlg.m_bWindowMode != 0;
    values.automaticThreshold = dlg.m_bAutoThreshold != 0;
    return true;
}

bool CSetupDialogs::Edit(CCalibration& calibration, int width, int height, int referenceLength)
{
    CCalibrationDlg dlg(AfxGetMainWnd());
    // The dialog edits its own copy, which replaces the caller's calibration only after OK.
    dlg.m_Calibration = calibration;
    dlg.m_nImageWidth = width;
    dlg.m_nImageHeight = height;
    dlg.m_nLinePixels = referenceLength;
    if (dlg.DoModal() != IDOK)
        return false;
    calibration = dlg.m_Calibration;
    return true;
}

bool CSetupDialogs::Ask(QWidget* parent, const QString& title, int maximum, int& value)
{
    CSensitivityDlg dlg(parent);
    dlg.m_nValue = value;
    dlg.m_nMax = maximum;
    dlg.m_strCaption = title;
    if (dlg.DoModal() != IDOK)
        return false;
    value = dlg.m_nValue;
    return true;
}

void CSetupDialogs::ShowWatershed(CDIB& image)
{
    CWatershedDlg dlg(AfxGetMainWnd());
    dlg.SetImage(image);
    dlg.DoModal();
}

// The users get a pointer to this object, so it must live until Uninstall. A null engine just goes
// without the calibration editor.
void CSetupDialogs::Install(CBV* engine)
{
    SetSampleDialogs(this);
    SetSensitivityPrompt(this);
    CObjDataDoc::SetWatershedDialog([](CDIB& image) { ShowWatershed(image); });
    if (engine)
        engine->SetCalibrationEditor(this);
}

// Pass the same engine as to Install, or that engine keeps its pointer to this object.
void CSetupDialogs::Uninstall(CBV* engine)
{
    SetSampleDialogs(nullptr);
    SetSensitivityPrompt(nullptr);
    CObjDataDoc::SetWatershedDialog({});
    if (engine)
        engine->SetCalibrationEditor(nullptr);
}
