#pragma once
// A V4L2 camera as a live source: cv::VideoCapture(index, cv::CAP_V4L2) with
// size, rate and FourCC set through CAP_PROP_*, read on a frame thread of its
// own; every frame is handed on as 24-bit BGR (ConvertFrameToBgr).

#include "capture/LiveSource.h"

#include <opencv2/core.hpp>

#include <atomic>
#include <cstdint>
#include <thread>

// Turns a frame as OpenCV hands it over into 24-bit BGR: BGR frames as they
// are, 32-bit ones without their fourth byte, 8-bit grey (or Bayer, by the
// FourCC) and 16-bit grey (top 8 bits) through imgproc. False for any other
// layout.
bool ConvertFrameToBgr(const cv::Mat& frame, std::uint32_t fourcc, cv::Mat& bgr);

class CV4L2Source : public LiveSource {
public:
    // nodeIndex: N of /dev/videoN.
    CV4L2Source(int nodeIndex, const QString& name, int width, int height, double frameRate,
                std::uint32_t fourcc);
    ~CV4L2Source() override;

    QString GetName() const override { return m_name; }
    LiveFormat GetFormat() const override { return m_format; }
    bool Start(LiveFrameSink sink) override;
    void Stop() override;
    bool IsRunning() const override { return m_thread.joinable(); }

private:

    int m_nodeIndex;
    QString m_name;
    std::uint32_t m_fourcc;
    LiveFormat m_format;
    LiveFrameSink m_sink;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
