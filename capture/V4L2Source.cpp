/*
 * Start opens the device, asks for the wanted format, reads back what was granted and launches a
 * thread that reads frames, converts them and calls the sink. Stop raises m_stop and joins that
 * thread; a joinable thread is what counts as running. m_sink and m_format are written before the
 * thread starts, so the loop needs no lock for the sink.
 */
#include "capture/V4L2Source.h"

#include <linux/videodev2.h>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <chrono>
#include <memory>

bool ConvertFrameToBgr(const cv::Mat& frame, std::uint32_t fourcc, cv::Mat& bgr)
{
    if (frame.empty())
        return false;
    switch (frame.type()) {
    // No pixels are copied here: bgr shares the buffer of frame, so a later write into frame shows
    // in bgr too.
    case CV_8UC3: bgr = frame; return true;
    case CV_8UC4: cv::cvtColor(frame, bgr, cv::COLOR_BGRA2BGR); return true;
    case CV_8UC1: {
        int code = cv::COLOR_GRAY2BGR;
        // OpenCV names Bayer patterns by the second row's first two pixels.
        switch (fourcc) {
        // A BGGR sensor has the rows B G B G and G R G R; the second and third pixels of the
        // second row are R G, hence BayerRG.
        case V4L2_PIX_FMT_SBGGR8: code = cv::COLOR_BayerRG2BGR; break;
        case V4L2_PIX_FMT_SGBRG8: code = cv::COLOR_BayerGR2BGR; break;
        case V4L2_PIX_FMT_SGRBG8: code = cv::COLOR_BayerGB2BGR; break;
        case V4L2_PIX_FMT_SRGGB8: code = cv::COLOR_BayerBG2BGR; break;
        default: break;
        }
        cv::cvtColor(frame, bgr, code);
        return true;
    }
    case CV_16UC1: {
        cv::Mat grey;
        // Scales 0..65535 to 0..255 with rounding: 32768 becomes 128, and 65535 gives 255.996,
        // which saturates at 255.
        frame.convertTo(grey, CV_8U, 1.0 / 256.0);
        cv::cvtColor(grey, bgr, cv::COLOR_GRAY2BGR);
        return true;
    }
    default: return false;
    }
}

CV4L2Source::CV4L2Source(int nodeIndex, const QString& name, int width, int height, double frameRate,
                         std::uint32_t fourcc)
    : m_nodeIndex(nodeIndex), m_name(name), m_fourcc(fourcc)
{
    m_format.width = width;
    m_format.height = height;
    m_format.bitCount = 24;
    m_format.frameRate = frameRate;
}

CV4L2Source::~CV4L2Source()
{
    // Destroying a std::thread that is still joinable ends the program, so the thread is joined
    // first.
    Stop();
}

bool CV4L2Source::Start(LiveFrameSink sink)
{
    // Already running: the call succeeds, but the new sink is dropped and the old one stays in
    // use.
    if (m_thread.joinable())
        return true;
    auto capture = std::make_shared<cv::VideoCapture>(m_nodeIndex, cv::CAP_V4L2);
    if (!capture->isOpened())
        return false;
    capture->set(cv::CAP_PROP_FOURCC, double(m_fourcc));
    capture->set(cv::CAP_PROP_FRAME_WIDTH, m_format.width);
    capture->set(cv::CAP_PROP_FRAME_HEIGHT, m_format.height);
    if (m_format.frameRate > 0)
        capture->set(cv::CAP_PROP_FPS, m_format.frameRate);
    // Formats OpenCV does not turn into BGR itself come raw; they are
    // converted here.
    const bool raw = m_fourcc == V4L2_PIX_FMT_Y16 || FourCCBitCount(m_fourcc) == 8;
    // GREY keeps the conversion on; ConvertFrameToBgr takes the frame whether it arrives with one
    // channel or three.
    if (raw && m_fourcc != V4L2_PIX_FMT_GREY)
        capture->set(cv::CAP_PROP_CONVERT_RGB, 0);
    // The driver may settle on other values than those asked for. GetFormat reports the ones read
    // back; a zero or negative answer leaves the requested value in place.
    const int width = int(capture->get(cv::CAP_PROP_FRAME_WIDTH));
    const int height = int(capture->get(cv::CAP_PROP_FRAME_HEIGHT));
    const double rate = capture->get(cv::CAP_PROP_FPS);
    if (width > 0 && height > 0) {
        m_format.width = width;
        m_format.height = height;
    }
    if (rate > 0)
        m_format.frameRate = rate;
    m_sink = std::move(sink);
    // Stop leaves the flag set, so without this a restarted thread would end at once.
    m_stop = false;
    m_thread = std::thread([this, capture] {
        cv::Mat frame, bgr;
        long number = 0;
        const auto start = std::chrono::steady_clock::now();
        while (!m_stop.load()) {
            if (!capture->read(frame))
                continue;
            if (!ConvertFrameToBgr(frame, m_fourcc, bgr))
                continue;
            LiveFrame live;
            // The sink borrows these pixels: the next pass of the loop may overwrite them, so a
            // sink that needs them longer must copy them.
            live.data = bgr.data;
            live.width = bgr.cols;
            live.height = bgr.rows;
            live.bitCount = 24;
            live.stride = bgr.step[0];
            // Skipped frames do not use up a number, so the numbers the sink sees have no gaps.
            live.number = number++;
            live.time = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            m_sink(live);
        }
        capture->release();
    });
    return true;
}

void CV4L2Source::Stop()
{
    if (!m_thread.joinable())
        return;
    m_stop = true;
    // Waits for a read or sink call in progress to return. The sink must therefore not call Stop
    // itself, as a thread cannot join itself.
    m_thread.join();
}

