/*
 * Exports frames by driving the grabber's video file one frame at a time: it sets the frame index,
 * grabs, has the grabber update its image and writes that image under a numbered name. Everything
 * runs on the calling thread, with pending events handled between frames.
 */
#include "capture/ImageSequence.h"

#include "capture/FGDShow.h"
#include "capture/FGParamId.h"
#include "capture/WorkReport.h"
#include "platform/framework/InputWatch.h"
#include "platform/image/DIB.h"

#include <QCoreApplication>

QString ImageSequenceFileName(const ImageSequenceRequest& request, int frame)
{
    // With prefix "cam" and 3 digits, frame 7 becomes "cam_007.bmp" and frame 1234 keeps all its
    // digits as "cam_1234.bmp"; with 1 digit, frame 7 is "cam_7.bmp".
    const QString number = request.digits > 1 ? QStringLiteral("%1").arg(frame, request.digits, 10, QLatin1Char('0'))
                                              : QString::number(frame);
    return request.folder + request.prefix + QStringLiteral("_") + number + request.extension;
}

int SaveImageSequence(CFGDShow& grabber, const ImageSequenceRequest& request, CWorkReport& report)
{
    CVideoFileGrabber& file = grabber.GetVideoFileGrabber();
    CDIB* image = grabber.GetDIB();
    if (!file.IsOpen() || !image)
        return 0;
    // The format follows the extension; TIFF is named explicitly.
    const int format =
        request.extension.compare(QStringLiteral(".tif"), Qt::CaseInsensitive) == 0 ? DIB_FORMAT_TIFF : DIB_FORMAT_DEFAULT;
    grabber.SetParameter(FGPARAM_JUMP_TO_FRAME, 0);
    CInputWatch watch;
    int written = 0;
    for (int n = request.first; n <= request.last; ++n) {
        // Escape is not asked about before the first frame, so a valid range attempts at least one
        // file.
        if (n > request.first && GetAsyncKeyState(VK_ESCAPE))
            break;
        file.m_nFrameIndex = n;
        file.GrabFrame();
        grabber.WriteDIB(0);
        const QString name = ImageSequenceFileName(request, n);
        if (!image->Write(name, nullptr, 0, format)) {
            report.Message(QStringLiteral("Could not write %1:\r\n%2").arg(name, image->GetLastError()));
            break;
        }
        ++written;
        // Progress is measured against the last frame number, not the length of the range: frames
        // 50 to 100 start at 50 percent.
        report.SetProgress(request.last > 0 ? int(long(n) * 100 / request.last) : 0);
        // Lets key presses and repaints through while the loop occupies the thread.
        QCoreApplication::processEvents();
    }
    report.SetProgress(0);
    return written;
}
