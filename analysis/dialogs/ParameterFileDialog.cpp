/*
 * Runs a modal file dialog for loading or saving an ini file and returns the chosen path, or an
 * empty string when the operator cancels.
 */
#include "analysis/dialogs/ParameterFileDialog.h"

#include "platform/dialogs/FileDialog.h"
#include "platform/msgbox/MessageBox.h"

QString ChooseParameterFile(bool load, const QString& startFolder, QWidget* parent)
{
    CFileDialog dialog(load, QStringLiteral("ini"), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       QStringLiteral("Parameter Files (*.ini) |*.ini||"), parent);
    dialog.m_ofn.lpstrTitle = load ? QStringLiteral("Load Parameter") : QStringLiteral("Save Parameter");
    // Without a start folder the dialog keeps its own default.
    if (!startFolder.isEmpty())
        dialog.m_ofn.lpstrInitialDir = startFolder;
    if (dialog.DoModal() != IDOK)
        return {};
    return dialog.GetPathName();
}
