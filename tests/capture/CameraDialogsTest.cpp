// "Camera settings" and "Capture format" driven as a user would, on a
// simulated camera, through the grabber's device and pin dialogs.
#include "capture/CameraSettingsDlg.h"
#include "capture/CaptureFormatDlg.h"
#include "platform/framework/ControlId.h"
#include "tests/capture/DeviceFixture.h"
#include "tests/platform/kit/KitTestUtil.h"

#include <QComboBox>
#include <QSlider>

namespace {

// Renders the open dialog to a file for looking at later. The result of the save is not checked,
// so a failed save does not fail the test.
void Screenshot(QWidget* dialog, const QString& name)
{
    dialog->grab().save(testsupport::OutputFolder() + QLatin1Char('/') + name);
}

// Returns the position of a control in the device's list, or -1 if the camera lacks it. The
// settings dialog numbers its sliders by this position, so it serves as an offset to
// kFirstControlId.
int IndexOf(const std::vector<VideoControl>& controls, std::uint32_t id)
{
    for (int i = 0; i < int(controls.size()); ++i)
        if (controls[std::size_t(i)].id == id)
            return i;
    return -1;
}

} // namespace

using CameraDialogs = DeviceFixture;

TEST_F(CameraDialogs, CameraSettingsApplyAtOnceAndTheZoomIsReadBack)
{
    UseCameras({NamedCamera("Bench camera")});
    ASSERT_TRUE(Init());
    const int zoom = IndexOf(m_layer->EnumControls(0), V4L2_CID_ZOOM_ABSOLUTE);
    const int brightness = IndexOf(m_layer->EnumControls(0), V4L2_CID_BRIGHTNESS);
    ASSERT_GE(zoom, 0);
    m_parent.received.clear();
    m_layer->sets.clear();
    // Installed before the dialog opens, because the call that opens it returns only when it is
    // closed. An ASSERT in here leaves just this function; the checks after the dialog still run.
    kittest::OnModal([&](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Camera settings"));
        auto* zoomSlider = FindControlAs<QSlider>(dialog, CCameraSettingsDlg::kFirstControlId + zoom);
        ASSERT_NE(zoomSlider, nullptr);
        EXPECT_EQ(zoomSlider->minimum(), 0);
        EXPECT_EQ(zoomSlider->maximum(), 10);
        zoomSlider->setValue(4);
        // Applied while the dialog is still open.
        EXPECT_EQ(ControlValue(V4L2_CID_ZOOM_ABSOLUTE), 4);
        FindControlAs<QSlider>(dialog, CCameraSettingsDlg::kFirstControlId + brightness)->setValue(200);
        EXPECT_EQ(ControlValue(V4L2_CID_BRIGHTNESS), 200);
        Screenshot(dialog, QStringLiteral("camera-settings.png"));
        // Calls the button's click slot by name, which needs no button type here, and closes the
        // dialog.
        FindControl(dialog, IDOK)->metaObject()->invokeMethod(FindControl(dialog, IDOK), "click");
    });
    m_grabber->SetParameter(FGPARAM_DEVICE_DIALOG, 0);
    // The zoom moved in the dialog is read back into the member, so storing a profile afterwards
    // keeps 4.
    EXPECT_EQ(m_grabber->GetPlayCap().m_nZoom, 4);
    ASSERT_EQ(m_parent.received.size(), 1u);
    // The parent is told once, with code 3, although two controls were changed.
    EXPECT_EQ(m_parent.received[0].wParam, 3u);
    EXPECT_EQ(MessageBoxRecorder::Instance().Count(), 0);
}

TEST_F(CameraDialogs, CaptureFormatOffersTheDevicesListsAndRebuildsTheLivePath)
{
    UseCameras({NamedCamera("Bench camera")});
    ASSERT_TRUE(Init());
    m_parent.received.clear();
    kittest::OnModal([&](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Capture format"));
        auto* format = FindControlAs<QComboBox>(dialog, CCaptureFormatDlg::kFormatId);
        auto* size = FindControlAs<QComboBox>(dialog, CCaptureFormatDlg::kSizeId);
        auto* rate = FindControlAs<QComboBox>(dialog, CCaptureFormatDlg::kRateId);
        ASSERT_TRUE(format && size && rate);
        EXPECT_EQ(format->count(), 3);
        EXPECT_TRUE(format->currentText().startsWith(QStringLiteral("BGR3")));
        EXPECT_EQ(size->currentText(), QStringLiteral("320 x 240"));
        // The format is chosen before the size, as the entries are picked by position; the rates
        // checked next are those offered for YUYV at 640 x 480.
        format->setCurrentIndex(1); // YUYV
        size->setCurrentIndex(1);   // 640 x 480
        EXPECT_EQ(rate->count(), 2);
        // The label rounds the device's 30000 / 1001 to two decimals.
        EXPECT_EQ(rate->itemText(0), QStringLiteral("29.97 fps"));
        Screenshot(dialog, QStringLiteral("capture-format.png"));
        FindControl(dialog, IDOK)->metaObject()->invokeMethod(FindControl(dialog, IDOK), "click");
    });
    m_grabber->OpenPinDlg();
    CPlayCap& cap = m_grabber->GetPlayCap();
    EXPECT_EQ(m_layer->Device(0).format.fourcc, DWORD(V4L2_PIX_FMT_YUYV));
    // The camera's frames reach the image as 24-bit BGR of the new size.
    EXPECT_EQ(m_image.GetWidth(), 640u);
    EXPECT_EQ(m_image.GetBitCount(), 24u);
    EXPECT_EQ(cap.ReadVideoFormat(), 0);
    // The members describe the camera's side, 16 bits per pixel for YUYV, while the image above
    // has 24 after the conversion.
    EXPECT_EQ(cap.m_nBitCount, 16);
    EXPECT_EQ(cap.m_dwCompression, DWORD(V4L2_PIX_FMT_YUYV));
    ASSERT_FALSE(m_parent.received.empty());
    // Code 2 is the last message, sent for the changed format; changed camera settings end with
    // code 3.
    EXPECT_EQ(m_parent.received.back().wParam, 2u);
    EXPECT_TRUE(m_grabber->IsInit());
}

TEST_F(CameraDialogs, ALivePathThatCannotBeRebuiltDeactivatesTheVideo)
{
    UseCameras({NamedCamera("Bench camera")});
    ASSERT_TRUE(Init());
    // The camera cannot be opened again once its new format is chosen.
    m_layer->SetSourceMaker([](const LiveFormat&, std::shared_ptr<CCaptureClock>) { return nullptr; });
    kittest::OnModal([&](QWidget* dialog) {
        ASSERT_NE(dialog, nullptr);
        FindControl(dialog, IDOK)->metaObject()->invokeMethod(FindControl(dialog, IDOK), "click");
    });
    m_grabber->OpenPinDlg();
    EXPECT_FALSE(m_grabber->IsInit());
    bool deactivated = false;
    // Looks through every box shown, since others may come before or after the one about the
    // deactivated video.
    for (const MessageBoxRequest& request : MessageBoxRecorder::Instance().Requests())
        deactivated |= request.text == QStringLiteral("Error - Video is deactivated\n");
    EXPECT_TRUE(deactivated);
}
