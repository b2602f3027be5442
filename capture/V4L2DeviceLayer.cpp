/*
 * Finds the machine's capture nodes and reads their formats, rates and controls by ioctl, each
 * call opening the node for its own duration. EnumDevices fills the list that gives device numbers
 * their meaning, so it has to run before the other calls, which look up the node path through
 * NodeOf. SetFormat records a choice per path, GetFormat prefers that choice to the driver's
 * current format, and OpenSource passes the result to a CV4L2Source. CSystemDeviceLayer puts the
 * optional test camera behind the real ones and routes each call by device number.
 */
#include "capture/V4L2DeviceLayer.h"

#include "capture/SimulatedDeviceLayer.h"
#include "capture/V4L2Source.h"

#include <QDir>

#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

// An open video node, closed on scope exit.
class NodeHandle {
public:
    // A failed open leaves -1, on which each Io fails. The callers below can therefore go without
    // checking IsOpen: their loops end at once and their single requests report failure.
    explicit NodeHandle(const QString& path) : m_fd(::open(path.toLocal8Bit().constData(), O_RDWR | O_NONBLOCK)) {}
    ~NodeHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // Not copyable, as two handles would close the same descriptor twice.
    NodeHandle(const NodeHandle&) = delete;
    NodeHandle& operator=(const NodeHandle&) = delete;
    bool IsOpen() const { return m_fd >= 0; }
    // ioctl that retries when interrupted.
    bool Io(unsigned long request, void* argument) const
    {
        int result;
        // A signal can interrupt the call before it has done its work; passing that on would end
        // an enumeration early and lose entries.
        do {
            result = ::ioctl(m_fd, request, argument);
        } while (result == -1 && errno == EINTR);
        return result == 0;
    }

private:
    int m_fd;
};

// The name sits in a fixed array, so the length is bounded by the array's size in case no
// terminating zero is found.
QString CardName(const v4l2_capability& caps)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(caps.card),
                             int(strnlen(reinterpret_cast<const char*>(caps.card), sizeof caps.card)));
}

int NodeNumber(const QString& path)
{
    // Skips the five letters of video: /dev/video12 gives 12. Text that is not a number gives 0.
    return path.mid(path.lastIndexOf(QStringLiteral("video")) + 5).toInt();
}

// Lists frames per second for one format and size. The driver gives the time per frame as a
// fraction of a second, so the rate is the fraction turned over: 1001/30000 s becomes 29.97 fps. A
// zero numerator is skipped, as it would divide by zero, and a driver that reports nothing gives
// an empty list.
std::vector<double> FrameRates(const NodeHandle& node, std::uint32_t fourcc, int width, int height)
{
    std::vector<double> rates;
    v4l2_frmivalenum interval{};
    interval.pixel_format = fourcc;
    interval.width = std::uint32_t(width);
    interval.height = std::uint32_t(height);
    for (interval.index = 0; node.Io(VIDIOC_ENUM_FRAMEINTERVALS, &interval); ++interval.index) {
        if (interval.type == V4L2_FRMIVAL_TYPE_DISCRETE) {
            if (interval.discrete.numerator)
                rates.push_back(double(interval.discrete.denominator) / double(interval.discrete.numerator));
        } else {
            // A range: its fastest and slowest ends.
            if (interval.stepwise.min.numerator)
                rates.push_back(double(interval.stepwise.min.denominator) / double(interval.stepwise.min.numerator));
            if (interval.stepwise.max.numerator)
                rates.push_back(double(interval.stepwise.max.denominator) / double(interval.stepwise.max.numerator));
            // A range is described by a single entry, so there is nothing more to ask for.
            break;
        }
    }
    return rates;
}

// The machine's cameras, then the test-pattern camera when enabled.
class CSystemDeviceLayer : public CVideoDeviceLayer {
public:
    CSystemDeviceLayer()
    {
        // Read once, when the layer is made; a later change of the variable has no effect on it.
        if (qEnvironmentVariable("TORVEX_TEST_PATTERN_CAMERA") == QStringLiteral("1"))
            m_pattern = std::make_unique<CSimulatedDeviceLayer>(
                std::vector<SimulatedDevice>{CSimulatedDeviceLayer::TestPatternCamera()});
    }
    std::vector<VideoDeviceInfo> EnumDevices() override
    {
        std::vector<VideoDeviceInfo> list = m_cameras.EnumDevices();
        // The number of real cameras is where the test camera's numbers begin, so it is renewed
        // with each enumeration. Device numbers from an older list may mean another device
        // afterwards.
        m_cameraCount = int(list.size());
        if (m_pattern) {
            for (const VideoDeviceInfo& info : m_pattern->EnumDevices())
                list.push_back(info);
        }
        return list;
    }
    std::vector<VideoPixelFormat> EnumFormats(int d) override { return Layer(d).EnumFormats(Index(d)); }
    std::vector<VideoControl> EnumControls(int d) override { return Layer(d).EnumControls(Index(d)); }
    bool GetControl(int d, std::uint32_t id, int& v) override { return Layer(d).GetControl(Index(d), id, v); }
    bool SetControl(int d, std::uint32_t id, int v) override { return Layer(d).SetControl(Index(d), id, v); }
    bool GetFormat(int d, VideoCaptureFormat& f) override { return Layer(d).GetFormat(Index(d), f); }
    bool SetFormat(int d, const VideoCaptureFormat& f) override { return Layer(d).SetFormat(Index(d), f); }
    std::unique_ptr<LiveSource> OpenSource(int d, std::shared_ptr<CCaptureClock> clock) override
    {
        return Layer(d).OpenSource(Index(d), std::move(clock));
    }

private:
    // With two real cameras, device 2 is the test camera and Index turns it into 0. Before the
    // first EnumDevices the count is 0, so with the test camera enabled all numbers from 0 up go
    // to it. Negative numbers go to the real cameras' layer, where NodeOf turns them down.
    bool IsPattern(int device) const { return m_pattern && device >= m_cameraCount; }
    CVideoDeviceLayer& Layer(int device)
    {
        if (IsPattern(device))
            return *m_pattern;
        return m_cameras;
    }
    int Index(int device) const { return IsPattern(device) ? device - m_cameraCount : device; }

    CV4L2DeviceLayer m_cameras;
    std::unique_ptr<CSimulatedDeviceLayer> m_pattern;
    int m_cameraCount = 0;
};

} // namespace

// Each call makes a separate layer with its own device list and its own chosen formats, so callers
// that should agree on them must share one.
std::shared_ptr<CVideoDeviceLayer> MakeSystemDeviceLayer()
{
    return std::make_shared<CSystemDeviceLayer>();
}

std::vector<VideoDeviceInfo> CV4L2DeviceLayer::EnumDevices()
{
    // QDir lists device nodes only when the System filter is set.
    QStringList nodes = QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System);
    // Sorted by number, because by name video10 would come before video2.
    std::sort(nodes.begin(), nodes.end(), [](const QString& a, const QString& b) { return NodeNumber(a) < NodeNumber(b); });
    m_devices.clear();
    for (const QString& entry : nodes) {
        const QString path = QStringLiteral("/dev/") + entry;
        NodeHandle node(path);
        v4l2_capability caps{};
        // A node that cannot be opened or queried is left out, so numbers run without gaps and
        // need not equal the node's number.
        if (!node.IsOpen() || !node.Io(VIDIOC_QUERYCAP, &caps))
            continue;
        // The capabilities field covers the whole physical device; when the driver fills
        // device_caps, that one tells what this node can do.
        const std::uint32_t nodeCaps = (caps.capabilities & V4L2_CAP_DEVICE_CAPS) ? caps.device_caps : caps.capabilities;
        if (!(nodeCaps & V4L2_CAP_VIDEO_CAPTURE))
            continue; // metadata and output nodes of the same camera
        VideoDeviceInfo info;
        info.path = path;
        info.name = CardName(caps);
        v4l2_input input{};
        // Asks for input after input until the driver refuses an index, which marks the end.
        for (input.index = 0; node.Io(VIDIOC_ENUMINPUT, &input); ++input.index)
            ++info.inputs;
        m_devices.push_back(info);
    }
    return m_devices;
}

// The check that the other methods rely on: an empty path means that the number is not in the list
// of the last EnumDevices.
QString CV4L2DeviceLayer::NodeOf(int device) const
{
    if (device < 0 || device >= int(m_devices.size()))
        return {};
    return m_devices[std::size_t(device)].path;
}

// Three nested enumerations, formats, their sizes and the rates of each size, each running until
// the driver refuses the next index. An unknown device gives an empty list.
std::vector<VideoPixelFormat> CV4L2DeviceLayer::EnumFormats(int device)
{
    std::vector<VideoPixelFormat> formats;
    const QString path = NodeOf(device);
    if (path.isEmpty())
        return formats;
    NodeHandle node(path);
    v4l2_fmtdesc desc{};
    desc.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    for (desc.index = 0; node.Io(VIDIOC_ENUM_FMT, &desc); ++desc.index) {
        if (FourCCBitCount(desc.pixelformat) == 0)
            continue; // nothing here turns it into BGR
        VideoPixelFormat format;
        format.fourcc = desc.pixelformat;
        format.description = QString::fromUtf8(reinterpret_cast<const char*>(desc.description));
        v4l2_frmsizeenum size{};
        size.pixel_format = desc.pixelformat;
        for (size.index = 0; node.Io(VIDIOC_ENUM_FRAMESIZES, &size); ++size.index) {
            if (size.type == V4L2_FRMSIZE_TYPE_DISCRETE) {
                const int w = int(size.discrete.width), h = int(size.discrete.height);
                format.sizes.push_back({w, h, FrameRates(node, desc.pixelformat, w, h)});
            } else {
                // A range of sizes: its smallest and largest.
                for (auto [w, h] : {std::pair{size.stepwise.min_width, size.stepwise.min_height},
                                    std::pair{size.stepwise.max_width, size.stepwise.max_height}})
                    format.sizes.push_back({int(w), int(h), FrameRates(node, desc.pixelformat, int(w), int(h))});
                // As with rates, a range comes as a single entry; sizes between its two ends are
                // not listed.
                break;
            }
        }
        formats.push_back(format);
    }
    return formats;
}

std::vector<VideoControl> CV4L2DeviceLayer::EnumControls(int device)
{
    std::vector<VideoControl> controls;
    const QString path = NodeOf(device);
    if (path.isEmpty())
        return controls;
    NodeHandle node(path);
    v4l2_queryctrl query{};
    // With this flag the driver returns the first control whose id is above the given one, so
    // starting from the bare flag walks through the controls in order of id.
    query.id = V4L2_CTRL_FLAG_NEXT_CTRL;
    while (node.Io(VIDIOC_QUERYCTRL, &query)) {
        // Keeps the controls that can be set and whose value fits a plain int; buttons, strings
        // and 64-bit controls are passed over.
        const bool usable = !(query.flags & (V4L2_CTRL_FLAG_DISABLED | V4L2_CTRL_FLAG_READ_ONLY)) &&
                            (query.type == V4L2_CTRL_TYPE_INTEGER || query.type == V4L2_CTRL_TYPE_BOOLEAN ||
                             query.type == V4L2_CTRL_TYPE_MENU);
        if (usable) {
            VideoControl control;
            control.id = query.id;
            control.name = QString::fromUtf8(reinterpret_cast<const char*>(query.name));
            control.minimum = query.minimum;
            control.maximum = query.maximum;
            // A step of 0 from a driver is raised to 1.
            control.step = std::max(1, query.step);
            control.defaultValue = query.default_value;
            control.boolean = query.type == V4L2_CTRL_TYPE_BOOLEAN;
            v4l2_control value{};
            value.id = query.id;
            // A control whose value cannot be read is still listed, showing its default.
            control.value = node.Io(VIDIOC_G_CTRL, &value) ? value.value : query.default_value;
            controls.push_back(control);
        }
        // The driver has written the found id into query without the flag. It has to be set again
        // for skipped controls too, otherwise the same control would be returned forever.
        query.id |= V4L2_CTRL_FLAG_NEXT_CTRL;
    }
    return controls;
}

bool CV4L2DeviceLayer::GetControl(int device, std::uint32_t id, int& value)
{
    const QString path = NodeOf(device);
    if (path.isEmpty())
        return false;
    NodeHandle node(path);
    v4l2_control control{};
    control.id = id;
    if (!node.Io(VIDIOC_G_CTRL, &control))
        return false;
    // Written only on success, so the caller's value is untouched after a failure.
    value = control.value;
    return true;
}

bool CV4L2DeviceLayer::SetControl(int device, std::uint32_t id, int value)
{
    const QString path = NodeOf(device);
    if (path.isEmpty())
        return false;
    NodeHandle node(path);
    v4l2_control control{};
    control.id = id;
    control.value = value;
    return node.Io(VIDIOC_S_CTRL, &control);
}

bool CV4L2DeviceLayer::GetFormat(int device, VideoCaptureFormat& format)
{
    const QString path = NodeOf(device);
    if (path.isEmpty())
        return false;
    // A choice made by SetFormat is answered without opening the node, as the driver has not been
    // told of it.
    if (auto chosen = m_chosen.find(path); chosen != m_chosen.end()) {
        format = chosen->second;
        return true;
    }
    NodeHandle node(path);
    v4l2_format current{};
    current.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (!node.Io(VIDIOC_G_FMT, &current))
        return false;
    format.width = int(current.fmt.pix.width);
    format.height = int(current.fmt.pix.height);
    format.fourcc = current.fmt.pix.pixelformat;
    // Stays 0 when the driver does not report a time per frame or gives a zero numerator.
    format.frameRate = 0.0;
    v4l2_streamparm parm{};
    parm.type = V4L2_BUF_TYPE_VIDEO_CAPTURE;
    if (node.Io(VIDIOC_G_PARM, &parm) && parm.parm.capture.timeperframe.numerator)
        format.frameRate =
            double(parm.parm.capture.timeperframe.denominator) / double(parm.parm.capture.timeperframe.numerator);
    return true;
}

// Records the choice and leaves the driver's own format as it is; the choice takes effect when
// OpenSource hands it to a new source.
bool CV4L2DeviceLayer::SetFormat(int device, const VideoCaptureFormat& format)
{
    const QString path = NodeOf(device);
    if (path.isEmpty())
        return false;
    const VideoFrameSize* size = FindFrameSize(EnumFormats(device), format.fourcc, format.width, format.height);
    if (!size)
        return false;
    VideoCaptureFormat chosen = format;
    chosen.frameRate = NearestFrameRate(*size, format.frameRate);
    // Kept by path and not by device number, so the choice stays with its node when a new
    // enumeration shifts the numbers.
    m_chosen[path] = chosen;
    return true;
}

// The clock is not used here, unlike in the simulated layer. A path that is not empty also proves
// that the number is a valid index into m_devices, which the name lookup below needs.
std::unique_ptr<LiveSource> CV4L2DeviceLayer::OpenSource(int device, std::shared_ptr<CCaptureClock>)
{
    const QString path = NodeOf(device);
    VideoCaptureFormat format;
    if (path.isEmpty() || !GetFormat(device, format))
        return nullptr;
    // The source takes the number in the node's name, not the device number: if /dev/video1 was
    // left out, device 1 may be /dev/video2, and 2 is passed.
    return std::make_unique<CV4L2Source>(NodeNumber(path), m_devices[std::size_t(device)].name, format.width,
                                         format.height, format.frameRate, format.fourcc);
}
