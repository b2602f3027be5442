// Opening and freeing the library and the board, grabbing, the live display,
// hooks and the error handler of the board object.
#include "plugins/mil/core/FGMIL.h"

#include "capture/GrabberPlugin.h"
#include "capture/SafeVideoWriter.h"
#include "data/engine/DC.h"
#include "plugins/mil/core/DCFDlg.h"
#include "platform/image/DIB.h"
#include "platform/matrox/MilSimulator.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QCoreApplication>
#include <QObject>
#include <QPainter>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstring>

using namespace mil;

namespace {

CMilSimulator& Lib()
{
    return CMilSimulator::Instance();
}

// Upper bound for the digitizer's width and for its height, each taken separately in OpenBoard
// before the scale is applied.
constexpr int kMaxSize = 4000000;
// How often the user-interface thread runs what the hooks queued (ms).
constexpr int kTaskInterval = 5;

bool OnUiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

CFGMIL& CFGMIL::Board()
{
    // The object is never deleted, so ~CFGMIL does not run for it at process end; Exit has to be
    // called to free the library and write the settings.
    static CFGMIL* board = new CFGMIL; // made on first use, lives with the process
    return *board;
}

CFGMIL::CFGMIL()
{
    m_nMsgGrabber = RegisterWindowMessage(QStringLiteral("MSG_GRABBER"));
    m_strIniPath = ProgramFolder() + QStringLiteral("Mil.ini");
    m_strCaptureFile = ProgramFolder() + QStringLiteral("Torvex.avi");
    m_Profiles.m_strRootName = QStringLiteral("KalvoMIL_Profiles");
    m_Profiles.m_strFilePath = ProgramFolder() + QStringLiteral("KalvoMIL.xml");
    m_StatusPoster = [](QWidget* window, const char* text) { Grabbix_PostStatusText(window, text); };
}

CFGMIL::~CFGMIL()
{
    Exit();
}

void CFGMIL::SetStatusPoster(StatusPoster poster)
{
    m_StatusPoster = std::move(poster);
}

// ---- opening and freeing ------------------------------------------------------

BOOL CFGMIL::OpenLibrary()
{
    if (m_bLibraryOpen)
        return TRUE;
    m_App = Lib().AppAlloc();
    if (!m_App) {
        AfxMessageBox(QStringLiteral("Mil Application not created"), MB_ICONSTOP);
        return FALSE;
    }
    m_nVersion = Lib().AppInquire(m_App, AppVersion);
    if (m_nVersion < 7) {
        AfxMessageBox(QStringLiteral("Install new Mil version first"), MB_ICONSTOP);
        Lib().AppFree(m_App);
        m_App = 0;
        return FALSE;
    }
    // Printing goes off and the handler on before the system is allocated, so a failure in
    // SysAlloc already arrives in OnError.
    Lib().AppControl(m_App, AppErrorPrinting, 0);
    Lib().AppHookError(HookError, [this] { OnError(); });
    // Set before the system exists: FreeLibrary returns at once without this flag and could not
    // undo the application if both SysAlloc calls fail.
    m_bLibraryOpen = true;
    m_System = Lib().SysAlloc(QStringLiteral("M_DEFAULT"), Default, Default);
    if (!m_System) {
        // The host system is the fallback when the default system does not open. It counts as
        // success, but family, digitizer count, board type and settings are not read, and
        // FreeLibrary uses that to decide whether the settings may be written.
        m_System = Lib().SysAlloc(QStringLiteral("M_SYSTEM_HOST"), 0, 0);
        if (m_System)
            return TRUE;
        FreeLibrary();
        return FALSE;
    }
    m_nFamily = int(Lib().SysInquire(m_System, SysFamily) & 0xFF);
    m_nDigitizers = int(Lib().SysInquire(m_System, SysDigitizerNum));
    m_nBoardType = int(Lib().SysInquire(m_System, SysBoardType));
    if (m_strCameraFormat.isEmpty())
        m_strCameraFormat = QStringLiteral("M_DEFAULT");
    ReadIni();
    LoadProfiles();
    if (m_nShowInfo)
        AfxMessageBox(QString::asprintf("MIL Version: %ld", m_nVersion));
    return TRUE;
}

void CFGMIL::FreeLibrary()
{
    if (!m_bLibraryOpen)
        return;
    // FreeBoard takes display and buffers along with the digitizer. The blocks below do that work
    // for a session without a digitizer, such as one with the demo image.
    if (m_Digitizer)
        FreeBoard();
    if (m_Display) {
        Lib().DispDeselect(m_Display);
        DropOverlay();
        Lib().DispFree(m_Display);
        m_Display = 0;
    }
    for (MilId* buffer : {&m_GrabBuffer, &m_GrabBuffer2, &m_DisplayBuffer}) {
        if (*buffer)
            Lib().BufFree(*buffer);
        *buffer = 0;
    }
    m_pHost[0] = m_pHost[1] = nullptr;
    m_bDisplayed = false;
    // Has to be worked out before the three values are reset at the end, since they tell whether a
    // board system was opened.
    const bool boardOpened = m_nBoardType != 0 || m_nDigitizers != 0 || m_nFamily != 0;
    if (m_System)
        Lib().SysFree(m_System);
    m_System = 0;
    Lib().AppControl(m_App, AppErrorPrinting, 1);
    Lib().AppHookError(HookErrorRemove, nullptr);
    Lib().AppFree(m_App);
    m_App = 0;
    m_bLibraryOpen = false;
    // The settings were read only when a board system opened; writing them
    // after a host-only session would replace the user's values by defaults.
    if (boardOpened) {
        WriteIni();
        SaveProfiles();
    }
    m_nBoardType = m_nDigitizers = m_nFamily = 0;
}

// Allocates from the digitizer down to the hooks and stops at the first failure without undoing
// anything; Init and ReopenBoard clean up with FreeBoard or Exit. Both already hold m_lock when
// they call this, so the lock has to be recursive.
BOOL CFGMIL::OpenBoard()
{
    std::lock_guard lock(m_lock);
    m_Digitizer = Lib().DigAlloc(m_System, 0, m_strCameraFormat, Default);
    if (!m_Digitizer) {
        CDCFDlg dialog(m_strCameraFormat, m_pGrabberWindow);
        if (dialog.DoModal() == IDOK) {
            m_strCameraFormat = dialog.GetPath();
            m_Digitizer = Lib().DigAlloc(m_System, 0, m_strCameraFormat, Default);
        }
        if (!m_Digitizer)
            return FALSE;
    }
    if (!m_Display)
        m_Display = Lib().DispAlloc(m_System, QStringLiteral("M_DEFAULT"), WindowedDisplay);
    if (!m_Display)
        return FALSE;
    Lib().DigControl(m_Digitizer, DigScale, m_dScale);
    if (m_nFamily == FamilyHelios)
        Lib().DigControl(m_Digitizer, DigControl4127, 2000);
    if (m_nBoardType == BoardMeteorII && m_nFamily != Family24)
        Lib().DigControl(m_Digitizer, DigControl4074, Default);
    if (m_nFamily == Family27) {
        m_strBoardName = QStringLiteral("Meteor2 Standard");
        m_nHueMin = 0;
        m_nHueMax = 128;
    }
    const int width = std::min(int(Lib().DigInquire(m_Digitizer, DigSizeX)), kMaxSize);
    const int height = std::min(int(Lib().DigInquire(m_Digitizer, DigSizeY)), kMaxSize);
    const int bands = int(Lib().DigInquire(m_Digitizer, DigBands));
    const int bits = int(Lib().DigInquire(m_Digitizer, DigBits));
    // The product is cut to a whole number: 625 lines at scale 0.5 give 312.
    const int grabWidth = int(width * m_dScale);
    const int grabHeight = int(height * m_dScale);

    m_nDisplayAttribute = AttrDisplay;
    m_nGrabAttributes = AttrGrab;
    if (m_nFamily == FamilyGigE) {
        m_strBoardName = QStringLiteral("GigE Vision");
        if (bands == 1)
            m_nGrabAttributes = AttrImageProc;
    } else if (m_nFamily == FamilyHelios) {
        m_strBoardName = QStringLiteral("Helios");
        m_nGrabAttributes = AttrImageProc;
    } else if (m_nFamily == FamilyCronosPlus) {
        m_strBoardName = QStringLiteral("CronosPlus");
        m_nGrabAttributes = bands == 3 ? AttrCronos : AttrImageProc;
    }

    // The display buffer holds 8 bits per band whatever the camera delivers, while the grab buffer
    // below takes the digitizer's own depth.
    m_DisplayBuffer = Lib().BufAllocColor(m_System, bands, grabWidth, grabHeight, 8, m_nDisplayAttribute);
    if (!m_DisplayBuffer)
        return FALSE;
    Lib().BufClear(m_DisplayBuffer, 0);
    m_GrabBuffer = Lib().BufAllocColor(m_System, bands, grabWidth, grabHeight, bits, m_nGrabAttributes);
    if (!m_GrabBuffer)
        return FALSE;
    Lib().BufClear(m_GrabBuffer, 0);
    m_nPitch = int(Lib().BufInquire(m_GrabBuffer, BufPitch));
    m_pHost[0] = static_cast<BYTE*>(Lib().BufHostAddress(m_GrabBuffer));
    if (!m_pHost[0]) {
        AfxMessageBox(QStringLiteral("1. Image Buffer not available"));
        return FALSE;
    }
    // The info text below calls these modes asynchronous (2) and asynchronous queued (3). The
    // chosen one is set when double buffering is on or the grab-end mode is enabled.
    const long queuedMode = m_nFamily == FamilyHelios ? 3 : 2;
    if (m_nDoubleBuffer == 1) {
        Lib().DigControl(m_Digitizer, DigGrabMode, double(queuedMode));
        m_GrabBuffer2 = Lib().BufAllocColor(m_System, bands, grabWidth, grabHeight, bits, m_nGrabAttributes);
        if (!m_GrabBuffer2)
            return FALSE;
        Lib().BufClear(m_GrabBuffer2, 0);
        m_pHost[1] = static_cast<BYTE*>(Lib().BufHostAddress(m_GrabBuffer2));
        if (!m_pHost[1]) {
            AfxMessageBox(QStringLiteral("2. Image Buffer not available; Disable double buffering!"));
            return FALSE;
        }
    }
    // This value picks how a grab for an image ends: with Disable, Grab waits for the end of the
    // frame; with Enable, the grab-end hook reports it and OnGrabEnd has the image filled.
    m_nGrabEndMode = int(Lib().DigInquire(m_Digitizer, DigGrabEndMode));
    if (m_nGrabEndMode == Enable)
        Lib().DigControl(m_Digitizer, DigGrabMode, double(queuedMode));

    m_strInfo = QStringLiteral("Board: ") + m_strBoardName + QStringLiteral("\nCamera:") + m_strCameraFormat +
                QStringLiteral("\n");
    switch (int(Lib().DigInquire(m_Digitizer, DigScanMode))) {
    case 0: m_strInfo += QStringLiteral("Interlace mode\n"); break;
    case 1: m_strInfo += QStringLiteral("Progressive mode\n"); break;
    case 2: m_strInfo += QStringLiteral("Linescan mode\n"); break;
    default: m_strInfo += QStringLiteral("Unknown scan mode\n"); break;
    }
    switch (int(Lib().DigInquire(m_Digitizer, DigGrabMode))) {
    case 1: m_strInfo += QStringLiteral("Synchronous grabmode\n"); break;
    case 2: m_strInfo += QStringLiteral("Asynchronous grabmode\n"); break;
    case 3: m_strInfo += QStringLiteral("Asynchronous queued grabmode\n"); break;
    default: m_strInfo += QStringLiteral("Unknown grabmode\n"); break;
    }
    if (m_nFamily == Family24 && m_Profiles.GrabExposureTime == 0.0)
        m_Profiles.GrabExposureTime = Lib().DigInquire(m_Digitizer, DigExposureTime);
    if (m_nShowInfo)
        AfxMessageBox(m_strInfo);

    // Taken from the allocated buffer and thus already scaled; BuildImage sizes its output by
    // these.
    m_nWidth = int(Lib().BufInquire(m_GrabBuffer, BufSizeX));
    m_nHeight = int(Lib().BufInquire(m_GrabBuffer, BufSizeY));
    m_nBits = int(Lib().BufInquire(m_GrabBuffer, BufBits));
    m_nBands = int(Lib().BufInquire(m_GrabBuffer, BufBands));
    BuildFormatList();

    // The hooks come after buffers and sizes, since their calls arrive on library threads and the
    // task of OnGrabEnd reads both.
    InstallHook(HookGrabStart);
    InstallHook(HookField);
    if (m_nFamily != Family27)
        InstallHook(HookGrabEnd);
    m_Profiles.CameraID = FormatIndex();
    m_nCurrentBuffer = 0;
    m_nPendingGrabs = 0;
    return TRUE;
}

void CFGMIL::FreeBoard()
{
    std::lock_guard lock(m_lock);
    if (m_Digitizer && m_nGrabEndMode == Enable)
        Lib().DigControl(m_Digitizer, DigGrabEndHookMode, Default);
    // This has to come before the hooks are removed: it ends in HaltContinuous, which may install
    // the grab-end hook again.
    ShowDisplay(false);
    if (m_Digitizer) {
        Lib().DigHook(m_Digitizer, HookRemove + HookGrabEndField, nullptr);
        for (long type : {HookGrabEnd, HookField, HookGrabStart})
            RemoveHook(type);
    }
    Lib().AppGetError(AppCurrentError);
    if (m_Digitizer)
        Lib().DigFree(m_Digitizer);
    if (m_Display) {
        DropOverlay();
        Lib().DispFree(m_Display);
    }
    for (MilId* buffer : {&m_DisplayBuffer, &m_GrabBuffer, &m_GrabBuffer2}) {
        if (*buffer)
            Lib().BufFree(*buffer);
        *buffer = 0;
    }
    m_Digitizer = m_Display = 0;
    m_pHost[0] = m_pHost[1] = nullptr;
    // The image belongs to the caller of Snapshot. Forgetting it here keeps an OnGrabEnd task that
    // is still queued from filling it after the board is gone.
    m_pPendingImage = nullptr;
    std::fill(std::begin(m_bHookInstalled), std::end(m_bHookInstalled), false);
    m_FormatList.clear();
}

BOOL CFGMIL::Init(QWidget* grabberWindow)
{
    std::lock_guard lock(m_lock);
    if (!OpenLibrary())
        return FALSE;
    m_pGrabberWindow = grabberWindow;
    {
        std::lock_guard receiverLock(m_receiverMutex);
        // One timer serves until DropReceiver, and it exists before the board opens because Post
        // discards tasks from library threads when there is no receiver. It belongs to the thread
        // that calls Init, so that thread runs the queued tasks.
        if (!m_pReceiver) {
            auto* timer = new QTimer;
            timer->setInterval(kTaskInterval);
            QObject::connect(timer, &QTimer::timeout, timer, [this] { RunQueuedTasks(); });
            timer->start();
            m_pReceiver = timer;
        }
    }
    const auto fail = [this] {
        FreeBoard();
        FreeLibrary();
        std::lock_guard receiverLock(m_receiverMutex);
        DropReceiver();
        m_Tasks.clear();
        return FALSE;
    };
    if (m_nDigitizers < 1) {
        AfxMessageBox(QStringLiteral("No grabber found!"));
        // With version 7 or 8 the demo image stands in for the missing grabber; a higher version
        // makes Init fail.
        if (m_nVersion > 8)
            return fail();
        if (!LoadDemoImage())
            return fail();
        m_bInitialised = true;
        return TRUE;
    }
    if (!OpenBoard()) {
        AfxMessageBox(QStringLiteral("Grabber initialisation failed!"));
        return fail();
    }
    m_bModeChanged = true;
    m_bInitialised = true;
    SetVCR(m_nVCR);
    SetInpChannel(m_nChannel);
    if (m_nChannel != 0)
        SendMessage(m_pGrabberWindow, m_nMsgGrabber, 21, m_nChannel);
    return TRUE;
}

void CFGMIL::Exit()
{
    if (!m_bInitialised) {
        CloseDialog(); // a dialog opened without the board
        return;
    }
    // A recording in progress (Exit ran from its wait) ends first: its file
    // is closed before the buffers and the board go.
    if (m_bSequenceOpen)
        FinishSequence();
    {
        std::lock_guard lock(m_lock);
        CloseDialog();
        ShowDisplay(false);
        FreeLibrary();
        m_bInitialised = false;
    }
    // The hooks are gone (removing one waits for its running call), so no
    // task is queued any more; those still queued die with the receiver.
    std::lock_guard receiverLock(m_receiverMutex);
    // The receiver mutex is taken only after the hooks are removed. A hook call still running may
    // need it in Post, and as removal waits for that call, holding the mutex earlier would block
    // both.
    DropReceiver();
    m_Tasks.clear();
}

BOOL CFGMIL::ReopenBoard()
{
    if (!m_bInitialised)
        return TRUE;
    if (m_bSequenceOpen)
        return FALSE; // buffers and file of the recording are in use
    std::lock_guard lock(m_lock);
    // Saved first because FreeBoard halts the live grab and thereby sets m_bHalted.
    const bool wasHalted = m_bHalted;
    FreeBoard();
    if (!OpenBoard()) {
        FreeBoard();
        // If the chosen format does not open, the default one is tried; if that fails too, the
        // whole library is closed.
        m_strCameraFormat = QStringLiteral("M_DEFAULT");
        if (!OpenBoard()) {
            Exit();
            return FALSE;
        }
    }
    if (!wasHalted)
        StartGrab();
    SendVideoFormatChanged(wasHalted ? 6 : 5);
    return TRUE;
}

void CFGMIL::SendVideoFormatChanged(int code)
{
    SendMessage(m_pGrabberWindow, RegisterWindowMessage(QStringLiteral("MSG_VIDEOFORMAT_CHANGED")), WPARAM(code), 0);
}

int CFGMIL::SetCameraFormat(const char* format)
{
    m_strCameraFormat = QString::fromUtf8(format ? format : "");
    return ReopenBoard();
}

BOOL CFGMIL::LoadDemoImage()
{
    // The demo image takes the place of a grabbed frame in m_GrabBuffer, so BuildImage and
    // UpdateImage work on it unchanged.
    m_GrabBuffer = Lib().BufRestoreDemo(m_System);
    if (!m_GrabBuffer)
        return FALSE;
    m_nWidth = int(Lib().BufInquire(m_GrabBuffer, BufSizeX));
    m_nHeight = int(Lib().BufInquire(m_GrabBuffer, BufSizeY));
    m_nBits = int(Lib().BufInquire(m_GrabBuffer, BufBits));
    m_nBands = int(Lib().BufInquire(m_GrabBuffer, BufBands));
    if (!m_Display)
        m_Display = Lib().DispAlloc(m_System, QStringLiteral("M_DEFAULT"), WindowedDisplay);
    m_DisplayBuffer = Lib().BufAllocColor(m_System, m_nBands, m_nWidth, m_nHeight, 8, AttrDemo);
    if (m_DisplayBuffer)
        Lib().BufClear(m_DisplayBuffer, 0);
    m_nPitch = int(Lib().BufInquire(m_GrabBuffer, BufPitch));
    m_pHost[0] = static_cast<BYTE*>(Lib().BufHostAddress(m_GrabBuffer));
    m_nCurrentBuffer = 0;
    if (!m_pHost[0]) {
        AfxMessageBox(QStringLiteral("1. Image Buffer not available"));
        return FALSE;
    }
    return TRUE;
}

// ---- grabbing -----------------------------------------------------------------

void CFGMIL::InstallHook(long type)
{
    if (!m_Digitizer || m_bHookInstalled[type])
        return;
    HookFn fn;
    if (type == HookGrabStart)
        fn = [this](long, MilId) { OnFrame(); };
    else if (type == HookGrabEnd)
        fn = [this](long, MilId) { OnGrabEnd(); };
    else
        fn = [](long, MilId) {};
    Lib().DigHook(m_Digitizer, type, std::move(fn));
    m_bHookInstalled[type] = true;
}

void CFGMIL::RemoveHook(long type)
{
    if (!m_Digitizer || !m_bHookInstalled[type])
        return;
    Lib().DigHook(m_Digitizer, HookRemove + type, nullptr);
    m_bHookInstalled[type] = false;
}

void CFGMIL::HaltContinuous()
{
    if (m_bHalted || !m_Digitizer)
        return;
    Lib().DigHalt(m_Digitizer);
    m_bHalted = true;
    // StartGrab took this hook off for the live image; single grabs need it back.
    if (m_nFamily != Family27)
        InstallHook(HookGrabEnd);
}

// forImage asks for a frame that BuildImage can read next: it uses m_GrabBuffer and, with the
// grab-end mode disabled, waits for the frame. Otherwise the grab does not wait and may alternate
// between two buffers.
void CFGMIL::Grab(bool forImage)
{
    if (!m_Digitizer || !m_GrabBuffer || (m_nDoubleBuffer == 1 && !m_GrabBuffer2))
        return;
    if (m_bHookInstalled[HookGrabEnd] && m_nGrabEndMode == Enable) {
        // One grab may be outstanding with a single buffer and two with double buffering: there a
        // count of 0 or 1 passes and 2 returns.
        const int pending = m_nPendingGrabs;
        if (m_nDoubleBuffer == 1 ? pending > 1 : pending > 0)
            return;
    }
    if (!m_bHalted) {
        HaltContinuous();
        if (m_nGrabEndMode == Disable)
            Lib().DigGrabWait(m_Digitizer, WaitGrabEnd);
        // The live grab wrote to m_DisplayBuffer, so its last frame is copied over and no new grab
        // is needed.
        if (forImage) {
            Lib().BufCopy(m_DisplayBuffer, m_GrabBuffer);
            m_nCurrentBuffer = 0;
            return;
        }
    }
    if (m_nDoubleBuffer != 1 || forImage) {
        Lib().DigGrab(m_Digitizer, m_GrabBuffer);
        m_nCurrentBuffer = 0;
    } else {
        // Grab into the older buffer; the other one holds the last complete
        // frame and stays readable meanwhile.
        const int target = m_nCurrentBuffer;
        // Starting at 0, the first grab goes to m_GrabBuffer and the index becomes 1, so readers
        // use m_GrabBuffer2; the next grab swaps the two.
        Lib().DigGrab(m_Digitizer, target == 0 ? m_GrabBuffer : m_GrabBuffer2);
        m_nCurrentBuffer = 1 - target;
    }
    if (m_nGrabEndMode == Enable && m_bHookInstalled[HookGrabEnd])
        ++m_nPendingGrabs;
    // The caller reads the buffer straight away, so the frame must be complete; with the mode
    // enabled, the task of OnGrabEnd builds the image afterwards.
    if (forImage && m_nGrabEndMode == Disable)
        Lib().DigGrabWait(m_Digitizer, m_nBoardType == BoardHelios ? WaitGrabEndHelios : WaitGrabEnd);
}

BOOL CFGMIL::BuildImage(CDIB* image)
{
    const MilId source = m_nCurrentBuffer == 1 && m_GrabBuffer2 ? m_GrabBuffer2 : m_GrabBuffer;
    if (!image || !source || m_nWidth < 1 || m_nHeight < 1)
        return FALSE;
    const int bitCount = m_nBits * m_nBands;
    const bool rotated = m_nMode == 1;
    // The rotated image holds two successive frames side by side: frames of 768 x 576 give an
    // image 1152 wide and 768 high.
    const int width = rotated ? 2 * m_nHeight : m_nWidth;
    const int height = rotated ? m_nWidth : m_nHeight;
    // An image that already fits is kept, which the rotated mode needs so that the other half from
    // the previous call survives.
    if (int(image->GetWidth()) != width || int(image->GetHeight()) != height || int(image->GetBitCount()) != bitCount) {
        if (!image->InitDIB(width, height, bitCount))
            return FALSE;
    }
    const int bpp = bitCount / 8;
    const bool invert = bitCount == 8 && (m_Profiles.Lut & 1);
    const int srcWidth = m_nWidth;
    const int srcHeight = m_nHeight;
    if (rotated && m_bModeChanged) {
        m_bLeftHalf = true;
        m_bModeChanged = false;
    }
    const int halfOffset = rotated && !m_bLeftHalf ? srcHeight : 0;
    Lib().BufRead(source, [&](const unsigned char* pixels, int pitch) {
        // The pitch counts pixels, so the row step in bytes is pitch times bytes per pixel: 768 at
        // 24 bits gives 2304.
        const std::size_t srcRow = std::size_t(pitch) * std::size_t(bpp);
        if (rotated) {
            for (int x = 0; x < srcWidth; ++x) {
                // Source column x becomes output row x, read from the bottom row up: with 576
                // rows, the pixel at x 0, y 575 lands at 0, 0 of the half and the one at y 0 lands
                // at 575, 0.
                BYTE* out = image->GetPixelAddr(halfOffset, x);
                for (int i = 0; i < srcHeight; ++i)
                    std::memcpy(out + std::size_t(i) * std::size_t(bpp),
                                pixels + std::size_t(srcHeight - 1 - i) * srcRow + std::size_t(x) * std::size_t(bpp),
                                std::size_t(bpp));
            }
            return;
        }
        for (int y = 0; y < srcHeight; ++y) {
            BYTE* out = image->GetPixelAddr(0, y);
            const unsigned char* in = pixels + std::size_t(y) * srcRow;
            if (invert) {
                for (int x = 0; x < srcWidth; ++x)
                    out[x] = BYTE(~in[x]);
            } else {
                std::memcpy(out, in, std::size_t(srcWidth) * std::size_t(bpp));
            }
        }
    });
    if (rotated)
        m_bLeftHalf = !m_bLeftHalf;
    return TRUE;
}

// The return value tells whether a snapshot was permitted, not whether it succeeded: it is 0
// without initialisation or during a capture and 1 otherwise, even when the image could not be
// built.
int CFGMIL::Snapshot(CDIB* image)
{
    if (!m_bInitialised || m_bCapturing)
        return 0;
    std::lock_guard lock(m_lock);
    if (!m_Digitizer) {
        if (!m_GrabBuffer && !LoadDemoImage())
            return 1;
        if (image && !BuildImage(image))
            AfxMessageBox(QStringLiteral("Initialization of new bitmap failed"));
        return 1;
    }
    if (image) {
        Grab(true);
        if (!BuildImage(image))
            AfxMessageBox(QStringLiteral("Initialization of new bitmap failed"));
        // The grab may still be running, so the image is filled again by the task of OnGrabEnd.
        // The caller has to keep it alive until then.
        if (m_nGrabEndMode == Enable)
            m_pPendingImage = image;
        ShowDisplay(false);
    } else {
        Grab(false);
        ShowDisplay(true);
    }
    m_bHalted = true;
    return 1;
}

void CFGMIL::StartGrab()
{
    if (!m_bInitialised || m_bCapturing)
        return;
    std::lock_guard lock(m_lock);
    ShowDisplay(true);
    if (m_Digitizer) {
        // Zero makes the next OnFrame restart the timer, so the frame rate counts from this start.
        m_nFrames = 0;
        // Taken off so that live frames do not each queue a task and a message; HaltContinuous
        // installs the hook again.
        RemoveHook(HookGrabEnd);
        Lib().DigGrabContinuous(m_Digitizer, m_DisplayBuffer);
    }
    m_bHalted = false;
}

void CFGMIL::UpdateImage()
{
    std::lock_guard lock(m_lock);
    if (!m_Display || !m_GrabBuffer || !m_pGrabberWindow)
        return;
    Lib().BufCopy(m_nCurrentBuffer == 1 && m_GrabBuffer2 ? m_GrabBuffer2 : m_GrabBuffer, m_DisplayBuffer);
}

void CFGMIL::ShowDisplay(bool show)
{
    // Hiding also halts the live grab, and a call with show set but no window takes that path as
    // well.
    if (show && m_pGrabberWindow) {
        if (m_bDisplayed)
            return;
        if (!m_Display)
            m_Display = Lib().DispAlloc(m_System, QStringLiteral("M_DEFAULT"), WindowedDisplay);
        if (!m_Display)
            return;
        if (Lib().DispInquire(m_Display, DispMode) == WindowedDisplay) {
            Lib().DispZoom(m_Display, m_nZoom, m_nZoom);
            Lib().DispSelectWindow(m_Display, m_DisplayBuffer, m_pGrabberWindow);
            m_bDisplayed = true;
        } else {
            AfxMessageBox(QStringLiteral("This example does not run in dual screen mode."));
            Lib().DispFree(m_Display);
            m_Display = 0;
        }
        return;
    }
    HaltContinuous();
    if (m_Display)
        Lib().DispDeselect(m_Display);
    m_bDisplayed = false;
}

void CFGMIL::SetMode(int mode)
{
    m_nMode = mode;
    m_bModeChanged = true;
}

void CFGMIL::SetZoom(int zoom)
{
    if (zoom == m_nZoom)
        return;
    m_nZoom = zoom;
    // Before Init the zoom is just stored; ShowDisplay applies it when the display is selected.
    if (!m_bInitialised)
        return;
    if (m_Display)
        Lib().DispZoom(m_Display, zoom, zoom);
    SendMessage(m_pGrabberWindow, m_nMsgGrabber, 20, 0);
}

double CFGMIL::GetFramesPerSec(int)
{
    if (!m_bHalted) {
        // n frames span n - 1 intervals: 26 frames with 1.0 s elapsed give 25. Resetting the count
        // starts a new measurement, and until two frames have come the last rate is returned.
        const int frames = m_nFrames;
        const double elapsed = m_dElapsed;
        if (frames > 1 && elapsed > 0) {
            m_dFrameRate = (frames - 1) / elapsed;
            m_nFrames = 0;
        }
    }
    return m_dFrameRate;
}

// ---- hooks (library threads) ----------------------------------------------------

void CFGMIL::OnFrame()
{
    // The first frame of a measurement sets the time origin, which is why GetFramesPerSec divides
    // one frame less by the elapsed time.
    if (m_nFrames.load() == 0)
        Lib().TimerReset();
    m_dElapsed = Lib().TimerRead();
    ++m_nFrames;
}

void CFGMIL::OnGrabEnd()
{
    const bool fill = m_nGrabEndMode == Enable;
    m_nPendingGrabs = 0;
    // The lock is taken inside the task, not in the hook. FreeBoard removes the hooks while it
    // holds m_lock and waits for a running call, so a hook that waited for the lock on a library
    // thread would block both.
    Post([this, fill] {
        std::lock_guard lock(m_lock);
        if (fill && m_pPendingImage) {
            BuildImage(m_pPendingImage);
            m_pPendingImage = nullptr;
        }
        SendMessage(m_pGrabberWindow, m_nMsgGrabber, 23, 0);
    });
}

void CFGMIL::OnError()
{
    QStringList parts;
    parts << Lib().ErrorInfoText(ErrMessage) << Lib().ErrorInfoText(ErrFunction);
    const long subErrors = std::min(Lib().ErrorInfoCount(ErrSubCount), 3L);
    const long subCodes[] = {ErrSub1, ErrSub2, ErrSub3};
    for (long i = 0; i < subErrors; ++i)
        parts << Lib().ErrorInfoText(subCodes[i]);
    if (m_nShowError == 1) {
        const QString text = parts.join(QLatin1Char('\n'));
        // Off the user-interface thread the box is queued: the library thread
        // must not wait until the user answers it.
        if (OnUiThread())
            AfxMessageBox(text);
        else
            Post([text] { AfxMessageBox(text); });
    } else {
        const QString text = parts.join(QStringLiteral(" - "));
        Post([this, text] { PostStatus(text); });
    }
}

// On the user-interface thread the task runs before Post returns; from other threads it waits for
// the timer, and it is dropped when Init has not made a receiver or Exit has removed it.
void CFGMIL::Post(std::function<void()> task)
{
    if (OnUiThread()) {
        task();
        return;
    }
    std::lock_guard receiverLock(m_receiverMutex);
    if (m_pReceiver)
        m_Tasks.push_back(std::move(task));
}

// The caller must hold m_receiverMutex, as Exit and the failure path of Init do.
void CFGMIL::DropReceiver()
{
    // Later, not now: Exit may run inside a queued task, inside the timer's
    // own signal. Stopped and forgotten, it runs nothing more.
    if (auto* timer = qobject_cast<QTimer*>(m_pReceiver)) {
        timer->stop();
        timer->deleteLater();
    }
    m_pReceiver = nullptr;
}

void CFGMIL::RunQueuedTasks()
{
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard receiverLock(m_receiverMutex);
        // The swap empties the queue under the mutex and the tasks run without it, so hooks can
        // queue more meanwhile and a task that runs Exit can take the mutex itself.
        tasks.swap(m_Tasks);
    }
    for (auto& task : tasks) {
        if (!m_bInitialised)
            return; // Exit ran inside an earlier task
        task();
    }
}

void CFGMIL::PostStatus(const QString& text)
{
    // Each notice carries its own copy of the text.
    const QByteArray copy = text.toUtf8();
    // The text lives only until this function returns, so a poster that works later has to copy
    // it.
    if (m_StatusPoster && m_pGrabberWindow)
        m_StatusPoster(m_pGrabberWindow, copy.constData());
}
