// The code editor, driven as a user would: opened by a script, marked,
// typed in, read from and saved to files, closed and ended.
#include "tests/common/FileSizeLimit.h"
#include "tests/common/ReadOnlyTarget.h"
#include "tests/common/TestSupport.h"
#include "tests/script/ScriptTestItem.h"

#include "script/ContScript.h"
#include "script/EditDlg.h"

#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <optional>

namespace {

QString StatusText(CEditDlg* editor)
{
    return FindControlAs<QLineEdit>(editor, IDC_STATUS)->text();
}

QString SelectedText(CEditDlg* editor)
{
    // Qt separates lines in selectedText with U+2029 instead of a line feed, so compare only
    // selections within one line this way.
    return editor->GetEditCtrl()->textCursor().selectedText();
}

void Click(CEditDlg* editor, UINT id)
{
    // The click is handled before this returns, including any file dialog it opens. Answers for
    // such a dialog therefore have to be queued before the call.
    QTest::mouseClick(FindControlAs<QPushButton>(editor, id), Qt::LeftButton);
}

// Types text the keyboard helpers cannot spell (letters beyond ASCII).
void TypeText(QWidget* widget, const QString& text)
{
    // Sends a press with key code 0 that carries the character as its text, which is what the edit
    // control inserts. It goes by UTF-16 units, so a character outside the basic plane would
    // arrive in two halves.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(widget, &release);
    }
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one when contents are
    // compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A failing ASSERT leaves only this helper; the calling test goes on without the file. The
    // bytes are flushed and the file closed when it goes out of scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Gives each test its own folder, owner window and script with three lines of code. The script is
// declared after the owner, so it is destroyed first, while the window its editor was opened on
// still exists.
class EditDlgTest : public testing::Test {
protected:
    EditDlgTest()
    {
        owner.setWindowTitle(QStringLiteral("Main"));
        script.SetName("vortal");
        script.SetCode("first line\r\nsecond\r\nthird");
    }
    ~EditDlgTest() override
    {
        script.StopEdit();
        // An ended editor deletes itself through a deferred delete, which needs an event loop to
        // be carried out. None runs here, so the pending deletes of all objects are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    CEditDlg* OpenEditor()
    {
        script.Edit(&owner);
        // The pointer is only borrowed from the script: after StopEdit the editor goes away with
        // the next deferred deletes.
        return script.GetEditor();
    }

    QTemporaryDir dir;
    NoticeOwner owner;
    CContScript script;
    // Answers the editor's file and font dialogs; nothing queued cancels.
    CommonDialogRecorder& dialogs = CommonDialogRecorder::Instance();
};

TEST_F(EditDlgTest, EditShowsTheCodeWithItsCaptionAndControls)
{
    CEditDlg* editor = OpenEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(editor->isModal());
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("vortal"));
    EXPECT_EQ(editor->GetText(), script.GetCode());
    // Qt keeps plain line feeds in the control, while GetText returns the line breaks of the
    // script, CR and LF. Code that compares or stores text has to know which of the two it holds.
    EXPECT_EQ(editor->GetEditCtrl()->toPlainText(), QStringLiteral("first line\nsecond\nthird"));

    const struct {
        UINT id;
        const char* text;
    } buttons[] = {{IDC_BUTTON_OPEN, "&Einlesen... "},
                   {IDC_BUTTON_SAVE, "&Speichern"},
                   {IDC_BUTTON_SAVEAS, "Speichern &als..."},
                   {IDC_BUTTON_UNDO, "&Rückgängig"}};
    for (const auto& b : buttons) {
        auto* button = FindControlAs<QPushButton>(editor, b.id);
        ASSERT_NE(button, nullptr) << b.id;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.text));
    }
    EXPECT_EQ(StatusText(editor), QStringLiteral("Zeile: 1 von 3")) << "the code went in after the dialog opened";
    EXPECT_FALSE(FindControl(editor, IDC_STATUS)->isEnabled());
    const QFont font = editor->GetEditCtrl()->font();
    EXPECT_EQ(font.pixelSize(), 13);
    EXPECT_TRUE(font.fixedPitch());

    // The edit control fills the dialog between the buttons and the status line.
    editor->resize(600, 400);
    const QRect status = FindControl(editor, IDC_STATUS)->geometry();
    // The margins are 10 at the left and right, 600 - 2 * 10 = 580, and 20 at the top. The control
    // ends where the status line begins: with a status height of 20 it would be 360 high and reach
    // from 20 to 380.
    EXPECT_EQ(editor->GetEditCtrl()->geometry(), QRect(10, 20, 580, 400 - status.height() - 20));
    EXPECT_EQ(status, QRect(10, 400 - status.height(), 580, status.height()));

    editor->grab().save(testsupport::OutputFolder() + QStringLiteral("/script-editor.png"));
    EXPECT_TRUE(QFile::exists(testsupport::OutputFolder() + QStringLiteral("/script-editor.png")));
}

TEST_F(EditDlgTest, FreshDialogShowsTheFontHint)
{
    // Created without a container, so no code or caption is passed in and the dialog shows its
    // starting texts. Once a script opens the editor, the line count takes the place of the font
    // hint.
    auto* editor = new CEditDlg;
    editor->Create(&owner, 7);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Script Editor"));
    EXPECT_EQ(StatusText(editor), QStringLiteral("Schriftart ändern: STRG+F "));
    EXPECT_EQ(editor->parentWidget(), &owner);
    editor->DestroyWindow();
}

TEST_F(EditDlgTest, EventHandlerCaptionIsParentItemEventAndParams)
{
    CContScript handler("Tabelle", "Changed", "(n)");
    handler.Edit(&owner);
    EXPECT_EQ(handler.GetEditor()->windowTitle(), QStringLiteral("Main.Tabelle.Changed(n)"));
    // Edit on a container that is already open brings back the same editor, so this one is ended
    // first to have the next caption come from a new one.
    handler.StopEdit();
    // The second argument stands in for the owner's window title; a null string drops the "Main."
    // prefix.
    handler.Edit(&owner, QString());
    EXPECT_EQ(handler.GetEditor()->windowTitle(), QStringLiteral("Tabelle.Changed(n)"));
    handler.StopEdit();
}

TEST_F(EditDlgTest, MarkLineSelectsTheLineOrThePartAsked)
{
    CEditDlg* editor = OpenEditor();
    struct Case {
        int line; // from 1, as the host passes it
        int from;
        int count;
        BOOL result;
        const char* selected;
    };
    const Case cases[] = {
        {2, 0, -1, TRUE, "second"},     {2, 3, -1, TRUE, "ond"},   {2, 10, -1, TRUE, "second"},
        {2, 1, 2, TRUE, "ec"},          {2, 1, 10, TRUE, "econd"}, {1, 6, -1, TRUE, "line"},
        {4, 0, -1, FALSE, nullptr},     {0, 0, -1, FALSE, nullptr},
    };
    for (const Case& c : cases) {
        // Hidden again in each round, so that the visibility check holds for every case by itself,
        // the refused lines included.
        editor->hide();
        EXPECT_EQ(script.MarkLine(c.line, c.from, c.count), c.result) << c.line << "," << c.from << "," << c.count;
        EXPECT_TRUE(editor->isVisible()) << "MarkLine shows the editor";
        if (c.selected) {
            EXPECT_EQ(SelectedText(editor), QString::fromLatin1(c.selected)) << c.line << "," << c.from;
        }
    }
    // A container without an editor has nothing to mark and answers FALSE.
    CContScript closed;
    EXPECT_FALSE(closed.MarkLine(1, 0, -1));
}

TEST_F(EditDlgTest, StatusLineFollowsCaretAndSelection)
{
    CEditDlg* editor = OpenEditor();
    QPlainTextEdit* edit = editor->GetEditCtrl();
    script.MarkLine(2, 0, -1);
    // With a selection the line shows a range, even if it begins and ends on the same line; with a
    // bare caret it shows one number.
    EXPECT_EQ(StatusText(editor), QStringLiteral("Zeile: 2 bis 2 von 3"));

    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(StatusText(editor), QStringLiteral("Zeile: 3 von 3"));
    QTest::keyClick(edit, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(edit, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(StatusText(editor), QStringLiteral("Zeile: 1 bis 3 von 3"));

    // A click puts the caret on the line under the mouse.
    const QRect firstLine = edit->cursorRect(QTextCursor(edit->document()->firstBlock()));
    // cursorRect gives viewport coordinates, so the click has to go to the viewport and not to the
    // edit control around it.
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, firstLine.center());
    EXPECT_EQ(StatusText(editor), QStringLiteral("Zeile: 1 von 3"));
}

TEST_F(EditDlgTest, TabTypesAnUndoableTabAndCtrlFChangesTheFont)
{
    CEditDlg* editor = OpenEditor();
    QPlainTextEdit* edit = editor->GetEditCtrl();
    edit->moveCursor(QTextCursor::Start);
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(editor->GetText(), QStringLiteral("\tfirst line\r\nsecond\r\nthird"));

    // Tab on a button types into the edit control too, and gives it the focus.
    auto* undo = FindControlAs<QPushButton>(editor, IDC_BUTTON_UNDO);
    QTest::keyClick(undo, Qt::Key_Tab);
    EXPECT_EQ(editor->GetText(), QStringLiteral("\t\tfirst line\r\nsecond\r\nthird"));

    // The tab sent to the button is taken back in the same way as the one typed in the control.
    Click(editor, IDC_BUTTON_UNDO);
    Click(editor, IDC_BUTTON_UNDO);
    EXPECT_EQ(editor->GetText(), script.GetCode());

    const QFont before = edit->font();
    QFont chosen(QStringLiteral("Serif"));
    chosen.setPixelSize(21);
    // One font is queued for two uses of Ctrl+F. The first takes it, and the second finds the
    // queue empty, which counts as Cancel.
    dialogs.QueueFont(chosen);
    QTest::keyClick(edit, Qt::Key_F, Qt::ControlModifier);
    ASSERT_EQ(dialogs.FontRequests().size(), 1u);
    EXPECT_EQ(dialogs.FontRequests()[0].font, before) << "the dialog starts from the editor's font";
    EXPECT_TRUE(dialogs.FontRequests()[0].flags & CF_SCREENFONTS);
    EXPECT_EQ(edit->font().pixelSize(), 21);
    QTest::keyClick(edit, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(edit->font().pixelSize(), 21) << "Cancel keeps the font";
    EXPECT_EQ(editor->GetText(), script.GetCode()) << "Ctrl+F types nothing";
}

TEST_F(EditDlgTest, ReadsFilesUpToTheLimitAndKeepsTheTextBeyondIt)
{
    CEditDlg* editor = OpenEditor();
    const QString fits = dir.filePath(QStringLiteral("fits.txt"));
    const QString tooLarge = dir.filePath(QStringLiteral("large.txt"));
    // The limit counts bytes, not characters: 32765 letters and the two bytes of "ä" make exactly
    // 32767, the largest size still read. The other file has 32768 bytes, one too many.
    WriteFile(fits, QByteArray(32765, 'a') + "\xC3\xA4"); // 32767 bytes of UTF-8
    WriteFile(tooLarge, QByteArray(32768, 'b'));

    dialogs.QueueFile(fits);
    Click(editor, IDC_BUTTON_OPEN);
    ASSERT_EQ(dialogs.FileRequests().size(), 1u);
    EXPECT_TRUE(dialogs.FileRequests()[0].open);
    EXPECT_EQ(dialogs.FileRequests()[0].defaultExt, QStringLiteral("txt"));
    EXPECT_EQ(FileDialogNameFilters(dialogs.FileRequests()[0].filter),
              (QStringList{QStringLiteral("Script Files (*.txt)"), QStringLiteral("All Files (*)")}));
    EXPECT_EQ(editor->GetText(), QString(32765, QLatin1Char('a')) + QStringLiteral("ä"));
    EXPECT_EQ(editor->windowTitle(), fits);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);

    dialogs.QueueFile(tooLarge);
    Click(editor, IDC_BUTTON_OPEN);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("The file is too large to be opened.\n%1 holds %2 bytes; the editor opens files of at "
                             "most 32767 bytes.")
                  .arg(tooLarge)
                  .arg(QFileInfo(tooLarge).size()));
    // Still the first file's text: 32765 + 1 characters, one fewer than its bytes because "ä"
    // takes two.
    EXPECT_EQ(editor->GetText().size(), 32766);
    EXPECT_EQ(editor->GetPathName(), fits) << "Save must not go to the file that was not read";
}

TEST_F(EditDlgTest, ReadsWindows1252AndReportsAFileThatCannotBeOpened)
{
    CEditDlg* editor = OpenEditor();
    const QString old = dir.filePath(QStringLiteral("old.txt"));
    // The byte FC cannot occur in UTF-8, so this text is read as Windows-1252, where the two bytes
    // are "ü" and "ß". The test before reads its "ä" as UTF-8 through the same button, so the
    // encoding is chosen by the contents.
    WriteFile(old, "Gr\xFC\xDF\r\nx");
    dialogs.QueueFile(old);
    // Queued answers are used up in order: the first click opens old.txt, the second gets the
    // missing file.
    dialogs.QueueFile(dir.filePath(QStringLiteral("missing.txt")));
    Click(editor, IDC_BUTTON_OPEN);
    EXPECT_EQ(editor->GetText(), QStringLiteral("Grüß\r\nx"));

    Click(editor, IDC_BUTTON_OPEN);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("Fehler: Datei kann nicht geöffnet werden !\n%1: No such file or directory")
                  .arg(dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_EQ(MessageBoxRecorder::Instance().Requests().back().type & MB_ICONMASK, unsigned(MB_ICONSTOP));
    EXPECT_EQ(editor->GetText(), QStringLiteral("Grüß\r\nx"));
}

TEST_F(EditDlgTest, SaveAndSaveAsLandOnDisk)
{
    CEditDlg* editor = OpenEditor();
    Click(editor, IDC_BUTTON_SAVE); // no file yet: nothing is written
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    dialogs.QueueFile(dir.filePath(QStringLiteral("macro")));
    Click(editor, IDC_BUTTON_SAVEAS);
    // The chosen name had no extension, so the default one is added, and the caption shows the
    // path with it.
    const QString saved = dir.filePath(QStringLiteral("macro.txt"));
    EXPECT_FALSE(dialogs.FileRequests().back().open);
    EXPECT_TRUE(dialogs.FileRequests().back().flags & OFN_OVERWRITEPROMPT);
    EXPECT_EQ(FileDialogNameFilters(dialogs.FileRequests().back().filter),
              QStringList{QStringLiteral("Script Files (*.txt)")});
    EXPECT_EQ(editor->windowTitle(), saved);
    EXPECT_EQ(ReadFile(saved), QByteArray("first line\r\nsecond\r\nthird"));
    // Saving empties the undo history, so Undo cannot go back past what was written.
    EXPECT_FALSE(editor->GetEditCtrl()->document()->isUndoAvailable());

    editor->GetEditCtrl()->moveCursor(QTextCursor::End);
    TypeText(editor->GetEditCtrl(), QStringLiteral("ü"));
    Click(editor, IDC_BUTTON_SAVE);
    // The added "ü" is written as its two UTF-8 bytes, and the line breaks stay CR and LF.
    EXPECT_EQ(ReadFile(saved), QByteArray("first line\r\nsecond\r\nthird\xC3\xBC"));

    // Save As cancelled still empties the undo buffer and keeps the file.
    QTest::keyClicks(editor->GetEditCtrl(), QStringLiteral("z"));
    Click(editor, IDC_BUTTON_SAVEAS);
    EXPECT_EQ(dialogs.FileRequests().back().fileName, saved) << "Save As starts from the current file";
    EXPECT_FALSE(editor->GetEditCtrl()->document()->isUndoAvailable());
    EXPECT_EQ(editor->GetPathName(), saved);
}

TEST_F(EditDlgTest, FailedSaveKeepsTheOldFileAndSaysWhy)
{
    CEditDlg* editor = OpenEditor();
    const QString cannotSave = QStringLiteral("Fehler: Datei kann nicht geöffnet werden !\n");
    // A file marked read-only is not replaced, by the administrator nor by
    // an ordinary user (whose folder lets them rename over it).
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString kept = dir.filePath(QStringLiteral("kept.txt"));
    WriteFile(kept, "old contents");
    ASSERT_TRUE(testsupport::MarkReadOnly(kept));
    // Taken after the file was marked read-only, since that changes its state too; the later
    // comparisons are to show only what the editor did.
    const testsupport::FileState before = testsupport::StateOf(kept);
    dialogs.QueueFile(kept);
    Click(editor, IDC_BUTTON_SAVEAS);
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), cannotSave + kept + QStringLiteral(": Permission denied"));
    EXPECT_TRUE(testsupport::StateOf(kept) == before) << testsupport::StateOf(kept).Describe();
    // Without an ordinary user to switch to, this part is left out and the check above stands
    // alone.
    if (testsupport::OrdinaryUser()) {
        const auto told = testsupport::RunAsOrdinaryUser([&] {
            // The user could rename over the file: the refusal is the editor's.
            if (::access(QFile::encodeName(dir.path()).constData(), W_OK | X_OK) != 0)
                return false;
            // The message left from the first attempt has the same ending and would make the check
            // below pass without a new one.
            MessageBoxRecorder::Instance().Clear();
            // No file is queued, so Save goes to the path that the failed Save As left in the
            // editor. With no path it would write nothing.
            Click(editor, IDC_BUTTON_SAVE);
            return MessageBoxRecorder::Instance().LastText().endsWith(QStringLiteral(": Permission denied"));
        });
        // Compared with a filled optional, so that a run which gave no answer fails as well.
        EXPECT_EQ(told, std::optional<bool>(true));
        EXPECT_TRUE(testsupport::StateOf(kept) == before) << testsupport::StateOf(kept).Describe();
    }

    // A disk that fills at the new file's last byte.
    const QString full = dir.filePath(QStringLiteral("full.txt"));
    WriteFile(full, "old");
    const testsupport::FileState earlier = testsupport::StateOf(full);
    // Counted in the bytes that go to disk: the three lines with their breaks are 10 + 2 + 6 + 2 +
    // 5 = 25, so the limit is 24 and only the last byte does not fit. A save that ignores a late
    // write error would look successful here.
    const qint64 newSize = editor->GetText().toUtf8().size();
    const auto told = testsupport::RunWithFileSizeLimit(rlim_t(newSize - 1), [&] {
        MessageBoxRecorder::Instance().Clear();
        dialogs.QueueFile(full);
        Click(editor, IDC_BUTTON_SAVEAS);
        return MessageBoxRecorder::Instance().LastText() == cannotSave + full + QStringLiteral(": File too large");
    });
    EXPECT_EQ(told, std::optional<bool>(true));
    // The old contents must survive, so the new text may not be written straight over the existing
    // file.
    EXPECT_TRUE(testsupport::StateOf(full) == earlier) << testsupport::StateOf(full).Describe();
    // Hidden files are listed too, so that a partly written helper file left in the folder would
    // show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("full.txt"), QStringLiteral("kept.txt")}));
}

TEST_F(EditDlgTest, CloseBoxOnlyTellsTheOwnerAndStopEditTakesTheText)
{
    CEditDlg* editor = OpenEditor();
    // Becomes null when the editor is deleted, so it can be asked after the plain pointer has gone
    // stale.
    QPointer<CEditDlg> watch(editor);
    editor->close();
    QTest::keyClick(editor->GetEditCtrl(), Qt::Key_Escape);
    // Closing the window and pressing Escape each send a notice with the script's cookie, and
    // neither ends the edit. Until the owner calls StopEdit, the editor stays open and usable.
    ASSERT_EQ(owner.closes.size(), 2u);
    EXPECT_EQ(owner.closes[0].wParam, 0u);
    EXPECT_EQ(owner.closes[0].lParam, LPARAM(script.GetCookie()));
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(script.IsInEditor());

    // A second Edit brings the same editor back.
    editor->showMinimized();
    script.Edit(&owner);
    EXPECT_EQ(script.GetEditor(), editor);
    EXPECT_FALSE(editor->isMinimized());

    editor->GetEditCtrl()->moveCursor(QTextCursor::End);
    // Return puts a plain line feed into the control; in the script's code it comes back as CR and
    // LF, like the other breaks.
    QTest::keyClick(editor->GetEditCtrl(), Qt::Key_Return);
    QTest::keyClicks(editor->GetEditCtrl(), QStringLiteral("fourth"));
    // The typed text moves into the script here; before this call GetCode still holds what it had
    // when the editor was opened.
    script.StopEdit();
    EXPECT_EQ(script.GetCode(), QStringLiteral("first line\r\nsecond\r\nthird\r\nfourth"));
    EXPECT_FALSE(script.IsInEditor());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull()) << "the editor deletes itself";
}

TEST_F(EditDlgTest, OwnerEndingTheEditFromTheCloseNoticeIsSafe)
{
    CContScript other;
    other.SetCode("x");
    // The owner ends the edit while the editor is still handling its own close. This works because
    // StopEdit only schedules the deletion: the dialog exists until the deferred deletes are sent,
    // so the close handling can return into it.
    BindMessage(&owner, wm_EditClose, [&](WPARAM, LPARAM) {
        other.StopEdit();
        return 0;
    });
    other.Edit(&owner);
    QPointer<CEditDlg> watch(other.GetEditor());
    watch->close();
    EXPECT_FALSE(other.IsInEditor());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(EditDlgTest, ArchiveFormCarriesALengthAndRefusesTooLongTexts)
{
    CEditDlg* editor = OpenEditor();
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        editor->Serialize(ar);
        // Closing flushes what the archive still buffers, so that bytes is complete when it is
        // compared.
        ar.Close();
    }
    // The length goes ahead of the text as four bytes, low byte first: 25 is hex 19. The explicit
    // size of 4 is needed because a C string would end at the first zero byte.
    EXPECT_EQ(bytes, QByteArray("\x19\x00\x00\x00", 4) + "first line\r\nsecond\r\nthird");
    // Emptied first, so that the text checked after loading can only come from the archive.
    editor->SetText(QString());
    {
        CArchive ar(&bytes, CArchive::load);
        editor->Serialize(ar);
    }
    EXPECT_EQ(editor->GetText(), script.GetCode());

    // The length is hex 8000 = 32768, one above the limit, and that many bytes do follow. The
    // exception is therefore due to the limit and not to missing data.
    QByteArray tooLong = QByteArray("\x00\x80\x00\x00", 4) + QByteArray(32768, 'a');
    CArchive ar(&tooLong, CArchive::load);
    EXPECT_THROW(editor->Serialize(ar), CArchiveException);
    // A refused text must leave the editor's contents as they were, so the length has to be
    // checked before anything is replaced.
    EXPECT_EQ(editor->GetText(), script.GetCode());

    QByteArray shortData("abc");
    CArchive shortAr(&shortData, CArchive::load);
    // Asks for four bytes where three are left; running out of data throws instead of giving a
    // shortened text.
    EXPECT_THROW(editor->ReadFromArchive(shortAr, 4), CArchiveException);
}
