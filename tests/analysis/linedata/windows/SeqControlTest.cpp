// The sequence window on a clock the tests move: when its mark falls due,
// what each triggered document holds, Break, the menu and Exit.

#include "tests/analysis/linedata/windows/LineDataTablesFixture.h"

#include "analysis/linedata/windows/SeqControl.h"
#include "platform/framework/ControlId.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/RegisteredMessages.h"
#include "tests/common/TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>

namespace {

// A clock that stands still until a test sets tick. Now stays at one moment however far tick
// moves, so tick alone decides how much time has passed.
struct StepClock : ITickClock {
    DWORD tick = 1000;
    DWORD GetTickCount() const override { return tick; }
    QDateTime Now() const override { return QDateTime(QDate(2026, 12, 17), QTime(10, 0)); }
};

} // namespace

// A line-data view that counts its updates.
class CCountingLineDataView : public CLineDataView {
    // The template creates its views from the runtime class, which needs this macro and its
    // counterpart below.
    DECLARE_DYNCREATE(CCountingLineDataView)
public:
    void OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) override
    {
        // Counts first and then hands on to the base class, so the view still behaves as a normal
        // one.
        ++updates;
        CLineDataView::OnUpdate(sender, hint, hintObject);
    }
    int updates = 0;
};
IMPLEMENT_DYNCREATE(CCountingLineDataView, CLineDataView)

struct SeqControlFixture : LineDataTemplatesFixture {
    StepClock clock;
    // Becomes null by itself when the window is deleted, so the tests can check for that and
    // TearDown can delete without asking, as deleting null does nothing.
    QPointer<CSeqControl> window;

    void SetUp() override
    {
        // The base set-up comes first because it gives the application its main frame and the
        // engine its regions.
        LineDataTemplatesFixture::SetUp();
        window = new CSeqControl(&mainFrame);
        window->Init(&lineTemplate, &gridTemplate, nullptr, &engine);
        window->SetDataFolder(dir.filePath("Data"));
        // The clock is replaced before the window is created and before any run starts, so start
        // tick and later ticks come from the same source.
        window->m_Timing.SetClock(&clock);
        window->Create(&mainFrame);
    }
    void TearDown() override
    {
        // The window goes before the base class closes the documents, since it holds pointers to
        // the templates and the engine.
        delete window.data();
        LineDataTemplatesFixture::TearDown();
    }
    // Moves the clock to t ms after the start and delivers one timer tick.
    void TickAt(DWORD t)
    {
        // Measured from the window's own start tick, which a pause moves forward; after a Break
        // the same t therefore means a later clock time. A run must have been started.
        clock.tick = window->m_Timing.m_dwStartTick + t;
        window->OnTimer();
    }
    std::size_t Documents() const { return lineTemplate.GetDocuments().size(); }
    void SetField(UINT id, const QString& text)
    {
        auto* edit = qobject_cast<QLineEdit*>(window->GetDlgItem(id));
        edit->setText(text);
        // QLineEdit sends textEdited only for input by the user, not for setText, so the signal is
        // sent by hand to reach the window as typing would.
        emit edit->textEdited(text);
    }
};

TEST_F(SeqControlFixture, FieldsStartWithTheirDefaultsAndFollowTheEdits)
{
    EXPECT_EQ(qobject_cast<QLineEdit*>(window->GetDlgItem(CSeqControl::IDC_FOR))->text(), "25");
    EXPECT_EQ(qobject_cast<QLineEdit*>(window->GetDlgItem(CSeqControl::IDC_EVERY))->text(), "100");
    EXPECT_EQ(qobject_cast<QLineEdit*>(window->GetDlgItem(CSeqControl::IDC_UNTIL))->text(), "1");
    EXPECT_EQ(window->GetStatusText(), "Status: Stopped");
    SetField(CSeqControl::IDC_EVERY, "50");
    EXPECT_EQ(window->m_nEvery, 50);
    SetField(CSeqControl::IDC_EVERY, "5x"); // refused: the member keeps its value
    EXPECT_EQ(window->m_nEvery, 50);
    EXPECT_GE(MessageBoxRecorder::Instance().Count(), 1);
    SetField(CSeqControl::IDC_EVERY, "50");
    qobject_cast<QCheckBox*>(window->GetDlgItem(CSeqControl::IDC_FIELD))->click();
    EXPECT_TRUE(window->m_bFieldMode);
}

// Runs a whole sequence with the default fields in half-second ticks, which meet each due time
// exactly, and then examines the files it left.
TEST_F(SeqControlFixture, MarkFallsDueEveryFourSecondsUntilTheMinuteIsOver)
{
    window->OnStartStop();
    ASSERT_TRUE(window->IsRunning());
    for (DWORD t = 0; t <= 60000; t += 500) {
        TickAt(t);
        // The mark at 0 counts, hence the + 1: one document at 3500 ms, two at 4000 and sixteen at
        // 60000. The tick at exactly 60 s still makes a document and does not end the run.
        ASSERT_EQ(Documents(), std::size_t(t / 4000 + 1)) << t;
        ASSERT_TRUE(window->IsRunning()) << t;
    }
    EXPECT_EQ(window->GetStatusText(), "Status: Running - Time:60 - Next Event: 60");
    TickAt(59500 + 1000); // the first tick after the minute: no new mark, stops
    EXPECT_EQ(Documents(), 16u);
    EXPECT_FALSE(window->IsRunning());
    EXPECT_EQ(window->GetStatusText(), "Status: Stopped");

    // Each document: one curve per region with 26 values, named in the
    // data folder as day, hour, minute and second.
    auto* doc = dynamic_cast<CLineDataDoc*>(lineTemplate.GetDocuments().front());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetChart(0)->GetDataItemCount(), 2);
    EXPECT_EQ(doc->GetChart(0)->GetDataSize(0, FALSE), 26);
    EXPECT_EQ(doc->GetChart(0)->GetDataSize(1, FALSE), 26);
    // The folder is escaped because a temporary path may contain characters with a meaning in a
    // pattern; the end anchor keeps anything from following the extension.
    EXPECT_TRUE(QRegularExpression(QRegularExpression::escape(dir.filePath("Data")) + R"(/\d\d_\d\d_\d\d_\d\d\.cht$)")
                    .match(doc->GetPathName())
                    .hasMatch())
        << doc->GetPathName().toStdString();
    // Each burst's end wrote its file; bursts within one second of the
    // wall clock get names of their own.
    QStringList paths;
    for (CDocument* each : lineTemplate.GetDocuments()) {
        EXPECT_FALSE(each->IsModified());
        EXPECT_GT(QFileInfo(each->GetPathName()).size(), 0) << each->GetPathName().toStdString();
        paths << each->GetPathName();
    }
    // All sixteen paths must differ. If two bursts shared a name, the later would overwrite the
    // earlier and the list would shrink.
    paths.removeDuplicates();
    EXPECT_EQ(paths.size(), 16);
}

// The text is made before a due mark moves on: at 4000 ms the next event still reads 4, and only
// the tick at 4500 shows 8. Elapsed time is cut to whole seconds, so 1500 reads 1.
TEST_F(SeqControlFixture, StatusShowsTheNextEventAsItStoodBeforeTheTick)
{
    window->OnStartStop();
    const struct {
        DWORD t;
        const char* status;
    } ticks[] = {{0, "Status: Running - Time:0 - Next Event: 0"},
                 {1500, "Status: Running - Time:1 - Next Event: 4"},
                 {4000, "Status: Running - Time:4 - Next Event: 4"},
                 {4500, "Status: Running - Time:4 - Next Event: 8"}};
    for (const auto& tick : ticks) {
        TickAt(tick.t);
        EXPECT_EQ(window->GetStatusText(), tick.status) << tick.t;
    }
    window->grab().save(testsupport::OutputFolder() + "/sequence-window-running.png");
    // OnStartStop is a toggle; the second call ends the run.
    window->OnStartStop();
    EXPECT_FALSE(window->IsRunning());
    EXPECT_EQ(window->GetStatusText(), "Status: Stopped");
}

TEST_F(SeqControlFixture, FieldModeMeasuresFiftyOneValuesPerRegion)
{
    window->m_bFieldMode = TRUE;
    window->OnStartStop();
    // One tick is enough: the whole burst is measured inside the timer call, so the document is
    // complete when TickAt returns.
    TickAt(0);
    ASSERT_EQ(Documents(), 1u);
    auto* doc = dynamic_cast<CLineDataDoc*>(lineTemplate.GetFirstDocument());
    EXPECT_EQ(doc->GetChart(0)->GetDataSize(0, FALSE), 51);
    EXPECT_EQ(doc->GetChart(0)->GetDataSize(1, FALSE), 51);
}

// The pause lasts from 2 s to 12 s, so the start tick moves on by 10 s, from 1000 to 11000. The
// second mark, due 4 s after the start, then falls at tick 15000.
TEST_F(SeqControlFixture, BreakShiftsTheLaterDueTimesByThePause)
{
    window->OnStartStop();
    TickAt(0);
    ASSERT_EQ(Documents(), 1u);
    TickAt(2000);
    window->OnBreak();
    EXPECT_EQ(window->GetStatusText(), "Status: Waiting");
    TickAt(12000); // paused: ignored
    EXPECT_EQ(window->GetStatusText(), "Status: Waiting");
    window->OnBreak(); // ten seconds of pause
    // Start plus 2000 is 13000, the tick at which the pause ended: no running time has passed, so
    // no new document may appear.
    clock.tick = window->m_Timing.m_dwStartTick + 2000;
    window->OnTimer();
    EXPECT_EQ(Documents(), 1u);
    clock.tick = window->m_Timing.m_dwStartTick + 4000; // 14 s after the start
    window->OnTimer();
    EXPECT_EQ(Documents(), 2u);
}

TEST_F(SeqControlFixture, ExitAnsweredNoKeepsTheWindowStopped)
{
    window->OnStartStop();
    TickAt(0);
    // Queued before the trigger, because the question is asked and answered inside the command.
    MessageBoxRecorder::Instance().QueueAnswer(IDNO);
    window->GetMenuAction(CSeqControl::ID_FILE_EXIT)->trigger();
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Close all documents?");
    EXPECT_FALSE(window->IsRunning());
    EXPECT_EQ(Documents(), 1u);
    // Gives a close or deletion that was merely posted the chance to take effect before the window
    // is checked.
    QCoreApplication::processEvents();
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());

    // Yes: every document closes (each was written at its burst's end, so
    // nothing is asked) and the main window is told the window is gone.
    LPARAM closed = 0;
    BindMessage(&mainFrame, WM_USER + 5, [&](WPARAM, LPARAM l) -> LRESULT {
        closed = l;
        return 0;
    });
    // The message carries the address of the QWidget part. With several base classes it can differ
    // from that of the whole object, so the cast to QWidget comes first.
    const LPARAM self = reinterpret_cast<LPARAM>(static_cast<QWidget*>(window.data()));
    MessageBoxRecorder::Instance().Clear();
    MessageBoxRecorder::Instance().QueueAnswer(IDYES);
    window->OnOK();
    // One box only, the question itself; a document with unsaved changes would have added another.
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "Close all documents?");
    EXPECT_EQ(Documents(), 0u);
    EXPECT_EQ(closed, self);
    // The window is deleted through a posted event, which has to be delivered explicitly before
    // the pointer can turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// Without documents both commands show the same message and leave no grid behind. With two
// documents of two regions the frequency table has 2 * 2 = 4 rows.
TEST_F(SeqControlFixture, CollectAndFrequencyNeedDocuments)
{
    EXPECT_EQ(window->OnCollectAll(), nullptr);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "No dat files active");
    MessageBoxRecorder::Instance().Clear();
    window->GetMenuAction(CSeqControl::ID_CALC_FREQUENCY)->trigger();
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), "No dat files active");
    EXPECT_TRUE(gridTemplate.GetDocuments().empty());

    window->OnStartStop();
    TickAt(0);
    TickAt(4000);
    CGridDoc2* grid = window->OnFrequency();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->GetObjectCount(), 4); // two regions in each of two documents
}

TEST_F(SeqControlFixture, CollectAsksTheSaveQuestionForEachAndCancelKeepsOne)
{
    window->OnStartStop();
    TickAt(0);
    TickAt(4000);
    // Ends the run first, so the document list changes only through what the test does.
    window->OnStartStop();
    ASSERT_EQ(Documents(), 2u);
    // Both changed after their bursts were written.
    for (CDocument* doc : lineTemplate.GetDocuments())
        doc->SetModifiedFlag(TRUE);
    // Answers are used up in the order of the list: the first document gets No and closes, the
    // second gets Cancel and stays. With the new Collect document the count is again two.
    CDocument* kept = lineTemplate.GetDocuments()[1];
    MessageBoxRecorder::Instance().Clear();
    MessageBoxRecorder::Instance().QueueAnswer(IDNO);
    MessageBoxRecorder::Instance().QueueAnswer(IDCANCEL);
    CLineDataDoc* collect = window->OnCollectAll();
    ASSERT_NE(collect, nullptr);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 2);
    EXPECT_EQ(collect->GetTitle(), "Collect");
    // A reference to the template's live list, so the check after Close All sees the list as it is
    // then.
    const auto& docs = lineTemplate.GetDocuments();
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_NE(std::find(docs.begin(), docs.end(), kept), docs.end());
    EXPECT_NE(std::find(docs.begin(), docs.end(), collect), docs.end());

    // Close All asks too: Cancel on the kept one leaves it open.
    MessageBoxRecorder::Instance().Clear();
    MessageBoxRecorder::Instance().QueueAnswer(IDCANCEL);
    window->GetMenuAction(CSeqControl::ID_FILE_CLOSE_ALL)->trigger();
    // Only the kept document is looked for; what happens to Collect is left open here.
    EXPECT_NE(std::find(docs.begin(), docs.end(), kept), docs.end());
}

TEST_F(SeqControlFixture, SaveAllWritesEachDocumentUnderItsOwnName)
{
    window->OnStartStop();
    TickAt(0);
    window->OnStartStop();
    CDocument* doc = lineTemplate.GetFirstDocument();
    ASSERT_NE(doc, nullptr);
    // No file dialog answer is queued: the document already has a path from its burst and is saved
    // under it.
    window->GetMenuAction(CSeqControl::ID_FILE_SAVE_ALL)->trigger();
    EXPECT_TRUE(QFileInfo(doc->GetPathName()).size() > 0);
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(SeqControlFixture, FilterChangeOfALineDataDocumentUpdatesAllOfThem)
{
    CMultiDocTemplate counting(40, QStringLiteral("\nTorvex\nTorvex Document\nChart Files (*.cht)\n.cht\n\n"),
                               RUNTIME_CLASS(CLineDataDoc), RUNTIME_CLASS(CMDIChildWnd),
                               RUNTIME_CLASS(CCountingLineDataView));
    // A second Init points the window at the counting template, so the documents it looks through
    // are those made below.
    window->Init(&counting, &gridTemplate, nullptr, &engine);
    std::vector<CCountingLineDataView*> views;
    for (int i = 0; i < 2; ++i) {
        CDocument* doc = counting.CreateNewDocument();
        counting.InitialUpdateFrame(counting.CreateNewFrame(doc), doc, TRUE);
        views.push_back(dynamic_cast<CCountingLineDataView*>(doc->GetViews().front()));
        ASSERT_NE(views.back(), nullptr);
        // Showing the frame for the first time may already update the view, so counting starts
        // afresh here.
        views.back()->updates = 0;
    }
    CGridDoc2 other; // not a line-data document of the template
    // The message carries a bare document address. One that is not among the template's documents
    // must update no view; counts cannot be negative, so a sum of 0 covers both.
    window->OnFilterChanged(reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(views[0]->updates + views[1]->updates, 0);
    window->OnFilterChanged(reinterpret_cast<LPARAM>(counting.GetFirstDocument()));
    // The document that changed is updated along with the other, once each.
    EXPECT_EQ(views[0]->updates, 1);
    EXPECT_EQ(views[1]->updates, 1);
    // This template is local to the test and unknown to TearDown, so its documents must be closed
    // before it goes out of scope.
    counting.CloseAllDocuments(TRUE);
    QCoreApplication::processEvents();
}
