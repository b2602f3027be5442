// The board plug-in as video source 2 of the capture library: loaded by the
// grabber from the build's library folder, on the deterministic simulated
// board, driven through the grabber's own calls.
#include "tests/capture/GrabberFixture.h"

#include "capture/FGFrameBufferMIL.h"
#include "capture/FrameReader.h"
#include "platform/matrox/MilSimulator.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/util/FolderUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <opencv2/core.hpp>

using mil::CMilSimulator;

namespace {

// Runs the plug-in behind the grabber, so the tests reach the board only through grabber calls and
// the simulator.
class MilSource : public GrabberFixture {
protected:
    void SetUp() override
    {
        mil::MilConfig config = mil::MilConfig::Default();
        for (auto& [name, format] : config.formats)
            format = mil::MilFormat{64, 48, 1, 8, 25.0};
        // The simulated board must have its 64 x 48 format before Init opens the plug-in, since
        // the image is sized from it.
        CMilSimulator::Instance().Reset(config, true);
        QDir().mkpath(GetTorvexDataFolder());
        QFile::remove(GetTorvexDataFolder() + "Mil.ini");
        GrabberFixture::SetUp();
        MessageBoxRecorder::Instance().Clear();
        ASSERT_TRUE(m_folder.isValid());
        // The profile folder is set before the source is chosen and opened, so the plug-in writes
        // its profile file into the temporary folder.
        m_grabber->SetParameterString(FGPARAM_PROFILE_FOLDER, m_folder.path() + "/");
        m_grabber->SetVideoSource(FG_SOURCE_MIL);
        ASSERT_TRUE(Init());
    }

    // The dialog belongs to the plug-in, so it is found by its title among the visible top-level
    // windows. Null means that it is not open.
    static QWidget* BoardDialog()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowTitle() == "Video Options for Matrox MeteorII" && widget->isVisible())
                return widget;
        }
        return nullptr;
    }

    QTemporaryDir m_folder;
};

TEST_F(MilSource, LoadsSizesTheImageSnapsAndUnloadsClean)
{
    ASSERT_TRUE(m_grabber->IsPluginLoaded());
    EXPECT_EQ(m_image.GetWidth(), 64);
    EXPECT_EQ(m_image.GetHeight(), 48);
    EXPECT_EQ(m_image.GetBitCount(), 8);
    EXPECT_EQ(m_grabber->GetInfo(), "M_DEFAULT");
    EXPECT_EQ(m_grabber->GetParameter(110), 64);

    // Frames are delivered first, so the snapshot has a real one to return, with a number above 0.
    CMilSimulator::Instance().Step(3);
    ASSERT_EQ(m_grabber->SnapshotGrabber(0), 1);
    EXPECT_GT(CMilSimulator::FrameNumberOf(m_image.GetPixelAddr(0, 0), 1), 0);

    m_grabber->OpenDeviceDlg(); // on the main window
    QWidget* dialog = BoardDialog();
    ASSERT_NE(dialog, nullptr);
    QPointer<QWidget> guard = dialog;

    m_grabber->FreeGrabber();
    EXPECT_TRUE(guard.isNull()); // no window of the plug-in outlives it
    EXPECT_EQ(CMilSimulator::Instance().LiveObjects(), 0);
    // The profile directory arrived before Init: the profile file lives there.
    EXPECT_TRUE(QFile::exists(m_folder.filePath("KalvoMIL.xml")));
}

TEST_F(MilSource, CaptureRecordsTheSetTimeThroughThePlugin)
{
    const QString file = m_folder.filePath("capture.avi");
    m_grabber->m_strOutputFile = file;
    m_grabber->m_nCaptureTime = 2000;
    QTimer timer;
    // CaptureSequence blocks and the deterministic board moves only when stepped. A timer with
    // interval 0 fires on each pass of the event loop and so delivers frames during the capture.
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [] { CMilSimulator::Instance().Step(1); });
    timer.start();
    ASSERT_EQ(m_grabber->CaptureSequence(), 1) << MessageBoxRecorder::Instance().LastText().toStdString();
    timer.stop();
    CFrameReader reader;
    ASSERT_TRUE(reader.Open(file));
    long frames = 0;
    cv::Mat frame;
    while (reader.Read(frame))
        ++frames;
    // 2000 ms at 25 frames a second are 50 frames. They are counted by reading the finished file
    // back, not taken from the grabber.
    EXPECT_EQ(frames, 50);
}

} // namespace
