/*
 * Shows a CFileDialog in open mode and returns its path only when DoModal answers 1; every other
 * answer becomes an empty string.
 */
#include "capture/FileChooser.h"

#include "platform/dialogs/FileDialog.h"

QString ChooseFileToOpen(QWidget* parent, const QString& title, const QString& defaultExtension,
                         const QString& filter)
{
    CFileDialog dlg(true, defaultExtension, QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter, parent);
    dlg.m_ofn.lpstrTitle = title;
    return dlg.DoModal() == 1 ? dlg.GetPathName() : QString();
}
