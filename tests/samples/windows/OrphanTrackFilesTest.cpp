/*
 * Tests the command that removes track files no result row mentions. The fixture fills a folder
 * and the result table separately, runs the cleaning and then compares the remaining files, the
 * recorded message boxes and the status bar text. A timer with no interval lets a test look in, or
 * press a key, whenever the cleaning loop dispatches events. Answers must be queued before the
 * command starts, because its question is asked during the call.
 */
#include "tests/samples/windows/DBWindowTestSupport.h"

#include "platform/framework/InputWatch.h"
#include "platform/msgbox/MessageBox.h"
#include "samples/windows/OrphanTrackFiles.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class OrphanTrackFiles : public DBWindowTest {
protected:
    void SetUp() override
    {
        DBWindowTest::SetUp();
        // The folder lies below the test's own directory, so the deletions stay within files made
        // here.
        m_folder = m_dir.filePath(QStringLiteral("fow"));
        ASSERT_TRUE(QDir().mkpath(m_folder));
    }
    void MakeFiles(const QStringList& names)
    {
        for (const QString& name : names) {
            QFile file(m_folder + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("track");
        }
    }
    void NameInResults(const QStringList& names)
    {
        for (const QString& name : names) {
            // Apart from patient and file name the row keeps its defaults, since these tests
            // depend on the name alone.
            TestResultRow row;
            row.patient = 1;
            row.file = name;
            AddResult(*m_connection, row);
        }
    }
    QStringList Left() const
    {
        // Directories are listed too, so a folder that was wrongly deleted would be noticed.
        // Sorting ignores case, which places X.FOW after o'brien.fow in the expected lists.
        return QDir(m_folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    }
    // Calls step with the entry count each time the loop dispatches events.
    void EachDispatch(std::function<void(int)> step)
    {
        m_timer.setInterval(0);
        // The counter rises before the call, so step sees 1 at the first dispatch.
        QObject::connect(&m_timer, &QTimer::timeout, [this, step = std::move(step)] { step(++m_nDispatch); });
        m_timer.start();
    }
    // The command receives the folder with a closing slash, while the question shows it without
    // one.
    int Clean() { return CleanOrphanTrackFiles(*m_doc, m_folder + QLatin1Char('/')); }
    // Clean with the question answered Yes.
    int CleanConfirmed()
    {
        MessageBoxRecorder::Instance().QueueAnswer(IDYES);
        return Clean();
    }
    QString Question(const QString& files) const
    {
        return QStringLiteral("Delete %1 that no result names from the folder %2?")
            .arg(files, QDir::toNativeSeparators(m_folder));
    }

    QString m_folder;
    QTimer m_timer;
    int m_nDispatch = 0;
};

const QStringList kFolder = {QStringLiteral("1.fow"), QStringLiteral("o'brien.fow"), QStringLiteral("a.fow"),
                             QStringLiteral("7.fow"), QStringLiteral("2.fow"),       QStringLiteral("X.FOW"),
                             QStringLiteral("notes.txt")};

TEST_F(OrphanTrackFiles, DeletesOnlyLowerCaseFowFilesNoRowNamesByFileNameBlindToCase)
{
    // Each name tests one way of matching: an exact name, one with a quote that could break SQL
    // text, one differing in case from a.fow, and one with a path of which just the file name
    // counts.
    NameInResults({QStringLiteral("1.fow"), QStringLiteral("o'brien.fow"), QStringLiteral("A.FOW"),
                   QStringLiteral("C:\\old\\7.fow")});
    MakeFiles(kFolder);
    // A directory with the right ending must survive, as it is not a regular file.
    ASSERT_TRUE(QDir(m_folder).mkdir(QStringLiteral("d.fow")));
    QStringList texts;
    bool runningSeen = false;
    EachDispatch([&](int) {
        // Pane text and running state are sampled from within the loop, since the state is reset
        // by the time the call returns.
        texts << m_bar->GetPaneText(0);
        runningSeen = IsCleaningTrackFiles();
    });

    // Of the seven files just 2.fow goes. Four are named by rows, notes.txt has another ending,
    // and X.FOW has the ending in upper case.
    EXPECT_EQ(CleanConfirmed(), 1);

    EXPECT_EQ(Left(), QStringList({QStringLiteral("1.fow"), QStringLiteral("7.fow"), QStringLiteral("a.fow"),
                                   QStringLiteral("d.fow"), QStringLiteral("notes.txt"), QStringLiteral("o'brien.fow"),
                                   QStringLiteral("X.FOW")}));
    const auto& requests = MessageBoxRecorder::Instance().Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].text, Question(QStringLiteral("1 track file")));
    EXPECT_EQ(requests[1].text, QStringLiteral("1 FOW Files Deleted"));
    // Every regular file is an entry, counted from 0; the folder is none.
    ASSERT_EQ(texts.size(), 7);
    EXPECT_EQ(texts.front(), QStringLiteral("Deleting unattached FOW files 0/7 - Exit with ESC"));
    EXPECT_EQ(texts.back(), QStringLiteral("Deleting unattached FOW files 6/7 - Exit with ESC"));
    EXPECT_TRUE(runningSeen);
    EXPECT_FALSE(IsCleaningTrackFiles());
}

TEST_F(OrphanTrackFiles, EscapeStopsBeforeTheCurrentEntryAndKeepsWhatIsDeleted)
{
    // One unrelated result row keeps the table from being empty, which would bring up a different
    // question.
    NameInResults({QStringLiteral("other.fow")});
    MakeFiles({QStringLiteral("1.fow"), QStringLiteral("2.fow"), QStringLiteral("3.fow"), QStringLiteral("4.fow")});
    EachDispatch([&](int dispatch) {
        // Escape arrives while the third entry is due. Files 1 and 2 are already gone and are not
        // restored; 3 and 4 stay, so the count is 2.
        if (dispatch == 3)
            QTest::keyClick(m_frame, Qt::Key_Escape);
    });

    EXPECT_EQ(CleanConfirmed(), 2);

    EXPECT_EQ(Left(), QStringList({QStringLiteral("3.fow"), QStringLiteral("4.fow")}));
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("2 FOW Files Deleted"));
}

TEST_F(OrphanTrackFiles, EscapePressedBeforeTheCommandDoesNotCount)
{
    NameInResults({QStringLiteral("other.fow")});
    MakeFiles({QStringLiteral("1.fow")});
    CInputWatch watch;
    // The key is pressed before the command starts, so the cleaning must still run to its end and
    // delete the file.
    QTest::keyClick(m_frame, Qt::Key_Escape);

    EXPECT_EQ(CleanConfirmed(), 1);
    EXPECT_TRUE(Left().isEmpty());
}

TEST_F(OrphanTrackFiles, AFailingQueryDeletesNothing)
{
    MakeFiles({QStringLiteral("1.fow"), QStringLiteral("2.fow")});
    // Without the table the names cannot be read. That must not be taken for an empty result list,
    // which would make each track file look unattached.
    m_connection->Execute(QStringLiteral("DROP TABLE RESULTS"));

    EXPECT_EQ(Clean(), 0);

    EXPECT_EQ(Left().size(), 2);
    // The error takes the place of the question, so nothing is offered for deletion, and the
    // closing message still reports 0.
    const auto& requests = MessageBoxRecorder::Instance().Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].text.startsWith(QStringLiteral("Error\nCode = "))) << requests[0].text.toStdString();
    EXPECT_EQ(requests[1].text, QStringLiteral("0 FOW Files Deleted"));
}

// Without any result row a connected database would name no file: the
// user confirms emptying the folder of its track files.
TEST_F(OrphanTrackFiles, EmptyResultsAskOnceBeforeDeletingAllTrackFiles)
{
    struct Case {
        int answer;
        QStringList left;
        int deleted;
    } cases[] = {
        {IDNO, {QStringLiteral("1.fow"), QStringLiteral("2.fow"), QStringLiteral("X.FOW")}, 0},
        {IDYES, {QStringLiteral("X.FOW")}, 2},
        // Enter: the default button deletes nothing.
        {0, {QStringLiteral("1.fow"), QStringLiteral("2.fow"), QStringLiteral("X.FOW")}, 0},
    };
    for (const Case& c : cases) {
        // The recorder collects requests across cases, so it is cleared to keep the count of two
        // valid for each.
        MessageBoxRecorder::Instance().Clear();
        // Files are made again each time, which matters after the case answered with Yes.
        MakeFiles({QStringLiteral("1.fow"), QStringLiteral("2.fow"), QStringLiteral("X.FOW")});
        if (c.answer != 0)
            MessageBoxRecorder::Instance().QueueAnswer(c.answer);

        EXPECT_EQ(Clean(), c.deleted);

        EXPECT_EQ(Left(), c.left);
        const auto& requests = MessageBoxRecorder::Instance().Requests();
        ASSERT_EQ(requests.size(), 2u);
        // Three files exist but the question says 2, because X.FOW is not counted as a track file.
        EXPECT_EQ(requests[0].text, QStringLiteral("The database holds no results. Delete all 2 track files from "
                                                   "the folder %1?").arg(QDir::toNativeSeparators(m_folder)));
        EXPECT_TRUE(requests[0].type & MB_DEFBUTTON2) << "No is the default";
        // The low four bits of a message box type hold the button set, so the mask removes the
        // default button flag and other options.
        EXPECT_EQ(requests[0].type & 0xF, unsigned(MB_YESNO));
        EXPECT_EQ(requests[1].text, QStringLiteral("%1 FOW Files Deleted").arg(c.deleted));
    }
}

// Every deletion is asked for once, naming how many files and where; the
// default answer keeps them all, and a file the user saved there under a
// name no result holds is among those the question counts.
TEST_F(OrphanTrackFiles, AsksOnceNamingCountAndFolderAndNoKeepsEveryFile)
{
    NameInResults({QStringLiteral("1.fow")});
    MakeFiles({QStringLiteral("1.fow"), QStringLiteral("mine.fow"), QStringLiteral("2.fow")});
    // The value 0 means that no answer is queued, so the recorder's reply for the default button
    // is tested as well.
    for (const int answer : {int(IDNO), 0}) {
        MessageBoxRecorder::Instance().Clear();
        if (answer)
            MessageBoxRecorder::Instance().QueueAnswer(answer);

        EXPECT_EQ(Clean(), 0);

        EXPECT_EQ(Left().size(), 3);
        const auto& requests = MessageBoxRecorder::Instance().Requests();
        ASSERT_EQ(requests.size(), 2u);
        EXPECT_EQ(requests[0].text, Question(QStringLiteral("2 track files")));
        EXPECT_EQ(requests[0].type & 0xF, unsigned(MB_YESNO));
        EXPECT_TRUE(requests[0].type & MB_DEFBUTTON2) << "No is the default";
        EXPECT_EQ(requests[1].text, QStringLiteral("0 FOW Files Deleted"));
    }
    // Refusing has no lasting effect: the same files are offered again, and confirming removes
    // mine.fow and 2.fow.
    EXPECT_EQ(CleanConfirmed(), 2);
    EXPECT_EQ(Left(), QStringList{QStringLiteral("1.fow")});
}

TEST_F(OrphanTrackFiles, EmptyFolderShowsNoCounterAndZeroDeleted)
{
    // A known text is placed in the pane first, so a counter such as 0/0 would be seen to
    // overwrite it.
    m_bar->SetPaneText(0, QStringLiteral("Ready"));

    EXPECT_EQ(Clean(), 0);

    EXPECT_EQ(m_bar->GetPaneText(0), QStringLiteral("Ready"));
    // With nothing to delete no question is asked, and the closing message is the single box.
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("0 FOW Files Deleted"));
}

} // namespace
