// Recording a frame sequence to an AVI file: sequence buffers filled by the
// digitizer's sequence processing, a per-frame hook that stamps, appends and
// shows each frame, and the wait that keeps the user interface running.
#include "plugins/mil/core/FGMIL.h"

#include "capture/SafeVideoWriter.h"
#include "platform/matrox/MilSimulator.h"
#include "platform/msgbox/MessageBox.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

using namespace mil;

namespace {

CMilSimulator& SequenceLib()
{
    return CMilSimulator::Instance();
}

constexpr int kMaxSequenceBuffers = 21;

const QString kWriteError = QStringLiteral("Error writing file! - Check output file path and name");

// The write error, with the reason the video writer gave where it gave one.
QString WriteError(const QString& reason)
{
    return reason.isEmpty() ? kWriteError : kWriteError + QStringLiteral("\r\n\r\n") + reason;
}

// The frame of a sequence buffer as the writer takes it: 8-bit grey as it
// is (the writer was opened for grey), colour as BGR.
cv::Mat WriterFrame(const unsigned char* pixels, int width, int height, int bands)
{
    if (bands == 1)
        return cv::Mat(height, width, CV_8UC1, const_cast<unsigned char*>(pixels));
    cv::Mat bgr;
    const cv::Mat rgb(height, width, CV_8UC3, const_cast<unsigned char*>(pixels));
    cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

} // namespace

void CFGMIL::FreeSequenceBuffers()
{
    for (MilId buffer : m_SequenceBuffers)
        SequenceLib().BufFree(buffer);
    m_SequenceBuffers.clear();
}

void CFGMIL::AllocateSequenceBuffers()
{
    // Failures are expected here: the library's error handler is out meanwhile.
    SequenceLib().AppHookError(HookErrorRemove, nullptr);
    for (int i = 0; i < kMaxSequenceBuffers + m_nExtraBuffers; ++i) {
        const MilId buffer = SequenceLib().BufAllocColor(m_System, m_nBands, m_nWidth, m_nHeight, m_nBits, AttrImageProc);
        if (!buffer)
            break;
        SequenceLib().BufClear(buffer, 255);
        m_SequenceBuffers.push_back(buffer);
    }
    SequenceLib().AppHookError(HookError, [this] { OnError(); });
    // One buffer's memory stays free for the rest of the program.
    if (!m_SequenceBuffers.empty()) {
        SequenceLib().BufFree(m_SequenceBuffers.back());
        m_SequenceBuffers.pop_back();
    }
}

int CFGMIL::CaptureSequence(const char* file, int frames)
{
    if (m_bSequenceOpen)
        return 0; // one recording at a time
    FreeSequenceBuffers();
    if (!file || !*file) {
        AfxMessageBox(QStringLiteral("No Filename!"));
        return 0;
    }
    if (!m_bInitialised || !m_Digitizer)
        return 0;
    m_bWriteToFile = true;
    m_bNoFrameNumber = false;
    m_nExtraBuffers = 0;
    AllocateSequenceBuffers();
    if (m_SequenceBuffers.empty()) {
        // Nothing could hold a frame: the digitizer would never fill one.
        AfxMessageBox(QStringLiteral("Not enough memory for the sequence buffers!"));
        return 0;
    }
    if (!m_bHalted)
        HaltContinuous();

    const QString fileName = QString::fromUtf8(file);
    m_dSequenceRate = SequenceLib().DigInquire(m_Digitizer, DigFrameRate);
    SequenceLib().BufExportSequence(fileName, m_nFileFormat, 0, m_dSequenceRate, ExportOpen);
    const long openError = SequenceLib().AppGetError(AppCurrentError);
    m_pSequenceWriter = std::make_unique<CSafeVideoWriter>();
    if (openError || m_pSequenceWriter->Open(fileName, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), m_dSequenceRate,
                                             m_nWidth, m_nHeight, m_nBands != 1) != CSafeVideoWriter::Result::Ok) {
        const QString reason = m_pSequenceWriter->GetError();
        m_pSequenceWriter.reset();
        FreeSequenceBuffers();
        AfxMessageBox(WriteError(reason));
        return 0;
    }
    m_nFrameCount = 0;
    m_nArchived = 0;
    m_strCaptureFile = fileName;
    WriteIni();
    m_bSequenceOpen = true;
    m_nSequenceResult = 0;

    SequenceLib().DigProcess(m_Digitizer, m_SequenceBuffers, ProcessStart,
                             [this](long, MilId event) { OnSequenceFrame(event); });
    m_bCapturing = true;
    // The pump runs the dialogs, the stop request (209), Exit and the tasks
    // the hook queued; Exit finishes the recording itself.
    while (m_bSequenceOpen && m_bCapturing && m_nFrameCount < frames)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!m_bSequenceOpen)
        return m_nSequenceResult;
    return FinishSequence();
}

void CFGMIL::OnSequenceFrame(MilId event)
{
    if (m_nFrameCount == 0) {
        SequenceLib().AppHookError(HookErrorRemove, nullptr);
        SequenceLib().SysControl(m_System, SysProcessing, ProcessingActive);
        SequenceLib().AppHookError(HookError, [this] { OnError(); });
    }
    const MilId buffer = SequenceLib().HookGetInfo(event, HookModifiedBuffer);
    if (!buffer)
        return;
    const long frame = ++m_nFrameCount;
    if (!m_bNoFrameNumber)
        SequenceLib().GenText(buffer, 20, 20, QStringLiteral(" %1 ").arg(frame));
    if (m_bWriteToFile) {
        SequenceLib().BufExportSequence(m_strCaptureFile, m_nFileFormat, buffer, m_dSequenceRate, ExportWrite);
        SequenceLib().BufRead(buffer, [this](const unsigned char* pixels, int) {
            m_pSequenceWriter->Write(WriterFrame(pixels, m_nWidth, m_nHeight, m_nBands));
        });
    }
    const long archived = ++m_nArchived;
    const QString text = QString::asprintf("Capturing - Image Nr:%ld - Please wait...", archived);
    Post([this, text] { PostStatus(text); });
    SequenceLib().BufCopy(buffer, m_DisplayBuffer);
}

int CFGMIL::FinishSequence()
{
    m_bCapturing = false;
    SequenceLib().DigProcess(m_Digitizer, m_SequenceBuffers,
                             m_nBoardType == BoardMeteorII1394 ? ProcessStopWait : ProcessStop, nullptr);
    // Progress texts the hook queued go out before the result text.
    RunQueuedTasks();
    SequenceLib().AppHookError(HookErrorRemove, nullptr);
    SequenceLib().SysControl(m_System, SysProcessing, Default);
    SequenceLib().AppHookError(HookError, [this] { OnError(); });

    const long frames = long(SequenceLib().DigInquire(m_Digitizer, DigFrameCount));
    const double rate = SequenceLib().DigInquire(m_Digitizer, DigFrameRate);
    const long missed = long(SequenceLib().DigInquire(m_Digitizer, DigMissed));
    // This recording's rate (not its difference to the previous one); a rate
    // of 0 shows 0 ms per frame instead of dividing by it.
    const double msPerFrame = rate > 0.0 ? 1000.0 / rate : 0.0;
    m_strStatus = QString::asprintf("%ld frames archived (%ld missed), at %.2lf frames/sec (%.2lf ms/frame)",
                                    m_nArchived.load(), missed - m_nPrevMissed, rate, msPerFrame);
    PostStatus(m_strStatus);
    m_nPrevFrames = frames;
    m_dPrevRate = rate;
    m_nPrevMissed = missed;

    SequenceLib().BufExportSequence(m_strCaptureFile, m_nFileFormat, 0, rate, ExportClose);
    const long closeError = SequenceLib().AppGetError(AppCurrentError);
    bool written = true;
    if (m_nArchived == 0)
        m_pSequenceWriter->Discard(); // nothing recorded: no file
    else
        written = !closeError && m_pSequenceWriter->Commit() == CSafeVideoWriter::Result::Ok;
    const QString reason = m_pSequenceWriter->GetError();
    if (!written)
        m_pSequenceWriter->Discard();
    m_pSequenceWriter.reset();
    FreeSequenceBuffers();
    m_bSequenceOpen = false;
    m_nSequenceResult = written ? 1 : 0;
    if (!written)
        AfxMessageBox(WriteError(reason));
    return m_nSequenceResult;
}
