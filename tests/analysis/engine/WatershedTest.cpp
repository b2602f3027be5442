#include "analysis/engine/Watershed.h"

#include "platform/image/DIB.h"

#include <opencv2/imgproc.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// A mask image: object pixels 254, background 0.
CDIB MaskOf(const cv::Mat& m)
{
    CDIB image;
    image.InitDIB(m.cols, m.rows, 8);
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x)
            *image.GetPixelAddr(x, y) = m.at<uchar>(y, x) ? 254 : 0;
    return image;
}

cv::Mat TwoDiscs(int radius, int gap)
{
    const int cx1 = radius + 3;
    const int cx2 = cx1 + 2 * radius - gap;
    cv::Mat m = cv::Mat::zeros(2 * radius + 7, cx2 + radius + 4, CV_8UC1);
    cv::circle(m, {cx1, radius + 3}, radius, 255, -1);
    cv::circle(m, {cx2, radius + 3}, radius, 255, -1);
    return m;
}

TEST(Watershed, NeighbourTable)
{
    const CWatershed w;
    const auto& table = w.GetTable();
    EXPECT_EQ(table[0], 0);
    EXPECT_EQ(table[66], 0);  // north and south: two groups
    EXPECT_EQ(table[96], 1);  // north and north-east
    EXPECT_EQ(table[74], 0);  // north, east and south: the exception
    EXPECT_EQ(table[82], 1);  // north, west and south
    EXPECT_EQ(table[88], 1);  // west, north and east
    EXPECT_EQ(table[128 | 32], 0); // two opposite corners of the top row
    EXPECT_EQ(table[255], 1);
}

// The line pixels of a separation of two discs: all near the waist column.
void ExpectOneWaistLine(CWatershed& w, const cv::Mat& mask, int radius, int gap)
{
    std::vector<CPoint> lines;
    w.CollectLines(lines);
    ASSERT_FALSE(lines.empty());
    const int waist = (radius + 3 + radius + 3 + 2 * radius - gap) / 2;
    int minY = mask.rows;
    int maxY = 0;
    for (const CPoint& p : lines) {
        EXPECT_LE(std::abs(p.x - waist), 2) << p.x << "," << p.y;
        EXPECT_TRUE(mask.at<uchar>(p.y, p.x)) << "a line pixel outside the blob";
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // The line cuts the waist from edge to edge: the blob falls apart.
    cv::Mat rest = mask.clone();
    for (const CPoint& p : lines)
        rest.at<uchar>(p.y, p.x) = 0;
    cv::Mat labels;
    EXPECT_EQ(cv::connectedComponents(rest, labels, 4), 3); // background + two parts
}

TEST(Watershed, TwoOverlappingDiscsSeparateAtTheirWaist)
{
    const cv::Mat mask = TwoDiscs(12, 6);
    CDIB source = MaskOf(mask);
    CWatershed w;
    w.SetImage(&source);
    w.Run();
    ExpectOneWaistLine(w, mask, 12, 6);

    CDIB result;
    w.GetResult(&result);
    EXPECT_EQ(*result.GetPixelAddr(0, 0), 254); // background
    EXPECT_EQ(*result.GetPixelAddr(15, 15), 255); // flooded centre of a disc
}

TEST(Watershed, SingleDiscFloodsCompletely)
{
    cv::Mat mask = cv::Mat::zeros(30, 30, CV_8UC1);
    cv::circle(mask, {15, 15}, 10, 255, -1);
    CDIB source = MaskOf(mask);
    CWatershed w;
    w.SetImage(&source);
    w.Run();
    std::vector<CPoint> lines;
    w.CollectLines(lines);
    EXPECT_TRUE(lines.empty());
}

TEST(Watershed, ImageOfTwoRowsIsNeverFlooded)
{
    cv::Mat mask(2, 20, CV_8UC1, cv::Scalar(0));
    mask.colRange(3, 17).setTo(255);
    CDIB source = MaskOf(mask);
    CWatershed w;
    w.SetImage(&source);
    EXPECT_FALSE(w.FloodLevel(1));
    EXPECT_EQ(w.AddPeaks(1), 0);
}

TEST(Watershed, ClosePeaksFormOneBasin)
{
    // Peaks 3 apart are joined by a line and grow as one basin; 6 apart not.
    CDIB source;
    source.InitDIB(20, 9, 8);
    source.SetAllGray(0);
    *source.GetPixelAddr(5, 4) = 1;
    *source.GetPixelAddr(8, 4) = 1;
    *source.GetPixelAddr(14, 4) = 1;
    CWatershed w;
    w.SetImage(&source);
    EXPECT_EQ(w.AddPeaks(1), 3);
    EXPECT_EQ(w.GetValue(6, 4), 255); // on the line joining 5 and 8
    EXPECT_EQ(w.GetValue(7, 4), 255);
    EXPECT_EQ(w.GetValue(11, 4), 0);  // 8 and 14 are too far apart
}

TEST(Watershed, DeepBlobSeparatesAsAShallowOne)
{
    // Discs deep enough that their chessboard distances (radius / sqrt 2)
    // pass 253.
    const int radius = 366;
    const int gap = 60;
    const cv::Mat mask = TwoDiscs(radius, gap);
    CDIB source = MaskOf(mask);
    CWatershed w;
    w.SetImage(&source);
    w.Init();
    EXPECT_GT(w.GetLevel(), 253);
    CWatershed run;
    run.SetImage(&source);
    run.Run();
    ExpectOneWaistLine(run, mask, radius, gap);
}

} // namespace
