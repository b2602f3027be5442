// The device side of the live capture path: device lists, binding, format,
// camera controls and the two settings dialogs.
#include "capture/PlayCap.h"

#include "capture/CameraSettingsDlg.h"
#include "capture/CaptureFormatDlg.h"
#include "capture/SimulatedDeviceLayer.h"
#include "platform/msgbox/MessageBox.h"

#include <linux/videodev2.h>

// PlayCap.h spells these ids as plain numbers and does not include videodev2.h. They go to the
// device layer unchanged and are compared with its control ids, so a mismatch has to stop the
// build here.
static_assert(CameraControl_Pan == V4L2_CID_PAN_ABSOLUTE);
static_assert(CameraControl_Tilt == V4L2_CID_TILT_ABSOLUTE);
static_assert(CameraControl_Zoom == V4L2_CID_ZOOM_ABSOLUTE);

namespace {

// No camera: the program goes on, so the box says how to get live video
// without one.
void NoCameraBox()
{
    ShowMessageBox(QStringLiteral("No camera was found.\n\n"
                                  "To work without a camera, choose \"Video File\" under \"Select Input Source:\" "
                                  "in Video > Options and pick a video file, or start the program with "
                                  "TORVEX_TEST_PATTERN_CAMERA=1 to get the \"Test pattern\" camera."),
                   QStringLiteral("Torvex"), MB_OK | MB_ICONINFORMATION);
}

// Picks the FourCC under which the test pattern camera lists its frames. A bit count other than 8
// or 32 is listed as BGR24.
std::uint32_t FourCCOfDepth(int bitCount)
{
    switch (bitCount) {
    case 8: return V4L2_PIX_FMT_GREY;
    case 32: return V4L2_PIX_FMT_BGR32;
    default: return V4L2_PIX_FMT_BGR24;
    }
}

} // namespace

void CPlayCap::SetDeviceLayer(std::shared_ptr<CVideoDeviceLayer> layer)
{
    // The bound index and the live source belong to the old layer, so both are released before the
    // layer is exchanged.
    FreeCapFilters();
    m_layer = layer ? std::move(layer) : MakeSystemDeviceLayer();
}

// Wraps the factory in a simulated layer with one device, so that listing, binding and format
// changes take the same path as for real cameras. The factory is called once here just to learn
// which format it delivers.
void CPlayCap::SetSourceFactory(LiveSourceFactory factory)
{
    if (!factory) {
        SetDeviceLayer(nullptr);
        return;
    }
    // The one format the factory delivers is the one the camera lists.
    const LiveFormat delivered = factory(LiveFormat{}, 0, m_clock)->GetFormat();
    SimulatedDevice device;
    device.info.name = QStringLiteral("Test pattern");
    device.info.inputs = 1;
    const std::uint32_t fourcc = FourCCOfDepth(delivered.bitCount);
    // One FourCC with one size and one rate: SetVideoFormat returns 1 for another size or depth.
    device.formats = {{fourcc, QStringLiteral("Test pattern"),
                       {{delivered.width, delivered.height, {delivered.frameRate}}}}};
    device.format = {delivered.width, delivered.height, delivered.frameRate, fourcc};
    auto layer = std::make_shared<CSimulatedDeviceLayer>(std::vector<SimulatedDevice>{device});
    // The lambda holds its own copy of the factory, because sources are made long after this call
    // has returned. The device index is fixed at 0, as the layer has a single device.
    layer->SetSourceMaker([factory](const LiveFormat& format, std::shared_ptr<CCaptureClock> clock) {
        return factory(format, 0, std::move(clock));
    });
    SetDeviceLayer(layer);
}

int CPlayCap::EnumVideoDevices()
{
    m_videoDeviceNames.clear();
    const std::vector<VideoDeviceInfo> devices = m_layer->EnumDevices();
    if (devices.empty()) {
        NoCameraBox();
        // 0 is returned here too, so a caller learns that there is no camera from
        // GetVideoDeviceCount, not from the result.
        return 0;
    }
    for (const VideoDeviceInfo& device : devices)
        m_videoDeviceNames.append(device.name);
    return 0;
}

QString CPlayCap::GetVideoDeviceName(int index) const
{
    if (index < 0 || index >= m_videoDeviceNames.size())
        return QStringLiteral("Empty");
    return m_videoDeviceNames.at(index);
}

QString CPlayCap::GetAudioDeviceName(int index) const
{
    if (index < 0 || index >= m_audioDeviceNames.size())
        return QStringLiteral("Empty");
    return m_audioDeviceNames.at(index);
}

QString CPlayCap::GetCurrentDeviceName() const
{
    return IsBound() ? m_strDeviceName : QString();
}

// Binding records the index, name and input count of a device; the live source is made later, in
// BuildPreviewGraph.
int CPlayCap::InitCapFilters()
{
    m_bFiltersReady = FALSE;
    if (IsBound())
        return 0;
    // The devices are listed afresh, so the selected index is checked against the cameras present
    // now and not against the names from EnumVideoDevices.
    const std::vector<VideoDeviceInfo> devices = m_layer->EnumDevices();
    if (devices.empty()) {
        NoCameraBox();
        return 1;
    }
    // The selected index, or the last device when the list ends first.
    const int count = int(devices.size());
    // With two cameras, a selected index of 5 or of -1 becomes 1; the corrected index is written
    // back to m_nVideoDevice.
    const int index = (m_nVideoDevice >= 0 && m_nVideoDevice < count) ? m_nVideoDevice : count - 1;
    m_nVideoDevice = index;
    m_nBoundDevice = index;
    m_strDeviceName = devices[std::size_t(index)].name;
    m_nVideoInputs = devices[std::size_t(index)].inputs;
    // No audio capture: the audio device stays unbound.
    m_nAudioDevice = -1;
    m_bFiltersReady = TRUE;
    return 0;
}

int CPlayCap::ReadVideoFormat()
{
    VideoCaptureFormat format;
    // The bound check comes first because the index is -1 while nothing is bound. On failure the
    // previous capture format stays untouched.
    if (!IsBound() || !m_layer->GetFormat(m_nBoundDevice, format))
        return 1;
    m_nWidth = format.width;
    m_nHeight = format.height;
    m_nBitCount = WORD(FourCCBitCount(format.fourcc));
    m_dFrameRate = format.frameRate;
    // This is the raw FourCC even for uncompressed RGB, so passing it back to SetVideoFormat asks
    // for exactly this code, while 0 accepts the first fitting RGB format.
    m_dwCompression = format.fourcc;
    return 0;
}

// The preview is stopped even when the call then fails. A success changes the device but not
// m_nWidth, m_nHeight and the other capture values; ReadVideoFormat brings those up to date.
int CPlayCap::SetVideoFormat(int width, int height, int bitCount, double frameRate, DWORD compression)
{
    StopPreview();
    if (!IsBound())
        return 1;
    const std::vector<VideoPixelFormat> formats = m_layer->EnumFormats(m_nBoundDevice);
    const VideoPixelFormat* match = nullptr;
    for (const VideoPixelFormat& format : formats) {
        const bool sameCode = compression ? format.fourcc == compression : IsUncompressedRgb(format.fourcc);
        // Code, depth and size must all fit, and the first fitting entry wins. The frame rate is
        // not compared; it is left to the device layer to accept or refuse.
        if (sameCode && FourCCBitCount(format.fourcc) == bitCount &&
            FindFrameSize(formats, format.fourcc, width, height)) {
            match = &format;
            break;
        }
    }
    if (!match)
        return 1;
    const double rate = (width == 672 && height == 512) ? 30.0 : frameRate;
    if (!m_layer->SetFormat(m_nBoundDevice, {width, height, rate, match->fourcc}))
        return 2;
    // The next build opens the device in the new format.
    if (m_source)
        m_source->Stop();
    m_source.reset();
    return 0;
}

int CPlayCap::SetCameraControl(std::uint32_t property, long value)
{
    if (!IsBound())
        return 1;
    for (const VideoControl& control : m_layer->EnumControls(m_nBoundDevice)) {
        if (control.id != property)
            continue;
        // A result of 0 means that the device has the control, not that the value was taken.
        if (value >= control.minimum && value <= control.maximum)
            m_layer->SetControl(m_nBoundDevice, property, int(value));
        return 0;
    }
    return 1;
}

int CPlayCap::GetCameraControl(std::uint32_t property, long* value)
{
    int current = 0;
    // The caller's value is written on success only.
    if (!IsBound() || !value || !m_layer->GetControl(m_nBoundDevice, property, current))
        return 1;
    *value = current;
    return 0;
}

void CPlayCap::SetPanTilt(long id, long value)
{
    if (id == 224)
        SetCameraControl(CameraControl_Pan, value);
    else if (id == 225)
        SetCameraControl(CameraControl_Tilt, value);
}

int CPlayCap::OpenDevicePropertyPage(QWidget* parent)
{
    if (!IsBound())
        return 1;
    CCameraSettingsDlg dialog(*m_layer, m_nBoundDevice, m_strDeviceName, parent);
    dialog.DoModal();
    long zoom = 0;
    // The dialog works on the device layer directly, so m_nZoom may be out of date however the
    // dialog was closed. Without a zoom control it keeps its old value.
    if (GetCameraControl(CameraControl_Zoom, &zoom) == 0)
        m_nZoom = int(zoom);
    return 0;
}

int CPlayCap::OpenPinPropertyPage(QWidget* parent)
{
    StopPreview();
    if (!m_bPreviewBuilt || !IsBound())
        return 1;
    TearDownGraph();
    VideoCaptureFormat current;
    m_layer->GetFormat(m_nBoundDevice, current);
    CCaptureFormatDlg dialog(m_layer->EnumFormats(m_nBoundDevice), current, parent);
    // The source is dropped only after the device took the new format, since an existing one was
    // opened with the old format.
    if (dialog.DoModal() == IDOK && m_layer->SetFormat(m_nBoundDevice, dialog.GetFormat())) {
        if (m_source)
            m_source->Stop();
        m_source.reset();
    }
    // Read back after a cancel or a refusal as well, so that the capture values match what the
    // device reports. The graph is down in each of these cases, hence the common result 0.
    ReadVideoFormat();
    return 0;
}
