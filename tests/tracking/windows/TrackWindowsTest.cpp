// The tracking document's secondary windows and exchanges, driven through
// its commands in a main frame: the track table, the speed histogram and
// speed chart sharing one chart window, the stop-reaction table, the text
// export, adding track files and the packed-file export.
#include "tests/tracking/TrackFixture.h"

#include "controls/hist/MultilineToolTip.h"
#include "controls/hist/ZRHistCtrl.h"
#include "controls/host/DZRChart.h"
#include "controls/host/DZRHist.h"
#include "data/windows/ChartDoc.h"
#include "data/windows/ChartView.h"
#include "data/windows/GridDoc2.h"
#include "data/windows/GridView2.h"
#include "platform/dialogs/CommonDialogRecorder.h"
#include "platform/framework/CmdUI.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/MDIFrameWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"
#include "tests/common/FileSizeLimit.h"
#include "tests/common/TestSupport.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/OrvanView.h"
#include "tracking/windows/TrackingHost.h"
#include "tracking/igor/IgorPackedFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <cstring>
#include <memory>
#include <optional>

namespace {

// A file that cannot be opened comes back as the text "(missing)", which is neither empty nor as
// long as a real track file. A vanished file therefore fails both the size checks and the byte
// comparisons that use this.
QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Fields separated by newlines, shared by all three templates. The tests open files through a
// template directly, so the extension .x need not match the .fow files they use.
const QString kDocString = QStringLiteral("\nTorvex\nTorvex Document\nFiles (*.x)\n.x\n\n");

// Hands the tracking document the fixture's own templates. The pointers are not owned and stay
// null until SetUp sets them. A request for forms gets null, and stop tables share the grid
// template, so m_grids counts the stop tables.
class WindowsHost : public ITrackingHost {
public:
    CDocTemplate* GetGridTemplate() override { return grid; }
    CDocTemplate* GetChartTemplate(bool forms) override { return forms ? nullptr : chart; }
    CDocTemplate* GetStopTableTemplate(bool forms) override { return forms ? nullptr : grid; }
    // An empty libraryFolder means the base class's folder. A test sets it to make the export look
    // elsewhere, and clears it to get the normal folder back.
    QString GetLibraryFolder() const override
    {
        return libraryFolder.isEmpty() ? ITrackingHost::GetLibraryFolder() : libraryFolder;
    }
    CDocTemplate* grid = nullptr;
    CDocTemplate* chart = nullptr;
    QString libraryFolder;
};

// Each test gets a fresh application, main frame, set of templates and temporary folder. Documents
// opened through a template belong to the framework and are closed in TearDown; those a test
// declares locally have no window.
class TrackWindowsTest : public TrackTest {
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        m_app = std::make_unique<CWinApp>(QStringLiteral("test"));
        // The profile lies in the temporary folder, so window placements and settings neither come
        // from the user's own file nor carry over from one test to the next.
        m_app->m_pszProfileName = m_dir.filePath(QStringLiteral("orvan32.ini"));
        m_app->SetMainFrame(&m_frame);
        m_frame.resize(900, 700);
        // The main window hands a closing document on to every window, as
        // the program's does.
        const UINT deleted = RegisterWindowMessage(LoadStringResource(IDS_DELETE_DOCUMENT));
        // The path by which a closing chart document reaches the track view, which then clears the
        // document's m_pChart. Without it that pointer would outlive the chart it points to.
        m_relay = std::make_unique<CMessageMap>(&m_frame);
        m_relay->On(deleted, [this, deleted](WPARAM w, LPARAM l) {
            SendMessageToDescendants(&m_frame, deleted, w, l);
            return LRESULT(0);
        });
        m_host.grid = &m_grids;
        m_host.chart = &m_charts;
        SetTrackingHost(&m_host);
        // Both recorders are shared by the whole process. They start empty here so that the counts
        // and last texts a test checks are its own.
        MessageBoxRecorder::Instance().Clear();
        CommonDialogRecorder::Instance().Clear();
    }
    // The documents close first, while the host, the main frame and the relay still stand, because
    // closing sends messages through them. The host and the frame are then unregistered before the
    // fixture's members are destroyed, so nothing global keeps a pointer to them.
    void TearDown() override
    {
        m_tracks.CloseAllDocuments(TRUE);
        m_charts.CloseAllDocuments(TRUE);
        m_grids.CloseAllDocuments(TRUE);
        SetTrackingHost(nullptr);
        m_app->SetMainFrame(nullptr);
        m_relay.reset();
        m_app.reset();
        TrackTest::TearDown();
    }

    QString PathOf(const QString& name) const { return m_dir.filePath(name); }

    // Saves a new 640 × 480 document with the tracks (width × height when
    // given) and answers its path.
    QString SaveTracks(const QString& name, std::vector<std::unique_ptr<CTrack>> tracks, int width = 640,
                       int height = 480)
    {
        // The local document takes over the released tracks and is gone on return, so a test that
        // opens the path sees only what the file holds.
        COrvanDoc doc;
        doc.OnNewDocument();
        doc.m_nWidth = width;
        doc.m_nHeight = height;
        for (auto& track : tracks)
            doc.AddObject(track.release());
        const QString path = PathOf(name);
        // EXPECT rather than ASSERT, since an ASSERT returns without a value and cannot stand in a
        // function that returns one. Open is bound in the same way, so its callers check the
        // pointer themselves.
        EXPECT_TRUE(doc.OnSaveDocument(path));
        return path;
    }

    // Opens the file in a tracking window with its track view.
    COrvanDoc* Open(const QString& path)
    {
        auto* doc = dynamic_cast<COrvanDoc*>(m_tracks.OpenDocumentFile(path, TRUE));
        EXPECT_NE(doc, nullptr);
        return doc;
    }

    // A straight walk of n points at constant y, starting at x = 20: Walk(10, 5, 3) has x = 20,
    // 23, 26, 29, 32. With dx above zero it never stands still, so it serves as the track without
    // stops.
    static std::unique_ptr<CTrack> Walk(int y, int n, int dx)
    {
        auto track = MakeTrack(Path(n, [=](int i) { return 20 + dx * i; }, [=](int) { return y; }));
        track->Evaluate(2, 1.0f);
        return track;
    }

    static void Shot(QWidget* window, const char* name)
    {
        EXPECT_TRUE(window->grab().toImage().save(testsupport::OutputFolder() + QLatin1Char('/') +
                                                  QString::fromLatin1(name)));
    }

    // Null when there is no document or it has no view yet. The tests use the result directly, so
    // they first make sure that the document exists.
    static CMDIChildWnd* FrameOf(CDocument* doc)
    {
        return doc && doc->GetFirstView() ? doc->GetFirstView()->GetParentFrame() : nullptr;
    }

    // Declared first, so it is destroyed after the other members here. The folder and its files
    // are deleted only once the frame and the templates are gone.
    QTemporaryDir m_dir;
    std::unique_ptr<CWinApp> m_app;
    CMDIFrameWnd m_frame;
    std::unique_ptr<CMessageMap> m_relay;
    CMultiDocTemplate m_tracks{40, kDocString, RUNTIME_CLASS(COrvanDoc), RUNTIME_CLASS(CMDIChildWnd),
                               RUNTIME_CLASS(COrvanView)};
    CMultiDocTemplate m_grids{41, kDocString, RUNTIME_CLASS(CGridDoc2), RUNTIME_CLASS(CMDIChildWnd),
                              RUNTIME_CLASS(CGridView2)};
    CMultiDocTemplate m_charts{42, kDocString, RUNTIME_CLASS(CChartDoc), RUNTIME_CLASS(CMDIChildWnd),
                               RUNTIME_CLASS(CChartView)};
    WindowsHost m_host;
};

// Built with push_back because a braced list of unique_ptr would have to copy its elements, which
// unique_ptr does not allow. A null second track is left out rather than stored as an empty entry.
std::vector<std::unique_ptr<CTrack>> Tracks(std::unique_ptr<CTrack> a, std::unique_ptr<CTrack> b = nullptr)
{
    std::vector<std::unique_ptr<CTrack>> tracks;
    tracks.push_back(std::move(a));
    if (b)
        tracks.push_back(std::move(b));
    return tracks;
}

} // namespace

TEST_F(TrackWindowsTest, TextExportNumbersTheTracksOnlyWhenThereAreSeveral)
{
    COrvanDoc one;
    one.AddObject(Walk(10, 3, 4).release());
    QByteArray single;
    one.WriteTable(single, QStringLiteral(","));
    EXPECT_FALSE(single.contains("Track Nr:"));
    EXPECT_TRUE(single.startsWith("[TIME],[X],[Y]")) << single.constData();
    // Counting newlines also checks that the last row ends with one: one header and three points
    // give four.
    EXPECT_EQ(single.count('\n'), 4) << "header and three points";

    COrvanDoc two;
    two.AddObject(Walk(10, 3, 4).release());
    two.AddObject(Walk(50, 2, 4).release());
    QByteArray both;
    two.WriteTable(both, QStringLiteral(","));
    const qsizetype first = both.indexOf("Track Nr: 1\n");
    const qsizetype second = both.indexOf("Track Nr: 2\n");
    ASSERT_EQ(first, 0) << both.constData();
    ASSERT_GT(second, first);
    // "Track Nr: 1\n" is 12 characters long, so the text 12 past its start is the beginning of the
    // next line. Each track thus repeats the column header under its own number.
    EXPECT_EQ(both.mid(first + 12, 6), QByteArray("[TIME]"));
    EXPECT_EQ(both.mid(second + 12, 6), QByteArray("[TIME]"));
    EXPECT_EQ(both.count("Track Nr:"), 2);
}

TEST_F(TrackWindowsTest, TrackTableOpensOnceAndCloses)
{
    COrvanDoc* doc = Open(SaveTracks("table.fow", Tracks(Walk(10, 5, 3), Walk(40, 4, 2))));
    ASSERT_NE(doc, nullptr);
    // The table is a second view of the tracking document itself, not a document of its own, so it
    // is counted among that document's views.
    const auto gridViews = [doc] {
        int n = 0;
        for (CView* view : doc->GetViews())
            n += dynamic_cast<CGridView2*>(view) ? 1 : 0;
        return n;
    };
    // The same command twice: the second call must find the open table and add no other view.
    doc->ExecuteCommand(COrvanDoc::ID_TRACK_SHOW_TABLE);
    doc->ExecuteCommand(COrvanDoc::ID_TRACK_SHOW_TABLE);
    EXPECT_EQ(gridViews(), 1);
    EXPECT_EQ(doc->m_pChartTemplate, &m_charts);
    // The plot and the table of one file are told apart by their titles.
    QStringList titles;
    for (CView* view : doc->GetViews())
        if (view->GetParentFrame())
            titles << view->GetParentFrame()->windowTitle();
    // Sorted so that the comparison does not depend on the order in which the views were added.
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("table.fow - Table"), QStringLiteral("table.fow - Tracks")}));
    for (CView* view : doc->GetViews())
        if (dynamic_cast<CGridView2*>(view))
            Shot(view->GetParentFrame(), "track_table.png");
    doc->ShowTrackTable(FALSE);
    // Runs the events already queued, so that whatever closing the table has posted is done before
    // the views are counted.
    QApplication::processEvents();
    EXPECT_EQ(gridViews(), 0);
    EXPECT_EQ(m_tracks.GetDocuments().size(), 1u) << "the tracking window stays";
}

TEST_F(TrackWindowsTest, HistogramAndSpeedChartShareOneChartWindow)
{
    // Points 0, 3, 7, 12 pixels along x: steps of 3, 4 and 5.
    auto steps = MakeTrack({{10, 10, 0}, {13, 10, 40}, {17, 10, 80}, {22, 10, 120}});
    steps->Evaluate(2, 1.0f);
    COrvanDoc* doc = Open(SaveTracks("speed.fow", Tracks(std::move(steps), Walk(60, 8, 2))));
    ASSERT_NE(doc, nullptr);
    // Opening the file has already filled the speed data that the histogram is built from; the
    // test does not compute it.
    ASSERT_GT(doc->m_SpeedData.GetSize(), 0);

    doc->ExecuteCommand(COrvanDoc::ID_TRACK_SPEED_HIST);
    ASSERT_EQ(m_charts.GetDocuments().size(), 1u);
    auto* histDoc = dynamic_cast<CChartDoc*>(m_charts.GetFirstDocument());
    ASSERT_NE(histDoc, nullptr);
    // m_pChart is the one place where the document remembers its chart window, be it histogram or
    // speed chart. That is why an open histogram blocks both commands below, and why the pointer
    // must be null again before a speed chart can open.
    EXPECT_EQ(doc->m_pChart, histDoc);
    EXPECT_EQ(FrameOf(histDoc)->windowTitle(), QStringLiteral("speed.fow - Speed Histogram"));
    ASSERT_NE(histDoc->GetHistCtrl(), nullptr);
    auto* hist = qobject_cast<CZRHistCtrl*>(histDoc->GetHistCtrl()->GetControl());
    ASSERT_NE(hist, nullptr);
    EXPECT_EQ(hist->GetBars(), 20);
    EXPECT_EQ(hist->GetXTitle(), QStringLiteral("Speed Distribution"));
    Shot(FrameOf(histDoc), "track_speed_histogram.png");

    // While the histogram is open, neither command opens another window.
    doc->ExecuteCommand(COrvanDoc::ID_TRACK_SPEED_CHART);
    doc->ExecuteCommand(COrvanDoc::ID_TRACK_SPEED_HIST);
    EXPECT_EQ(m_charts.GetDocuments().size(), 1u);

    // The user closes it; the track view forgets it.
    FrameOf(histDoc)->close();
    QApplication::processEvents();
    EXPECT_TRUE(m_charts.GetDocuments().empty());
    EXPECT_EQ(doc->m_pChart, nullptr);

    // Picks the track with the uneven steps. The other one moves 2 pixels every time and would not
    // show whether each value sits at its own point.
    doc->SetCurrentIndex(0);
    doc->ExecuteCommand(COrvanDoc::ID_TRACK_SPEED_CHART);
    ASSERT_EQ(m_charts.GetDocuments().size(), 1u);
    auto* chartDoc = dynamic_cast<CChartDoc*>(m_charts.GetFirstDocument());
    ASSERT_NE(chartDoc, nullptr);
    EXPECT_EQ(FrameOf(chartDoc)->windowTitle(), QStringLiteral("speed.fow - Speed Chart"));
    _DZRChart* chart = chartDoc->GetChartCtrl();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->GetYTitle(), QStringLiteral("Speed"));
    ASSERT_EQ(chart->GetDataItemCount(), 1);
    EXPECT_EQ(chart->GetTitle(0), QStringLiteral("SpeedVAP"));
    // One value per point, not per step. The first point has no predecessor and gets 0; the others
    // get 13 - 10 = 3, 17 - 13 = 4 and 22 - 17 = 5. These are plain pixel steps, not divided by
    // the 40 between the times.
    ASSERT_EQ(chart->GetDataSize(0, FALSE), 4);
    const float expected[] = {0.0f, 3.0f, 4.0f, 5.0f};
    for (short i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(chart->GetDataValue(0, i, FALSE), expected[i]) << i;
    Shot(FrameOf(chartDoc), "track_speed_chart.png");
}

TEST_F(TrackWindowsTest, SpeedChartAndStopTableNeedAVisibleTrack)
{
    COrvanDoc* doc = Open(SaveTracks("hidden.fow", Tracks(Walk(10, 5, 3))));
    ASSERT_NE(doc, nullptr);
    // Hidden only after loading, so the document does hold a track, but none that the commands may
    // use.
    doc->GetObject(0)->m_bHidden = TRUE;
    for (UINT id : {UINT(COrvanDoc::ID_TRACK_SPEED_CHART), UINT(COrvanDoc::ID_TRACK_STOP_TABLE)}) {
        // Cleared in each round, so that a count of 1 means exactly one message for this command
        // and not a leftover of the previous one.
        MessageBoxRecorder::Instance().Clear();
        doc->ExecuteCommand(id);
        EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("No objects available")) << id;
        EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1) << id;
    }
    EXPECT_TRUE(m_charts.GetDocuments().empty());
    EXPECT_EQ(m_grids.GetDocuments().size(), 0u);
    EXPECT_EQ(doc->m_pChart, nullptr);
    EXPECT_EQ(doc->m_pStopTable, nullptr);
}

TEST_F(TrackWindowsTest, StopTableListsTheCurrentTracksStops)
{
    // Moving, standing for four frames, moving again.
    auto stops = MakeTrack(Path(
        14, [](int i) { return i < 5 ? 10 + 5 * i : i < 9 ? 30 : 30 + 5 * (i - 8); }, [](int) { return 50; }));
    stops->Evaluate(2, 1.0f);
    ASSERT_FALSE(stops->GetStopReactions().empty());
    // Taken before the track is moved into the file, since stops is null afterwards. Comparing it
    // with the table later also shows that the stops are the same after saving and loading.
    const std::size_t stopCount = stops->GetStopReactions().size();
    COrvanDoc* doc = Open(SaveTracks("stops.fow", Tracks(Walk(10, 5, 3), std::move(stops))));
    ASSERT_NE(doc, nullptr);

    // The first track never stops.
    doc->SetCurrentIndex(0);
    doc->ExecuteCommand(COrvanDoc::ID_TRACK_STOP_TABLE);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("The selected track has no stop reactions"));
    EXPECT_TRUE(m_grids.GetDocuments().empty());

    doc->SetCurrentIndex(1);
    doc->ExecuteCommand(COrvanDoc::ID_TRACK_STOP_TABLE);
    ASSERT_EQ(m_grids.GetDocuments().size(), 1u);
    auto* table = dynamic_cast<CGridDoc2*>(m_grids.GetFirstDocument());
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(doc->m_pStopTable, table);
    QApplication::processEvents();
    table->UpdateAllViews(nullptr); // a refresh keeps the name
    EXPECT_EQ(FrameOf(table)->windowTitle(), QStringLiteral("stops.fow - Table Stop Reactions"));
    ASSERT_EQ(std::size_t(table->GetObjectCount()), stopCount);
    const CStopReaction& first = doc->GetTrack(1)->GetStopReactions().front();
    auto* row = dynamic_cast<CStopReaction*>(table->GetObject(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->m_nFrames, first.m_nFrames);
    EXPECT_EQ(row->m_nStopIndex, first.m_nStopIndex);
    Shot(FrameOf(table), "track_stop_table.png");

    // Open once; after its window closes, again.
    doc->ExecuteCommand(COrvanDoc::ID_TRACK_STOP_TABLE);
    EXPECT_EQ(m_grids.GetDocuments().size(), 1u);
    // From here on the test no longer uses table, whose window is closed. The document must have
    // dropped its own pointer too, and the same command then opens a new table.
    FrameOf(table)->close();
    QApplication::processEvents();
    EXPECT_EQ(doc->m_pStopTable, nullptr);
    doc->ExecuteCommand(COrvanDoc::ID_TRACK_STOP_TABLE);
    EXPECT_EQ(m_grids.GetDocuments().size(), 1u);
}

TEST_F(TrackWindowsTest, AddFileSkipsAFileOfAnotherSize)
{
    const QString first = SaveTracks("a.fow", Tracks(Walk(10, 5, 3)));
    const QString small = SaveTracks("small.fow", Tracks(Walk(20, 5, 3)), 320, 240);
    const QString third = SaveTracks("c.fow", Tracks(Walk(30, 6, 2), Walk(40, 7, 1)));
    COrvanDoc* doc = Open(SaveTracks("base.fow", Tracks(Walk(90, 4, 5))));
    ASSERT_NE(doc, nullptr);
    // Loading leaves the document unmodified, so the modified state checked at the end comes from
    // adding the files.
    ASSERT_FALSE(doc->IsModified());

    // One dialog answers with all three files, the unsuitable one in the middle. This shows that a
    // 320 × 240 file in a 640 × 480 document is passed over with one message and that the files
    // after it are still added.
    CommonDialogRecorder::Instance().QueueFiles({first, small, third});
    doc->ExecuteCommand(COrvanDoc::ID_TRACK_ADD_FILE);
    ASSERT_EQ(CommonDialogRecorder::Instance().FileRequests().size(), 1u);
    const FileDialogRequest& request = CommonDialogRecorder::Instance().FileRequests().front();
    EXPECT_EQ(request.title, QStringLiteral("Add File"));
    EXPECT_EQ(request.defaultExt, QStringLiteral("fow"));
    EXPECT_EQ(request.filter, QStringLiteral("Track Files (*.fow) |*.fow||"));
    EXPECT_TRUE(request.flags & OFN_ALLOWMULTISELECT);

    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("Wrong File Size"));
    // One track of its own, one from the first file and two from the third make four. They are
    // appended in file order, and the different y values tell them apart.
    ASSERT_EQ(doc->GetObjectCount(), 4);
    EXPECT_EQ(doc->GetTrack(1)->GetElement(0).m_Y, 10) << "file 1's track";
    EXPECT_EQ(doc->GetTrack(2)->GetElement(0).m_Y, 30) << "file 3's tracks";
    EXPECT_EQ(doc->GetTrack(3)->GetElement(0).m_Y, 40);
    EXPECT_EQ(doc->GetTrack(3)->GetPointCount(), 7);
    EXPECT_TRUE(doc->IsModified());

    // While a run writes the file, adding is refused.
    doc->m_bRun = TRUE;
    CCmdUI ui(COrvanDoc::ID_TRACK_ADD_FILE);
    doc->OnCmdMsg(COrvanDoc::ID_TRACK_ADD_FILE, CN_UPDATE_COMMAND_UI, &ui);
    EXPECT_EQ(ui.Enabled(), std::optional<bool>(false));
    doc->m_bRun = FALSE;
}

TEST_F(TrackWindowsTest, PackedFileExportWritesTheFirstTrackBesideTheTrackFile)
{
    auto track = MakeTrack({{11, 21, 0}, {12, 23, 40}, {14, 26, 80}});
    COrvanDoc* doc = Open(SaveTracks("run.fow", Tracks(std::move(track), Walk(70, 4, 2))));
    ASSERT_NE(doc, nullptr);
    doc->ExecuteCommand(COrvanDoc::ID_TRACK_IGOR);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0) << MessageBoxRecorder::Instance().LastText().toStdString();

    // The export takes the track file's folder and name and changes only the extension: run.fow
    // gives run.pxp.
    QFile file(PathOf("run.pxp"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // Seven wave records; the second is the x column.
    qsizetype at = 0;
    QByteArray xWave;
    // Each record is a header, with the type at offset 0 and the data size at offset 4, followed
    // by that many bytes. The bounds are checked before each read, so a short file fails the test
    // instead of being read past its end.
    for (int record = 0; record < 7; ++record) {
        ASSERT_LE(at + igor::kRecordHeaderSize, bytes.size()) << record;
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + at), igor::kWaveRecord) << record;
        const qint32 size = qFromLittleEndian<qint32>(bytes.constData() + at + 4);
        ASSERT_LE(at + igor::kRecordHeaderSize + size, bytes.size()) << record;
        if (record == 1)
            xWave = bytes.mid(at + igor::kRecordHeaderSize, size);
        at += igor::kRecordHeaderSize + size;
    }
    // The seven records must fill the file exactly, with nothing after the last one.
    EXPECT_EQ(at, bytes.size());
    ASSERT_GT(xWave.size(), igor::kBinHeaderSize + igor::kWaveHeaderSize);
    EXPECT_EQ(qFromLittleEndian<qint16>(xWave.constData()), 2) << "version";
    // The wave header follows the binary header. The checks below read its number type at offset
    // 0, its name at 6 and its number of points at 42; the values start right after it.
    const char* header = xWave.constData() + igor::kBinHeaderSize;
    EXPECT_EQ(qFromLittleEndian<qint16>(header), igor::kFloat32);
    EXPECT_STREQ(header + 6, "X");
    ASSERT_EQ(qFromLittleEndian<qint32>(header + 42), 3);
    // The header carries a checksum chosen so that all its 16-bit words add up to zero modulo
    // 65536. If the other words came to 0x1234, the checksum would be 0xEDCC. The cast drops the
    // carry at each step.
    quint16 sum = 0;
    for (int i = 0; i < igor::kBinHeaderSize + igor::kWaveHeaderSize; i += 2)
        sum = quint16(sum + qFromLittleEndian<quint16>(xWave.constData() + i));
    EXPECT_EQ(sum, 0) << "checksum";
    const float xs[] = {11.0f, 12.0f, 14.0f};
    for (int i = 0; i < 3; ++i) {
        float value = 0.0f;
        // The bits are read as a little-endian integer and then copied into a float, which works
        // on any byte order and without an aligned pointer into the array. The values are the x
        // positions of the first track only.
        const quint32 bits = qFromLittleEndian<quint32>(header + igor::kWaveHeaderSize + 4 * i);
        std::memcpy(&value, &bits, sizeof value);
        EXPECT_FLOAT_EQ(value, xs[i]) << i;
    }
}

TEST_F(TrackWindowsTest, PackedFileExportFailures)
{
    COrvanDoc* doc = Open(SaveTracks("lost.fow", Tracks(Walk(10, 4, 2))));
    ASSERT_NE(doc, nullptr);
    // No writer in the library folder.
    QTemporaryDir empty;
    m_host.libraryFolder = empty.path() + QLatin1Char('/');
    doc->ExecuteCommand(COrvanDoc::ID_TRACK_IGOR);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("LoadLibrary with KalvoIGOR.dll failed"));
    EXPECT_FALSE(QFile::exists(PathOf("lost.pxp")));
    // Back to the normal folder, so that the next failures come from the documents themselves and
    // not from the library.
    m_host.libraryFolder.clear();

    // A document never saved has nowhere to put the file.
    COrvanDoc unsaved;
    unsaved.AddObject(Walk(10, 4, 2).release());
    MessageBoxRecorder::Instance().Clear();
    unsaved.ExecuteCommand(COrvanDoc::ID_TRACK_IGOR);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    // Only requires that the message is another one: the export must stop at the unsaved document
    // before it blames the library.
    EXPECT_NE(MessageBoxRecorder::Instance().LastText(), QStringLiteral("LoadLibrary with KalvoIGOR.dll failed"));

    COrvanDoc none;
    none.ExecuteCommand(COrvanDoc::ID_TRACK_IGOR);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(), QStringLiteral("No objects available !"));
}

// A full disk (a file-size limit in a child process) during the save of the
// track file or the packed-file export: the earlier files stay byte for
// byte, nothing half-written is left beside them, and the failed save names
// the system's reason.
TEST_F(TrackWindowsTest, ATrackFileOrPackedFileCutShortByAFullDiskKeepsTheEarlierFile)
{
    COrvanDoc* doc = Open(SaveTracks("full.fow", Tracks(Walk(10, 200, 2), Walk(40, 200, 1))));
    ASSERT_NE(doc, nullptr);
    doc->ExecuteCommand(COrvanDoc::ID_TRACK_IGOR);
    const QByteArray track = ReadBytes(PathOf("full.fow"));
    const QByteArray packed = ReadBytes(PathOf("full.pxp"));
    // Both files must be well above the 1024-byte limit used below, or the limit would not cut the
    // writing short.
    ASSERT_GT(track.size(), 2048);
    ASSERT_GT(packed.size(), 2048);
    // The extra track makes the next save differ from the file on disk, so an overwritten full.fow
    // would be noticed.
    doc->AddObject(Walk(70, 200, 3).release());
    // A trial save without a limit gives the size of the new file, from which the second limit is
    // taken. The name must not contain "full", or the folder listing at the end would include it.
    ASSERT_TRUE(doc->OnSaveDocument(PathOf("probe.fow")));
    const qint64 newSize = QFileInfo(PathOf("probe.fow")).size();

    // The disk full early, and full only at the new file's last bytes (which
    // reach the disk when the track count is written back at the start).
    for (const qint64 limit : {qint64(1024), newSize - 1}) {
        // The save runs in a child process, so neither the limit nor the recorded message reaches
        // this one. The checks are therefore folded into the one bool that the child hands back.
        // "File too large" is the system's text for reaching a file-size limit.
        const auto saveTold = testsupport::RunWithFileSizeLimit(rlim_t(limit), [&] {
            MessageBoxRecorder::Instance().Clear();
            const bool saved = doc->OnSaveDocument(PathOf("full.fow"));
            const QString text = MessageBoxRecorder::Instance().LastText();
            return !saved && text.startsWith(QStringLiteral("Failed to save document")) &&
                   text.contains(QStringLiteral("File too large"));
        });
        EXPECT_EQ(saveTold, std::optional<bool>(true)) << "the failed save does not name the full disk at " << limit;
    }
    // The lambda answers true whatever the export does, so this only checks that the child got
    // through the command. What the export left on disk is checked by the comparisons below.
    EXPECT_EQ(testsupport::RunWithFileSizeLimit(1024,
                                                [&] {
                                                    doc->ExecuteCommand(COrvanDoc::ID_TRACK_IGOR);
                                                    return true;
                                                }),
              std::optional<bool>(true));
    EXPECT_EQ(ReadBytes(PathOf("full.fow")), track);
    EXPECT_EQ(ReadBytes(PathOf("full.pxp")), packed);
    // Hidden files are listed too, so a temporary file left under a name containing "full" would
    // show up here beside the two expected ones.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*full*")}, QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("full.fow"), QStringLiteral("full.pxp")}));
}
