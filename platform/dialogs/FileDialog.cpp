/*
 * Gathers the constructor's arguments and the caller's m_ofn settings into one request, shows it,
 * and answers the name getters from the first chosen path.
 */
#include "platform/dialogs/FileDialog.h"

#include <QFileInfo>

CFileDialog::CFileDialog(bool openFileDialog, const QString& defaultExt, const QString& fileName, DWORD flags,
                         const QString& filter, QWidget* parent)
    : m_bOpen(openFileDialog), m_strDefExt(defaultExt), m_strFileName(fileName), m_strFilter(filter),
      m_pParent(parent)
{
    m_ofn.Flags = flags;
}

int CFileDialog::DoModal()
{
    FileDialogRequest request;
    request.open = m_bOpen;
    request.title = m_ofn.lpstrTitle.isEmpty() ? (m_bOpen ? QStringLiteral("Open") : QStringLiteral("Save As"))
                                               : m_ofn.lpstrTitle;
    request.fileName = m_strFileName;
    request.defaultExt = m_strDefExt;
    request.filter = m_strFilter;
    request.initialDir = m_ofn.lpstrInitialDir;
    // The request's kind stays ByExtension, so with no folder named the dialog starts where the
    // default extension or filter points.
    request.flags = m_ofn.Flags;
    return ShowFileDialog(request, m_chosen, m_pParent) ? 1 : 2;
}

QString CFileDialog::GetFileName() const
{
    return QFileInfo(GetPathName()).fileName();
}

QString CFileDialog::GetFileExt() const
{
    return QFileInfo(GetPathName()).suffix();
}

QString CFileDialog::GetFileTitle() const
{
    // Drops only the last suffix: "a.tar.gz" gives "a.tar", and GetFileExt "gz".
    return QFileInfo(GetPathName()).completeBaseName();
}
