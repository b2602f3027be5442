#pragma once
// The file dialog as the program's dialogs use it: made with the open/save
// choice, default extension, initial name, flags and filter, adjusted through
// m_ofn (title, initial folder), shown by DoModal through ShowFileDialog.

#include "platform/dialogs/CommonDialogs.h"

class CFileDialog {
public:
    // filter in the '|' form: "Text (*.txt)|*.txt||".
    explicit CFileDialog(bool openFileDialog, const QString& defaultExt = {}, const QString& fileName = {},
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const QString& filter = {},
                         QWidget* parent = nullptr);

    // IDOK (1) or IDCANCEL (2).
    int DoModal();

    // The first chosen path, and its parts.
    QString GetPathName() const { return m_chosen.isEmpty() ? QString() : m_chosen.front(); }
    QString GetFileName() const;
    QString GetFileExt() const;
    QString GetFileTitle() const;
    // Every chosen path (several with OFN_ALLOWMULTISELECT).
    const QStringList& GetPathNames() const { return m_chosen; }

    // What the dialog is made with; callers may set the title, the initial
    // folder and the flags before DoModal.
    struct {
        QString lpstrTitle;
        QString lpstrInitialDir;
        DWORD Flags = 0;
    } m_ofn;

private:
    bool m_bOpen;
    QString m_strDefExt;
    QString m_strFileName;
    QString m_strFilter;
    QWidget* m_pParent;
    QStringList m_chosen;
};
