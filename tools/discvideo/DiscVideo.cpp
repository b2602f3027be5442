#include "tools/discvideo/DiscVideo.h"

#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cmath>

namespace {

// Triangle wave of the zig-zag: 0 at k = 0, +1 at a quarter period, 0 at
// half, -1 at three quarters.
double Swing(int k, int period)
{
    const double phase = double(k % period) / period; // 0 .. 1
    if (phase < 0.25)
        return phase * 4.0;
    if (phase < 0.75)
        return 2.0 - phase * 4.0;
    return phase * 4.0 - 4.0;
}

} // namespace

double sDiscPath::X(int k) const
{
    double x = x0 + vx * k;
    if (IsZigZag()) {
        // The swing is across the direction of motion.
        const double speed = std::hypot(vx, vy);
        x += -vy / speed * amplitude * Swing(k, period);
    }
    return x;
}

double sDiscPath::Y(int k) const
{
    double y = y0 + vy * k;
    if (IsZigZag()) {
        const double speed = std::hypot(vx, vy);
        y += vx / speed * amplitude * Swing(k, period);
    }
    return y;
}

sDiscVideo sDiscVideo::Standard()
{
    sDiscVideo video;
    video.discs = {
        {280, 40, 0, 0, 0, 0},   // still
        {290, 220, 0, 0, 0, 0},  // still
        {30, 120, 3, 0, 0, 0},   // straight, 3 px per frame
        {20, 20, 4, 3, 0, 0},    // straight, slanted: steps of 5
        {30, 150, 3, 0, 4, 4},   // zig-zag: steps of 3 forward and 4 across, 5 long
    };
    return video;
}

sDiscTruth sDiscVideo::Truth(const sDiscPath& d) const
{
    sDiscTruth t;
    const double seconds = (frames - 1) / fps;
    double length = 0;
    for (int k = 1; k < frames; ++k)
        length += std::hypot(d.X(k) - d.X(k - 1), d.Y(k) - d.Y(k - 1));
    t.vcl = length / seconds;
    t.vsl = std::hypot(d.X(frames - 1) - d.X(0), d.Y(frames - 1) - d.Y(0)) / seconds;
    // The average path of a zig-zag is the straight line it swings about.
    t.vap = std::hypot(d.vx, d.vy) * fps;
    t.lin = t.vcl > 0 ? t.vsl / t.vcl : 0;
    if (d.IsZigZag()) {
        // Mean lateral distance from the average path over the drawn frames.
        double lateral = 0;
        for (int k = 0; k < frames; ++k)
            lateral += d.amplitude * std::abs(Swing(k, d.period));
        t.alh = lateral / frames;
        t.bcf = 2.0 * fps / d.period;
    }
    return t;
}

int sDiscVideo::DiscArea() const
{
    cv::Mat probe(2 * radius + 3, 2 * radius + 3, CV_8UC1, cv::Scalar(0));
    cv::circle(probe, cv::Point(radius + 1, radius + 1), radius, cv::Scalar(255), cv::FILLED, cv::LINE_8);
    return cv::countNonZero(probe);
}

bool sDiscVideo::Write(const QString& path) const
{
    const cv::Size size(width, height);
    cv::VideoWriter writer(path.toStdString(), cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), fps,
                           size);
    if (!writer.isOpened())
        return false;
    const cv::Scalar ground = cv::Scalar::all(brightOnDark ? 25 : 230);
    const cv::Scalar ink = cv::Scalar::all(brightOnDark ? 230 : 40);
    for (int k = 0; k < frames; ++k) {
        cv::Mat frame(size, CV_8UC3, ground);
        for (const sDiscPath& d : discs)
            cv::circle(frame, cv::Point(int(std::lround(d.X(k))), int(std::lround(d.Y(k)))), radius, ink,
                       cv::FILLED, cv::LINE_8);
        writer.write(frame);
    }
    return true;
}
