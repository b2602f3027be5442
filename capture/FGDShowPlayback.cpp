// Video files as the grabber's source: the single-frame grabber and the
// player, loading and leaving playback, the end of a played file, the
// player dialog and the copy of a frame into the target image.
#include "capture/FGDShow.h"

#include "capture/FGDlg.h"

#include "capture/FGParamId.h"
#include "capture/LiveWnd.h"
#include "capture/VideoFileDlg.h"
#include "platform/image/DIB.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>

#include <opencv2/core.hpp>

#include <cstring>
#include <vector>

// Runs a video file as the grabber's source with two objects on the same path: m_VideoFileGrabber
// reads single frames, m_PlayVideo plays them. LoadFile opens both through this method, and the
// frame position passes between them, from player to grabber when a still is taken and back when
// playing resumes. Frames reach m_pDIB under the image lock, through WriteDIB for stills and
// OnPlayedFrame while playing. Closing the player dialog comes back through OnGoodbye, which can
// lead to StopPlayback and the live camera.
BOOL CFGDShow::InitPlayVideoGraph()
{
    // The camera's preview is taken down first, because the player is about to use the same
    // window.
    if (m_nVideoSource == FG_SOURCE_WDM) {
        m_PlayCap.StopPreview();
        m_PlayCap.TearDownGraph();
    }
    if (m_PlayVideo.Open(m_strInputFile, m_pWnd) != 0) {
        m_PlayVideo.Close();
        return FALSE;
    }
    if (m_VideoFileGrabber.Open(m_strInputFile) != 0) {
        // Nothing stays half open behind a file that cannot be read.
        m_PlayVideo.Close();
        AfxMessageBox(QStringLiteral("Initialization of video failed!"));
        return FALSE;
    }
    m_VideoFileGrabber.m_nFrameIndex = 0;
    // Seconds per frame, taken from the file's rate: 25 frames per second give 0.04.
    m_PlayVideo.m_dFrameDuration = 1.0 / m_VideoFileGrabber.m_dFramesPerSec;
    if (m_pDIB && LockImage(1000)) {
        InitDevice(WORD(m_VideoFileGrabber.m_nWidth), WORD(m_VideoFileGrabber.m_nHeight),
                   WORD(m_VideoFileGrabber.m_nBitCount));
        UnlockImage();
    }
    m_strInfo = QFileInfo(m_strInputFile).fileName();
    return TRUE;
}

void CFGDShow::LoadFile(const QString& path)
{
    if (!QFileInfo(path).isFile()) {
        AfxMessageBox(QStringLiteral("Error - Video File does not exists!"));
        return;
    }
    // Loading the file that is already open does nothing, so its position is kept.
    if (m_bPlayback && path == m_strInputFile && m_VideoFileGrabber.IsOpen())
        return;
    m_bPlayback = TRUE;
    m_VideoFileGrabber.Close();
    m_PlayVideo.Close();
    m_strInputFile = path;
    // The playback flag was set before opening and is taken back here if either object cannot open
    // the file.
    if (!InitPlayVideoGraph()) {
        m_bPlayback = FALSE;
        return;
    }
    // Pixel access must follow m_pDIB from now on, whatever buffer the previous source had
    // installed.
    m_pFrameBuffer = std::make_unique<CFGFrameBufferDIB>(m_pDIB);
    OpenVideoFileDlg();
    Snapshot(0);
    if (m_pParent)
        SendMessage(m_pParent, m_msgGrabbixToApp, 2, 0);
}

BOOL CFGDShow::StartPlayback()
{
    if (m_bPlayback) {
        OpenVideoFileDlg();
        return TRUE;
    }
    if (!QFileInfo(m_strInputFile).isFile()) {
        AfxMessageBox(QStringLiteral("Error - Video File does not exists!"));
        return FALSE;
    }
    if (m_nVideoSource == FG_SOURCE_WDM) {
        m_PlayCap.StopPreview();
        m_PlayCap.TearDownGraph();
    } else if ((m_nVideoSource == FG_SOURCE_MIL || m_nVideoSource == FG_SOURCE_PROSILICA) && !m_bSnap && m_pParent) {
        SendMessage(m_pParent, m_msgGrabbixToApp, 6, 0);
    }
    LoadFile(m_strInputFile);
    return TRUE;
}

// Only the WDM source has a live picture to return to. Its result tells whether the preview graph
// could be built; for other sources the graph is freed and the result is 0.
int CFGDShow::StopPlayback()
{
    int result = 0;
    if (m_nVideoSource == FG_SOURCE_WDM) {
        // Both file objects let go before InitPreviewGraph connects the camera to the window
        // again.
        m_VideoFileGrabber.Close();
        m_PlayVideo.Close();
        result = InitPreviewGraph();
        if (result) {
            m_PlayCap.StartPreview();
            m_PlayCap.WaitForSnapshot();
            if (m_pParent)
                SendMessage(m_pParent, m_msgGrabbixToApp, 2, 0);
        }
    } else {
        FreeGraph();
    }
    m_bPlayback = FALSE;
    if (m_pParent) {
        SendMessage(GetMainWnd(), m_msgGrabbixToApp, 7, 0);
        SendMessage(m_pParent, m_msgGrabbixToApp, 2, 0);
    }
    return result;
}

// Empties the player's event queue and reacts only to the end of the file: with m_nLoop set it
// goes back to frame 0, otherwise the parent gets message 6. The return value is 0 in both cases.
long CFGDShow::HandleGraphEvent(CPlayVideo* events)
{
    if (!events)
        return 0;
    long code = 0;
    while (events->GetEvent(code)) {
        if (code != CPlayVideo::EC_COMPLETE)
            continue;
        if (m_nLoop)
            events->SetPosition(0);
        else if (m_pParent)
            SendMessage(m_pParent, m_msgGrabbixToApp, 6, 0);
    }
    return 0;
}

LRESULT CFGDShow::OnGoodbye(WPARAM, LPARAM dialogId)
{
    // Another player of this grabber closing leaves the grabber's own.
    if (dialogId == kVideoFileDlgId && m_pVideoFileDlg && m_pVideoFileDlg->IsClosing()) {
        // The dialog is already closing itself, so the pointer is only dropped and not deleted.
        m_pVideoFileDlg = nullptr;
        // If the file itself is the chosen source there is no other source to return to, and
        // playback stays on.
        if (m_nVideoSource != FG_SOURCE_VIDEO_FILE)
            StopPlayback();
    }
    if (dialogId == kCapOptDlgId)
        m_pCapOptDlg = nullptr;
    if (m_pFGDlg)
        m_pFGDlg->RefreshControls();
    return 0;
}

void CFGDShow::OpenVideoFileDlg()
{
    // The member pointer limits the grabber to one player dialog of its own; further calls leave
    // the open one as it is.
    if (m_pVideoFileDlg)
        return;
    m_pVideoFileDlg = new CVideoFileDlg(this, GetMainWnd());
    m_pVideoFileDlg->show();
}

void CFGDShow::CloseVideoFileDlg()
{
    // The member is cleared before the delete, so an OnGoodbye arriving while the dialog is being
    // destroyed would find no player and not start StopPlayback.
    CVideoFileDlg* dialog = m_pVideoFileDlg;
    m_pVideoFileDlg = nullptr;
    delete dialog;
    // Any other player made on this grabber goes too, so none outlives it.
    std::vector<QPointer<CVideoFileDlg>> others;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* other = qobject_cast<CVideoFileDlg*>(window); other && other->GetGrabber() == this)
            others.emplace_back(other);
    // The windows were collected first because deleting one changes the list of top-level widgets.
    // A QPointer turns null if its dialog went along with another one, and deleting null does
    // nothing.
    for (const QPointer<CVideoFileDlg>& other : others)
        delete other.data();
}

// Copies the grabbed frame into the image. TRUE does not mean that a copy took place: without an
// image, without a frame or without the lock the call simply ends.
BOOL CFGDShow::WriteDIB(int)
{
    const std::size_t size = m_VideoFileGrabber.GetFrameSize();
    if (!m_pDIB || size == 0)
        return TRUE;
    if (!LockImage(1000))
        return TRUE;
    // InitDevice is called only when size or depth differ, not for each frame.
    if (m_pDIB->GetWidth() != DWORD(m_VideoFileGrabber.m_nWidth) ||
        m_pDIB->GetHeight() != DWORD(m_VideoFileGrabber.m_nHeight) || m_pDIB->GetBitCount() != 24)
        InitDevice(WORD(m_VideoFileGrabber.m_nWidth), WORD(m_VideoFileGrabber.m_nHeight), 24);
    // The byte counts must agree exactly, otherwise the copy could run past the image's memory.
    if (m_pDIB->GetSize() == size)
        m_VideoFileGrabber.CopyFrameTo(m_pDIB->GetLPDIBBITS());
    UnlockImage();
    return TRUE;
}

BOOL CFGDShow::SnapshotVideoFile()
{
    // Coming from playing, the still is the frame the player had reached: stopped at 120, frame
    // 120 is grabbed.
    if (!m_bSnap && m_PlayVideo.HasGraph()) {
        m_PlayVideo.Stop();
        m_VideoFileGrabber.m_nFrameIndex = m_PlayVideo.GetFramePosition();
    }
    if (m_VideoFileGrabber.IsOpen()) {
        // When a still is already shown, the next snapshot moves on through the file; m_nLoop is
        // passed on for the end of it.
        if (m_bSnap)
            m_VideoFileGrabber.Next(m_nLoop);
        m_VideoFileGrabber.GrabFrame();
    } else if (m_VideoFileGrabber.Open(m_strInputFile) != 0) {
        return FALSE;
    }
    WriteDIB(0);
    // The callback's user pointer travels as a long in the last argument.
    if (m_pCallBack)
        m_pCallBack(100, 0, 0, long(reinterpret_cast<std::intptr_t>(m_pCallBackUser)));
    if (m_pWnd)
        m_pWnd->update();
    return TRUE;
}

void CFGDShow::PlayVideoFile()
{
    if (!m_PlayVideo.HasGraph() && m_PlayVideo.Open(m_strInputFile, m_pWnd) != 0)
        return;
    // Playing resumes at the still frame. Without a still the player keeps its own position.
    if (m_bSnap)
        m_PlayVideo.SetPosition(m_VideoFileGrabber.m_nFrameIndex);
    m_PlayVideo.Run();
}

long CFGDShow::GetPlaybackParameter(long id) const
{
    const CVideoFileGrabber& file = m_VideoFileGrabber;
    switch (id) {
    case FGPARAM_FRAME_COUNT: return file.m_nFrameCount;
    // Only one of the two objects has the current position: the file grabber during a still, the
    // player while it runs.
    case FGPARAM_FRAME_POSITION: return m_bSnap ? file.m_nFrameIndex : m_PlayVideo.GetFramePosition();
    case FGPARAM_POSITION_PERCENT: return m_bSnap ? file.GetPositionPercent() : m_PlayVideo.GetPositionPercent();
    default: return 0;
    }
}

void CFGDShow::JumpToFrame(long index)
{
    if (!m_VideoFileGrabber.IsOpen())
        return;
    m_VideoFileGrabber.m_nFrameIndex = index;
    m_VideoFileGrabber.GrabFrame();
    WriteDIB(0);
    if (m_pWnd) {
        m_pWnd->update();
        // The holder around the live window is repainted too, so what it draws itself follows the
        // jump.
        if (QWidget* holder = m_pWnd->parentWidget())
            holder->update();
    }
}

void CFGDShow::OnPlayedFrame(const cv::Mat& frame)
{
    // On the player's thread: the frame is dropped when the image is busy.
    if (!m_pDIB || !LockImage(5))
        return;
    // A frame of another size is skipped. Nothing is resized here, since this runs on the player's
    // thread.
    if (int(m_pDIB->GetWidth()) == frame.cols && int(m_pDIB->GetHeight()) == frame.rows &&
        m_pDIB->GetBitCount() == 24) {
        const DWORD stride = m_pDIB->GetStorageWidth();
        BYTE* bits = m_pDIB->GetLPDIBBITS();
        // The image stores its bottom row first: with 480 rows, frame row 0 goes to row 479 and
        // row 479 to row 0. Each row copies cols * 3 bytes, 1920 for 640 columns, and leaves any
        // padding within the stride alone.
        for (int y = 0; y < frame.rows; ++y)
            std::memcpy(bits + stride * DWORD(frame.rows - 1 - y), frame.ptr(y), size_t(frame.cols) * 3);
    }
    UnlockImage();
}
