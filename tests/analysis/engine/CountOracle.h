#pragma once
// The independent count that engine counts are held against: OpenCV's
// 8-connected labelling of the pixels a threshold takes inside a region's
// own pixels (its spans, as every consumer of a region walks them), without
// the objects whose outline (through the pixel centres) encloses less than
// one pixel, as the count drops them. And a region whose scans are counted,
// so a scan that never ends fails a test instead of hanging it.

#include "image/engine/AOI2.h"
#include "image/engine/SegThresTests.h"
#include "platform/image/DIB.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <stdexcept>
#include <vector>

// The objects of a mask (255: object pixel), 8-connected, without those
// whose outline encloses less than one pixel.
inline int CountLabels(const cv::Mat& mask)
{
    cv::Mat labels;
    const int n = cv::connectedComponents(mask, labels, 8, CV_32S);
    int count = 0;
    for (int label = 1; label < n; ++label) {
        cv::Mat one = labels == label;
        std::vector<std::vector<cv::Point>> outlines;
        cv::findContours(one, outlines, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        if (!outlines.empty() && cv::contourArea(outlines.front()) >= 1.0)
            ++count;
    }
    return count;
}

// The region's own pixels inside the image (255), from its spans.
inline cv::Mat RegionPixels(const CAOI& region, int width, int height)
{
    cv::Mat inside = cv::Mat::zeros(height, width, CV_8UC1);
    for (int y = std::max(region.m_y, 0); y < std::min(region.m_y + region.m_nHeight, height); ++y) {
        int xs = 0;
        int xe = 0;
        for (int n = 0; region.GetSpanStart(n, y, xs) && region.GetSpanEnd(n, y, xe); ++n)
            for (int x = std::max(xs, 0); x <= std::min(xe, width - 1); ++x)
                inside.at<uchar>(y, x) = 255;
    }
    return inside;
}

// The pixels of the image that the threshold takes, inside the region
// (null: the whole image).
inline cv::Mat ThresholdMask(const CDIB& image, const ISegThresTests& threshold, const CAOI* region = nullptr)
{
    const int w = int(image.GetWidth());
    const int h = int(image.GetHeight());
    const cv::Mat inside = region ? RegionPixels(*region, w, h) : cv::Mat(h, w, CV_8UC1, cv::Scalar(255));
    cv::Mat mask = cv::Mat::zeros(h, w, CV_8UC1);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (inside.at<uchar>(y, x) && threshold.IsInRange(image.GetPixel(x, y)))
                mask.at<uchar>(y, x) = 255;
    return mask;
}

inline int IndependentCount(const CDIB& image, const ISegThresTests& threshold, const CAOI* region = nullptr)
{
    return CountLabels(ThresholdMask(image, threshold, region));
}

// A region whose scans are counted: a scan that never ends throws instead
// of hanging the test.
template <class Region>
class CountedScans : public Region {
public:
    using Region::Region;
    BOOL ScanNext(Device* image, const ISegThresTests* threshold, CPoint* p) override
    {
        if (++m_nCalls > 100000)
            throw std::runtime_error("the scan of the region does not end");
        return Region::ScanNext(image, threshold, p);
    }

private:
    int m_nCalls = 0;
};
using CountedRegion = CountedScans<CAOI2>;
