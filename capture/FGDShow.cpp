/*
 * Runs the live window and the selected video source, and routes everything that happens between
 * them. Init and SetVideoSource both build the source through SetUpSource, which ends with a frame
 * buffer over the target image. Notices then arrive as window messages in WindowProc, which passes
 * them on to the handlers that resize the image, tell the parent or request a repaint. PaintLive
 * draws the result, taking the target image only under the image lock that resizing also needs.
 * Drawings made between GetDC and ReleaseDC collect in a separate overlay laid over the picture.
 * Teardown stops the capture graph before the frame buffer and the window go.
 */
#include "capture/FGDShow.h"

#include "capture/FGFrameBufferMIL.h"
#include "capture/LiveWnd.h"
#include "data/engine/DC.h"
#include "platform/image/DIB.h"
#include "platform/image/ImageView.h"
#include "platform/messages/WindowMessages.h"
#include "platform/util/PathUtils.h"

#include <opencv2/core/hal/intrin.hpp>

#include <QApplication>
#include <QPainter>

// These stay 0 until a grabber is constructed. The ids are handed out at run time, so they cannot
// serve as case labels, and WindowProc compares them one by one.
UINT CFGDShow::m_msgGrabbixToApp = 0;
UINT CFGDShow::m_MsgGrabber = 0;
UINT CFGDShow::m_MsgFGVideoFormatChanged = 0;
UINT CFGDShow::m_MsgFGCameraEventShutDown = 0;
UINT CFGDShow::m_MsgFGSnapshot = 0;

// m_PlayCap keeps the address of m_imageMutex, so the mutex must stay declared before it in the
// class: it is then built first and destroyed last.
CFGDShow::CFGDShow() : m_PlayCap(&m_imageMutex)
{
    m_MsgFGVideoFormatChanged = RegisterWindowMessage(QStringLiteral("MSG_VIDEOFORMAT_CHANGED"));
    m_MsgFGCameraEventShutDown = RegisterWindowMessage(QStringLiteral("MSG_CAMERAEVENT_SHUT_DOWN"));
    m_MsgFGSnapshot = RegisterWindowMessage(QStringLiteral("MSG_SNAPSHOT"));
    m_MsgGrabber = RegisterWindowMessage(QStringLiteral("MSG_GRABBER"));
    m_msgGrabbixToApp = RegisterWindowMessage(QStringLiteral("MSG_GRABBIX_TO_APP"));
    // The program's folder is known once the application object exists.
    if (QCoreApplication::instance())
        m_strIniFolder = GetModulePath(1);
    // Built from the folder as it stands now; a later SetIniFolder does not move these two default
    // files.
    m_strInputFile = m_strIniFolder + QStringLiteral("sperma.avi");
    m_strOutputFile = m_strIniFolder + QStringLiteral("torvex.avi");
    m_nCaptureTime = 5000;
    m_nCaptureFileSize = 10;
    m_nSnapshotSound = 1;
    m_PlayCap.SetFormatHandler([this](int w, int h, int bits) { RecreateTarget(w, h, bits); });
    QObject::connect(&m_statusTimer, &QTimer::timeout, [this] { OnTimer(kStatusTimerId); });
    m_PlayVideo.SetFrameHandler([this](const cv::Mat& frame, long) { OnPlayedFrame(frame); });
}

CFGDShow::~CFGDShow()
{
    // Frame threads end first; widgets only while the application lives.
    m_PlayCap.FreeCapFilters();
    UnloadPlugin();
    m_PlayVideo.Close();
    if (QCoreApplication::instance()) {
        CloseCapOptDlg();
        CloseFGDialog();
        CloseVideoFileDlg();
        DestroyWindow();
    } else {
        // Without an application object no widget may be deleted, so the pointer is just dropped.
        m_pWnd = nullptr;
    }
    // Texts whose message was never handled are still in the set and are freed here. OnGrabber
    // takes a text out of the set before deleting it, so none is freed twice.
    std::lock_guard lock(m_statusMutex);
    for (QString* text : m_pendingStatus)
        delete text;
}

QWidget* CFGDShow::GetWnd() const
{
    return m_pWnd;
}

QWidget* CFGDShow::GetMainWnd() const
{
    if (QWidget* main = AfxGetMainWnd())
        return main;
    if (m_pParent)
        return m_pParent;
    return m_pWnd;
}

BOOL CFGDShow::Init(CDIB* image, QWidget* parent, const CRect& rect, int)
{
    // The image is only pointed to, never deleted here. Freeing the graph and the old window first
    // lets Init be called again on a running grabber.
    m_pDIB = image;
    m_pParent = parent;
    FreeGraph();
    DestroyWindow();
    if (parent) {
        m_pWnd = new CLiveWnd(this, parent);
        m_pWnd->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
        m_pWnd->hide();
    } else {
        m_pWnd = new CLiveWnd(this, nullptr);
        m_pWnd->setWindowFlag(Qt::Tool);
        m_pWnd->setWindowTitle(QStringLiteral("KalvoVideo Live Preview"));
        m_pWnd->setGeometry(100, 100, 100, 100);
        m_pWnd->show();
    }
    // A program that quits without Exit still ends the frame threads first.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, m_pWnd, [this] {
        if (IsInit())
            Exit();
    });
    if (!SetUpSource(m_nVideoSource))
        return FALSE;
    m_bInit = TRUE;
    // Zero point of the snapshot times; it is taken after the source is up, so set-up time does
    // not count.
    m_dCounterStart = m_PlayCap.GetClock()->Now();
    SendMessage(GetMainWnd(), m_msgGrabbixToApp, 4, 0);
    return TRUE;
}

// Each supported source first releases a bound plug-in. The frame buffer is made only after the
// graph has started, so a failed start returns FALSE without creating one.
BOOL CFGDShow::SetUpSource(int source)
{
    switch (source) {
    case FG_SOURCE_VIDEO_FILE:
        FreeGrabber();
        if (!InitPlayVideoGraph())
            return FALSE;
        m_pFrameBuffer = std::make_unique<CFGFrameBufferDIB>(m_pDIB);
        OpenVideoFileDlg();
        return TRUE;
    case FG_SOURCE_WDM:
        FreeGrabber();
        if (!InitPreviewGraph())
            return FALSE;
        m_pFrameBuffer = std::make_unique<CFGFrameBufferDIB>(m_pDIB);
        m_PlayCap.EnumVideoDevices();
        m_PlayCap.EnumAudioDevices();
        return TRUE;
    case FG_SOURCE_MIL:
    case FG_SOURCE_CANON_POWERSHOT:
    case FG_SOURCE_CANON_EOS:
    case FG_SOURCE_PROSILICA: return SetUpPluginSource(source);
    default:
        // Video files are set up by their own back end; until it is present
        // the source cannot start.
        return FALSE;
    }
}

void CFGDShow::Exit()
{
    // The order matters: the timer and the dialogs stop first because they can call into the
    // source, then the graph and plug-in end, and only then does the frame buffer go. The settings
    // are written last, after playback has been switched off.
    StopStatusTimer();
    CloseCapOptDlg();
    CloseVideoFileDlg();
    CloseFGDialog();
    FreeGraph();
    FreeGrabber();
    m_pFrameBuffer.reset();
    EndDrawing();
    // Nothing plays once the grabber is down; the next source starts afresh.
    m_bPlayback = FALSE;
    m_bInit = FALSE;
    m_pParent = nullptr;
    DestroyWindow();
    WriteCurrentSettings();
    WriteProfile();
}

void CFGDShow::DestroyWindow()
{
    EndDrawing();
    if (!m_pWnd)
        return;
    // The capture options dialog is owned by this window and goes with it,
    // saying goodbye while the window can still hear it.
    CloseCapOptDlg();
    CLiveWnd* window = m_pWnd;
    // Cleared before the delete, so that a call of OnWindowDestroyed during the destruction finds
    // no match and returns instead of tearing down a second time.
    m_pWnd = nullptr;
    delete window;
}

void CFGDShow::OnWindowDestroyed(CLiveWnd* window)
{
    if (window != m_pWnd)
        return;
    // The window goes before Exit (its parent view closed): the frame
    // threads end now, while it still exists.
    m_pWnd = nullptr;
    // A shorter teardown than Exit: the plug-in stays bound and no settings or profile are
    // written. With m_bInit off afterwards, the quit handler has nothing to do.
    FreeGraph();
    m_pFrameBuffer.reset();
    EndDrawing();
    m_bInit = FALSE;
    m_pParent = nullptr;
}

BOOL CFGDShow::SetVideoSource(int source)
{
    if (source == m_nVideoSource)
        return TRUE;
    // A plug-in call that pumps events may be on the stack below this one; switching now would
    // release the plug-in while its code is still running.
    if (IsPluginCallRunning())
        return FALSE;
    m_nVideoSource = source;
    m_Profiles.VideoSource = source;
    // Before Init the choice is only remembered; Init then sets up that source.
    if (!m_bInit)
        return TRUE;
    FreeGraph();
    m_pFrameBuffer.reset();
    FreeGrabber();
    if (!SetUpSource(source))
        return FALSE;
    if (m_pParent)
        SendMessage(m_pParent, m_msgGrabbixToApp, 6, 0);
    SendMessage(GetMainWnd(), m_msgGrabbixToApp, 4, 0);
    return TRUE;
}

void CFGDShow::SetWindowPosition(const CRect& rect)
{
    if (!m_bInit || !m_pWnd)
        return;
    m_pWnd->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    if (m_pfnSetParameter)
        m_pfnSetParameter(119, double(m_nStretchMode));
}

double CFGDShow::GetFramesPerSec(int)
{
    switch (m_nVideoSource) {
    case FG_SOURCE_VIDEO_FILE: return m_VideoFileGrabber.m_dFramesPerSec;
    case FG_SOURCE_WDM: return m_PlayCap.GetCaptureFramesPerSec();
    // A plug-in that cannot tell its rate runs at the video rate of 25 fps.
    default: return m_pfnGetParameter ? m_pfnGetParameter(120) : 25.0;
    }
}

// ---- messages of the live window

LRESULT CFGDShow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Only the grabber and goodbye messages return their handler's result; all others yield 0.
    // Graph events count only while the player is in state 3, and the camera shut-down only for
    // the two sources that it concerns.
    if (message == m_MsgGrabber)
        return OnGrabber(wParam, lParam);
    if (message == m_MsgFGVideoFormatChanged)
        OnFGVideoFormatChanged(wParam);
    else if (message == m_MsgFGCameraEventShutDown) {
        if (m_nVideoSource == FG_SOURCE_CANON_POWERSHOT || m_nVideoSource == FG_SOURCE_CANON_EOS)
            Exit();
    } else if (message == m_MsgFGSnapshot)
        Snapshot(short(wParam));
    else if (message == CSampleGrabberCB::FrameFormatMessage())
        OnFrameFormat(wParam);
    else if (message == CPlayVideo::WM_GRAPHNOTIFY && m_PlayVideo.GetState() == 3)
        HandleGraphEvent(&m_PlayVideo);
    else if (message == WM_GOODBYE)
        return OnGoodbye(wParam, lParam);
    return 0;
}

LRESULT CFGDShow::OnGrabber(WPARAM code, LPARAM argument)
{
    switch (code) {
    case 20:
        if (m_pParent)
            SendMessage(m_pParent, m_msgGrabbixToApp, 2, 0);
        break;
    case 21: SendMessage(GetMainWnd(), m_msgGrabbixToApp, 21, argument); break;
    case 22: {
        // A text posted by PostStatusText is owned by the message.
        auto* text = reinterpret_cast<QString*>(argument);
        // Code 22 can also carry a pointer that PostStatusText did not make. Only a pointer found
        // in the set is deleted; others are passed on and left to their owner. The pointer is
        // looked up by address and not read here.
        bool owned = false;
        {
            std::lock_guard lock(m_statusMutex);
            owned = m_pendingStatus.erase(text) > 0;
        }
        // Sent after the lock is released, because the mutex is not recursive and a receiver that
        // posts another status text would otherwise block on it. SendMessage returns only when the
        // receiver is done, so the text can be deleted right after.
        SendMessage(GetMainWnd(), m_msgGrabbixToApp, 1, argument);
        if (owned)
            delete text;
        break;
    }
    case 23:
        m_PlayCap.GetSink().NoticeHandled();
        // A registered callback replaces both the screen update and the notice to the parent. The
        // repaint of a visible window below happens either way.
        if (m_pCallBack) {
            m_pCallBack(100, 0, 0, long(reinterpret_cast<std::intptr_t>(m_pCallBackUser)));
        } else {
            if (m_nVideoSource == FG_SOURCE_PROSILICA)
                UpDateScreen();
            if (GetParameter(117) == 1 && m_pParent)
                SendMessage(m_pParent, m_MsgGrabber, 23, 0);
        }
        if (m_pWnd && m_pWnd->isVisible())
            m_pWnd->update();
        break;
    case 24:
        if (m_pParent)
            SendMessage(m_pParent, m_MsgGrabber, 24, 0);
        break;
    default: break;
    }
    return 0;
}

void CFGDShow::OnFGVideoFormatChanged(WPARAM code)
{
    const auto width = WORD(GetParameter(110));
    const auto height = WORD(GetParameter(111));
    const auto depth = WORD(GetParameter(112));
    // A zero in any of the three means there is no usable format; the image stays as it is and the
    // parent is not told.
    if (!width || !height || !depth)
        return;
    WPARAM send = code;
    // If the image already has the new format, it and its frame buffer are kept and the parent
    // gets 4 instead of the incoming code. For example, 640 x 480 at 8 bits reported for a 640 x
    // 480 x 8 image rebuilds nothing, while 24 bits would go to the else branch.
    if (m_pDIB && width == GetWidth() && height == GetHeight() && depth == GetBitCount()) {
        send = 4;
    } else {
        if (m_nVideoSource == FG_SOURCE_MIL && IsPluginLoaded())
            m_pFrameBuffer = std::make_unique<CFGFrameBufferMIL>(*m_pPlugin);
        if (LockImage(1000)) {
            InitDevice(width, height, depth);
            UnlockImage();
        }
    }
    if (IsPluginLoaded()) {
        if (auto getInfo = m_pPlugin->Function<PluginGetInfoFn>(kPluginGetInfo.elf))
            m_strInfo = QString::fromUtf8(getInfo());
    }
    if (m_pParent)
        SendMessage(m_pParent, m_msgGrabbixToApp, send, 0);
}

void CFGDShow::OnFrameFormat(WPARAM kind)
{
    // Kind 1 announces a new preview picture and needs only a repaint. Any other kind means a
    // format change, whose values are fetched from the sink; if none is pending, the message is
    // ignored.
    if (kind == 1) {
        m_PlayCap.GetSink().PreviewHandled();
        if (m_pWnd && m_pWnd->isVisible())
            m_pWnd->update();
        return;
    }
    int width = 0, height = 0, bitCount = 0;
    if (!m_PlayCap.GetSink().TakePendingFormat(width, height, bitCount))
        return;
    // PaintLive sizes the preview from these members, so they must follow the new format along
    // with the target image.
    m_PlayCap.m_nWidth = width;
    m_PlayCap.m_nHeight = height;
    m_PlayCap.m_nBitCount = WORD(bitCount);
    RecreateTarget(width, height, bitCount);
    if (m_pParent)
        SendMessage(m_pParent, m_msgGrabbixToApp, 2, 0);
}

void CFGDShow::RecreateTarget(int width, int height, int bitCount)
{
    // The lock keeps other users of the image out while its buffer is replaced. The capture path
    // is given the image pointer afterwards in every case, including null when there is no image.
    if (m_pDIB && LockImage(1000)) {
        InitDevice(WORD(width), WORD(height), WORD(bitCount));
        UnlockImage();
    }
    m_PlayCap.SetTargetImage(m_pDIB);
}

void CFGDShow::PostStatusText(const QString& text)
{
    auto* copy = new QString(text);
    {
        // The copy is entered before it is posted. In the reverse order the window's thread could
        // handle the message first, find no entry, and leave the text undeleted.
        std::lock_guard lock(m_statusMutex);
        m_pendingStatus.insert(copy);
    }
    // No message will carry the text when the window is missing or the post fails, so it is taken
    // back and freed here.
    if (!m_pWnd || !PostMessage(m_pWnd, m_MsgGrabber, 22, reinterpret_cast<LPARAM>(copy))) {
        std::lock_guard lock(m_statusMutex);
        m_pendingStatus.erase(copy);
        delete copy;
    }
}

// ---- painting and overlay drawing

void CFGDShow::UpDateScreen()
{
    // A plug-in with its own update routine refreshes the screen itself, except during playback,
    // when the picture does not come from it.
    if (m_pfnUpdateImage && !IsPlayback()) {
        m_pfnUpdateImage();
        return;
    }
    if (m_pWnd)
        m_pWnd->update();
}

void CFGDShow::PaintLive(QPainter& painter, const QRect& client)
{
    // The preview is shown only for the live camera source outside snapshot and grab mode, and
    // once it holds a picture. Otherwise the target image is drawn.
    const bool preview = !m_bSnap && !m_PlayCap.IsGrabMode() && m_nVideoSource == FG_SOURCE_WDM &&
                         !m_PlayCap.GetPreview().IsEmpty();
    const QSize size = preview ? QSize(m_PlayCap.m_nWidth, m_PlayCap.m_nHeight)
                               : QSize(int(GetWidth()), int(GetHeight()));
    // With stretching off, a 640 x 480 picture in an 800 x 600 window covers only the top left 640
    // x 480; with stretching on it fills the window. The overlay uses the same rectangle, so it
    // stays aligned with the picture.
    const QRect target = m_nStretchMode ? client : QRect(QPoint(0, 0), size);
    if (preview) {
        m_PlayCap.GetPreview().Paint(painter, target);
    } else if (m_pDIB && !m_pDIB->IsEmpty() && LockImage(20)) {
        DrawDIB(painter, *m_pDIB, target);
        UnlockImage();
    }
    if (m_bOverlayKeyStale)
        KeyOverlay();
    if (!m_overlayKeyed.isNull())
        painter.drawImage(target, m_overlayKeyed);
}

CDC* CFGDShow::GetDC()
{
    if (!m_pWnd)
        return nullptr;
    // Nested callers share one DC and are counted, so each successful GetDC needs its own
    // ReleaseDC.
    if (m_pDC) {
        ++m_nDCUseCount;
        return m_pDC.get();
    }
    // The overlay has the resolution of the grabbed picture; the window size stands in when the
    // source reports none.
    int grabWidth = int(GetParameter(115));
    int grabHeight = int(GetParameter(116));
    if (grabWidth <= 0 || grabHeight <= 0) {
        grabWidth = std::max(1, m_pWnd->width());
        grabHeight = std::max(1, m_pWnd->height());
    }
    // Earlier drawings survive from one GetDC to the next as long as the size is unchanged; a new
    // size starts all black, which means transparent.
    if (m_overlay.width() != grabWidth || m_overlay.height() != grabHeight) {
        m_overlay = QImage(grabWidth, grabHeight, QImage::Format_RGB32);
        m_overlay.fill(Qt::black);
    }
    m_pOverlayPainter = std::make_unique<QPainter>(&m_overlay);
    m_pDC = std::make_unique<CDC>(m_pOverlayPainter.get());
    // Callers draw in window coordinates and the mapping scales them to overlay pixels. With a
    // window 400 wide and a picture 800 wide, x = 100 lands on overlay column 200.
    m_pDC->SetMapMode(MM_ANISOTROPIC);
    m_pDC->SetWindowOrg(0, 0);
    m_pDC->SetWindowExt(std::max(1, m_pWnd->width()), std::max(1, m_pWnd->height()));
    m_pDC->SetViewportOrg(0, 0);
    m_pDC->SetViewportExt(grabWidth, grabHeight);
    ++m_nDCUseCount;
    return m_pDC.get();
}

void CFGDShow::ReleaseDC(CDC* dc)
{
    if (!dc || dc != m_pDC.get())
        return;
    // With two users the first release brings the count to 1 and drawing stays open; the second
    // brings it to 0 and closes it.
    if (--m_nDCUseCount >= 1)
        return;
    EndDrawing();
    // The keyed copy is made when the window paints, not per drawing: a run
    // draws on every frame, the window may paint less often.
    m_bOverlayKeyStale = true;
    if (m_pWnd)
        m_pWnd->update();
}

// Black is transparent when the overlay goes over the picture: the keyed
// copy keeps its buffer from paint to paint and is written in one pass over
// the overlay's rows.
void CFGDShow::KeyOverlay()
{
    m_bOverlayKeyStale = false;
    if (m_overlayKeyed.size() != m_overlay.size() || m_overlayKeyed.format() != QImage::Format_ARGB32)
        m_overlayKeyed = QImage(m_overlay.size(), QImage::Format_ARGB32);
    const int width = m_overlay.width();
    for (int y = 0; y < m_overlay.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(m_overlay.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(m_overlayKeyed.scanLine(y));
        int x = 0;
#if CV_SIMD128
        // Only the low 24 bits decide, since the top byte of the overlay is no colour. Pixel
        // 0xFF000000 becomes 0, fully transparent, while 0xFF0000FF stays opaque blue.
        const cv::v_uint32x4 colour = cv::v_setall_u32(0xFFFFFFu), opaque = cv::v_setall_u32(0xFF000000u);
        const cv::v_uint32x4 zero = cv::v_setzero_u32();
        for (; x + 4 <= width; x += 4) {
            const cv::v_uint32x4 v = cv::v_load(from + x);
            cv::v_store(to + x, cv::v_select((v & colour) == zero, zero, v | opaque));
        }
#endif
        // Finishes what the vector loop leaves, or the whole row without SIMD: at width 10,
        // columns 0 to 7 go in two blocks and 8 and 9 here. Both loops must apply the same rule.
        for (; x < width; ++x)
            to[x] = (from[x] & 0xFFFFFFu) ? (from[x] | 0xFF000000u) : 0u;
    }
}

void CFGDShow::EndDrawing()
{
    // The DC draws through the painter and the painter on m_overlay, so they are released in that
    // order. The count is zeroed too, which ends drawing even for callers that have not released
    // yet.
    m_pDC.reset();
    m_pOverlayPainter.reset();
    m_nDCUseCount = 0;
}

void CFGDShow::ClearOverlay()
{
    if (m_pOverlayPainter)
        m_pOverlayPainter->fillRect(m_overlay.rect(), Qt::black);
    else if (!m_overlay.isNull())
        m_overlay.fill(Qt::black);
    // An all-black overlay would key to nothing visible, so the copy is dropped and not marked
    // stale; painting skips it until a later ReleaseDC.
    m_overlayKeyed = QImage();
    m_bOverlayKeyStale = false;
    if (m_pWnd)
        m_pWnd->update();
}
