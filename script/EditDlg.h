#pragma once
// The code editor: a modeless, resizable, always-on-top dialog with a
// multi-line edit control (22000), four buttons (22001 read a file, 22003
// save as, 22002 save, 22004 undo), a status line (22005) with the caret
// line, a fixed-pitch font the user can change (Ctrl+F), and Tab that types a
// tab. Its close box only tells the notify window (wm_EditClose); the window
// goes away when its owner destroys it (CContScript::StopEdit).
//
// Macro files are read as UTF-8, or as Windows-1252 when the bytes are not
// valid UTF-8, and written as UTF-8; at most nMaxSize file bytes are read,
// and no longer text is written.
// Lines of GetText() end in "\r\n".

#include "platform/kit/KitDialog.h"
#include "platform/types/WinTypes.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QString>

class CArchive;
class CEditDlg;
class QLineEdit;
class QPushButton;

// Control ids of the editor.
enum : UINT {
    IDC_EDITCTRL = 22000,
    IDC_BUTTON_OPEN = 22001,
    IDC_BUTTON_SAVE = 22002,
    IDC_BUTTON_SAVEAS = 22003,
    IDC_BUTTON_UNDO = 22004,
    IDC_STATUS = 22005,
};

// The editor's edit control: tells its dialog when a key or the mouse
// button goes up.
class CMyEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit CMyEdit(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
    void SetDialog(CEditDlg* dialog) { m_pDialog = dialog; }

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CEditDlg* m_pDialog = nullptr;
};

class CEditDlg : public CKitDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 21000;
    // The largest file, in bytes, that the editor reads.
    static constexpr unsigned nMaxSize = 32767;

    explicit CEditDlg(QWidget* parent = nullptr);
    ~CEditDlg() override;

    // Stores the notify window (also the dialog's parent) and the value sent
    // with wm_EditClose, and shows the dialog.
    BOOL Create(QWidget* notify, LPARAM value);
    // Hides the window and deletes the dialog once control returns to the
    // event loop (it may be inside one of its own handlers).
    void DestroyWindow();

    QString GetText() const;
    void SetText(const QString& text);
    CMyEdit* GetEditCtrl() const { return m_pEdit; }
    // Bytes the text takes in a file.
    int GetBufferLength() const;
    // The file of the last read or save; empty at first.
    const QString& GetPathName() const { return m_strPathName; }
    // The file that Speichern writes, shown as the caption. fileRead false:
    // the file holds what the editor never read (too long, unreadable), so
    // Speichern asks before replacing it (No is the default) until the
    // editor has written it.
    void SetPathName(const QString& path, bool fileRead = true);
    // Replaces the whole text as one step that Rückgängig takes back.
    void ReplaceText(const QString& text);
    // Where the selected lines stand on the screen (global coordinates, the
    // edit control's width); the caret's line without a selection.
    QRect SelectedLinesRect() const;

    // Selects line (from 0): the whole line, or from `from` on when it lies
    // inside the line, and only `count` characters when count is not -1 and
    // from + count lies inside it; scrolls it into view. FALSE for a line
    // that does not exist.
    BOOL MarkLine(int line, int from, int count);
    void UserChangeFont();
    // A key or mouse button went up in the edit control.
    void OnEditMessage(UINT message);

    // Loading reads the whole rest of the file into the editor (a file over
    // nMaxSize bytes: the file-too-large message, then CUserException);
    // storing writes the raw text.
    void SerializeRaw(CArchive& ar);
    // A 32-bit length, then the raw text; a stored length over nMaxSize is
    // a CArchiveException.
    void Serialize(CArchive& ar);
    // Exactly n bytes into the editor (fewer: CArchiveException endOfFile).
    void ReadFromArchive(CArchive& ar, unsigned n);
    void WriteToArchive(CArchive& ar);

    void OnButtonOpen();
    void OnButtonSave();
    void OnButtonSaveAs();
    void OnButtonUndo();

signals:
    // The text was written to path.
    void Saved(const QString& path);

protected:
    bool OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LayoutControls(const QSize& client);
    void UpdateStatus();
    // Writes the text to path through a temporary file that replaces the
    // old one only when all of it is written; string 50 on failure. A text
    // longer than nMaxSize bytes, which no editor reads back, is not
    // written: the user is told the limit.
    bool SaveTo(const QString& path);
    void ReportCannotOpen();
    // The failed-save message: the file error text, then the reason
    // ("<path>: Permission denied").
    void ReportCannotSave(const QString& reason);

    QPointer<QWidget> m_pNotifyWnd;
    LPARAM m_lNotifyValue = 0;
    QString m_strPathName;
    bool m_bPathUnread = false;
    int m_nTopMargin = 20;
    int m_nSideMargin = 10;
    int m_nStatusHeight = 0;
    QLineEdit* m_pStatus = nullptr;
    CMyEdit* m_pEdit = nullptr;
    QFont m_font;
    bool m_bDestroying = false;
};
