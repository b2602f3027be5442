/*
 * Plays the part of a frame-grabber library in memory: it hands out ids, draws test frames, calls
 * hooks and logs calls for later reading. DeliverFrame makes the frames, driven by a background
 * thread or, in deterministic mode, by Step and DigGrabWait on the caller's thread. It fills a
 * buffer and raises its generation, which CMilDisplayView polls. One recursive mutex guards the
 * shared state and is released while hooks run; m_changed wakes those waiting for a hook to end or
 * a grab to finish. Failures queued beforehand make chosen calls fail.
 */
#include "platform/matrox/MilSimulator.h"

#include "platform/matrox/MilDisplayView.h"

#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace mil {

// Pixels in rows without padding, blue first when there are three bands. Held by shared pointer,
// so GenText can go on drawing after it has dropped the lock.
struct CMilSimulator::Buffer {
    int bands = 1;
    int width = 0;
    int height = 0;
    int bits = 8;
    long attribute = 0;
    // Fixed at allocation; when false, BufHostAddress answers null although the pixels exist.
    bool hostAvailable = true;
    std::vector<unsigned char> pixels;
    // An image over pixels, not a copy; declared after them so that it is destroyed first.
    std::unique_ptr<QImage> dc;
    long generation = 0;
    // Three bands of 8 bits take 3 bytes and three of 16 bits take 6; a depth below 8 still counts
    // as one byte per band.
    int BytesPerPixel() const { return bands * std::max(1, bits / 8); }
};

// The grab state of one digitizer. Of the three sources that can ask for frames, DeliverFrame
// serves a running sequence first, then the queued single grabs, then the continuous buffer.
struct CMilSimulator::Digitizer {
    MilFormat format;
    QString formatName;
    int channel = 0;
    std::map<long, HookFn> hooks;
    // Calls in progress per hook type, which DigHook and DigFree wait on.
    std::map<long, int> running;
    MilId continuous = 0;
    std::vector<MilId> pending;
    std::vector<MilId> sequence; // buffers of a running sequence processing
    std::size_t nextSequence = 0;
    HookFn sequenceHook;
    int sequenceRunning = 0;
    double exposure = 0.0;
    long grabMode = 1;
};

struct CMilSimulator::Display {
    MilId buffer = 0;
    // The parent window owns the widget and may delete it first; this pointer then turns null by
    // itself.
    QPointer<CMilDisplayView> view;
    int zoom = 1;
    bool fit = false;
    MilId overlay = 0;
    bool overlayShown = false;
};

// All listed names share one default geometry. DigAlloc treats a name that is not in the list as
// the path of a camera file.
MilConfig MilConfig::Default()
{
    MilConfig config;
    for (const char* name : {"M_CCIR", "M_CCIR_VIA_RGB", "M_DEFAULT", "M_NTSC", "M_NTSC_RGB", "M_NTSC_YC", "M_PAL",
                             "M_PAL_RGB", "M_PAL_YC", "M_RS170", "M_RS170_VIA_RGB"})
        config.formats[QString::fromLatin1(name)] = MilFormat{};
    return config;
}

CMilSimulator& CMilSimulator::Instance()
{
    static CMilSimulator* instance = new CMilSimulator; // lives as long as the process
    return *instance;
}

CMilSimulator::CMilSimulator() : m_config(MilConfig::Default()), m_deterministic(false) {}

CMilSimulator::~CMilSimulator()
{
    StopThread();
}

// Empties the library and sets a new configuration. m_nextId keeps counting, so an id from before
// the reset cannot match a new object.
void CMilSimulator::Reset(const MilConfig& config, bool deterministic)
{
    // The frame thread has to end before the maps are emptied, or it could still call a hook of
    // the finished run.
    StopThread();
    std::vector<QPointer<CMilDisplayView>> views;
    {
        std::lock_guard lock(m_mutex);
        for (auto& [id, disp] : m_displays)
            views.push_back(disp->view);
        m_config = config;
        m_deterministic = deterministic;
        m_calls.clear();
        m_live.clear();
        m_buffers.clear();
        m_digitizers.clear();
        m_displays.clear();
        m_allocFailures.clear();
        m_noHost.clear();
        m_grabBuffersAllocated = 0;
        m_opFailures.clear();
        m_errorHook = nullptr;
        m_lastError = 0;
        m_clock = 0.0;
        m_timerBase = 0.0;
        m_delays.clear();
        m_frames = 0;
    }
    // Runs without the lock, so deleting widgets does not hold it. A view already deleted by its
    // window is null here, and deleting null does nothing.
    for (auto& view : views)
        delete view.data();
}

// nth counts from zero, starting now: 0 fails the next allocation of this role, 2 the third.
void CMilSimulator::FailAllocation(Role role, int nth)
{
    std::lock_guard lock(m_mutex);
    m_allocFailures[role].push_back(nth);
}

// nth counts from one over the grab buffers allocated since Reset, because BufAllocColor raises
// its counter before it looks.
void CMilSimulator::FailHostAddress(int nth)
{
    std::lock_guard lock(m_mutex);
    m_noHost.insert(nth);
}

// Holds for one call of op, as RaiseIfFailing removes the entry when it fires. A second error for
// the same op replaces one still waiting.
void CMilSimulator::FailOperation(const QString& op, const MilError& error)
{
    std::lock_guard lock(m_mutex);
    m_opFailures[op] = error;
}

std::vector<MilCall> CMilSimulator::Calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<MilCall> CMilSimulator::CallsOf(const QString& role, const QString& op) const
{
    std::lock_guard lock(m_mutex);
    std::vector<MilCall> found;
    for (const MilCall& call : m_calls) {
        if (call.role == role && call.op == op)
            found.push_back(call);
    }
    return found;
}

void CMilSimulator::ClearCalls()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
    m_delays.clear();
}

// An overlay made by DispControl counts as well, until DispFree.
int CMilSimulator::LiveObjects() const
{
    std::lock_guard lock(m_mutex);
    return int(m_live.size());
}

double CMilSimulator::ClockSeconds() const
{
    std::lock_guard lock(m_mutex);
    return Now();
}

std::vector<int> CMilSimulator::Delays() const
{
    std::lock_guard lock(m_mutex);
    return m_delays;
}

long CMilSimulator::FramesDelivered() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

// Needs the lock. In deterministic mode time moves with delivered frames and Delay: at 25 frames
// per second, three frames and Delay(100) bring the clock to 0.12 + 0.1 = 0.22 s.
double CMilSimulator::Now() const
{
    if (m_deterministic)
        return m_clock;
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void CMilSimulator::Record(const QString& role, const QString& op, long code, double value, const QString& text)
{
    m_calls.push_back(MilCall{role, op, code, value, text});
}

MilId CMilSimulator::NewObject(Role role)
{
    const MilId id = m_nextId++;
    m_live[id] = role;
    return id;
}

// Counts this allocation against each waiting failure of the role and tells whether one is due.
// With 0 and 2 queued, the first call fails and leaves 1, the second passes and leaves 0, the
// third fails.
bool CMilSimulator::TakeAllocationFailure(Role role)
{
    auto it = m_allocFailures.find(role);
    if (it == m_allocFailures.end())
        return false;
    bool fail = false;
    for (int& countdown : it->second) {
        if (countdown == 0)
            fail = true;
        --countdown;
    }
    std::erase_if(it->second, [](int c) { return c < 0; });
    return fail;
}

// Raises the error queued for op, if there is one, through the application's error hook. Callers
// do their own work first, so a new setting or a queued grab stays even when the error is raised.
void CMilSimulator::RaiseIfFailing(const QString& op, std::unique_lock<std::recursive_mutex>& lock)
{
    auto it = m_opFailures.find(op);
    if (it == m_opFailures.end())
        return;
    // Stays after the hook returns, so ErrorInfoText and ErrorInfoCount can read it until the next
    // error replaces it.
    m_currentError = it->second;
    m_opFailures.erase(it);
    m_lastError = 1;
    // Copied, because AppHookError may replace or clear the member while the hook runs unlocked.
    ErrorHookFn hook = m_errorHook;
    if (!hook)
        return;
    // Raised before the unlock, so that AppHookError sees a hook in progress when it wants to
    // remove it.
    ++m_errorHookRunning;
    lock.unlock();
    hook();
    lock.lock();
    --m_errorHookRunning;
    m_changed.notify_all();
}

// ---- frames -----------------------------------------------------------------

void CMilSimulator::RenderFrame(long frame, int channel, const MilFormat& format, unsigned char* pixels)
{
    const int bpp = format.bands * std::max(1, format.bits / 8);
    // The square moves 8 pixels a frame and starts again at the left before it leaves the image.
    // At 640 by 480 it is 60 wide, span is 580, and frame 73 puts it at 584 % 580 = 4.
    const int square = std::max(8, std::min(format.width, format.height) / 8);
    const int span = std::max(1, format.width - square);
    const int sx = int((frame * 8) % span);
    const int sy = format.height / 3;
    for (int y = 0; y < format.height; ++y) {
        unsigned char* row = pixels + std::size_t(y) * std::size_t(format.width) * std::size_t(bpp);
        const bool inRows = y >= sy && y < sy + square;
        for (int x = 0; x < format.width; ++x) {
            // For channels 0 to 3 the background stays between 40 and 163, so the square at 230
            // stands out.
            const unsigned char grey = (inRows && x >= sx && x < sx + square)
                                           ? 230
                                           : static_cast<unsigned char>(40 + ((x + y) >> 3) % 64 + channel * 20);
            if (bpp == 1)
                row[x] = grey;
            else
                std::memset(row + std::size_t(x) * std::size_t(bpp), grey, std::size_t(bpp));
        }
    }
    // The first four pixels carry the frame number in their first byte, lowest byte first: frame
    // 300 gives 44, 1, 0, 0. FrameNumberOf puts it together again.
    for (int i = 0; i < 4 && i < format.width; ++i)
        pixels[std::size_t(i) * std::size_t(bpp)] = static_cast<unsigned char>((frame >> (8 * i)) & 0xFF);
    // The fifth pixel carries the channel for ChannelOf; a narrower image has no room for it.
    if (format.width > 4)
        pixels[std::size_t(4) * std::size_t(bpp)] = static_cast<unsigned char>(channel);
}

// Expects one byte per band, so that pixel i starts at i * bands, and a row of at least four
// pixels.
long CMilSimulator::FrameNumberOf(const unsigned char* topRow, int bands)
{
    long n = 0;
    for (int i = 0; i < 4; ++i)
        n |= long(topRow[i * bands]) << (8 * i);
    return n;
}

int CMilSimulator::ChannelOf(const unsigned char* topRow, int bands)
{
    return topRow[4 * bands];
}

// Takes the geometry from the buffer, not from the digitizer's format, so the drawing fits the
// buffer's pixel memory.
void CMilSimulator::WriteFrame(Buffer& buffer, long frame)
{
    int channel = 0;
    if (!m_digitizers.empty())
        channel = m_digitizers.begin()->second->channel;
    MilFormat format;
    format.width = buffer.width;
    format.height = buffer.height;
    format.bands = buffer.bands;
    format.bits = buffer.bits;
    RenderFrame(frame, channel, format, buffer.pixels.data());
}

// Calls the hook set for type with the lock released, so that it can use the library while other
// threads go on. The caller has to keep dig alive, as DigFree can take it out of the map once the
// hook has ended.
void CMilSimulator::CallHook(Digitizer& dig, long type, std::unique_lock<std::recursive_mutex>& lock)
{
    auto it = dig.hooks.find(type);
    if (it == dig.hooks.end() || !it->second)
        return;
    // Copied, since DigHook or DigFree may erase the entry during the call.
    HookFn fn = it->second;
    MilId id = 0;
    for (auto& [key, value] : m_digitizers) {
        if (value.get() == &dig)
            id = key;
    }
    ++dig.running[type];
    // Saved and put back, not just cleared, because hooks can nest: in deterministic mode a hook
    // that calls DigGrabWait delivers further frames.
    const auto previous = m_hookThread;
    m_hookThread = std::this_thread::get_id();
    lock.unlock();
    fn(type, id);
    lock.lock();
    m_hookThread = previous;
    --dig.running[type];
    m_changed.notify_all();
}

// Delivers one frame to the first digitizer: picks the target, fills it, then calls the hooks.
// With nothing to grab it returns early, and neither the frame counter nor the clock moves.
void CMilSimulator::DeliverFrame(std::unique_lock<std::recursive_mutex>& lock)
{
    if (m_digitizers.empty())
        return;
    std::shared_ptr<Digitizer> dig = m_digitizers.begin()->second;
    if (!dig->continuous && dig->pending.empty() && dig->sequence.empty())
        return;
    ++m_frames;
    if (m_deterministic)
        m_clock += 1.0 / std::max(1.0, dig->format.rate);
    bool single = false;
    MilId target = dig->continuous;
    MilId sequenceBuffer = 0;
    if (!dig->sequence.empty()) {
        // Goes round the sequence: with three buffers the frames land in 0, 1, 2, 0 and so on.
        sequenceBuffer = dig->sequence[dig->nextSequence++ % dig->sequence.size()];
        target = sequenceBuffer;
    } else if (!dig->pending.empty()) {
        target = dig->pending.front();
        // Removed before the picture is written, but under the same lock, so a waiter in
        // DigGrabWait finds the list empty only when the picture is complete.
        dig->pending.erase(dig->pending.begin());
        single = true;
    }
    // A target that has been freed is skipped; the frame still counts and the hooks still run.
    if (auto it = m_buffers.find(target); it != m_buffers.end()) {
        WriteFrame(*it->second, m_frames);
        ++it->second->generation;
    }
    m_changed.notify_all();
    // The buffer id serves as the event id, which HookGetInfo turns back into the buffer.
    if (sequenceBuffer && dig->sequenceHook) {
        HookFn fn = dig->sequenceHook;
        ++dig->sequenceRunning;
        const auto previous = m_hookThread;
        m_hookThread = std::this_thread::get_id();
        lock.unlock();
        fn(HookModifiedBuffer, sequenceBuffer);
        lock.lock();
        m_hookThread = previous;
        --dig->sequenceRunning;
        m_changed.notify_all();
    }
    // These three run after the picture is written, so even the grab start hook finds the new
    // frame in the buffer.
    CallHook(*dig, HookGrabStart, lock);
    CallHook(*dig, HookField, lock);
    CallHook(*dig, HookGrabEnd, lock);
    (void)single;
}

void CMilSimulator::Step(int n)
{
    std::unique_lock lock(m_mutex);
    for (int i = 0; i < n; ++i)
        DeliverFrame(lock);
}

// Body of the frame thread. It holds the lock except during the timed wait and the hooks, and ends
// once StopThread has set m_stop.
void CMilSimulator::RunThread()
{
    std::unique_lock lock(m_mutex);
    double next = Now();
    while (!m_stop) {
        double rate = 25.0;
        if (!m_digitizers.empty())
            rate = std::max(1.0, m_digitizers.begin()->second->format.rate);
        // The due time advances by whole periods (0.04 s at 25 frames per second) and is not
        // measured from now, so short delays do not add up.
        next += 1.0 / rate;
        const double wait = next - Now();
        // m_changed is also signalled for grabs and finished hooks; with the predicate, only a
        // stop ends the wait early.
        if (wait > 0)
            m_changed.wait_for(lock, std::chrono::duration<double>(wait), [this] { return m_stop; });
        if (m_stop)
            break;
        // More than a second behind, the schedule starts afresh; otherwise the missed frames would
        // follow in one burst.
        if (Now() - next > 1.0)
            next = Now();
        DeliverFrame(lock);
    }
}

void CMilSimulator::StopThread()
{
    std::thread thread;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
        // Moved out so that the join happens without the lock, which the thread needs in order to
        // see m_stop and leave. The emptied member lets DigAlloc start a new thread later.
        thread = std::move(m_thread);
    }
    if (thread.joinable())
        thread.join();
    std::lock_guard lock(m_mutex);
    // Lowered after the join, as the next thread would otherwise end at once.
    m_stop = false;
}

// ---- application --------------------------------------------------------------

MilId CMilSimulator::AppAlloc()
{
    std::lock_guard lock(m_mutex);
    // Logged before the failure check, so a refused allocation shows up in the calls too.
    Record("app", "alloc", Default);
    if (TakeAllocationFailure(Role::Application))
        return 0;
    return NewObject(Role::Application);
}

void CMilSimulator::AppFree(MilId app)
{
    std::lock_guard lock(m_mutex);
    Record("app", "free", app);
    m_live.erase(app);
}

long CMilSimulator::AppInquire(MilId, long code)
{
    std::lock_guard lock(m_mutex);
    Record("app", "inquire", code);
    return code == AppVersion ? m_config.version : 0;
}

void CMilSimulator::AppControl(MilId, long code, long value)
{
    std::lock_guard lock(m_mutex);
    Record("app", "control", code, double(value));
}

long CMilSimulator::AppGetError(long code)
{
    std::lock_guard lock(m_mutex);
    Record("app", "error", code);
    // Reading clears the error, so a second call gives 0 until another operation fails.
    const long error = m_lastError;
    m_lastError = 0;
    return error;
}

void CMilSimulator::AppHookError(long type, ErrorHookFn fn)
{
    std::unique_lock lock(m_mutex);
    Record("app", "hook", type);
    if (type == HookErrorRemove) {
        m_errorHook = nullptr;
        // Waits out an error hook that is still running. A call from inside a frame hook goes on
        // without waiting.
        m_changed.wait(lock, [this] { return m_errorHookRunning == 0 || m_hookThread == std::this_thread::get_id(); });
    } else {
        m_errorHook = std::move(fn);
    }
}

QString CMilSimulator::ErrorInfoText(long code)
{
    std::lock_guard lock(m_mutex);
    Record("app", "errorinfo", code);
    switch (code) {
    case ErrMessage:
        return m_currentError.message;
    case ErrFunction:
        return m_currentError.function;
    case ErrSub1:
    case ErrSub2:
    case ErrSub3: {
        const std::size_t i = code == ErrSub1 ? 0 : code == ErrSub2 ? 1 : 2;
        return i < m_currentError.subErrors.size() ? m_currentError.subErrors[i] : QString();
    }
    default:
        return {};
    }
}

long CMilSimulator::ErrorInfoCount(long code)
{
    std::lock_guard lock(m_mutex);
    Record("app", "errorinfo", code);
    return code == ErrSubCount ? long(m_currentError.subErrors.size()) : 0;
}

// ---- system -------------------------------------------------------------------

MilId CMilSimulator::SysAlloc(const QString& descriptor, long number, long init)
{
    std::lock_guard lock(m_mutex);
    Record("sys", "alloc", init, double(number), descriptor);
    if (TakeAllocationFailure(Role::System))
        return 0;
    // With defaultSystemAllocates off, M_DEFAULT is refused while a system asked for by another
    // name still opens.
    if (descriptor == QLatin1String("M_DEFAULT") && !m_config.defaultSystemAllocates)
        return 0;
    return NewObject(Role::System);
}

void CMilSimulator::SysFree(MilId sys)
{
    std::lock_guard lock(m_mutex);
    Record("sys", "free", sys);
    m_live.erase(sys);
}

long CMilSimulator::SysInquire(MilId, long code)
{
    std::lock_guard lock(m_mutex);
    Record("sys", "inquire", code);
    switch (code) {
    case SysBoardType:
        return m_config.boardType;
    case SysDigitizerNum:
        return m_config.digitizers;
    case SysFamily:
        return m_config.family;
    default:
        return 0;
    }
}

void CMilSimulator::SysControl(MilId, long code, long value)
{
    std::lock_guard lock(m_mutex);
    Record("sys", "control", code, double(value));
}

// ---- digitizer ----------------------------------------------------------------

MilId CMilSimulator::DigAlloc(MilId, long device, const QString& format, long init)
{
    std::unique_lock lock(m_mutex);
    Record("dig", "alloc", init, double(device), format);
    if (TakeAllocationFailure(Role::Digitizer) || m_config.digitizers < 1)
        return 0;
    MilFormat geometry;
    // A configured name goes before a file. For a path it is enough that the file exists: it is
    // not read, and the geometry comes from cameraFileFormat.
    if (auto it = m_config.formats.find(format); it != m_config.formats.end())
        geometry = it->second;
    else if (!format.isEmpty() && QFileInfo(format).isFile())
        geometry = m_config.cameraFileFormat;
    else
        return 0;
    auto dig = std::make_shared<Digitizer>();
    dig->format = geometry;
    dig->formatName = format;
    dig->grabMode = m_config.grabMode;
    const MilId id = NewObject(Role::Digitizer);
    m_digitizers[id] = dig;
    // The first digitizer starts the frame thread, which waits for the mutex until this method
    // returns. Deterministic mode has no thread; the caller drives the frames.
    if (!m_deterministic && !m_thread.joinable())
        m_thread = std::thread([this] { RunThread(); });
    return id;
}

void CMilSimulator::DigFree(MilId id)
{
    {
        std::unique_lock lock(m_mutex);
        Record("dig", "free", id);
        auto it = m_digitizers.find(id);
        if (it != m_digitizers.end()) {
            auto dig = it->second;
            // Cleared first so that no further call can start from this map; the wait then lets
            // one in progress on the frame thread end before the digitizer goes.
            dig->hooks.clear();
            m_changed.wait(lock, [&] {
                for (auto& [type, count] : dig->running) {
                    if (count > 0 && m_hookThread != std::this_thread::get_id())
                        return false;
                }
                return true;
            });
            m_digitizers.erase(it);
        }
        m_live.erase(id);
        if (!m_digitizers.empty())
            return;
    }
    // Outside the locked block, since StopThread joins a thread that needs the lock to finish.
    StopThread();
}

// An unknown id or code gives 0. Scan mode and grab end mode come from the configuration and the
// frame count is shared by the whole library; the other values belong to this digitizer.
double CMilSimulator::DigInquire(MilId id, long code)
{
    std::lock_guard lock(m_mutex);
    Record("dig", "inquire", code);
    auto it = m_digitizers.find(id);
    if (it == m_digitizers.end())
        return 0.0;
    const Digitizer& dig = *it->second;
    switch (code) {
    case DigSizeX:
        return dig.format.width;
    case DigSizeY:
        return dig.format.height;
    case DigBands:
        return dig.format.bands;
    case DigBits:
        return dig.format.bits;
    case DigGrabMode:
        return double(dig.grabMode);
    case DigScanMode:
        return double(m_config.scanMode);
    case DigGrabEndMode:
        return double(m_config.grabEndMode);
    case DigExposureTime:
        return dig.exposure;
    case DigFrameCount:
        return double(m_frames);
    case DigFrameRate:
        return dig.format.rate;
    default:
        return 0.0;
    }
}

QString CMilSimulator::DigInquireText(MilId id, long code)
{
    std::lock_guard lock(m_mutex);
    Record("dig", "inquire", code);
    auto it = m_digitizers.find(id);
    return it != m_digitizers.end() && code == DigFormatName ? it->second->formatName : QString();
}

void CMilSimulator::DigControl(MilId id, long code, double value)
{
    std::unique_lock lock(m_mutex);
    Record("dig", "control", code, value);
    if (auto it = m_digitizers.find(id); it != m_digitizers.end()) {
        if (code == DigGrabMode)
            it->second->grabMode = long(value);
        else if (code == DigExposureTime)
            it->second->exposure = value;
    }
    RaiseIfFailing(QStringLiteral("dig.control"), lock);
}

void CMilSimulator::DigReference(MilId, long code, double value)
{
    std::unique_lock lock(m_mutex);
    Record("dig", "reference", code, value);
    RaiseIfFailing(QStringLiteral("dig.reference"), lock);
}

void CMilSimulator::DigChannel(MilId id, long value)
{
    std::unique_lock lock(m_mutex);
    Record("dig", "channel", value);
    if (auto it = m_digitizers.find(id); it != m_digitizers.end()) {
        static const std::pair<long, int> kChannels[] = {
            {0x40000000, 0}, {0x20000000, 1}, {0x08000000, 2}, {0x01000000, 3}};
        // The last match wins when several bits are set: 0x60000000 matches the first two entries
        // and ends at channel 1. Default has none of these bits and leaves the channel as it was.
        for (const auto& [bits, channel] : kChannels) {
            if (value & bits)
                it->second->channel = channel;
        }
        if (value == 0x8 || value == 0x01002000)
            it->second->channel = 3;
    }
    RaiseIfFailing(QStringLiteral("dig.channel"), lock);
}

void CMilSimulator::DigHook(MilId id, long type, HookFn fn)
{
    std::unique_lock lock(m_mutex);
    Record("dig", "hook", type);
    auto it = m_digitizers.find(id);
    if (it == m_digitizers.end())
        return;
    auto dig = it->second;
    // Codes from HookRemove upwards mean removal: HookRemove + HookGrabEnd is 0x4000003 and
    // removes the hook of type 3.
    if (type >= HookRemove) {
        const long hookType = type - HookRemove;
        dig->hooks.erase(hookType);
        // Waits for a call in progress, so that the caller can then release what the hook uses. A
        // hook removing itself runs on m_hookThread and passes, as it would otherwise wait for its
        // own return.
        m_changed.wait(lock, [&] {
            return dig->running[hookType] == 0 || m_hookThread == std::this_thread::get_id();
        });
    } else {
        dig->hooks[type] = std::move(fn);
    }
}

// Queues one frame for the buffer and returns without waiting for it; calls can be stacked, and
// DigGrabWait waits for all of them.
void CMilSimulator::DigGrab(MilId id, MilId buffer)
{
    std::unique_lock lock(m_mutex);
    Record("dig", "grab", buffer);
    if (auto it = m_digitizers.find(id); it != m_digitizers.end())
        it->second->pending.push_back(buffer);
    m_changed.notify_all();
    RaiseIfFailing(QStringLiteral("dig.grab"), lock);
}

void CMilSimulator::DigGrabContinuous(MilId id, MilId buffer)
{
    std::unique_lock lock(m_mutex);
    Record("dig", "grabcontinuous", buffer);
    if (auto it = m_digitizers.find(id); it != m_digitizers.end())
        it->second->continuous = buffer;
    RaiseIfFailing(QStringLiteral("dig.grabcontinuous"), lock);
}

void CMilSimulator::DigHalt(MilId id)
{
    std::lock_guard lock(m_mutex);
    Record("dig", "halt");
    // Queued single grabs and a running sequence are left alone.
    if (auto it = m_digitizers.find(id); it != m_digitizers.end())
        it->second->continuous = 0;
}

void CMilSimulator::DigGrabWait(MilId id, long flag)
{
    std::unique_lock lock(m_mutex);
    Record("dig", "wait", flag);
    auto it = m_digitizers.find(id);
    if (it == m_digitizers.end())
        return;
    auto dig = it->second;
    // No thread delivers frames in this mode, so the queue is worked off here, hooks included.
    if (m_deterministic) {
        while (!dig->pending.empty())
            DeliverFrame(lock);
        return;
    }
    // Gives up silently after 2 seconds. The list is already empty when the buffer is filled, so
    // the grab end hook may still be running on return.
    m_changed.wait_for(lock, std::chrono::seconds(2), [&] { return dig->pending.empty(); });
}

void CMilSimulator::DigProcess(MilId id, const std::vector<MilId>& buffers, long operation, HookFn fn)
{
    std::unique_lock lock(m_mutex);
    Record("dig", "process", operation, double(buffers.size()));
    auto it = m_digitizers.find(id);
    if (it == m_digitizers.end())
        return;
    auto dig = it->second;
    // A start replaces a running sequence and begins at its first buffer; any other operation
    // stops it.
    if (operation == ProcessStart) {
        dig->sequence = buffers;
        dig->nextSequence = 0;
        dig->sequenceHook = std::move(fn);
        m_changed.notify_all();
        return;
    }
    dig->sequence.clear();
    dig->sequenceHook = nullptr;
    // Lets a sequence hook on the frame thread end, so the caller can free the buffers afterwards.
    // A stop from within the hook does not wait for itself.
    m_changed.wait(lock, [&] { return dig->sequenceRunning == 0 || m_hookThread == std::this_thread::get_id(); });
}

// A sequence hook receives the buffer id as its event, so the lookup just confirms that the buffer
// still exists.
MilId CMilSimulator::HookGetInfo(MilId event, long code)
{
    std::lock_guard lock(m_mutex);
    return code == HookModifiedBuffer && m_buffers.count(event) ? event : 0;
}

// ---- buffers ------------------------------------------------------------------

MilId CMilSimulator::BufAllocColor(MilId, int bands, int width, int height, int bits, long attribute)
{
    std::lock_guard lock(m_mutex);
    Record("buf", "alloc", attribute, double(width) * double(height),
           QStringLiteral("%1x%2x%3x%4").arg(bands).arg(width).arg(height).arg(bits));
    if (TakeAllocationFailure(Role::Buffer) || bands < 1 || width < 1 || height < 1)
        return 0;
    auto buffer = std::make_shared<Buffer>();
    buffer->bands = bands;
    buffer->width = width;
    buffer->height = height;
    buffer->bits = bits;
    buffer->attribute = attribute;
    // Display and demo buffers stay out of the count, so FailHostAddress(2) means the second of
    // the others, however many of these come between.
    if (attribute != AttrDisplay && attribute != AttrDemo) {
        ++m_grabBuffersAllocated;
        buffer->hostAvailable = !m_noHost.count(m_grabBuffersAllocated);
    }
    // The vector is not resized later, so a pointer into it holds for the buffer's lifetime.
    buffer->pixels.assign(std::size_t(width) * std::size_t(height) * std::size_t(buffer->BytesPerPixel()), 0);
    const MilId id = NewObject(Role::Buffer);
    m_buffers[id] = buffer;
    return id;
}

void CMilSimulator::BufFree(MilId id)
{
    std::lock_guard lock(m_mutex);
    Record("buf", "free", id);
    m_buffers.erase(id);
    m_live.erase(id);
}

void CMilSimulator::BufClear(MilId id, double value)
{
    std::lock_guard lock(m_mutex);
    Record("buf", "clear", id, value);
    if (auto it = m_buffers.find(id); it != m_buffers.end()) {
        std::fill(it->second->pixels.begin(), it->second->pixels.end(), static_cast<unsigned char>(value));
        ++it->second->generation;
    }
}

long CMilSimulator::BufInquire(MilId id, long code)
{
    std::lock_guard lock(m_mutex);
    Record("buf", "inquire", code);
    auto it = m_buffers.find(id);
    if (it == m_buffers.end())
        return 0;
    switch (code) {
    case BufSizeX:
        return it->second->width;
    case BufSizeY:
        return it->second->height;
    case BufBands:
        return it->second->bands;
    case BufBits:
        return it->second->bits;
    // In pixels, not bytes; rows have no padding, so it equals the width.
    case BufPitch:
        return it->second->width;
    default:
        return 0;
    }
}

// Callers write through the pointer without the lock; BufControl with BufModified then tells a
// view that the content has changed.
void* CMilSimulator::BufHostAddress(MilId id)
{
    std::lock_guard lock(m_mutex);
    Record("buf", "inquire", mil::BufHostAddress);
    auto it = m_buffers.find(id);
    if (it == m_buffers.end() || !it->second->hostAvailable)
        return nullptr;
    return it->second->pixels.data();
}

// Copies the top left area that both buffers have. If the bytes per pixel differ, the destination
// and its generation stay untouched.
void CMilSimulator::BufCopy(MilId source, MilId dest)
{
    std::lock_guard lock(m_mutex);
    Record("buf", "copy", source, double(dest));
    auto s = m_buffers.find(source);
    auto d = m_buffers.find(dest);
    if (s == m_buffers.end() || d == m_buffers.end())
        return;
    const Buffer& from = *s->second;
    Buffer& to = *d->second;
    const int bpp = from.BytesPerPixel();
    if (bpp != to.BytesPerPixel())
        return;
    ++to.generation;
    const int w = std::min(from.width, to.width);
    const int h = std::min(from.height, to.height);
    // Row by row, as the widths may differ: from 640 to 320 each row copies 320 pixels while the
    // source advances by 640.
    for (int y = 0; y < h; ++y)
        std::memcpy(to.pixels.data() + std::size_t(y) * std::size_t(to.width) * std::size_t(bpp),
                    from.pixels.data() + std::size_t(y) * std::size_t(from.width) * std::size_t(bpp),
                    std::size_t(w) * std::size_t(bpp));
}

MilId CMilSimulator::BufRestoreDemo(MilId sys)
{
    constexpr int kWidth = 640;
    constexpr int kHeight = 480;
    // A queued buffer failure applies here too; the lookup below then finds nothing and the result
    // is 0.
    const MilId id = BufAllocColor(sys, 3, kWidth, kHeight, 8, AttrDemo);
    std::lock_guard lock(m_mutex);
    Record("buf", "restore", id, 0.0, QStringLiteral("demo"));
    auto it = m_buffers.find(id);
    if (it == m_buffers.end())
        return 0;
    // A sky over a meadow with the sun and a bird: drawn pixel by pixel,
    // the library's own picture (no painter: no toolkit threads).
    for (int y = 0; y < kHeight; ++y) {
        unsigned char* row = it->second->pixels.data() + std::size_t(y) * kWidth * 3;
        for (int x = 0; x < kWidth; ++x) {
            // An integer blend from top to bottom: row 0 is 70, 130, 200 and row 240 is 135, 177,
            // 222.
            int r = 70 + 130 * y / kHeight, g = 130 + 95 * y / kHeight, b = 200 + 45 * y / kHeight;
            const int sx = x - 520, sy = y - 110;
            if (sx * sx + sy * sy < 60 * 60)
                r = 255, g = 210, b = 60;
            if (y >= 380)
                r = 60, g = 120, b = 60;
            // The bird: two arcs (upper halves of rings) side by side.
            for (int cx : {240, 320}) {
                const int dx = x - cx, dy = y - 200;
                // The factor 9/16 widens the rings by 4/3: the outer radius of 30 reaches 40
                // pixels sideways, so the arcs around 240 and 320 meet at x = 280.
                const int d2 = dx * dx * 9 / 16 + dy * dy * 1;
                if (dy <= 0 && d2 >= 26 * 26 && d2 <= 30 * 30)
                    r = g = b = 30;
            }
            row[x * 3] = static_cast<unsigned char>(b);
            row[x * 3 + 1] = static_cast<unsigned char>(g);
            row[x * 3 + 2] = static_cast<unsigned char>(r);
        }
    }
    return id;
}

void CMilSimulator::BufControl(MilId id, long code, double value)
{
    std::lock_guard lock(m_mutex);
    Record("buf", "control", code, value);
    auto it = m_buffers.find(id);
    if (it == m_buffers.end())
        return;
    Buffer& buffer = *it->second;
    // The image works directly on the pixel memory, so painting on it changes the buffer. The row
    // length is passed because QImage would otherwise expect rows padded to 4 bytes: 32 instead of
    // 30 at width 10.
    if (code == BufDcCreate && buffer.bands == 3)
        buffer.dc = std::make_unique<QImage>(buffer.pixels.data(), buffer.width, buffer.height, buffer.width * 3,
                                             QImage::Format_BGR888);
    else if (code == BufDcDelete)
        buffer.dc.reset();
    else if (code == BufModified)
        ++buffer.generation;
}

QImage* CMilSimulator::BufDeviceContext(MilId id)
{
    std::lock_guard lock(m_mutex);
    Record("buf", "inquire", BufDc);
    auto it = m_buffers.find(id);
    return it == m_buffers.end() ? nullptr : it->second->dc.get();
}

// Not logged: a view polls this every 10 ms and would flood the call list.
long CMilSimulator::BufGeneration(MilId id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_buffers.find(id);
    return it == m_buffers.end() ? 0 : it->second->generation;
}

// The reader runs under the lock, so it should be quick; for an unknown id it is not called.
void CMilSimulator::BufRead(MilId id, const std::function<void(const unsigned char*, int)>& reader)
{
    std::lock_guard lock(m_mutex);
    auto it = m_buffers.find(id);
    if (it != m_buffers.end())
        reader(it->second->pixels.data(), it->second->width);
}

void CMilSimulator::GenText(MilId id, int x, int y, const QString& text)
{
    std::shared_ptr<Buffer> buffer;
    {
        std::lock_guard lock(m_mutex);
        Record("buf", "text", x, double(y), text);
        auto it = m_buffers.find(id);
        if (it == m_buffers.end() || it->second->bits != 8 || (it->second->bands != 1 && it->second->bands != 3))
            return;
        // The shared pointer keeps the pixels alive even if BufFree comes during the drawing.
        buffer = it->second;
    }
    // Drawn outside the lock (text layout is slow); the caller owns the buffer
    // meanwhile, as with a host address.
    QImage image(buffer->pixels.data(), buffer->width, buffer->height, buffer->width * buffer->BytesPerPixel(),
                 buffer->bands == 1 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
    QPainter painter(&image);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(16);
    painter.setFont(font);
    painter.drawText(QRect(x, y, buffer->width, 24), Qt::AlignLeft | Qt::AlignTop, text);
    painter.end();
    std::lock_guard lock(m_mutex);
    ++buffer->generation;
}

void CMilSimulator::BufExportSequence(const QString& file, long format, MilId buffer, double rate, long control)
{
    std::unique_lock lock(m_mutex);
    Record("buf", "exportsequence", control, rate, file);
    (void)format;
    (void)buffer;
    // Cleared so that AppGetError after this call tells about the export and not about an earlier
    // operation. No file is written.
    m_lastError = 0;
    RaiseIfFailing(QStringLiteral("buf.exportsequence"), lock);
}

// ---- display ------------------------------------------------------------------

MilId CMilSimulator::DispAlloc(MilId, const QString& descriptor, long mode)
{
    std::lock_guard lock(m_mutex);
    Record("disp", "alloc", mode, 0.0, descriptor);
    if (TakeAllocationFailure(Role::Display))
        return 0;
    const MilId id = NewObject(Role::Display);
    m_displays[id] = std::make_shared<Display>();
    return id;
}

void CMilSimulator::DispFree(MilId id)
{
    QPointer<CMilDisplayView> view;
    {
        std::lock_guard lock(m_mutex);
        Record("disp", "free", id);
        if (auto it = m_displays.find(id); it != m_displays.end()) {
            view = it->second->view;
            // The overlay goes with its display; the selected buffer stays, as the caller
            // allocated it.
            m_buffers.erase(it->second->overlay);
            m_live.erase(it->second->overlay);
            m_displays.erase(it);
        }
        m_live.erase(id);
    }
    delete view.data();
}

long CMilSimulator::DispInquire(MilId disp, long code)
{
    std::lock_guard lock(m_mutex);
    Record("disp", "inquire", code);
    if (code == DispMode)
        return m_config.windowed ? WindowedDisplay : 0;
    if (code == DispOverlayBuffer) {
        auto it = m_displays.find(disp);
        return it == m_displays.end() ? 0 : it->second->overlay;
    }
    return 0; // DispKeyColor: black
}

void CMilSimulator::DispControl(MilId id, long code, double value)
{
    QPointer<CMilDisplayView> view;
    {
        std::lock_guard lock(m_mutex);
        Record("disp", "control", code, value);
        auto it = m_displays.find(id);
        if (it == m_displays.end())
            return;
        Display& disp = *it->second;
        view = disp.view;
        if (code == DispFit)
            disp.fit = long(value) == Enable;
        else if (code == DispOverlayShow)
            disp.overlayShown = long(value) == Enable;
        // Created once, in the size of the selected buffer or 1 by 1 without one, so the buffer
        // has to be selected first. Its zero bytes are black, which the view treats as
        // transparent.
        if (code == DispOverlay && long(value) == Enable && !disp.overlay) {
            auto buffer = m_buffers.find(disp.buffer);
            auto overlay = std::make_shared<Buffer>();
            overlay->bands = 3;
            overlay->width = buffer != m_buffers.end() ? buffer->second->width : 1;
            overlay->height = buffer != m_buffers.end() ? buffer->second->height : 1;
            overlay->pixels.assign(std::size_t(overlay->width) * std::size_t(overlay->height) * 3, 0);
            disp.overlay = NewObject(Role::Buffer);
            m_buffers[disp.overlay] = overlay;
        }
        // Passed on after every code, so creating the overlay and showing it work in either order.
        if (view)
            view->SetOverlay(disp.overlayShown ? disp.overlay : 0);
    }
    if (view && code == DispFit)
        view->SetFit(long(value) == Enable);
}

// Replaces the display's previous view, if any. It creates and deletes widgets, so it belongs on
// the user-interface thread.
void CMilSimulator::DispSelectWindow(MilId id, MilId buffer, QWidget* window)
{
    QPointer<CMilDisplayView> old;
    int zoom = 1;
    MilId overlay = 0;
    {
        std::lock_guard lock(m_mutex);
        Record("disp", "select", buffer);
        auto it = m_displays.find(id);
        if (it == m_displays.end() || !window)
            return;
        old = it->second->view;
        it->second->buffer = buffer;
        zoom = it->second->zoom;
        overlay = it->second->overlayShown ? it->second->overlay : 0;
    }
    delete old.data();
    auto* view = new CMilDisplayView(window, buffer);
    view->SetZoom(zoom);
    view->SetOverlay(overlay);
    view->show();
    std::lock_guard lock(m_mutex);
    // Looked up again, because the lock was released in between and the display may be gone.
    if (auto it = m_displays.find(id); it != m_displays.end())
        it->second->view = view;
}

void CMilSimulator::DispDeselect(MilId id)
{
    QPointer<CMilDisplayView> view;
    {
        std::lock_guard lock(m_mutex);
        Record("disp", "deselect");
        if (auto it = m_displays.find(id); it != m_displays.end()) {
            view = it->second->view;
            it->second->view = nullptr;
            it->second->buffer = 0;
        }
    }
    delete view.data();
}

// x sets the zoom in both directions, y is just logged. The value is kept for a view created
// later.
void CMilSimulator::DispZoom(MilId id, int x, int y)
{
    QPointer<CMilDisplayView> view;
    {
        std::lock_guard lock(m_mutex);
        Record("disp", "zoom", x, double(y));
        if (auto it = m_displays.find(id); it != m_displays.end()) {
            it->second->zoom = x;
            view = it->second->view;
        }
    }
    if (view)
        view->SetZoom(x);
}

MilId CMilSimulator::DispOverlayBufferOf(MilId id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_displays.find(id);
    return it == m_displays.end() ? 0 : it->second->overlay;
}

QWidget* CMilSimulator::DisplayView(MilId id) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_displays.find(id);
    return it == m_displays.end() ? nullptr : it->second->view.data();
}

// ---- timer --------------------------------------------------------------------

double CMilSimulator::TimerRead()
{
    std::lock_guard lock(m_mutex);
    Record("timer", "read", mil::TimerRead);
    return Now() - m_timerBase;
}

void CMilSimulator::TimerReset()
{
    std::lock_guard lock(m_mutex);
    Record("timer", "reset", mil::TimerReset);
    m_timerBase = Now();
}

void CMilSimulator::Delay(int milliseconds)
{
    {
        std::lock_guard lock(m_mutex);
        Record("timer", "delay", milliseconds);
        m_delays.push_back(milliseconds);
        // Moves the clock and returns at once, so a deterministic run spends no real time here.
        if (m_deterministic) {
            m_clock += milliseconds / 1000.0;
            return;
        }
    }
    // Sleeps without the lock, so frames and hooks go on meanwhile.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace mil
