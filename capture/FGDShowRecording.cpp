// Recording of the grabber: a capture sequence from the current source, the
// camera recording with its status timer, and the in-memory recording of
// wide camera formats.
#include "capture/FGDShow.h"

#include "capture/CapOptDlg.h"
#include "capture/CaptureErrorBox.h"
#include "capture/CaptureDialogs.h"
#include "capture/Compressors.h"
#include "capture/FGDlg.h"
#include "capture/LiveWnd.h"
#include "capture/SafeVideoWriter.h"
#include "platform/framework/InputWatch.h"
#include "platform/image/DIB.h"
#include "platform/messages/WindowMessages.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/util/SystemMemory.h"
#include "platform/util/WaitUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <memory>
#include <vector>

namespace {

const QString kPlaybackMode = QStringLiteral("System is still in Playback mode.\nPlease change to Live Video.");

void SendText(QWidget* window, UINT message, const QString& text)
{
    // The receiver gets the address of this local, valid only while SendMessage runs; a handler
    // that keeps the text has to copy it.
    QString copy = text;
    SendMessage(window, message, 1, reinterpret_cast<LPARAM>(&copy));
}

} // namespace

// Runs one recording from start to end and returns 1 when it succeeded. MIL and Prosilica hand the
// work to CaptureSequenceGrabber; the camera either records into memory or runs StartCapture and
// then pumps events here until StopCapture clears m_nCaptureRunning.
int CFGDShow::CaptureSequence()
{
    if (IsPlayback()) {
        AfxMessageBox(kPlaybackMode);
        return 0;
    }
    if (m_nCaptureRunning)
        return 0;
    const QFileInfo output(m_strOutputFile);
    if (!output.absoluteDir().exists()) {
        AfxMessageBox(QStringLiteral("Directory for video recording does not exist!\n"
                                     "Please check menu Video Options - Capture Options"));
        return 0;
    }
    m_strCaptureFile = m_strOutputFile;
    if (m_Profiles.CapIndexFilename) {
        // With index 7, "clip.avi" becomes "clip_0007.avi"; a name without a suffix gets no
        // trailing dot. completeBaseName cuts at the last dot, so "a.b.avi" gives "a.b_0007.avi".
        m_strCaptureFile = output.absoluteDir().filePath(output.completeBaseName() +
                                                         QString::asprintf("_%04d", int(m_Profiles.CapIndex)) +
                                                         (output.suffix().isEmpty() ? QString()
                                                                                    : QLatin1Char('.') + output.suffix()));
    }
    if (!m_Profiles.CapFileOverwrite && QFileInfo::exists(m_strCaptureFile)) {
        if (AfxMessageBox(QStringLiteral("Video file:%1 already exists - Overwrite?").arg(m_strCaptureFile),
                          MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
            return 0;
    }
    // The number is used up before anything is recorded, so a recording that fails later still
    // leaves a gap in the numbering.
    m_Profiles.CapIndex = m_Profiles.CapIndex + 1;

    switch (m_nVideoSource) {
    case FG_SOURCE_MIL:
    case FG_SOURCE_PROSILICA: {
        m_nCaptureRunning = 1;
        if (m_pFGDlg)
            m_pFGDlg->RefreshControls();
        if (m_bSnap && m_pParent)
            SendMessage(m_pParent, m_msgGrabbixToApp, 5, 0);
        const int result = CaptureSequenceGrabber();
        if (result != 1) {
            m_nCaptureRunning = result;
            if (m_pFGDlg)
                m_pFGDlg->RefreshControls();
            return 0;
        }
        m_nCaptureRunning = 0;
        m_strInputFile = m_strCaptureFile;
        if (!m_nPlaybackAfterCapture) {
            if (m_pParent)
                SendMessage(m_pParent, m_msgGrabbixToApp, 6, 0);
            if (m_pFGDlg)
                m_pFGDlg->ShowInputFile(m_strInputFile);
        } else {
            CloseFGDialog();
            StartPlayback();
        }
        return 1;
    }
    case FG_SOURCE_WDM:
        break;
    default:
        return 0;
    }

    // From 1024 pixels on, frames are collected in memory and written afterwards. StartCaptureMem
    // sets m_nCaptureRunning when it succeeds, because StopCapture returns at once without that
    // flag and would skip the closing message and the return to preview or playback.
    if (m_PlayCap.m_nWidth >= 1024) {
        const int result = StartCaptureMem();
        if (result == 1)
            StopCapture();
        return result;
    }
    // StopCapture sets this; clearing it first keeps the result of an earlier recording from being
    // returned.
    m_nLastCaptureResult = 0;
    if (!StartCapture())
        return 0;
    if (m_pFGDlg)
        m_pFGDlg->RefreshControls();
    CInputWatch watch;
    // The wait sleeps until an event arrives; the status timer's ticks keep waking it, so Escape
    // is polled about every 33 ms. The flag is tested again after the events because one of them
    // may have stopped the recording.
    while (m_nCaptureRunning) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        if (m_nCaptureRunning && GetAsyncKeyState(VK_ESCAPE))
            StopCapture();
    }
    return m_nLastCaptureResult;
}

int CFGDShow::StartCapture()
{
    if (m_nVideoSource != FG_SOURCE_WDM || IsPlayback())
        return 0;
    m_nSavedSnap = m_bSnap;
    m_PlayCap.StopPreview();
    if (m_nCaptureFileSize == 0)
        m_nCaptureFileSize = 10;
    m_PlayCap.m_strCaptureFile = m_strCaptureFile;
    m_PlayCap.m_nCaptureFileSize = m_nCaptureFileSize;
    m_PlayCap.m_nCaptureTime = m_nCaptureTime;
    m_PlayCap.BuildCaptureGraph(m_pWnd);
    if (m_PlayCap.IsCaptureGraphBuilt()) {
        if (m_pWnd)
            m_pWnd->show();
        const BOOL started = m_PlayCap.StartCapture();
        if (started) {
            // The flag the capture loop, the timer and parameter 209 read.
            m_nCaptureRunning = 1;
            StartStatusTimer();
        }
        return started;
    }
    if (!InitPreviewGraph())
        return 0;
    // The frame buffer keeps a bare pointer to its image, so it is made anew from m_pDIB once the
    // preview graph is set up.
    m_pFrameBuffer = std::make_unique<CFGFrameBufferDIB>(m_pDIB);
    ContFrGr();
    return 0;
}

// Ends the recording, reports it and goes back to live preview or on to playback of the new file.
// The return value is also 0 when the preview cannot be restored, while m_nLastCaptureResult keeps
// the result of the writing itself.
int CFGDShow::StopCapture()
{
    if (IsPlayback()) {
        AfxMessageBox(kPlaybackMode);
        return 0;
    }
    if (!m_nCaptureRunning)
        return 0;
    // Cleared before any other work: this ends the wait in CaptureSequence and makes a second
    // call, such as one from a timer tick, return at the guard above.
    m_nCaptureRunning = 0;
    if (m_nVideoSource != FG_SOURCE_WDM)
        return 0;
    StopStatusTimer();
    // Status and capturing state are read before the recorder is stopped below. When it is not
    // capturing there is nothing to stop, and written counts as TRUE.
    const QString status = m_PlayCap.GetStatusText();
    const bool capturing = m_PlayCap.IsCapturing();
    const BOOL written = capturing ? m_PlayCap.StopCapture() : TRUE;
    // The user asked for no name: the end of the recording says where it is.
    const QString saved = capturing && written
                              ? QStringLiteral(" - Saved as %1").arg(QDir::toNativeSeparators(m_strCaptureFile))
                              : QString();
    SendText(GetMainWnd(), m_msgGrabbixToApp, status + saved + QStringLiteral(" - Ready -"));
    m_nLastCaptureResult = written ? 1 : 0;
    if (written)
        m_strInputFile = m_strCaptureFile;
    if (m_pFGDlg) {
        m_pFGDlg->ShowInputFile(m_strInputFile);
        m_pFGDlg->RefreshControls();
    }
    if (!written || !m_nPlaybackAfterCapture) {
        if (!InitPreviewGraph())
            return 0;
        m_pFrameBuffer = std::make_unique<CFGFrameBufferDIB>(m_pDIB);
        ContFrGr();
        if (m_pParent)
            SendMessage(m_pParent, m_msgGrabbixToApp, 3, 0);
        return written ? 1 : 0;
    }
    m_PlayCap.TearDownGraph();
    CloseFGDialog();
    LoadFile(m_strCaptureFile);
    return 1;
}

void CFGDShow::StartStatusTimer()
{
    StopStatusTimer();
    m_statusTimer.start(33);
}

void CFGDShow::StopStatusTimer()
{
    m_statusTimer.stop();
}

// A tick either shows the status or ends the recording. A capture time below 1 means no limit;
// with 5000, a run time of 5000 still reports and 5001 stops. In phase 1 or 2 StartCaptureMem is
// at work and counts its own frames, so the timer only reports.
void CFGDShow::OnTimer(UINT id)
{
    if (id != kStatusTimerId || !(m_PlayCap.IsCapturing() || m_PlayCap.m_nCapturePhase >= 1))
        return;
    if (m_nCaptureTime < 1 || m_PlayCap.GetRunTime() <= m_nCaptureTime || m_PlayCap.m_nCapturePhase >= 1)
        SendText(GetMainWnd(), m_msgGrabbixToApp, m_PlayCap.GetStatusText());
    else
        StopCapture();
}

cv::Mat CFGDShow::CreateIplHeader(CDIB* image)
{
    const int channels = int(image->GetBitCount() / 8);
    // The header shares the image's pixels and copies nothing, so the image must outlive it.
    cv::Mat header(int(image->GetHeight()), int(image->GetWidth()), CV_MAKETYPE(CV_8U, channels),
                   image->GetLPDIBBITS(), image->GetStorageWidth());
    // DIB rows are stored bottom-up, while OpenCV takes the top row first. The flip happens in the
    // image's own memory, so a second call for the same image would turn it upside down again.
    cv::flip(header, header, 0);
    return header;
}

int CFGDShow::StartCaptureMem()
{
    if (m_nVideoSource != FG_SOURCE_WDM || IsPlayback())
        return 1;
    m_PlayCap.EndSnapshot();
    m_PlayCap.StartPreview();
    m_PlayCap.m_strCaptureFile = m_strCaptureFile;
    m_PlayCap.m_nCaptureTime = m_nCaptureTime;
    const int width = m_PlayCap.m_nWidth, height = m_PlayCap.m_nHeight, bits = m_PlayCap.m_nBitCount;
    const double rate = m_PlayCap.m_dFrameRate;
    // 2000 ms at 15 frames per second give 30 frames; a fraction is cut off.
    const long count = long(double(m_nCaptureTime) * rate / 1000.0);
    // An estimate from above: each row gets 3 spare bytes, and the rounding to 4 is applied to the
    // product. For 30 frames of 1280 x 720 at 24 bits, 30 * 3843 = 115290 is rounded to 115288,
    // times 720 gives 83007360 bytes, shown as 79 MB.
    const long long bytes = (long long)count * ((long long)width * (bits / 8) + 3) / 4 * 4 * height;
    const long long available = GetAvailableMemoryBytes();
    if (available >= 0 && bytes > available) {
        AfxMessageBox(QStringLiteral("Not enough memory for the video: %1 frames need %2 MB, %3 MB are free.\n"
                                     "Shorten the capture time.")
                          .arg(count)
                          .arg(bytes >> 20)
                          .arg(available >> 20));
        return 0;
    }
    // Phase 1 lets OnTimer report while frames are grabbed, 2 covers choosing the compressor and
    // writing, and 0 ends the in-memory recording.
    m_PlayCap.m_nCapturePhase = 1;
    StartStatusTimer();
    std::vector<std::unique_ptr<CDIB>> images;
    images.reserve(std::size_t(count));
    long missed = 0;
    m_PlayCap.MarkCaptureStart();
    CInputWatch watch;
    // A frame that does not come in time uses up its turn and is not asked for again: with count
    // 30 and 2 missed, 28 images are kept. Escape only ends the grabbing; the frames taken so far
    // still go on to the file.
    for (long i = 0; i < count; ++i) {
        auto image = std::make_unique<CDIB>();
        image->InitDIB(width, height, bits);
        if (m_PlayCap.WaitForFrameInto(image.get()) == WAIT_OBJECT_0)
            images.push_back(std::move(image));
        else
            ++missed; // no frame in time: nothing undefined is written
        QCoreApplication::processEvents();
        if (GetAsyncKeyState(VK_ESCAPE))
            break;
    }
    m_PlayCap.m_nCapturePhase = 2;
    SendText(GetMainWnd(), m_msgGrabbixToApp, m_PlayCap.GetStatusText());
    const int preset = m_PlayCap.m_nCompressorIndex;
    const int codec = m_compressorPicker ? m_compressorPicker(preset) : CCompressorPickDlg::Pick(preset, m_pWnd);
    int result = 0;
    if (codec < 0) {
        AfxMessageBox(QStringLiteral("No compressor chosen - the captured frames were not written."));
    } else {
        CCompressor compressor;
        // Codec 0 means uncompressed and n picks compressor n - 1, so 3 asks for entry 2. An entry
        // that GetCompressor cannot deliver falls back to raw frames.
        const int fourcc = codec > 0 && GetCompressor(codec - 1, compressor) ? CompressorFourCC(compressor)
                                                                             : CCaptureRecorder::RawFourCC();
        CSafeVideoWriter writer;
        if (writer.Open(m_strCaptureFile, fourcc, rate, width, height) != CSafeVideoWriter::Result::Ok) {
            AfxMessageBox(QStringLiteral("Cannot write the video file %1 - the captured frames were not written.\r\n\r\n%2")
                              .arg(m_strCaptureFile, writer.GetError()));
        } else {
            long written = 0;
            for (auto& image : images) {
                const cv::Mat frame = CreateIplHeader(image.get());
                // Starts as a second header on the same pixels. Grey and 32-bit frames get a
                // buffer of their own from cvtColor, since the channel count changes; 24-bit
                // frames are written without a copy.
                cv::Mat bgr = frame;
                if (frame.channels() == 1)
                    cv::cvtColor(frame, bgr, cv::COLOR_GRAY2BGR);
                else if (frame.channels() == 4)
                    cv::cvtColor(frame, bgr, cv::COLOR_BGRA2BGR);
                writer.Write(bgr);
                ++written;
                // Frees each frame once it is written, so memory use falls as the file grows;
                // frame still points into it and must not be used past here.
                image.reset();
                SendText(GetMainWnd(), m_msgGrabbixToApp, QString::asprintf("ArchivedFrameCount:%ld", written));
                QCoreApplication::processEvents();
            }
            if (writer.Commit() == CSafeVideoWriter::Result::Ok)
                result = 1;
            else
                AfxMessageBox(QStringLiteral("The video file %1 could not be written completely - nothing was "
                                             "recorded\r\n\r\n%2")
                                  .arg(m_strCaptureFile, writer.GetError()));
        }
    }
    if (missed)
        SendText(GetMainWnd(), m_msgGrabbixToApp,
                 QStringLiteral("%1 frames did not arrive in time and were skipped").arg(missed));
    StopStatusTimer();
    m_PlayCap.m_nCapturePhase = 0;
    if (result == 1)
        m_nCaptureRunning = 1; // StopCapture finishes the recording
    m_nLastCaptureResult = result;
    return result;
}

void CFGDShow::OpenCapOptDlg()
{
    if (m_pCapOptDlg)
        return;
    if (IsPlayback()) {
        AfxMessageBox(QStringLiteral("No capture option available - leave playback mode first!"));
        return;
    }
    m_pCapOptDlg = new CCapOptDlg(this, m_pWnd ? static_cast<QWidget*>(m_pWnd) : GetMainWnd());
    m_pCapOptDlg->show();
}

void CFGDShow::CloseCapOptDlg()
{
    CCapOptDlg* dialog = m_pCapOptDlg;
    m_pCapOptDlg = nullptr;
    delete dialog;
}

void CFGDShow::CloseFGDialog()
{
    // It may be the dialog whose button started this: it goes after the
    // handler returns.
    CFGDlg* dialog = m_pFGDlg;
    // From here on StartDlg builds a new dialog, even while the old one still waits for its
    // deletion.
    m_pFGDlg = nullptr;
    if (dialog) {
        dialog->hide();
        dialog->deleteLater();
    }
}

unsigned int CFGDShow::StartDlg(QWidget* parent)
{
    if ((m_nVideoSource == FG_SOURCE_CANON_POWERSHOT || m_nVideoSource == FG_SOURCE_CANON_EOS) && m_bInit) {
        OpenDeviceDlg();
        return 0;
    }
    if (!m_pFGDlg) {
        m_pFGDlg = new CFGDlg(this, parent ? parent : GetMainWnd());
        // Only a new dialog takes the file name; one that is already open keeps its text.
        m_pFGDlg->m_strFileName = m_strInputFile;
    }
    m_pFGDlg->show();
    return kFGDlgId;
}
