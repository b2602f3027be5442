/*
 * Helpers that classify V4L2 FourCCs and search the format lists of a device. They keep no state:
 * each answer follows from the arguments alone.
 */
#include "capture/VideoDeviceLayer.h"

#include <linux/videodev2.h>

#include <cmath>

QString FourCCText(std::uint32_t fourcc)
{
    QString text;
    // The first character sits in the lowest byte: 0x56595559 gives 0x59, 0x55, 0x59, 0x56, which
    // reads "YUYV". This is the reverse of MakeFourCC.
    for (int i = 0; i < 4; ++i)
        text += QChar(char((fourcc >> (8 * i)) & 0xFF));
    return text;
}

int FourCCBitCount(std::uint32_t fourcc)
{
    switch (fourcc) {
    case V4L2_PIX_FMT_GREY:
    case V4L2_PIX_FMT_SBGGR8:
    case V4L2_PIX_FMT_SGBRG8:
    case V4L2_PIX_FMT_SGRBG8:
    case V4L2_PIX_FMT_SRGGB8: return 8;
    case V4L2_PIX_FMT_YUYV:
    case V4L2_PIX_FMT_YVYU:
    case V4L2_PIX_FMT_UYVY:
    case V4L2_PIX_FMT_Y16:
    case V4L2_PIX_FMT_RGB565: return 16;
    case V4L2_PIX_FMT_YUV420:
    case V4L2_PIX_FMT_YVU420:
    case V4L2_PIX_FMT_NV12:
    case V4L2_PIX_FMT_NV21: return 12;
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24:
    case V4L2_PIX_FMT_MJPEG:
    case V4L2_PIX_FMT_JPEG: return 24;
    case V4L2_PIX_FMT_BGR32:
    case V4L2_PIX_FMT_XBGR32: return 32;
    default: return 0;
    }
}

bool IsUncompressedRgb(std::uint32_t fourcc)
{
    // Bayer and 16-bit grey are left out although they are uncompressed too, so a requested
    // compression of 0 does not match them.
    switch (fourcc) {
    case V4L2_PIX_FMT_GREY:
    case V4L2_PIX_FMT_RGB24:
    case V4L2_PIX_FMT_BGR24:
    case V4L2_PIX_FMT_BGR32:
    case V4L2_PIX_FMT_XBGR32: return true;
    default: return false;
    }
}

const VideoFrameSize* FindFrameSize(const std::vector<VideoPixelFormat>& formats, std::uint32_t fourcc, int width,
                                    int height)
{
    for (const VideoPixelFormat& format : formats) {
        if (format.fourcc != fourcc)
            continue;
        for (const VideoFrameSize& size : format.sizes) {
            // The pointer leads into the caller's vector and is good only while that vector lives
            // and is not changed.
            if (size.width == width && size.height == height)
                return &size;
        }
    }
    return nullptr;
}

double NearestFrameRate(const VideoFrameSize& size, double rate)
{
    if (size.frameRates.empty())
        return rate;
    double best = size.frameRates.front();
    for (double listed : size.frameRates) {
        // The strict comparison lets the earlier entry win a tie: with 30 and 20 listed, a request
        // for 25 gives 30.
        if (std::abs(listed - rate) < std::abs(best - rate))
            best = listed;
    }
    return best;
}
