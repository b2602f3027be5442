#pragma once
// Videos the tests make themselves, and reading back which frame an image
// shows. Grey: an MJPG AVI whose frame k is a uniform grey 20·k. Blocks: an
// inter-coded AVI (XVID) with frame number k written in 16 × 16 blocks (bit b
// white at x = 16·b), so a wrong seek shows as a wrong number.

#include "platform/image/DIB.h"

#include <QString>

#include <opencv2/core.hpp>
#include <opencv2/videoio.hpp>

namespace videotest {

enum class Kind { Grey, Blocks };

inline cv::Mat MakeFrame(Kind kind, int k, cv::Size size)
{
    if (kind == Kind::Grey)
        return cv::Mat(size, CV_8UC3, cv::Scalar::all(20 * k));
    cv::Mat frame(size, CV_8UC3, cv::Scalar::all(0));
    for (int b = 0; b < 8; ++b)
        if ((k >> b) & 1)
            frame(cv::Rect(b * 16, 16, 16, 16)).setTo(cv::Scalar::all(255));
    return frame;
}

// Writes the file; false when the codec does not open.
inline bool MakeVideo(const QString& path, Kind kind, int frames, double fps = 25.0,
                      cv::Size size = cv::Size(160, 64), const char* fourcc = nullptr)
{
    const char* code = fourcc ? fourcc : (kind == Kind::Grey ? "MJPG" : "XVID");
    cv::VideoWriter writer(path.toStdString(), cv::CAP_FFMPEG,
                           cv::VideoWriter::fourcc(code[0], code[1], code[2], code[3]), fps, size);
    if (!writer.isOpened())
        return false;
    for (int k = 0; k < frames; ++k)
        writer.write(MakeFrame(kind, k, size));
    return true;
}

// The frame number an image of that kind shows (-1 for an empty image).
inline int FrameShown(const CDIB& image, Kind kind)
{
    if (image.IsEmpty())
        return -1;
    if (kind == Kind::Grey) {
        const int grey = int(image.GetPixel(image.GetWidth() / 2, image.GetHeight() / 2) & 0xFF);
        return (grey + 10) / 20;
    }
    int k = 0;
    for (int b = 0; b < 8; ++b)
        if ((image.GetPixel(b * 16 + 8, 24) & 0xFF) > 128)
            k |= 1 << b;
    return k;
}

// Frames and size of a file as read back to the end.
struct ReadBack {
    int frames = 0;
    int width = 0;
    int height = 0;
};
inline ReadBack ReadAll(const QString& path)
{
    ReadBack result;
    cv::VideoCapture capture(path.toStdString(), cv::CAP_FFMPEG);
    cv::Mat frame;
    while (capture.read(frame)) {
        ++result.frames;
        result.width = frame.cols;
        result.height = frame.rows;
    }
    return result;
}

} // namespace videotest
