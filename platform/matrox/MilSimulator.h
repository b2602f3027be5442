#pragma once
// The board library as the frame-grabber plug-in sees it: application,
// system, digitizer, buffers, display, hooks and timer, carried by a
// simulated board that delivers generated frames. One library per process
// (the program, its plug-ins and the tests see the same board).
//
// Frames: frame n of a channel is a grey picture with a bright square that
// moves with n; the first four bytes of the top row hold n (low byte first,
// one byte per pixel byte 0..3 of an 8-bit image, first band of colour
// pixels), byte 4 of the top row holds the channel. Buffers are top-down,
// bands interleaved, pitch in pixels = width.
//
// Two modes:
// - deterministic (tests): no threads. Step(n) delivers n frames on the
//   caller's thread, running the hooks inline; the timer reads a simulated
//   clock that advances one frame period per frame; waiting for a grab
//   delivers its frame inline; Delay advances the clock and is recorded.
// - real time (the program): one library thread delivers frames at the
//   format's rate and runs the hooks there; waits block (at most 2 s).
//
// Removing a hook waits for a running call of it (not when called from the
// hook itself). The error handler runs on the thread where the error arose.
// Every call is recorded (role, operation, code, value, text).

#include "platform/matrox/MilCodes.h"

#include <QString>

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

class QImage;
class QWidget;

namespace mil {

struct MilFormat {
    int width = 768;
    int height = 576;
    int bands = 1;
    int bits = 8;
    double rate = 25.0;
};

// What the simulated board is. Tests set it; the program uses Default().
struct MilConfig {
    long version = 9;
    bool defaultSystemAllocates = true; // "M_DEFAULT" gives a board
    int boardType = BoardMeteorII;
    long family = Family27;             // full family code (the plug-in keeps the low byte)
    int digitizers = 1;
    std::map<QString, MilFormat> formats; // accepted format names
    MilFormat cameraFileFormat;           // geometry of any existing camera file
    long grabEndMode = Disable;
    long scanMode = 0;
    long grabMode = 1;
    bool windowed = true;

    // Meteor II, family 27, one digitizer, version 9, all eleven formats at
    // 768 x 576, 8 bits, 25 fps.
    static MilConfig Default();
};

// A library call as recorded.
struct MilCall {
    QString role;  // "app", "sys", "dig", "buf", "disp", "timer"
    QString op;    // "alloc", "inquire", "control", "reference", "channel", "hook", ...
    long code = 0;
    double value = 0.0;
    QString text;
};

// The texts of a library error.
struct MilError {
    QString message;
    QString function;
    std::vector<QString> subErrors;
};

using HookFn = std::function<void(long hookType, MilId event)>;
using ErrorHookFn = std::function<void()>;

enum class Role { Application, System, Digitizer, Display, Buffer };

class CMilSimulator {
public:
    static CMilSimulator& Instance();

    // ---- set by tests -------------------------------------------------
    // Frees everything, stops the library thread, takes the configuration
    // and clears the record, the failures and the clock.
    void Reset(const MilConfig& config, bool deterministic = true);
    const MilConfig& Config() const { return m_config; }
    bool IsDeterministic() const { return m_deterministic; }
    // The nth (0 = next) allocation of the role fails.
    void FailAllocation(Role role, int nth = 0);
    // The nth grab buffer allocated (1 = first, 2 = second; display and
    // demo buffers do not count) has no host address.
    void FailHostAddress(int nth);
    // The next call of the named operation ("dig.grab", "dig.channel", ...)
    // raises this error through the error handler.
    void FailOperation(const QString& op, const MilError& error);
    // Deterministic mode: n frames on this thread.
    void Step(int n);
    // Calls and live objects.
    std::vector<MilCall> Calls() const;
    std::vector<MilCall> CallsOf(const QString& role, const QString& op) const;
    void ClearCalls();
    int LiveObjects() const;
    double ClockSeconds() const;
    std::vector<int> Delays() const;
    long FramesDelivered() const;
    // The generated frame (for checks): width x height x bands bytes.
    static void RenderFrame(long frame, int channel, const MilFormat& format, unsigned char* pixels);
    static long FrameNumberOf(const unsigned char* topRow, int bands);
    static int ChannelOf(const unsigned char* topRow, int bands);

    // ---- the library ---------------------------------------------------
    MilId AppAlloc();
    void AppFree(MilId app);
    long AppInquire(MilId app, long code);
    void AppControl(MilId app, long code, long value);
    long AppGetError(long code);
    void AppHookError(long type, ErrorHookFn fn);
    // Inside the error handler: the texts of the current error.
    QString ErrorInfoText(long code);
    long ErrorInfoCount(long code);

    MilId SysAlloc(const QString& descriptor, long number, long init);
    void SysFree(MilId sys);
    long SysInquire(MilId sys, long code);
    void SysControl(MilId sys, long code, long value);

    MilId DigAlloc(MilId sys, long device, const QString& format, long init);
    void DigFree(MilId dig);
    double DigInquire(MilId dig, long code);
    QString DigInquireText(MilId dig, long code);
    void DigControl(MilId dig, long code, double value);
    void DigReference(MilId dig, long code, double value);
    void DigChannel(MilId dig, long value);
    void DigHook(MilId dig, long type, HookFn fn);
    void DigGrab(MilId dig, MilId buffer);
    void DigGrabContinuous(MilId dig, MilId buffer);
    void DigHalt(MilId dig);
    void DigGrabWait(MilId dig, long flag);
    // Sequence processing: ProcessStart fills the buffers in turn, one frame
    // each, and calls fn after each (on the library's thread; the event names
    // the modified buffer, HookGetInfo(event, HookModifiedBuffer)). Continuous
    // grabbing is not running meanwhile. ProcessStop / ProcessStopWait end it
    // and wait for a running call of fn (not when called from fn itself).
    void DigProcess(MilId dig, const std::vector<MilId>& buffers, long operation, HookFn fn);
    MilId HookGetInfo(MilId event, long code);

    MilId BufAllocColor(MilId sys, int bands, int width, int height, int bits, long attribute);
    void BufFree(MilId buf);
    void BufClear(MilId buf, double value);
    long BufInquire(MilId buf, long code);
    void* BufHostAddress(MilId buf);
    void BufCopy(MilId source, MilId dest);
    // Loads the library's own demo picture into a new buffer.
    MilId BufRestoreDemo(MilId sys);
    void BufControl(MilId buf, long code, double value);
    // The device context made by BufControl(BufDcCreate): an image over the
    // buffer's pixels (3-band buffers), null before or after.
    QImage* BufDeviceContext(MilId buf);
    // Counts the writes into a buffer (frames, clears, copies, modified marks).
    long BufGeneration(MilId buf) const;
    // Runs reader with the buffer's pixels while no frame is written into it.
    void BufRead(MilId buf, const std::function<void(const unsigned char* pixels, int pitch)>& reader);
    // Draws text in white into an 8-bit buffer of 1 or 3 bands, its top
    // left corner at (x, y).
    void GenText(MilId buf, int x, int y, const QString& text);
    // The sequence export as recorded (ExportOpen / ExportWrite / ExportClose
    // with the file format and rate); the file itself is written by the
    // caller. An operation named "buf.exportsequence" can fail on demand; the
    // caller reads AppGetError afterwards.
    void BufExportSequence(const QString& file, long format, MilId buffer, double rate, long control);

    MilId DispAlloc(MilId sys, const QString& descriptor, long mode);
    void DispFree(MilId disp);
    long DispInquire(MilId disp, long code);
    void DispControl(MilId disp, long code, double value);
    void DispSelectWindow(MilId disp, MilId buffer, QWidget* window);
    void DispDeselect(MilId disp);
    void DispZoom(MilId disp, int x, int y);
    // The overlay buffer of a display (allocated by enabling the overlay,
    // DispOverlay = Enable; 3 bands, the display buffer's size).
    MilId DispOverlayBufferOf(MilId disp) const;
    // The widget that shows a display in its window (null when deselected).
    QWidget* DisplayView(MilId disp) const;

    double TimerRead();
    void TimerReset();
    // Waits milliseconds: deterministic mode advances the clock.
    void Delay(int milliseconds);

private:
    struct Object;
    struct Buffer;
    struct Digitizer;
    struct Display;

    CMilSimulator();
    ~CMilSimulator();

    MilId NewObject(Role role);
    bool TakeAllocationFailure(Role role);
    void Record(const QString& role, const QString& op, long code = 0, double value = 0.0, const QString& text = {});
    void RaiseIfFailing(const QString& op, std::unique_lock<std::recursive_mutex>& lock);
    // One frame: written under the lock, hooks called without it.
    void DeliverFrame(std::unique_lock<std::recursive_mutex>& lock);
    void CallHook(Digitizer& dig, long type, std::unique_lock<std::recursive_mutex>& lock);
    void RunThread();
    void StopThread();
    void WriteFrame(Buffer& buffer, long frame);
    double Now() const;

    mutable std::recursive_mutex m_mutex;
    std::condition_variable_any m_changed;
    MilConfig m_config;
    bool m_deterministic = true;
    std::vector<MilCall> m_calls;
    std::map<MilId, Role> m_live;
    std::map<MilId, std::shared_ptr<Buffer>> m_buffers;
    std::map<MilId, std::shared_ptr<Digitizer>> m_digitizers;
    std::map<MilId, std::shared_ptr<Display>> m_displays;
    MilId m_nextId = 1;
    std::map<Role, std::vector<int>> m_allocFailures; // countdowns
    std::set<int> m_noHost;
    int m_grabBuffersAllocated = 0;
    std::map<QString, MilError> m_opFailures;
    ErrorHookFn m_errorHook;
    int m_errorHookRunning = 0;
    long m_lastError = 0;
    MilError m_currentError;
    double m_clock = 0.0; // deterministic seconds
    double m_timerBase = 0.0;
    std::vector<int> m_delays;
    long m_frames = 0;
    std::thread m_thread;
    bool m_stop = false;
    std::thread::id m_hookThread;
};

} // namespace mil
