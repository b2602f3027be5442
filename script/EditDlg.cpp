/*
 * Shows script text in a modeless window with buttons to read, save and undo, and a status line
 * that follows the cursor. The owner calls Create and then SetText; the user's closing only sends
 * wm_EditClose to the notify window, and DestroyWindow is what removes the editor. Inside the
 * control lines end in "\n", while GetText hands them out with "\r\n", and that form is what gets
 * measured, saved and archived as UTF-8. The limit nMaxSize holds for reading as well as for
 * saving to a file, so a saved text can be opened again.
 */
#include "script/EditDlg.h"

#include "script/ScriptMessages.h"
#include "script/ScriptStrings.h"

#include "platform/archive/Archive.h"
#include "platform/archive/WholeFile.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/FontDialog.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/FrameworkExceptions.h"
#include "platform/kit/DialogUnits.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/types/Windows1252.h"

#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>

namespace {

// Window messages the edit control reports to its dialog.
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_LBUTTONUP = 0x0202;

const char* const kOpenFilter = "Script Files (*.txt)|*.txt|All Files (*.*)|*.*||";
const char* const kSaveFilter = "Script Files (*.txt)||";

// One button of the top row; x is in dialog units, and all buttons share the size 53 by 11.
struct ButtonTemplate {
    UINT id;
    const char* text;
    int x;
};
const ButtonTemplate kButtons[] = {
    {IDC_BUTTON_OPEN, "&Einlesen... ", 0},
    {IDC_BUTTON_SAVEAS, "Speichern &als...", 53},
    {IDC_BUTTON_SAVE, "&Speichern", 107},
    {IDC_BUTTON_UNDO, "&Rückgängig", 161},
};

// Each value replaces the first "%d" still left, so values go in reading order: "%d of %d" with
// {3, 10} becomes "3 of 10". The loaded text needs at least as many "%d" as there are values.
QString FormatStatus(UINT id, std::initializer_list<int> values)
{
    QString text = LoadScriptString(id);
    for (int value : values)
        text.replace(text.indexOf(QStringLiteral("%d")), 2, QString::number(value));
    return text;
}

} // namespace

void CMyEdit::keyReleaseEvent(QKeyEvent* event)
{
    // The dialog is made known by CEditDlg::Create through SetDialog; without one the key goes
    // straight to the base class.
    if (m_pDialog)
        m_pDialog->OnEditMessage(WM_KEYUP);
    QPlainTextEdit::keyReleaseEvent(event);
}

void CMyEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pDialog)
        m_pDialog->OnEditMessage(WM_LBUTTONUP);
    QPlainTextEdit::mouseReleaseEvent(event);
}

CEditDlg::CEditDlg(QWidget* parent) : CKitDialog(IDD, parent)
{
    setWindowTitle(QStringLiteral("Script Editor"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setModal(false);

    for (const ButtonTemplate& button : kButtons) {
        auto* push = new QPushButton(QString::fromUtf8(button.text), this);
        // Keeps Enter from pressing one of these buttons through the default-button handling of
        // dialogs.
        push->setAutoDefault(false);
        push->setGeometry(kit::DluRect(button.x, 0, 53, 11));
        SetControlId(push, button.id);
        // The buttons are filtered like the edit control, so Tab and Ctrl+F work the same wherever
        // the focus is.
        push->installEventFilter(this);
    }
    connect(FindControlAs<QPushButton>(this, IDC_BUTTON_OPEN), &QPushButton::clicked, this, &CEditDlg::OnButtonOpen);
    connect(FindControlAs<QPushButton>(this, IDC_BUTTON_SAVE), &QPushButton::clicked, this, &CEditDlg::OnButtonSave);
    connect(FindControlAs<QPushButton>(this, IDC_BUTTON_SAVEAS), &QPushButton::clicked, this,
            &CEditDlg::OnButtonSaveAs);
    connect(FindControlAs<QPushButton>(this, IDC_BUTTON_UNDO), &QPushButton::clicked, this, &CEditDlg::OnButtonUndo);

    m_pEdit = new CMyEdit(this);
    SetControlId(m_pEdit, IDC_EDITCTRL);
    m_pEdit->setGeometry(kit::DluRect(0, 14, 215, 74));
    m_pEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_pEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pEdit->installEventFilter(this);
    // Three signals are needed because the status shows the cursor line, the selection and the
    // line count, which can change separately. UpdateStatus writes to m_pStatus, so the text must
    // not change before that control is created below.
    connect(m_pEdit, &QPlainTextEdit::cursorPositionChanged, this, &CEditDlg::UpdateStatus);
    connect(m_pEdit, &QPlainTextEdit::selectionChanged, this, &CEditDlg::UpdateStatus);
    connect(m_pEdit, &QPlainTextEdit::textChanged, this, &CEditDlg::UpdateStatus);

    m_pStatus = new QLineEdit(this);
    SetControlId(m_pStatus, IDC_STATUS);
    m_pStatus->setReadOnly(true);
    m_pStatus->setEnabled(false);
    // Only the height given here lasts: OnInitDialog stores it as m_nStatusHeight, and
    // LayoutControls replaces position and width.
    m_pStatus->setGeometry(kit::DluRect(0, 93, 44, 12));

    resize(kit::DluSize(215, 105));
}

CEditDlg::~CEditDlg() = default;

BOOL CEditDlg::Create(QWidget* notify, LPARAM value)
{
    m_pNotifyWnd = notify;
    m_lNotifyValue = value;
    m_pEdit->SetDialog(this);
    // Passing the flags again keeps the editor a window of its own; setParent with the parent
    // alone would embed it as a child widget. Changing the parent also hides it, so show has to
    // come afterwards.
    if (notify && parentWidget() != notify)
        setParent(notify, windowFlags());
    show();
    return TRUE;
}

// Can be called from inside the editor's own events, for example by an owner answering
// wm_EditClose: the object lives on until control is back in the event loop. The flag makes a
// second call do nothing and lets closeEvent accept.
void CEditDlg::DestroyWindow()
{
    if (m_bDestroying)
        return;
    m_bDestroying = true;
    hide();
    deleteLater();
}

bool CEditDlg::OnInitDialog()
{
    m_nStatusHeight = m_pStatus->height();
    LayoutControls(size());
    m_pEdit->setFocus();
    m_font = QFont(QStringLiteral("Monospace"));
    m_font.setStyleHint(QFont::TypeWriter);
    m_font.setFixedPitch(true);
    m_font.setPixelSize(13);
    m_font.setWeight(QFont::Normal);
    m_pEdit->setFont(m_font);
    // The hint stands until the next cursor, selection or text change overwrites it.
    m_pStatus->setText(LoadScriptString(IDS_SCRIPT_FONT_HINT));
    return false;
}

void CEditDlg::resizeEvent(QResizeEvent* event)
{
    CKitDialog::resizeEvent(event);
    // Resizing can happen before OnInitDialog has measured the status height that the layout
    // needs.
    if (IsInitialized())
        LayoutControls(size());
}

// The edit control takes what the top margin and the status line leave. With a height of 300, a
// top margin of 30 and a status height of 20 it gets 250 and ends at 280, where the status line
// begins.
void CEditDlg::LayoutControls(const QSize& client)
{
    const int width = client.width() - 2 * m_nSideMargin;
    m_pEdit->setGeometry(m_nSideMargin, m_nTopMargin, width, client.height() - m_nStatusHeight - m_nTopMargin);
    m_pStatus->setGeometry(m_nSideMargin, client.height() - m_nStatusHeight, width, m_nStatusHeight);
}

void CEditDlg::closeEvent(QCloseEvent* event)
{
    if (m_bDestroying) {
        event->accept();
        return;
    }
    // The window stays until its owner ends the editing.
    event->ignore();
    // The stored value goes back unchanged, so the owner can tell which editor is asking. For a
    // script it is the cookie.
    if (QWidget* notify = m_pNotifyWnd.data())
        SendMessage(notify, wm_EditClose, 0, m_lNotifyValue);
}

void CEditDlg::reject()
{
    // Escape asks like the close box; it never just hides the window.
    close();
}

bool CEditDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab is typed into the text instead of moving the focus, even when a button has it; with
        // Ctrl or Alt it keeps its usual handling. Returning true stops the key from being
        // processed a second time.
        if (key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            m_pEdit->textCursor().insertText(QStringLiteral("\t"));
            m_pEdit->setFocus();
            return true;
        }
        if (key->key() == Qt::Key_F && (key->modifiers() & Qt::ControlModifier)) {
            UserChangeFont();
            return true;
        }
    }
    return CKitDialog::eventFilter(watched, event);
}

QString CEditDlg::GetText() const
{
    QString text = m_pEdit->toPlainText();
    // Every line break grows by one character: "a\nb" has 3 characters in the control and 4 here.
    // Positions in this text therefore don't match cursor positions in the document.
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

void CEditDlg::SetText(const QString& text)
{
    // setPlainText also discards the undo history; ReplaceText is the variant that keeps it.
    m_pEdit->setPlainText(text);
}

void CEditDlg::ReplaceText(const QString& text)
{
    QString plain = text;
    // Without this step any text of several lines would differ from the control's "\n" form, and
    // the comparison below would never find it equal. Equal text returns early and leaves cursor
    // and undo history alone.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (plain == m_pEdit->toPlainText())
        return;
    QTextCursor cursor(m_pEdit->document());
    // The edit block joins removal and insertion into one undo step.
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(plain);
    cursor.endEditBlock();
}

void CEditDlg::SetPathName(const QString& path, bool fileRead)
{
    m_strPathName = path;
    // Remembered for SaveTo, which asks before it replaces a file whose content never reached the
    // editor.
    m_bPathUnread = !fileRead;
    setWindowTitle(path);
}

QRect CEditDlg::SelectedLinesRect() const
{
    const QTextCursor cursor = m_pEdit->textCursor();
    QTextCursor first(cursor);
    first.setPosition(cursor.selectionStart());
    QTextCursor last(cursor);
    last.setPosition(cursor.selectionEnd());
    const QRect top = m_pEdit->cursorRect(first);
    const QRect bottom = m_pEdit->cursorRect(last);
    QWidget* viewport = m_pEdit->viewport();
    // Spans the full viewport width from the top of the first selected line to the bottom of the
    // last; without a selection that is the cursor's line. Corners of a QRect are inclusive, hence
    // the - 1: a viewport 300 wide runs from 0 to 299.
    const QRect lines(QPoint(0, top.top()), QPoint(viewport->width() - 1, bottom.bottom()));
    return QRect(viewport->mapToGlobal(lines.topLeft()), lines.size());
}

int CEditDlg::GetBufferLength() const
{
    // Counts UTF-8 bytes with "\r\n" line ends, not characters: "ä" and a line break make 4. It
    // must stay equal to what WriteToArchive writes, because Serialize stores it as the length.
    return int(GetText().toUtf8().size());
}

BOOL CEditDlg::MarkLine(int line, int from, int count)
{
    const QTextBlock block = m_pEdit->document()->findBlockByNumber(line);
    if (line < 0 || !block.isValid())
        return FALSE;
    const int start = block.position();
    // A block's length includes its separator, which must not be marked.
    const int length = block.length() - 1;
    int selStart = start;
    int selEnd = start + length;
    if (from >= 0 && from < length)
        selStart = start + from;
    // In a line of 10 characters, from 2 and count 3 mark positions 2 to 5. From 8 and count 5
    // would reach 13, so the mark stops at the line end. A from of 12 lies outside and marks the
    // whole line.
    if (count != -1 && count >= 0 && from + count < length)
        selEnd = selStart + count;
    QTextCursor cursor(m_pEdit->document());
    cursor.setPosition(selStart);
    cursor.setPosition(selEnd, QTextCursor::KeepAnchor);
    m_pEdit->setTextCursor(cursor);
    m_pEdit->ensureCursorVisible();
    UpdateStatus();
    return TRUE;
}

void CEditDlg::UserChangeFont()
{
    const QFont current = m_pEdit->font();
    CFontDialog dlg(&current, CF_SCREENFONTS, this);
    if (dlg.DoModal() != IDOK)
        return;
    m_font = dlg.GetCurrentFont();
    m_pEdit->setFont(m_font);
}

void CEditDlg::OnEditMessage(UINT message)
{
    UpdateStatus();
}

void CEditDlg::UpdateStatus()
{
    const QTextCursor cursor = m_pEdit->textCursor();
    const int lines = m_pEdit->document()->blockCount();
    QTextDocument* document = m_pEdit->document();
    if (!cursor.hasSelection()) {
        m_pStatus->setText(FormatStatus(IDS_SCRIPT_LINE, {cursor.blockNumber() + 1, lines}));
        return;
    }
    const int first = document->findBlock(cursor.selectionStart()).blockNumber() + 1;
    const int last = document->findBlock(cursor.selectionEnd()).blockNumber() + 1;
    m_pStatus->setText(FormatStatus(IDS_SCRIPT_LINES, {first, last, lines}));
}

void CEditDlg::SerializeRaw(CArchive& ar)
{
    if (ar.IsStoring()) {
        WriteToArchive(ar);
        return;
    }
    // The raw form has no length in front, so all that is left in the archive counts as text.
    const qint64 size = ar.BytesRemaining();
    if (size < 0 || size > qint64(nMaxSize)) {
        // The user learns the limit, so he can shorten the file.
        AfxMessageBox(LoadScriptString(AFX_IDP_FILE_TOO_LARGE) +
                          QStringLiteral("\n%1 holds %2 bytes; the editor opens files of at most %3 bytes.")
                              .arg(ar.GetFileName())
                              .arg(size)
                              .arg(nMaxSize),
                      MB_OK | MB_ICONEXCLAMATION);
        // Tells the caller that the user has already seen the message; OnButtonOpen therefore
        // catches it without reporting again.
        throw CUserException();
    }
    ReadFromArchive(ar, unsigned(size));
}

void CEditDlg::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << DWORD(GetBufferLength());
        WriteToArchive(ar);
        return;
    }
    DWORD length = 0;
    ar >> length;
    // Checked before reading, so that a damaged length can't request up to 4 GB.
    if (length > nMaxSize)
        throw CArchiveException(CArchiveException::genericException, ar.GetFileName(),
                                QStringLiteral("text of %1 bytes").arg(length));
    ReadFromArchive(ar, length);
}

void CEditDlg::ReadFromArchive(CArchive& ar, unsigned n)
{
    // The bytes are read completely before SetText runs; if reading throws, the editor keeps its
    // earlier text.
    SetText(DecodeTextFile(ar.ReadBytes(qint64(n))));
}

void CEditDlg::WriteToArchive(CArchive& ar)
{
    const QByteArray bytes = GetText().toUtf8();
    ar.Write(bytes.constData(), bytes.size());
}

void CEditDlg::ReportCannotOpen(const QString& why)
{
    QString text = LoadScriptString(IDS_SCRIPT_CANNOT_OPEN_FILE);
    if (!why.isEmpty())
        text += QLatin1Char('\n') + why;
    ShowMessageBox(text, QString(), MB_OK | MB_ICONSTOP, this);
}

void CEditDlg::OnButtonOpen()
{
    CFileDialog dlg(true, QStringLiteral("txt"), QString(), OFN_HIDEREADONLY, QString::fromLatin1(kOpenFilter), this);
    if (dlg.DoModal() != IDOK)
        return;
    const QString path = dlg.GetPathName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ReportCannotOpen(QStringLiteral("%1: %2").arg(path, file.errorString()));
        return;
    }
    try {
        CArchive ar(&file, CArchive::load, path);
        SerializeRaw(ar);
    } catch (const CUserException&) {
        return; // told the user already; text and file name stay
    } catch (const CArchiveException& e) {
        ReportCannotOpen(e.GetErrorMessage());
        return;
    }
    // Only a file that was read becomes the file of Save.
    SetPathName(path);
}

bool CEditDlg::SaveTo(const QString& path)
{
    const int length = GetBufferLength();
    // The same limit as in SerializeRaw: a text of exactly nMaxSize bytes is saved and can be read
    // back.
    if (length > int(nMaxSize)) {
        ShowMessageBox(QStringLiteral("The text is %1 bytes long and is not saved: a file of more than %2 bytes is "
                                      "not read back. Shorten the text, then save again.")
                           .arg(length)
                           .arg(nMaxSize),
                       QString(), MB_OK | MB_ICONEXCLAMATION, this);
        return false;
    }
    // The question appears only when the target is the editor's own path, its content was not
    // loaded and the file exists. No is the default button, so a hasty Enter does not overwrite
    // it.
    if (m_bPathUnread && path == m_strPathName && QFileInfo::exists(path)
        && ShowMessageBox(QStringLiteral("%1 was not loaded into the editor. Replace it with the editor's text?")
                              .arg(QDir::toNativeSeparators(path)),
                          QString(), MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, this)
               != IDYES)
        return false;
    // The raw text, written as a whole file: a failed save leaves the earlier
    // file as it was, and a file marked read-only is not replaced. The user
    // is told why it failed.
    QString reason;
    if (!WriteWholeFile(path, GetText().toUtf8(), &reason)) {
        ReportCannotOpen(reason);
        return false;
    }
    // The file now holds the editor's text, so the next save to it need not ask. A save to some
    // other path leaves the mark alone.
    if (path == m_strPathName)
        m_bPathUnread = false;
    emit Saved(path);
    return true;
}

void CEditDlg::OnButtonSave()
{
    if (!m_strPathName.isEmpty())
        SaveTo(m_strPathName);
    m_pEdit->document()->clearUndoRedoStacks();
}

void CEditDlg::OnButtonSaveAs()
{
    // Starts from the current file name, and the dialog itself asks before an existing file is
    // chosen.
    CFileDialog dlg(false, QStringLiteral("txt"), m_strPathName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    QString::fromLatin1(kSaveFilter), this);
    if (dlg.DoModal() == IDOK) {
        const QString path = dlg.GetPathName();
        SetPathName(path);
        SaveTo(path);
    }
    m_pEdit->document()->clearUndoRedoStacks();
}

void CEditDlg::OnButtonUndo()
{
    // A whole ReplaceText counts as one step, so a single click brings back the text from before
    // SetCode.
    m_pEdit->undo();
}
