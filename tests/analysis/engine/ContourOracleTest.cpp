// The chain-code measures of traced blobs against OpenCV's contour of the
// same blob: the area of the outer contour (truncated) must agree exactly,
// the perimeter within one pixel step.

#include "analysis/engine/Kontur8.h"
#include "analysis/engine/SegThres.h"

#include "image/engine/AOI2.h"
#include "platform/image/DIB.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

// The draw function sets object pixels to 255 in a zeroed mask.
struct Blob {
    std::string name;
    std::function<void(cv::Mat&)> draw;
};

// Each shape must be a single 8-connected object that fits the mask of 64 by 60 pixels, because
// the test traces from one start pixel and expects exactly one outer contour.
std::vector<Blob> Blobs()
{
    std::vector<Blob> blobs;
    for (const int r : {2, 5, 9, 14})
        blobs.push_back({"disc " + std::to_string(r), [r](cv::Mat& m) { cv::circle(m, {30, 30}, r, 255, -1); }});
    blobs.push_back({"ring", [](cv::Mat& m) { cv::circle(m, {30, 30}, 12, 255, 3); }});
    blobs.push_back({"ellipse", [](cv::Mat& m) { cv::ellipse(m, {30, 30}, {18, 7}, 35, 0, 360, 255, -1); }});
    // Each 4 by 3 block is moved by 3 and 2 pixels, so it shares just one corner pixel with the
    // one before, such as (13, 12) for the first two.
    blobs.push_back({"staircase", [](cv::Mat& m) {
                         for (int k = 0; k < 8; ++k)
                             cv::rectangle(m, cv::Rect(10 + 3 * k, 10 + 2 * k, 4, 3), 255, -1);
                     }});
    blobs.push_back({"L", [](cv::Mat& m) {
                         cv::rectangle(m, cv::Rect(10, 10, 3, 20), 255, -1);
                         cv::rectangle(m, cv::Rect(10, 27, 25, 3), 255, -1);
                     }});
    blobs.push_back({"single", [](cv::Mat& m) { m.at<uchar>(20, 20) = 255; }});
    // The neighbours are listed in chain-code order, from 0 (right) counter-clockwise on the
    // screen, with y growing downwards. Each pair makes the trace go one step out and the opposite
    // step back.
    const int steps[8][2] = {{1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (int d = 0; d < 8; ++d) {
        const int dx = steps[d][0];
        const int dy = steps[d][1];
        blobs.push_back({"pair " + std::to_string(d), [dx, dy](cv::Mat& m) {
                             m.at<uchar>(20, 20) = 255;
                             m.at<uchar>(20 + dy, 20 + dx) = 255;
                         }});
    }
    return blobs;
}

TEST(ContourOracle, ChainCodeMeasuresMatchOpenCvContours)
{
    for (const Blob& blob : Blobs()) {
        cv::Mat mask = cv::Mat::zeros(60, 64, CV_8UC1);
        blob.draw(mask);

        CDIB image;
        ASSERT_TRUE(image.InitDIB(mask.cols, mask.rows, 24));
        image.SetAllGray(255);
        CPoint start(-1, -1);
        for (int y = 0; y < mask.rows; ++y) {
            for (int x = 0; x < mask.cols; ++x) {
                if (mask.at<uchar>(y, x)) {
                    image.SetPixel(x, y, 0x101010);
                    // The scan runs row by row, so the start is the leftmost object pixel of the
                    // topmost row and thus lies on the outer contour, even for the ring.
                    if (start.x < 0)
                        start = CPoint(x, y);
                }
            }
        }
        CAOI2 aoi(CRect(0, 0, mask.cols, mask.rows));
        CSegThres thres;
        CKontur8 contour;
        contour.SetSource(&image, &aoi, &thres);
        // A trace without a preceding Size throws. 5000 leaves ample room for these small shapes.
        contour.Size(5000, 0);
        contour.Trace(start.x, start.y, FALSE, 0);
        contour.MeasureChainCode();

        std::vector<std::vector<cv::Point>> contours;
        // Keeping every border point makes OpenCV's polygon run through the same pixel centres as
        // the chain code. Only the external contour is fetched, so the ring's hole does not count.
        cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        ASSERT_EQ(contours.size(), 1u) << blob.name;
        const double area = cv::contourArea(contours[0]);
        const double length = cv::arcLength(contours[0], true);
        EXPECT_EQ(contour.m_nArea, int(area)) << blob.name;
        EXPECT_NEAR(contour.m_nPerimeter, length, 1.0) << blob.name;
        // Single pixels and pairs enclose no area. Their m00 is 0, and the centroid would divide
        // by it.
        if (area > 0) {
            const cv::Moments m = cv::moments(contours[0]);
            EXPECT_NEAR(contour.m_nCenterX, m.m10 / m.m00, 1.0) << blob.name;
            EXPECT_NEAR(contour.m_nCenterY, m.m01 / m.m00, 1.0) << blob.name;
        }
    }
}

} // namespace
