// File > Open and Save As through the one file-dialog function, answered by
// the recorder; the font and colour dialogs through the same layer.
#include "tests/platform/framework/FrameworkFixture.h"

#include "platform/dialogs/ColorDialog.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/dialogs/FileDialog.h"
#include "platform/dialogs/FontDialog.h"
#include "platform/framework/FrameworkIds.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Tests queue an answer here before a dialog runs and afterwards read what the dialog asked for.
CommonDialogRecorder& Recorder()
{
    return CommonDialogRecorder::Instance();
}
} // namespace

TEST_F(FrameworkFixture, FileOpenOpensTheFileTheUserChose)
{
    const QString path = PathOf(QStringLiteral("stored.txt"));
    {
        // The file is written by a document that is then closed and flushed, so the text checked
        // below can only come from disk, and the template's document count of 1 is the opened one.
        CTextDoc* doc = NewDoc();
        doc->m_text = QStringLiteral("hello");
        ASSERT_TRUE(doc->OnSaveDocument(path));
        doc->OnCloseDocument();
        FlushDeletes();
    }
    Recorder().QueueFile(path);
    m_frame->ExecuteCommand(ID_FILE_OPEN);
    ASSERT_EQ(Recorder().FileRequests().size(), 1u);
    const FileDialogRequest& asked = Recorder().FileRequests().front();
    EXPECT_TRUE(asked.open);
    EXPECT_EQ(FileDialogNameFilters(asked.filter),
              (QStringList{QStringLiteral("Text Files (*.txt *.text)"), QStringLiteral("All Files (*)")}));
    ASSERT_EQ(m_template->GetDocuments().size(), 1u);
    auto* opened = static_cast<CTextDoc*>(m_template->GetFirstDocument());
    EXPECT_EQ(opened->m_text, QStringLiteral("hello"));
    // QFileInfo compares the files meant, not the spelling of their paths.
    EXPECT_EQ(QFileInfo(opened->GetPathName()), QFileInfo(path));
}

TEST_F(FrameworkFixture, SaveAsWritesWhereTheUserAnsweredCancelChangesNothing)
{
    CTextDoc* doc = NewDoc();
    doc->m_text = QStringLiteral("data");
    doc->SetModifiedFlag();
    // A name without an extension gets the template's.
    Recorder().QueueFile(PathOf(QStringLiteral("answered")));
    m_frame->ExecuteCommand(ID_FILE_SAVE_AS);
    EXPECT_TRUE(QFileInfo::exists(PathOf(QStringLiteral("answered.txt"))));
    EXPECT_EQ(QFileInfo(doc->GetPathName()).fileName(), QStringLiteral("answered.txt"));
    // The template's extension reaches the dialog without a dot.
    EXPECT_EQ(Recorder().FileRequests().back().defaultExt, QStringLiteral("txt"));

    // After the cancel neither the document's path nor the folder may change: a second .txt file
    // here would mean the save ran anyway.
    Recorder().QueueCancel(CommonDialogRecorder::Kind::File);
    m_frame->ExecuteCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(QFileInfo(doc->GetPathName()).fileName(), QStringLiteral("answered.txt"));
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*.txt")}, QDir::Files),
              QStringList{QStringLiteral("answered.txt")});
}

TEST(CommonDialogs, FileDialogTakesThePartsFormAndSeveralFiles)
{
    // Names and pattern lists alternate between the bars. "Image Files|*.bmp;*.jpg" becomes "Image
    // Files (*.bmp *.jpg)", and *.* becomes *, since a Qt pattern with a dot would leave out names
    // without one.
    CFileDialog dlg(true, QStringLiteral("fow"), QString(), OFN_HIDEREADONLY | OFN_ALLOWMULTISELECT,
                    QStringLiteral("Track Files (*.fow)|*.fow|Image Files|*.bmp;*.jpg|All Files (*.*)|*.*||"));
    dlg.m_ofn.lpstrTitle = QStringLiteral("Add File");
    Recorder().QueueFiles({QStringLiteral("/tmp/a.fow"), QStringLiteral("/tmp/b.fow")});
    ASSERT_EQ(dlg.DoModal(), 1);
    EXPECT_EQ(dlg.GetPathNames().size(), 2);
    // With several files chosen, the single-name getters answer for the first: "a.fow", and "a"
    // without its extension.
    EXPECT_EQ(dlg.GetFileName(), QStringLiteral("a.fow"));
    EXPECT_EQ(dlg.GetFileTitle(), QStringLiteral("a"));
    const FileDialogRequest& asked = Recorder().FileRequests().back();
    EXPECT_EQ(asked.title, QStringLiteral("Add File"));
    EXPECT_EQ(FileDialogNameFilters(asked.filter),
              (QStringList{QStringLiteral("Track Files (*.fow)"), QStringLiteral("Image Files (*.bmp *.jpg)"),
                           QStringLiteral("All Files (*)")}));
    // Nothing queued: the user cancels.
    EXPECT_EQ(dlg.DoModal(), 2);
    // The cancelled run also drops the paths of the run before it.
    EXPECT_TRUE(dlg.GetPathName().isEmpty());
}

TEST(CommonDialogs, NameFiltersFromTheBarForm)
{
    // Closing bars, one or two, add no filter. "Plain||" has no pattern after its name nor in it,
    // so it gives an empty list.
    const struct {
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"Script Files (*.txt)|*.txt|All Files (*.*)|*.*||",
         {QStringLiteral("Script Files (*.txt)"), QStringLiteral("All Files (*)")}},
        // A name without its pattern part filters by the patterns it shows.
        {"Script Files (*.txt)||", {QStringLiteral("Script Files (*.txt)")}},
        {"Video Stream File (*.avi)|*.avi|", {QStringLiteral("Video Stream File (*.avi)")}},
        {"Plain||", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FileDialogNameFilters(QString::fromLatin1(c.filter)), c.expected) << c.filter;
}

TEST(CommonDialogs, FontAndColourDialogsReturnWhatTheUserChose)
{
    QFont start(QStringLiteral("Sans"), 10);
    CFontDialog font(&start);
    // Set after construction and before DoModal, this is the colour the dialog starts with; the
    // request below must show it.
    font.m_cf.rgbColors = RGB(0, 0, 255);
    QFont chosen(QStringLiteral("Serif"), 14);
    chosen.setBold(true);
    Recorder().QueueFont(chosen, RGB(255, 0, 0));
    ASSERT_EQ(font.DoModal(), 1);
    // The request keeps the starting font, while the getters after it give the answer.
    EXPECT_EQ(Recorder().FontRequests().back().font.family(), QStringLiteral("Sans"));
    EXPECT_EQ(Recorder().FontRequests().back().colour, RGB(0, 0, 255));
    EXPECT_EQ(font.GetFaceName(), QStringLiteral("Serif"));
    // Sizes are in tenths of a point: 14 points give 140.
    EXPECT_EQ(font.GetSize(), 140);
    EXPECT_TRUE(font.IsBold());
    EXPECT_EQ(font.GetColor(), RGB(255, 0, 0));

    CColorDialog colour(RGB(1, 2, 3));
    Recorder().QueueCancel(CommonDialogRecorder::Kind::Color);
    // A cancel leaves the starting colour in place, and the same object can then be run again.
    EXPECT_EQ(colour.DoModal(), 2);
    EXPECT_EQ(colour.GetColor(), RGB(1, 2, 3));
    Recorder().QueueColor(RGB(0, 128, 0));
    EXPECT_EQ(colour.DoModal(), 1);
    EXPECT_EQ(colour.GetColor(), RGB(0, 128, 0));
}
