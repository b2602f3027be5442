// Video > Init Video, Continuous grabbing and Snapshot on the capture
// library's grabber fed by its test-pattern camera, with the program's image
// windows in the image template.
#include "tests/app/shell/ShellTestSupport.h"
#include "tests/capture/TestPatternCamera.h"

#include "analysis/linedata/windows/LineDataDoc.h"
#include "app/shell/CommandIds.h"
#include "app/shell/ShellGrabber.h"
#include "capture/FGDShow.h"
#include "capture/Grabbix.h"
#include "capture/SimulatedDeviceLayer.h"
#include "image/windows/DIBDoc.h"
#include "platform/framework/DocTemplate.h"
#include "platform/framework/MDIChildWnd.h"
#include "platform/image/DIB.h"
#include "platform/messages/RegisteredMessages.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/strings/StringTable.h"

#include <QAction>
#include <QApplication>
#include <QTemporaryDir>

namespace {

// The real grabber; the profile it is told to select is only noted.
class ProfileNotingGrabber : public CShellGrabber {
public:
    void SetParameterString(int id, const QString& value) override
    {
        if (id == FG_PARAM_PROFILE_NAME)
            ShellLog() << QStringLiteral("grabber:profile ") + value;
        else
            CShellGrabber::SetParameterString(id, value);
    }
};

int g_frames = 0;
int CountFrame(unsigned, long, long, long)
{
    ++g_frames;
    return 0;
}

class VideoCommands : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        m_fg = dynamic_cast<CFGDShow*>(GetFG());
        ASSERT_NE(m_fg, nullptr);
        m_fg->SetVideoSource(FG_SOURCE_WDM);
        m_fg->SetIniFolder(m_dir.path());
        const LiveFormat format{64, 48, 24, 50.0};
        UseTestPatternCamera(*m_fg, format);
        // The program's image windows in the image template.
        m_prepare = [](CTestOrvanApp& app) {
            app.SetClassResolver([](const QString& name) -> const CRuntimeClass* {
                if (name == QLatin1String("CDIBDocEx") || name == QLatin1String("CDIBVwEx"))
                    return CRuntimeClass::FromName(name);
                return CTestOrvanApp::TestClass(name);
            });
        };
    }
    void TearDown() override
    {
        m_fg->SetCallBack(nullptr, nullptr);
        ShellFixture::TearDown();
        if (m_fg->IsInit())
            m_fg->Exit();
    }
    void UseCameras(std::vector<SimulatedDevice> cameras)
    {
        m_fg->GetPlayCap().SetDeviceLayer(std::make_shared<CSimulatedDeviceLayer>(std::move(cameras)));
    }
    bool Enabled(UINT id)
    {
        Frame()->UpdateCommandUI();
        return Frame()->CommandAction(id)->isEnabled();
    }
    std::size_t ImageDocuments() const { return m_app->m_pImageTemplate->GetDocuments().size(); }

    QTemporaryDir m_dir;
    CFGDShow* m_fg = nullptr;
    ProfileNotingGrabber m_shellGrabber;
};

TEST_F(VideoCommands, InitVideoOpensOneImageWindowThatLiveAndSnapshotDrive)
{
    Start(&m_shellGrabber);
    m_app->m_nWindowMode = 1;
    m_app->m_Profiles.m_Profiles.Current().m_strFGProfile = QStringLiteral("Microscope");
    int changes = 0;
    auto* receiver = new QWidget(Frame());
    BindMessage(receiver, RegisterWindowMessage(LoadStringResource(IDS_ORVANDOC_CHANGED)),
                [&changes](WPARAM w, LPARAM l) -> LRESULT {
                    changes += (w == 0 && l == 0) ? 1 : 100;
                    return 0;
                });
    EXPECT_FALSE(Enabled(ID_SNAPSHOT));
    ASSERT_TRUE(Enabled(ID_INIT_VIDEO));

    Frame()->CommandAction(ID_INIT_VIDEO)->trigger();
    CDIBDoc* doc = m_app->GetVideoDocument();
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(ImageDocuments(), 1u);
    EXPECT_TRUE(m_fg->IsInit());
    ASSERT_NE(doc->GetFirstView(), nullptr);
    EXPECT_TRUE(doc->GetFirstView()->isVisible());
    EXPECT_EQ(m_app->GetImageView(), doc->GetFirstView());
    EXPECT_EQ(ShellLog(), QStringList{"grabber:profile Microscope"});

    // A second Init Video finds the video document and does nothing.
    EXPECT_FALSE(Enabled(ID_INIT_VIDEO));
    m_app->OnInitVideo();
    EXPECT_EQ(ImageDocuments(), 1u);
    EXPECT_EQ(m_app->GetVideoDocument(), doc);

    // The grabber's live picture lies in the new window; with a frame
    // callback the frames reach the window's image.
    ASSERT_NE(m_fg->GetWnd(), nullptr);
    EXPECT_EQ(m_fg->GetWnd()->parentWidget(), doc->GetFirstView());
    g_frames = 0;
    m_fg->SetCallBack(CountFrame, nullptr);
    m_app->OnLiveVideo();
    EXPECT_FALSE(m_fg->IsSnap());
    ASSERT_TRUE(WaitFor([] { return g_frames >= 2; }));
    const long seen = TopRowNumber(*doc->GetCurrentImage());
    ASSERT_TRUE(WaitFor([&] { return TopRowNumber(*doc->GetCurrentImage()) > seen; }));
    Frame()->UpdateCommandUI();
    EXPECT_TRUE(Frame()->CommandAction(ID_LIVE_VIDEO)->isChecked());

    // Snapshot: the notice, then one frame and live video stops.
    ASSERT_TRUE(Enabled(ID_SNAPSHOT));
    Frame()->CommandAction(ID_SNAPSHOT)->trigger();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(m_fg->IsSnap());
    const long frozen = TopRowNumber(*doc->GetCurrentImage());
    EXPECT_GT(frozen, seen); // a frame of the running source
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(TopRowNumber(*doc->GetCurrentImage()), frozen);
    Frame()->UpdateCommandUI();
    EXPECT_TRUE(Frame()->CommandAction(ID_SNAPSHOT)->isChecked());
    EXPECT_FALSE(Frame()->CommandAction(ID_LIVE_VIDEO)->isChecked());

    // A line-data measurement sees the same document as its live image,
    // and nothing once the window is closed.
    ILineDataLive* live = CLineDataDoc::Host().liveImage(m_app->m_pImageTemplate);
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->GetCurrentImage(), doc->GetCurrentImage());
    // Its width points are the first two points clicked into the document.
    CPoint p0;
    CPoint p1;
    doc->m_Points.AddPoint(3, 4);
    EXPECT_FALSE(live->GetWidthPoints(p0, p1)); // one point only
    doc->m_Points.AddPoint(30, 4);
    ASSERT_TRUE(live->GetWidthPoints(p0, p1));
    EXPECT_EQ(p0, CPoint(3, 4));
    EXPECT_EQ(p1, CPoint(30, 4));
    m_fg->SetCallBack(nullptr, nullptr);
    doc->OnCloseDocument();
    FlushDeletes();
    EXPECT_EQ(live->GetCurrentImage(), nullptr);
    EXPECT_EQ(CLineDataDoc::Host().liveImage(m_app->m_pImageTemplate), nullptr);
}

TEST_F(VideoCommands, AGrabberThatCannotStartLeavesNoImageWindow)
{
    UseCameras({});
    Start(&m_shellGrabber);
    m_app->m_nWindowMode = 1;
    Frame()->CommandAction(ID_INIT_VIDEO)->trigger();
    FlushDeletes();
    EXPECT_EQ(ImageDocuments(), 0u);
    EXPECT_TRUE(Frame()->GetChildFrames().isEmpty());
    EXPECT_FALSE(m_fg->IsInit());
    EXPECT_EQ(m_app->GetVideoDocument(), nullptr);
    // The grabber told the user why.
    EXPECT_GT(MessageBoxRecorder::Instance().Count(), 0);
}

} // namespace
