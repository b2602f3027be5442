// The track view and the track window, driven offscreen as a user would:
// what they paint (screenshots in the test-output folder), zoom with the
// rubber band, tooltips, clicks, copy and print, and the track window's
// axes and double click.
#include "tests/tracking/TrackFixture.h"

#include "data/engine/DC.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/framework/WinApp.h"
#include "platform/messages/MessageMap.h"
#include "platform/messages/WindowMessages.h"
#include "platform/strings/StringTable.h"
#include "tests/common/TestSupport.h"
#include "tracking/tracks/FolDoc.h"
#include "tracking/windows/OrvanDoc.h"
#include "tracking/windows/OrvanView.h"
#include "tracking/windows/TrackGLView.h"
#include "tracking/windows/TrackScene3D.h"
#include "tracking/windows/TrackWnd.h"

#include <QApplication>
#include <QClipboard>
#include <QHelpEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <dlfcn.h>
#include <link.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The system's OpenGL driver keeps allocations of its own, held from its
// data, until the process ends. When the display closes at exit it is
// unloaded, and the sanitizer build's leak check, which runs after that,
// would count them as leaks, with stacks that name whatever is loaded at the
// driver's addresses by then. Kept loaded, they stay the driver's.
void KeepOpenGLDriverLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            const std::string_view name = info->dlpi_name ? info->dlpi_name : "";
            if (name.ends_with("_dri.so"))
                static_cast<std::vector<std::string>*>(found)->emplace_back(name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

class TrackViewTest : public TrackTest {
protected:
    void SetUp() override
    {
        TrackTest::SetUp();
        m_app = std::make_unique<CWinApp>(QStringLiteral("test"));
        m_app->m_pszProfileName = m_dir.filePath(QStringLiteral("orvan32.ini"));
        m_doc = std::make_unique<COrvanDoc>();
        m_doc->OnNewDocument();
        m_view = new COrvanView;
        m_doc->AddView(m_view);
        m_view->resize(400, 300);
        m_view->show();
    }
    void TearDown() override
    {
        m_doc->RemoveView(m_view);
        delete m_view;
        m_doc.reset();
        m_app.reset();
        TrackTest::TearDown();
    }

    // A track along the points, evaluated, classified as class 3 (blue).
    CTrack* Add(const std::vector<TrackPoint>& points, int whoClass = 3)
    {
        auto track = MakeTrack(points);
        track->Evaluate(2, 1.0f);
        track->m_nWhoClass = whoClass;
        CTrack* raw = track.release();
        m_doc->AddObject(raw);
        return raw;
    }

    void AddSample()
    {
        Add(Path(30, [](int i) { return 100 + 10 * i; }, [](int i) { return 100 + 3 * i; }), 3);
        Add(Path(30, [](int i) { return 500 - 8 * i; }, [](int i) { return 400 - 5 * i; }), 5);
        m_doc->UpdateStatistics();
        m_view->OnInitialUpdate();
    }

    QImage Shot(const char* name)
    {
        QImage image = m_view->grab().toImage();
        EXPECT_TRUE(image.save(testsupport::OutputFolder() + QStringLiteral("/") + QString::fromLatin1(name)));
        return image;
    }

    // Pixels of a lit grey (the walls of the 3-D scene).
    static int CountLitGrey(const QImage& image)
    {
        int grey = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                grey += c.red() == c.green() && c.green() == c.blue() && c.red() > 40 && c.red() < 255;
            }
        return grey;
    }

    static int CountColour(const QImage& image, QRgb colour)
    {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
        return n;
    }

    QTemporaryDir m_dir;
    std::unique_ptr<CWinApp> m_app;
    std::unique_ptr<COrvanDoc> m_doc;
    COrvanView* m_view = nullptr;
};

} // namespace

TEST_F(TrackViewTest, PlanePlotShowsEveryTrackOrTheCurrentOneInItsClassColour)
{
    AddSample();
    const QImage all = Shot("track_view_all.png");
    EXPECT_GT(CountColour(all, qRgb(0, 0, 255)), 50) << "class 3 is blue";
    EXPECT_GT(CountColour(all, qRgb(0, 255, 0)), 50) << "class 5 is green";

    m_doc->ExecuteCommand(COrvanDoc::ID_TRACK_ALL);
    m_view->OnUpdate(nullptr, 0, nullptr);
    const QImage one = Shot("track_view_single.png");
    EXPECT_GT(CountColour(one, qRgb(0, 0, 255)), 50);
    EXPECT_EQ(CountColour(one, qRgb(0, 255, 0)), 0) << "only the current track";
}

TEST_F(TrackViewTest, RoseShowsTheDirectionsAnd3DSceneTheWallsAndTracks)
{
    AddSample();
    m_doc->ExecuteCommand(COrvanDoc::ID_TRACK_CIRCULAR);
    EXPECT_EQ(m_doc->m_nChartSwitch, 0);
    const QImage rose = Shot("track_view_rose.png");
    EXPECT_GT(CountColour(rose, qRgb(0, 0, 255)), 20) << "the active fill is blue by default";

    m_doc->ExecuteCommand(COrvanDoc::ID_TRACK_CIRCULAR);
    m_view->OnCmdMsg(COrvanView::ID_VIEW_3D, CN_COMMAND, nullptr);
    const QImage scene = Shot("track_view_3d.png");
    // The walls, lit grey, and the last point of the first track in the
    // track colour where the camera puts it.
    const int grey = CountLitGrey(scene);
    EXPECT_GT(grey, 5000);
    CTrackScene3D geometry(1.0, 640, 480);
    const CTrack* first = m_doc->GetTrack(0);
    const QPointF last =
        CTrackScene3D::Project(geometry.Map(*first, first->GetPointCount() - 1), QRect(0, 0, 400, 300));
    EXPECT_EQ(scene.pixelColor(last.toPoint()), QColor(0, 0, 255)) << last.x() << "," << last.y();
}

// Runs where an OpenGL context can be made (under Xvfb with the xcb
// platform); offscreen it is skipped and the painter renderer above stands.
TEST_F(TrackViewTest, OpenGLDrawsTheSameSceneWhereAContextCanBeMade)
{
    if (!CTrackGLView::Available())
        GTEST_SKIP() << "no OpenGL compatibility context on this platform";
    AddSample();
    m_view->OnCmdMsg(COrvanView::ID_VIEW_3D, CN_COMMAND, nullptr);
    m_view->repaint();
    // The OpenGL child comes up once the paint is over.
    for (int i = 0; i < 50 && !m_view->GetGLView(); ++i)
        QTest::qWait(20);
    ASSERT_NE(m_view->GetGLView(), nullptr);
    const QImage scene = Shot("track_view_3d_gl.png");
    KeepOpenGLDriverLoaded(); // loaded by the first frame drawn
    const int grey = CountLitGrey(scene);
    EXPECT_GT(grey, 5000) << "the lit walls";
    CTrackScene3D geometry(1.0, 640, 480);
    const CTrack* first = m_doc->GetTrack(0);
    const QPoint last =
        CTrackScene3D::Project(geometry.Map(*first, first->GetPointCount() - 1), QRect(0, 0, 400, 300)).toPoint();
    // The rasteriser may put the dot a pixel off the painter's.
    int blue = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            blue += scene.pixelColor(last + QPoint(dx, dy)) == QColor(0, 0, 255);
    EXPECT_GT(blue, 0) << last.x() << "," << last.y();

    // Back to the plane plot: the OpenGL child goes.
    m_view->OnCmdMsg(COrvanView::ID_VIEW_3D, CN_COMMAND, nullptr);
    m_view->repaint();
    EXPECT_EQ(m_view->GetGLView(), nullptr);
}

TEST_F(TrackViewTest, RubberBandZoomAndOneToOne)
{
    AddSample();
    m_view->OnCmdMsg(COrvanView::ID_VIEW_ZOOM, CN_COMMAND, nullptr);
    // QTest takes (0, 0) for the centre: the events are sent as they are.
    const auto send = [this](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, m_view->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(m_view, &event);
    };
    send(QEvent::MouseButtonPress, {0, 0}, Qt::LeftButton);
    send(QEvent::MouseMove, {120, 200}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {200, 300}, Qt::NoButton);
    EXPECT_TRUE(m_view->m_bZoomed);
    EXPECT_FALSE(m_view->m_bZoomPick);
    EXPECT_EQ(m_view->m_TrackChart.GetXAxis()->m_dMin, 0.0);
    EXPECT_EQ(m_view->m_TrackChart.GetXAxis()->m_dMax, 320.0);
    EXPECT_EQ(m_view->m_TrackChart.GetLeftAxis()->m_dMax, 480.0);
    Shot("track_view_zoomed.png");

    m_view->OnCmdMsg(COrvanView::ID_VIEW_ONE_TO_ONE, CN_COMMAND, nullptr);
    EXPECT_FALSE(m_view->m_bZoomed);
    EXPECT_EQ(m_view->m_TrackChart.GetXAxis()->m_dMax, 640.0);
}

TEST_F(TrackViewTest, TooltipAndClickNameTheTrackUnderTheMouse)
{
    Add({{0, 0, 0}, {3, 4, 1040}, {6, 8, 1080}, {9, 12, 1120}});
    m_view->OnInitialUpdate();
    m_view->grab();
    CRect plot;
    m_view->m_TrackChart.GetPlotRect(&plot);
    const QPoint near(plot.left + 1, plot.top + 1);
    QHelpEvent help(QEvent::ToolTip, near, m_view->mapToGlobal(near));
    QApplication::sendEvent(m_view, &help);
    EXPECT_EQ(m_view->GetTipText(),
              QStringLiteral("Track:1\nSpeed(VCL): 187.50\nSpeed(VSL): 187.50\nSpeed(VAP): 187.50\nSTR: 1.00"));
    EXPECT_TRUE(m_view->IsTipActive());
    const QPoint far(plot.right - 2, plot.bottom - 2);
    QHelpEvent away(QEvent::ToolTip, far, m_view->mapToGlobal(far));
    QApplication::sendEvent(m_view, &away);
    EXPECT_FALSE(m_view->IsTipActive());
    // The tip comes 200 ms after the mouse rests, also right after another
    // tip (no quick reshow), and stays 32767 ms.
    EXPECT_EQ(m_view->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, m_view), 200);
    EXPECT_EQ(m_view->style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay, nullptr, m_view), 0);
    EXPECT_EQ(m_view->toolTipDuration(), 32767);

    // A click on the first point tells every window of the main window.
    QWidget main;
    QWidget listener(&main);
    AfxSetMainWnd(&main);
    WPARAM hit = 99;
    LPARAM from = 0;
    BindMessage(&listener, RegisterWindowMessage(LoadStringResource(IDS_HIT_OBJECT)), [&](WPARAM w, LPARAM l) {
        hit = w;
        from = l;
        return LRESULT(0);
    });
    QTest::mouseClick(m_view, Qt::LeftButton, {}, near);
    AfxSetMainWnd(nullptr);
    EXPECT_EQ(hit, 0u);
    EXPECT_EQ(from, reinterpret_cast<LPARAM>(static_cast<CDocument*>(m_doc.get())));
}

// Only a view that is its frame's own window keeps the frame's placement;
// one inside a form or other window, or without a frame, leaves it alone.
TEST_F(TrackViewTest, PlacementOnlyForAViewThatIsItsFramesWindow)
{
    struct Case {
        const char* where;
        bool inFrame;
        bool inContainer;
        bool placed;
    };
    const Case cases[] = {{"frame's window", true, false, true},
                          {"inside a form", true, true, false},
                          {"no frame", false, false, false}};
    for (const Case& c : cases) {
        auto frame = std::make_unique<CMDIChildWnd>();
        auto* view = new COrvanView;
        auto container = std::make_unique<QWidget>();
        if (c.inContainer) {
            view->setParent(container.get());
            frame->setWidget(container.release());
        } else if (c.inFrame) {
            frame->SetView(view);
        } else {
            view->setParent(container.get());
        }
        m_doc->AddView(view);
        view->OnInitialUpdate();
        EXPECT_EQ(view->m_PersistentFrame.GetSection() == "TrackView", c.placed) << c.where;
        m_doc->RemoveView(view);
        if (!c.inFrame)
            delete view;
    }
}

TEST_F(TrackViewTest, CopyAndPrintGiveThePicture)
{
    AddSample();
    m_view->OnCmdMsg(ID_EDIT_COPY, CN_COMMAND, nullptr);
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasImage());
    EXPECT_TRUE(data->data(QStringLiteral("application/pdf")).startsWith("%PDF"));

    const QString pdf = testsupport::OutputFolder() + QStringLiteral("/track_view_print.pdf");
    QPdfWriter writer(pdf);
    QPainter painter(&writer);
    CDC dc(&painter);
    m_view->DrawChart(&dc);
    painter.end();
    EXPECT_GT(QFileInfo(pdf).size(), 1000);
}

TEST_F(TrackViewTest, TrackWindowAxesStartAtZeroAndDoubleClickAsksOnce)
{
    CBaseObj::m_Calibration.Factor = 0.5;
    QWidget parent;
    auto* wnd = new CTrackWnd(&parent);
    parent.resize(320, 240);
    wnd->resize(320, 240);
    AddSample();
    wnd->SetDocument(m_doc.get());
    wnd->UpdateChart();
    EXPECT_EQ(wnd->GetChart().GetXAxis()->m_dMin, 0.0);
    EXPECT_EQ(wnd->GetChart().GetXAxis()->m_dMax, 320.0);
    EXPECT_EQ(wnd->GetChart().GetLeftAxis()->m_dMax, 240.0);

    QImage report(320, 240, QImage::Format_RGB32);
    report.fill(Qt::black);
    {
        QPainter painter(&report);
        CDC dc(&painter);
        wnd->DrawTracks(&dc, CRect(0, 0, 320, 240));
    }
    report.save(testsupport::OutputFolder() + QStringLiteral("/track_window.png"));
    EXPECT_EQ(report.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_GT(CountColour(report, qRgb(0, 0, 255)), 20);

    int asked = 0;
    BindMessage(&parent, RegisterWindowMessage(QStringLiteral("Open Track Wnd")), [&](WPARAM w, LPARAM l) {
        asked += (w == 0 && l == 0);
        return LRESULT(0);
    });
    parent.show();
    QTest::mouseDClick(wnd, Qt::LeftButton, {}, QPoint(50, 50));
    EXPECT_EQ(asked, 1);

    // Without a document: white with empty axes.
    CTrackWnd empty;
    QImage blank(200, 150, QImage::Format_RGB32);
    blank.fill(Qt::black);
    QPainter painter(&blank);
    CDC dc(&painter);
    empty.DrawTracks(&dc, CRect(0, 0, 200, 150));
    EXPECT_EQ(blank.pixelColor(199, 0), QColor(Qt::white));
}

TEST_F(TrackViewTest, TableSelectionClosingChartsAndLiveDrawing)
{
    AddSample();
    // A row picked in a table of this document becomes the current track.
    const UINT gridSelected = RegisterWindowMessage(LoadStringResource(IDS_GRIDSELECTED));
    SendMessage(m_view, gridSelected, 1, reinterpret_cast<LPARAM>(static_cast<CDocument*>(m_doc.get())));
    EXPECT_EQ(m_doc->GetCurrentIndex(), 1);
    COrvanDoc other;
    SendMessage(m_view, gridSelected, 0, reinterpret_cast<LPARAM>(static_cast<CDocument*>(&other)));
    EXPECT_EQ(m_doc->GetCurrentIndex(), 1) << "other documents' tables are ignored";

    // A closing chart document is forgotten.
    CDocument chart;
    m_doc->m_pChart = &chart;
    SendMessage(m_view, CDataView::s_nMsgDeleteDocument, 0, reinterpret_cast<LPARAM>(&chart));
    EXPECT_EQ(m_doc->m_pChart, nullptr);

    // The run's live drawing lands over the plot: the engine's finished piece
    // from (0, 0) to (640, 480) runs corner to corner of the plot rectangle.
    CFolDoc engine;
    auto piece = MakeTrack({{0, 0, 0}, {320, 240, 40}, {639, 479, 80}});
    engine.m_pObj[0] = piece.release();
    m_view->grab();
    m_view->DrawLive(&engine, 640, 480);
    const QImage live = Shot("track_view_live.png");
    CRect plot;
    m_view->m_TrackChart.GetPlotRect(&plot);
    const QPoint middle((plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2);
    int red = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            red += live.pixelColor(middle + QPoint(dx, dy)) == QColor(255, 0, 0);
    EXPECT_GT(red, 0) << "the live pen is red";
}
