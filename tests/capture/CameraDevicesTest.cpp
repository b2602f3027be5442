// The camera side of the live capture path on simulated devices: device
// lists and binding, the zoom at preview start, formats, camera controls,
// device switches, and the conversion of raw camera frames to BGR.
#include "tests/capture/DeviceFixture.h"

#include "capture/V4L2Source.h"
#include "tests/platform/kit/KitTestUtil.h"

#include <opencv2/imgproc.hpp>

namespace {

// The box says no camera was found and how to go on without one: the video
// file source and the test-pattern camera, by the names the user sees. The
// program keeps running, so it promises no close.
void ExpectNoCameraBox(const QString& text)
{
    EXPECT_TRUE(text.startsWith(QStringLiteral("No camera was found."))) << text.toStdString();
    for (const char* named : {"\"Video File\"", "Video > Options", "\"Test pattern\"", "TORVEX_TEST_PATTERN_CAMERA=1"})
        EXPECT_TRUE(text.contains(QLatin1String(named))) << named << " in " << text.toStdString();
    // The search is for a part of the text, so "closed" or "closes" would fail here too.
    EXPECT_FALSE(text.contains(QStringLiteral("close"))) << text.toStdString();
}

// Counts the calls of CountCallback. It is shared by the whole file, so a test sets it to 0 before
// it installs the callback.
int CallbackCount = 0;
int CountCallback(unsigned, long, long, long)
{
    ++CallbackCount;
    return 0;
}

// Counts the messages that match both the message number and the code in wParam; each comparison
// adds 0 or 1.
int Count(const std::vector<ReceivedMessage>& list, UINT message, WPARAM code)
{
    int n = 0;
    for (const ReceivedMessage& m : list)
        n += m.message == message && m.wParam == code;
    return n;
}

} // namespace

using CameraDevices = DeviceFixture;

TEST_F(CameraDevices, NoCameraShowsTheBoxLeavesTheListEmptyAndFailsTheBinding)
{
    UseCameras({});
    CPlayCap& cap = m_grabber->GetPlayCap();
    // Listing the devices shows the first box by itself; the names then read "Empty" instead of
    // failing on index 0.
    cap.EnumVideoDevices();
    EXPECT_EQ(cap.GetVideoDeviceCount(), 0);
    EXPECT_EQ(cap.GetVideoDeviceName(0), QStringLiteral("Empty"));
    EXPECT_EQ(cap.GetAudioDeviceName(0), QStringLiteral("Empty"));
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    ExpectNoCameraBox(MessageBoxRecorder::Instance().LastText());
    // A result of 1 means nothing was bound. The binding reports the missing camera again, which
    // makes the second box.
    EXPECT_EQ(cap.InitCapFilters(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 2);
    ExpectNoCameraBox(MessageBoxRecorder::Instance().LastText());
    EXPECT_FALSE(Init()); // the camera source cannot start
}

TEST_F(CameraDevices, AnIndexBeyondTheListBindsTheLastDevice)
{
    // Three cameras have the indices 0 to 2, so 3 and 9 both end at 2. The clamped index is
    // written back to m_nVideoDevice, and no box tells the user of the change.
    const struct {
        int requested, bound;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {9, 2}};
    for (const auto& c : cases) {
        UseCameras({NamedCamera("A"), NamedCamera("B"), NamedCamera("C")});
        CPlayCap& cap = m_grabber->GetPlayCap();
        cap.m_nVideoDevice = c.requested;
        EXPECT_EQ(cap.InitCapFilters(), 0) << c.requested;
        EXPECT_EQ(cap.m_nVideoDevice, c.bound) << c.requested;
        // The names follow the index: bound 2 gives 'A' + 2, which is "C".
        EXPECT_EQ(cap.GetCurrentDeviceName(), QString(QChar('A' + c.bound))) << c.requested;
        EXPECT_EQ(cap.GetVideoInputs(), 1);
    }
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST_F(CameraDevices, ThePreviewStartSetsTheZoomByTheWidth)
{
    // Width 1280 forces zoom 0 and width 672 forces zoom 1. The other widths keep the stored zoom,
    // so the 7 set below comes through unchanged and reaches the camera.
    const struct {
        int width, height, zoom;
    } cases[] = {{1280, 1024, 0}, {672, 512, 1}, {640, 480, 7}, {320, 240, 7}};
    for (const auto& c : cases) {
        UseCameras({NamedCamera("A")});
        CPlayCap& cap = m_grabber->GetPlayCap();
        cap.m_nWidth = c.width;
        cap.m_nHeight = c.height;
        cap.m_nBitCount = 24;
        cap.m_dwCompression = V4L2_PIX_FMT_BGR24;
        cap.m_dFrameRate = 15.0;
        cap.m_nZoom = 7;
        ASSERT_EQ(cap.BuildPreviewGraph(nullptr), 0) << c.width;
        // The control on the device and the member must agree, or the next stored profile would
        // hold a zoom the camera does not have.
        EXPECT_EQ(ControlValue(V4L2_CID_ZOOM_ABSOLUTE), c.zoom) << c.width;
        EXPECT_EQ(cap.m_nZoom, c.zoom) << c.width;
        EXPECT_EQ(cap.m_nWidth, c.width);
        cap.FreeCapFilters();
    }
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST_F(CameraDevices, OnlyListedFormatsAreSet)
{
    // Result 0 means the format was set and 1 that it was refused. The refused rows each differ
    // from a listed format in one respect: the size, the bit count for YUYV, or the compression.
    const struct {
        int width, height, bits;
        std::uint32_t fourcc;
        int result;
    } cases[] = {
        {640, 480, 24, V4L2_PIX_FMT_BGR24, 0},
        {640, 480, 16, V4L2_PIX_FMT_YUYV, 0},
        {320, 240, 8, V4L2_PIX_FMT_GREY, 0},
        {1280, 1024, 24, 0, 0}, // uncompressed RGB
        {800, 600, 24, V4L2_PIX_FMT_BGR24, 1},
        {640, 480, 24, V4L2_PIX_FMT_YUYV, 1},
        {640, 480, 24, V4L2_PIX_FMT_MJPEG, 1},
    };
    UseCameras({NamedCamera("A")});
    CPlayCap& cap = m_grabber->GetPlayCap();
    ASSERT_EQ(cap.InitCapFilters(), 0);
    for (const auto& c : cases) {
        // Kept to show that a refused format leaves the device exactly as the case before it did.
        const VideoCaptureFormat before = m_layer->Device(0).format;
        EXPECT_EQ(cap.SetVideoFormat(c.width, c.height, c.bits, 15.0, c.fourcc), c.result) << c.width << " " << c.bits;
        const VideoCaptureFormat after = m_layer->Device(0).format;
        if (c.result == 0) {
            EXPECT_EQ(after.width, c.width);
            // Reads the format back from the device into the members checked next, so they show
            // what was applied and not what was asked for.
            EXPECT_EQ(cap.ReadVideoFormat(), 0);
            EXPECT_EQ(cap.m_nBitCount, c.bits);
            // Compression 0 asks for uncompressed RGB and comes back as BGR24.
            EXPECT_EQ(cap.m_dwCompression, c.fourcc ? c.fourcc : DWORD(V4L2_PIX_FMT_BGR24));
        } else {
            EXPECT_EQ(after.width, before.width);
            EXPECT_EQ(after.fourcc, before.fourcc);
        }
    }
    // 672 x 512 always runs at 30 frames per second.
    EXPECT_EQ(cap.SetVideoFormat(672, 512, 24, 15.0, V4L2_PIX_FMT_BGR24), 0);
    // The request was for 15 frames per second; this size overrides it.
    EXPECT_DOUBLE_EQ(m_layer->Device(0).format.frameRate, 30.0);
}

TEST_F(CameraDevices, AnUnlistedStoredFormatFallsBackToTheStandardFormatWithItsMessage)
{
    UseCameras({NamedCamera("A")});
    CPlayCap& cap = m_grabber->GetPlayCap();
    cap.m_nWidth = 800;
    cap.m_nHeight = 600;
    cap.m_nBitCount = 24;
    cap.m_dwCompression = V4L2_PIX_FMT_BGR24;
    // The start still succeeds: the refused 800 x 600 costs one message box, and the image then
    // has the standard 320 x 240.
    ASSERT_TRUE(Init());
    ASSERT_EQ(MessageBoxRecorder::Instance().Count(), 1);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("Could not set last video format - standard video format is selected"));
    EXPECT_EQ(m_image.GetWidth(), 320u);
    EXPECT_EQ(m_image.GetHeight(), 240u);
}

TEST_F(CameraDevices, TheFrameRateKeepsTheDevicesFraction)
{
    UseCameras({NamedCamera("A")});
    CPlayCap& cap = m_grabber->GetPlayCap();
    cap.m_nWidth = 640;
    cap.m_nHeight = 480;
    cap.m_nBitCount = 24;
    cap.m_dwCompression = V4L2_PIX_FMT_BGR24;
    // Only close to the device's rate: 30000 / 1001 is 29.97003, about 0.00003 more. The tolerance
    // of 1e-9 below tells the two apart, so the device's own fraction must be kept, both by the
    // grabber and on reading back.
    cap.m_dFrameRate = 29.97;
    ASSERT_TRUE(Init());
    EXPECT_NEAR(m_grabber->GetFramesPerSec(0), 30000.0 / 1001.0, 1e-9);
    EXPECT_EQ(cap.ReadVideoFormat(), 0);
    EXPECT_NEAR(cap.m_dFrameRate, 30000.0 / 1001.0, 1e-9);
}

TEST_F(CameraDevices, PanAndTiltOutsideTheRangeIssueNoSet)
{
    UseCameras({NamedCamera("A")});
    ASSERT_TRUE(Init());
    m_layer->sets.clear();
    // The limits belong to the range: 36000 and -36000 are set, while 36001 and -36001 are
    // dropped. A value outside is not pulled to the limit, so no set reaches the device.
    const struct {
        long id, value;
        bool set;
    } cases[] = {{FGPARAM_PAN, 0, true},       {FGPARAM_PAN, 36000, true}, {FGPARAM_PAN, 36001, false},
                 {FGPARAM_PAN, -36001, false}, {FGPARAM_TILT, -36000, true}, {FGPARAM_TILT, 99999, false}};
    for (const auto& c : cases) {
        m_layer->sets.clear();
        m_grabber->SetParameter(c.id, c.value);
        // The grabber's parameter number is not the V4L2 control number, so the expected control
        // is looked up here. The value itself is passed on unscaled.
        const std::uint32_t control = c.id == FGPARAM_PAN ? V4L2_CID_PAN_ABSOLUTE : V4L2_CID_TILT_ABSOLUTE;
        if (c.set) {
            ASSERT_EQ(m_layer->sets.size(), 1u) << c.value;
            EXPECT_EQ(m_layer->sets[0].first, control);
            EXPECT_EQ(m_layer->sets[0].second, c.value);
        } else {
            EXPECT_TRUE(m_layer->sets.empty()) << c.value;
        }
    }
}

TEST_F(CameraDevices, TheTestPatternIsListedAfterTheCamerasWhenEnabled)
{
    // The variable is present only while the device layer is replaced, so the test pattern has to
    // get into the list by then. It is removed at once to keep it out of other tests.
    qputenv("TORVEX_TEST_PATTERN_CAMERA", "1");
    m_grabber->SetClock(nullptr);
    m_grabber->GetPlayCap().SetDeviceLayer(nullptr); // the machine's list
    qunsetenv("TORVEX_TEST_PATTERN_CAMERA");
    CPlayCap& cap = m_grabber->GetPlayCap();
    // Relies on an index beyond the list binding the last device. The machine may have real
    // cameras, so the position of the test pattern is not known here.
    cap.m_nVideoDevice = 99; // the last device: the test pattern
    ASSERT_TRUE(Init());
    // Guards the "count - 1" index below against an empty list.
    ASSERT_GE(cap.GetVideoDeviceCount(), 1);
    EXPECT_EQ(cap.GetVideoDeviceName(cap.GetVideoDeviceCount() - 1), QStringLiteral("Test pattern"));
    EXPECT_EQ(cap.GetCurrentDeviceName(), QStringLiteral("Test pattern"));
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);

    // Snapshots.
    m_grabber->Snapshot(0);
    EXPECT_EQ(m_image.GetWidth(), 320u);
    EXPECT_EQ(m_image.GetBitCount(), 24u);
    EXPECT_GT(m_grabber->Snapshot(0), 0.0);

    // Continuous grabbing with a callback.
    CallbackCount = 0;
    m_grabber->SetCallBack(CountCallback, nullptr);
    m_grabber->ContFrGr();
    // The frames arrive while the test waits, so it checks for at least three calls and not for an
    // exact number.
    EXPECT_TRUE(kittest::WaitFor([] { return CallbackCount >= 3; }, 3000));
    m_grabber->SetCallBack(nullptr, nullptr);
}

TEST_F(CameraDevices, SwitchingTheDeviceTellsParentAndMainWindow)
{
    UseCameras({NamedCamera("A"), NamedCamera("B")});
    ASSERT_TRUE(Init());
    CPlayCap& cap = m_grabber->GetPlayCap();
    EXPECT_EQ(cap.GetCurrentDeviceName(), QStringLiteral("A"));
    // The start may have sent messages of its own; only those of the switch are to be counted.
    m_parent.received.clear();
    m_main.received.clear();

    // Unlike the binding at the start, a switch does not clamp: index 2 with two cameras is
    // ignored, as is the device already in use, and no message goes out.
    m_grabber->SelectWDMDevice(0); // the current one
    m_grabber->SelectWDMDevice(2); // beyond the list
    EXPECT_TRUE(m_parent.received.empty());

    m_grabber->SelectWDMDevice(1);
    EXPECT_EQ(cap.GetCurrentDeviceName(), QStringLiteral("B"));
    // The switch also updates the profile settings, so a profile stored afterwards names the new
    // camera.
    EXPECT_EQ(m_grabber->GetProfiles().IndexWDMDevice, 1);
    // One switch sends the same message once to each window, with code 3 for the parent and code 4
    // for the main window.
    EXPECT_EQ(Count(m_parent.received, CFGDShow::m_msgGrabbixToApp, 3), 1);
    EXPECT_EQ(Count(m_main.received, CFGDShow::m_msgGrabbixToApp, 4), 1);
    EXPECT_TRUE(cap.IsRunning());

    // No audio devices: nothing to select.
    m_grabber->SelectWDMAudioDevice(0);
    // -1 stands for no audio device; index 0 must not be taken over from an empty list.
    EXPECT_EQ(cap.m_nAudioDevice, -1);
}

TEST(CameraFrames, RawFramesBecomeBgr)
{
    // Only the high byte of a 16-bit grey value is kept: 0x1234 becomes 0x12, repeated in all
    // three channels.
    cv::Mat grey16(2, 2, CV_16UC1, cv::Scalar(0x1234));
    cv::Mat bgr;
    ASSERT_TRUE(ConvertFrameToBgr(grey16, V4L2_PIX_FMT_Y16, bgr));
    EXPECT_EQ(bgr.type(), CV_8UC3);
    EXPECT_EQ(bgr.at<cv::Vec3b>(1, 1), cv::Vec3b(0x12, 0x12, 0x12));

    // A Bayer frame of pure red: red sites 200, the others 0.
    cv::Mat bayer(4, 4, CV_8UC1, cv::Scalar(0));
    for (int y = 0; y < 4; y += 2)
        for (int x = 0; x < 4; x += 2)
            bayer.at<uchar>(y, x) = 200; // RGGB: red at even rows and columns
    ASSERT_TRUE(ConvertFrameToBgr(bayer, V4L2_PIX_FMT_SRGGB8, bgr));
    // In BGR order channel 2 is red and channel 0 is blue. The bounds are loose because the
    // missing colours of a site are interpolated from its neighbours.
    const cv::Vec3b centre = bgr.at<cv::Vec3b>(2, 2);
    EXPECT_GT(centre[2], 100);
    EXPECT_LT(centre[0], 50);

    // The fourth byte is dropped and the order of the other three stays.
    cv::Mat bgra(1, 1, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    ASSERT_TRUE(ConvertFrameToBgr(bgra, V4L2_PIX_FMT_BGR32, bgr));
    EXPECT_EQ(bgr.at<cv::Vec3b>(0, 0), cv::Vec3b(1, 2, 3));

    // A frame type without a conversion is reported by false.
    EXPECT_FALSE(ConvertFrameToBgr(cv::Mat(1, 1, CV_32FC1), 0, bgr));
}
