// Documents: new, open, save, close with the save question; templates and
// their match confidences; the recent-file list.
#include "platform/dialogs/CommonDialogRecorder.h"
#include "tests/platform/framework/FrameworkFixture.h"

#include "platform/framework/FrameworkIds.h"
#include "platform/framework/RecentFileList.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/profile/PrivateProfile.h"
#include "tests/common/FileSizeLimit.h"

#include <QAction>
#include <QFile>
#include <QDir>
#include <QFileInfo>

namespace {

// Saves under a given path, so no file dialog is involved, and hands the path back for use in
// later checks. A failed save is reported by EXPECT but does not stop the calling test.
QString SaveText(CTextDoc* doc, const QString& path, const QString& text)
{
    doc->m_text = text;
    EXPECT_TRUE(doc->DoSave(path));
    return path;
}

TEST_F(FrameworkFixture, SavedDocumentOpensAgainWithItsDataTitleAndRecentEntry)
{
    // Sets up the recent-file list with room for four entries, which the last check of this test
    // reads.
    m_app->LoadStdProfileSettings(4);
    CTextDoc* doc = NewDoc();
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("Text1"));
    const QString path = SaveText(doc, PathOf(QStringLiteral("notes.txt")), QStringLiteral("hello"));
    EXPECT_EQ(doc->GetTitle(), QStringLiteral("notes.txt"));
    EXPECT_EQ(FrameOf(doc)->windowTitle(), QStringLiteral("notes.txt"));

    // Opening the same path again activates the open document.
    EXPECT_EQ(m_app->OpenDocumentFile(path), doc);
    // The second opening added no document: the template still holds just the one.
    EXPECT_EQ(m_template->GetDocuments().size(), 1u);

    // Closing first makes the next OpenDocumentFile read the file, where it would otherwise return
    // the document still open. That way the text compared below comes from the disk.
    doc->OnCloseDocument();
    FlushDeletes();
    EXPECT_TRUE(m_frame->GetChildFrames().isEmpty());
    // OpenDocumentFile returns the base type. The cast gives nullptr both for a failed open and
    // for a document of another class, and the assertion covers both.
    auto* reopened = dynamic_cast<CTextDoc*>(m_app->OpenDocumentFile(path));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->m_text, QStringLiteral("hello"));
    EXPECT_FALSE(reopened->IsModified());
    // The path was saved once and opened twice, but it appears as a single entry.
    EXPECT_EQ(m_app->GetRecentFileList()->Files(), QStringList{path});
}

TEST_F(FrameworkFixture, UnreadableFileLeavesNoDocumentOrFrame)
{
    const QString path = PathOf(QStringLiteral("broken.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A saved text begins with 0xFF, 0xFFFF and a four-byte length. These five bytes give the
    // first three and only two of the length, so reading runs into the end of the file.
    file.write("\xff\xff\xff\xff\xff");
    file.close();
    // The count of living documents is compared with its value before the attempt, which shows
    // that the half-opened document was destroyed and not merely left out of the template's list.
    const int alive = CTextDoc::s_alive;

    EXPECT_EQ(m_app->OpenDocumentFile(path), nullptr);
    FlushDeletes();
    EXPECT_TRUE(MessageBoxRecorder::Instance().LastText().startsWith(QStringLiteral("Failed to open document.")));
    EXPECT_EQ(CTextDoc::s_alive, alive);
    EXPECT_TRUE(m_template->GetDocuments().empty());
    EXPECT_TRUE(m_frame->GetChildFrames().isEmpty());
}

TEST_F(FrameworkFixture, ClosingTheLastFrameOfAModifiedDocumentAsksToSave)
{
    // One row per answer to the save question. Yes closes the document only if the save went
    // through: in the second row no file name is queued, the save is given up, and the document
    // must stay open as it does after Cancel. No closes it without writing.
    const struct {
        int answer;
        bool promptGivesName;
        bool closed;
        bool saved;
    } cases[] = {
        {IDYES, true, true, true},
        {IDYES, false, false, false}, // the file dialog was cancelled
        {IDNO, false, true, false},
        {IDCANCEL, false, false, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        // The counter also gives the title expected below, because each NewDoc takes the next
        // number: Text1 to Text4. It must therefore go up exactly once per new document.
        const QString path = PathOf(QStringLiteral("case%1.txt").arg(++n));
        CTextDoc* doc = NewDoc();
        doc->m_text = QStringLiteral("changed");
        doc->SetModifiedFlag();
        CommonDialogRecorder::Instance().Clear();
        if (c.promptGivesName)
            CommonDialogRecorder::Instance().QueueFile(path);
        MessageBoxRecorder::Instance().Clear();
        // The answer has to be queued before the close, which asks its question while it runs.
        MessageBoxRecorder::Instance().QueueAnswer(c.answer);
        const int alive = CTextDoc::s_alive;

        FrameOf(doc)->close();
        FlushDeletes();
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Save changes to %1?").arg(QStringLiteral("Text%1").arg(n)));
        EXPECT_EQ(CTextDoc::s_alive, c.closed ? alive - 1 : alive) << n;
        EXPECT_EQ(QFileInfo::exists(path), c.saved) << n;
        // In the two cases that stay open the document is closed here. Its flag is cleared first,
        // or the close would ask again. After a successful close doc points to a deleted object
        // and must not be touched.
        if (!c.closed) {
            doc->SetModifiedFlag(FALSE);
            doc->OnCloseDocument();
        }
    }
}

TEST_F(FrameworkFixture, SecondFrameClosesWithoutQuestionAndLeavesTheDocument)
{
    CTextDoc* doc = NewDoc();
    doc->SetModifiedFlag();
    // A second frame on the same document, giving it two views. As another frame still shows the
    // document, closing this one loses nothing and needs no question, although the document is
    // modified.
    CMDIChildWnd* second = m_template->CreateNewFrame(doc);
    m_template->InitialUpdateFrame(second, doc, TRUE);
    ASSERT_EQ(doc->GetViews().size(), 2u);

    second->close();
    FlushDeletes();
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
    ASSERT_EQ(doc->GetViews().size(), 1u);
    doc->UpdateAllViews(nullptr);
    // The count of 2 also shows that setting up the second frame did not update the first view
    // once more.
    EXPECT_EQ(static_cast<CTextView*>(doc->GetFirstView())->m_updates, 2); // initial update + this one
    doc->SetModifiedFlag(FALSE);
}

TEST_F(FrameworkFixture, TemplateMatchesByExtensionAndOpenPath)
{
    CTextDoc* doc = NewDoc();
    const QString open = SaveText(doc, PathOf(QStringLiteral("open.txt")), QStringLiteral("x"));
    // Extensions match without regard to case (A.TXT) and in full: ".tx" is only the beginning of
    // ".txt" and counts as foreign, like a name with no extension. The path of an open document
    // outranks its extension.
    const struct {
        QString path;
        CDocTemplate::Confidence expected;
    } cases[] = {
        {PathOf(QStringLiteral("A.TXT")), CDocTemplate::yesAttemptNative},
        {PathOf(QStringLiteral("b.text")), CDocTemplate::yesAttemptNative},
        {PathOf(QStringLiteral("c.tx")), CDocTemplate::yesAttemptForeign},
        {PathOf(QStringLiteral("noext")), CDocTemplate::yesAttemptForeign},
        {open, CDocTemplate::yesAlreadyOpen},
    };
    for (const auto& c : cases) {
        // Starts as an invalid pointer that is compared but never followed. MatchDocType has to
        // overwrite it in every case, with nullptr when no open document matches.
        CDocument* match = reinterpret_cast<CDocument*>(1);
        EXPECT_EQ(m_template->MatchDocType(c.path, match), c.expected) << c.path.toStdString();
        EXPECT_EQ(match, c.expected == CDocTemplate::yesAlreadyOpen ? doc : nullptr);
    }
    QString ext;
    EXPECT_TRUE(m_template->GetDocString(ext, CDocTemplate::filterExt));
    EXPECT_EQ(ext, QStringLiteral(".txt;.text"));
    EXPECT_FALSE(m_template->GetDocString(ext, CDocTemplate::regFileTypeId));
}

TEST_F(FrameworkFixture, RecentFilesKeepFourNewestFirstInTheProfile)
{
    m_app->LoadStdProfileSettings(4);
    // Adding f1 to f5 leaves f5, f4, f3, f2, as f1 drops off the end. Adding f3 again moves it to
    // the front and does not list it twice: f3, f5, f4, f2.
    for (int i = 1; i <= 5; ++i)
        m_app->AddToRecentFileList(PathOf(QStringLiteral("f%1.txt").arg(i)));
    m_app->AddToRecentFileList(PathOf(QStringLiteral("f3.txt")));
    const QStringList expected{PathOf(QStringLiteral("f3.txt")), PathOf(QStringLiteral("f5.txt")),
                               PathOf(QStringLiteral("f4.txt")), PathOf(QStringLiteral("f2.txt"))};
    EXPECT_EQ(m_app->GetRecentFileList()->Files(), expected);

    m_app->SaveStdProfileSettings();
    EXPECT_EQ(GetPrivateProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1"), {},
                                      m_app->m_pszProfileName),
              expected.front());
    // A second list that shares nothing with the application's own, so its entries can come only
    // from the profile just written.
    CRecentFileList reread(4);
    reread.ReadList(*m_app);
    EXPECT_EQ(reread.Files(), expected);

    // The File menu entries: "&1 name"; opening a missing file drops it.
    QAction* first = m_frame->CommandAction(ID_FILE_MRU_FILE1);
    m_frame->UpdateCommandUI();
    EXPECT_EQ(first->text(), QStringLiteral("&1 f3.txt"));
    // None of these files was ever written, so opening f3.txt fails and the list shrinks from four
    // entries to three.
    m_frame->ExecuteCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(m_app->GetRecentFileList()->GetCount(), 3);
}

TEST_F(FrameworkFixture, SaveAsCancelledWritesNothing)
{
    CTextDoc* doc = NewDoc();
    // Queued for the file dialog that the command opens; the size check below proves that the
    // dialog was really asked for.
    CommonDialogRecorder::Instance().QueueCancel(CommonDialogRecorder::Kind::File);
    m_frame->ExecuteCommand(ID_FILE_SAVE_AS);
    ASSERT_EQ(CommonDialogRecorder::Instance().FileRequests().size(), 1u);
    EXPECT_FALSE(CommonDialogRecorder::Instance().FileRequests().front().open);
    EXPECT_TRUE(doc->GetPathName().isEmpty());
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{});
}

} // namespace

TEST_F(FrameworkFixture, CloseAllAsksForEachModifiedDocument)
{
    CTextDoc* kept = NewDoc();
    kept->SetModifiedFlag();
    CTextDoc* last = NewDoc();
    last->SetModifiedFlag();
    // The last document is asked first; Cancel keeps it and the other open.
    MessageBoxRecorder::Instance().QueueAnswer(IDCANCEL);
    EXPECT_FALSE(m_template->CloseAllDocuments());
    FlushDeletes();
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Save changes to %1?").arg(last->GetTitle()));
    // The cancelled question stops the whole run: the other document is not asked about, and
    // neither is closed.
    EXPECT_EQ(m_template->GetDocuments().size(), 2u);

    MessageBoxRecorder::Instance().Clear();
    // One answer for each of the two modified documents.
    MessageBoxRecorder::Instance().QueueAnswer(IDNO);
    MessageBoxRecorder::Instance().QueueAnswer(IDNO);
    EXPECT_TRUE(m_template->CloseAllDocuments());
    FlushDeletes();
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 2);
    EXPECT_TRUE(m_template->GetDocuments().empty());
    EXPECT_TRUE(QDir(m_dir.path()).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty()) << "No saves nothing";
}

namespace {

// A document whose Serialize stores nothing in the binary archive.
class CBlankDoc : public CDocument {};

// Returns a marker text for a file that cannot be opened, so that a lost file is told apart from
// an emptied one.
QByteArray Contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

} // namespace

TEST_F(FrameworkFixture, ASaveThatFailsOrStoresNothingLeavesTheEarlierFileAndSaysSo)
{
    const QByteArray earlier("an earlier document of 56 bytes that must not be lost!!");
    const QString path = PathOf(QStringLiteral("kept.txt"));
    // ASSERT_TRUE returns from the function it stands in, which works here because the lambda
    // returns nothing. A failure ends the lambda, not the test.
    const auto reset = [&] {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(earlier);
    };
    // Sets the modified flag first, so that it can tell whether the failed save wrongly cleared
    // it. The checks are folded into one bool because the run with the size limit below hands back
    // just that.
    const auto failedAndTold = [](CDocument& doc, const QString& target, const QString& reason) {
        MessageBoxRecorder::Instance().Clear();
        doc.SetModifiedFlag(TRUE);
        const BOOL saved = doc.DoSave(target);
        const QString told = MessageBoxRecorder::Instance().LastText();
        return !saved && doc.IsModified() && told.startsWith(QStringLiteral("Failed to save document.")) &&
               told.contains(reason);
    };

    // Nothing to store: the save is refused, the file is not emptied.
    reset();
    // Stands alone, with no template or frame, since DoSave with a path needs neither here.
    CBlankDoc blank;
    EXPECT_TRUE(failedAndTold(blank, path, QStringLiteral("nothing to store")));
    EXPECT_EQ(Contents(path), earlier);

    // The disk fills up in the middle of the write.
    reset();
    CTextDoc* doc = NewDoc();
    // 100000 characters are far beyond the limit of 4096 bytes, so the write starts and then
    // breaks off.
    doc->m_text = QString(100000, QLatin1Char('x'));
    EXPECT_EQ(testsupport::RunWithFileSizeLimit(4096, [&] { return failedAndTold(*doc, path, path); }),
              std::optional<bool>(true));
    EXPECT_EQ(Contents(path), earlier);
    // Hidden files are listed too: a failed save may not leave a partly written file beside the
    // target.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("kept*")}, QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("kept.txt")});

    // With room the same save replaces the file.
    EXPECT_TRUE(doc->DoSave(path));
    // 1 + 2 + 4 = 7 bytes come before the text and each x takes one byte, which makes 100007.
    EXPECT_EQ(Contents(path).size(), 7 + 100000); // 0xFF, 0xFFFF, the DWORD length, the text
}
