#pragma once
// Writing a range of frames of the grabber's input video file as numbered
// image files: base name (folder + prefix), "_", the frame number (zero-padded
// to the minimum number of digits when that is above 1), the extension. The
// format follows the extension (".bmp", ".tif", ".jpg"). The loop stops after
// the frame being written when Escape was pressed since it began (the input
// watch); the files written stay.

#include <QString>

class CFGDShow;
class CWorkReport;

struct ImageSequenceRequest {
    QString folder; // with a trailing separator
    QString prefix;
    QString extension = QStringLiteral(".bmp");
    int digits = 2;
    int first = 0;
    int last = 0;
};

QString ImageSequenceFileName(const ImageSequenceRequest& request, int frame);
// Writes frames first..last; the number of files written. Progress n × 100 ÷
// last (0 when last is 0). A file that cannot be written stops the loop after
// its message.
int SaveImageSequence(CFGDShow& grabber, const ImageSequenceRequest& request, CWorkReport& report);
