#include "data/engine/DataAnalysis.h"
#include "tests/data/engine/SeriesFill.h"
#include "tests/common/TestSupport.h"

#include <QFile>

#include <algorithm>

#include <gtest/gtest.h>

TEST(DataAnalysis, FixedThresholdPeaks)
{
    CDataAnalysis nine;
    Fill(nine, {0, 0, 0, 0, 9, 0, 0, 0, 0});
    EXPECT_FALSE(nine.FindPeaks(1.0));

    CDataAnalysis s;
    //            0  1  2  3  4  5  6  7  8  9 10 11
    Fill(s, {0, 1, 2, 8, 3, 1, 0, 0, 5, 5, 2, 0});
    ASSERT_TRUE(s.FindPeaks(4.0));
    // The plateau 5, 5 has no strictly lower right neighbours at 8; at 9 the
    // equal left neighbour is allowed.
    ASSERT_EQ(s.m_Peaks.size(), 2u);
    EXPECT_EQ(s.m_Peaks[0].nPeak, 3);
    EXPECT_EQ(s.m_Peaks[0].nStart, 0);
    EXPECT_EQ(s.m_Peaks[0].nEnd, 6);
    EXPECT_EQ(s.m_Peaks[0].dValue, 8.0);
    EXPECT_EQ(s.m_Peaks[1].nPeak, 9);
    EXPECT_EQ(s.m_Peaks[1].nEnd, 11);
    EXPECT_FALSE(s.FindPeaks(8.0));
    EXPECT_TRUE(s.m_Peaks.empty());

    // In an open series a candidate next to the last value skips the
    // right-neighbour test, so a higher last value does not stop it.
    CDataAnalysis late;
    std::vector<double> v(11, 0.0);
    v[9] = 5;
    v[10] = 9;
    Fill(late, v);
    ASSERT_TRUE(late.FindPeaks(1.0));
    ASSERT_EQ(late.m_Peaks.size(), 1u);
    EXPECT_EQ(late.m_Peaks[0].nPeak, 9);
}

TEST(DataAnalysis, CyclicPeaksWrapRoundTheEnd)
{
    CDataAnalysis s;
    std::vector<double> v(20, 0.0);
    v[19] = 6;
    v[0] = 9;
    v[1] = 5;
    v[10] = 4;
    Fill(s, v);
    s.m_bCyclic = TRUE;
    ASSERT_TRUE(s.FindPeaks(1.0));
    EXPECT_EQ(s.m_Peaks[0].nPeak, 0);
    EXPECT_EQ(s.m_Peaks[0].nStart, -2);
    EXPECT_EQ(s.m_Peaks[0].nEnd, 2);

    ASSERT_TRUE(s.FindPeaksAdaptive(1.0, 100.0));
    ASSERT_FALSE(s.m_Peaks.empty());
    const sPeak& wrapped = s.m_Peaks[0];
    EXPECT_EQ(wrapped.nStart, 19);
    EXPECT_EQ(wrapped.nEnd, 1);
    EXPECT_EQ(wrapped.nPeak, 0);
    EXPECT_EQ(s.GetPeakWidth(0), 1 - 19 + 20);
    EXPECT_EQ(s.GetPeakWidth(99), 0);
}

TEST(DataAnalysis, AdaptivePeaksAndSorting)
{
    CDataAnalysis s;
    std::vector<double> v(40, 10.0);
    v[10] = 30;
    v[11] = 20;
    v[25] = 60;
    Fill(s, v);
    s.CalcLocalBackground();
    ASSERT_EQ(s.m_Background.size(), 40u);
    EXPECT_FLOAT_EQ(s.m_Background[30], 14.0f); // mean of the 20 values before
    EXPECT_FLOAT_EQ(s.m_Background[5], 11.5f);  // the first ones mirrored at 0
    ASSERT_TRUE(s.FindPeaksAdaptive(10.0, 100.0)); // threshold 10
    ASSERT_EQ(s.m_Peaks.size(), 2u);
    EXPECT_EQ(s.m_Peaks[0].nPeak, 10);
    EXPECT_EQ(s.m_Peaks[0].nStart, 10);
    EXPECT_EQ(s.m_Peaks[0].nEnd, 11);
    EXPECT_DOUBLE_EQ(s.m_Peaks[0].dValue, 30.0 - 11.0); // the background at 10 mirrors the peak in
    s.SortPeaks();
    EXPECT_EQ(s.m_Peaks[0].nPeak, 25);
    EXPECT_FALSE(s.FindPeaksAdaptive(60.0, 1.0)); // threshold 6000

    CDataAnalysis seven;
    Fill(seven, {0, 9, 0, 0, 0, 0, 0});
    EXPECT_FALSE(seven.FindPeaksAdaptive(0.0, 1.0));
}

TEST(DataAnalysis, EdgesOfAGreyProfile)
{
    CDataAnalysis one;
    Fill(one, {10});
    std::vector<sEdgePos> edges(3);
    EXPECT_EQ(one.FindEdges(edges, 0, 0), -1);
    EXPECT_TRUE(edges.empty());

    CDataAnalysis flat;
    Fill(flat, std::vector<double>(30, 100.0));
    EXPECT_EQ(flat.FindEdges(edges, 0, 0), 0);

    // A rising step from dark to bright between 14 and 15.
    std::vector<double> profile(30, 40.0);
    for (int i = 15; i < 30; ++i)
        profile[std::size_t(i)] = 200.0;
    profile[14] = 50.0; // exactly 50 is not dark
    CDataAnalysis rising;
    Fill(rising, profile);
    ASSERT_EQ(rising.FindEdges(edges, 0, 0), 1);
    EXPECT_EQ(edges[0].nIndex, 14);
    EXPECT_EQ(edges[0].nExtremePos, 29);
    // The excess over the gradient's background (the 10 before the step).
    const double excess = 150.0 - double(float(10.0 / 14));
    EXPECT_EQ(edges[0].nHeight, 149);
    EXPECT_EQ(edges[0].nLevel, 50 + 150 / 6);
    EXPECT_EQ(edges[0].nCount, 0); // bright samples up to index 14
    EXPECT_DOUBLE_EQ(edges[0].dStrength, (200.0 / 255.0) * excess * (14 / 100.0));
    EXPECT_EQ(edges[0].ptPos, CPoint());

    // The same step seen as a falling edge counts the dark samples.
    CDataAnalysis falling;
    std::reverse(profile.begin(), profile.end());
    Fill(falling, profile);
    ASSERT_EQ(falling.FindEdges(edges, 0, 1), 1);
    EXPECT_EQ(edges[0].nIndex, 14);
    EXPECT_EQ(edges[0].nCount, 0);
    EXPECT_EQ(edges[0].nLevel, 200 + (50 - 200) / 6);
    CDataAnalysis dark;
    Fill(dark, {255, 255, 255, 255, 255, 49, 49, 49, 49, 49, 49, 49});
    ASSERT_EQ(dark.FindEdges(edges, 0, 1), 1);
    EXPECT_EQ(edges[0].nIndex, 4);
    EXPECT_EQ(edges[0].nCount, 0);
}

TEST(DataAnalysis, ClimbEndsAtTheFourthMiss)
{
    CDataAnalysis s;
    Fill(s, {10, 20, 15, 30, 25, 24, 23, 90});
    int pos = -1;
    EXPECT_EQ(s.ClimbToMax(0, &pos, 0), 30.0); // misses at 2, 4, 5, 6
    EXPECT_EQ(pos, 3);
    pos = -1;
    EXPECT_EQ(s.ClimbToMax(7, &pos, 1), 255.0 - 90.0);
    EXPECT_EQ(pos, -1);
}

TEST(DataAnalysis, ExportWithDecimalCommaAndBackground)
{
    const QString path = testsupport::HomeFolder() + "/analysis.txt";
    CDataAnalysis s;
    Fill(s, {1.5, 2, 2, 2});
    s.ExportText(path, ';');
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("0;1,500000\r\n1;2,000000\r\n2;2,000000\r\n3;2,000000\r\n"));
    f.close();
    s.CalcLocalBackground();
    s.ExportText(path, ';');
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readLine().startsWith("0;1,500000;"));
}
