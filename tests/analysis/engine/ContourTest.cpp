/*
 * Checks the tracing of object borders and what builds on the traced chain codes: measures,
 * painting with undo, smoothing, scans along a row and a text dump. Many tests draw rectangles
 * into a Scene, trace from an object pixel and compare codes, points and statistics with values
 * worked out by hand, while one compares two ways of testing pixels on generated frames. A tracer
 * needs its source set and its buffers sized before it traces, and the chain-code measures are
 * computed in a separate call afterwards. The calibration and the overflow beep are shared beyond
 * a single test, so tests that change them also reset them.
 */
#include "analysis/engine/Kontur8.h"
#include "analysis/engine/LineObj.h"
#include "analysis/engine/OverflowBeep.h"
#include "analysis/engine/SegThres.h"

#include "image/engine/AOI2.h"
#include "image/engine/RPointArray.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"
#include "tests/common/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kDark = 0x202020;

// A white colour image with dark object pixels, a region over the whole
// image, a dark-object threshold and a sized tracer bound to them.
struct Scene {
    // The tracer works on these members through the addresses given to SetSource, so a later
    // change to the region or threshold takes effect without binding again. For the same reason a
    // Scene must not be copied or moved.
    CDIB image;
    CAOI2 aoi;
    CSegThres thres;
    CKontur8 contour;

    explicit Scene(int width = 40, int height = 30, int bits = 24) : aoi(CRect(0, 0, width, height))
    {
        image.InitDIB(width, height, bits);
        image.SetAllGray(255);
        thres.m_wMode = 0; // dark objects at or below 0x505050
        thres.m_crMark = 0x0000FF;
        contour.SetSource(&image, &aoi, &thres);
        contour.Size(1000, 0);
    }
    // Covers x0 to x0 + w - 1 and y0 to y0 + h - 1 without clipping, so callers keep the rectangle
    // inside the image.
    void Fill(int x0, int y0, int w, int h, COLORREF c = kDark)
    {
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                image.SetPixel(x, y, c);
    }
    // The chain buffer is as large as its Size call made it; only the first m_nCount codes belong
    // to the contour.
    std::vector<BYTE> Codes() const
    {
        return std::vector<BYTE>(contour.m_Chain.GetData(), contour.m_Chain.GetData() + contour.m_nCount);
    }
};

TEST(ContourTrace, SquareOfFourPixels)
{
    Scene s;
    s.Fill(10, 10, 2, 2);
    s.contour.Trace(10, 10, FALSE, 0);
    // Code 0 steps right, 6 down, 4 left and 2 up, so the border is walked clockwise on the
    // screen: (10,10), (11,10), (11,11), (10,11) and back.
    EXPECT_EQ(s.Codes(), (std::vector<BYTE>{0, 6, 4, 2}));
    EXPECT_EQ(s.contour.m_nCount, 4);
    EXPECT_TRUE(s.contour.m_bClosed);
    EXPECT_EQ(s.contour.m_crMean, kDark);
    // State 2 stands for a trace that stayed clear of the region's border. The border test below
    // gets 1 for contact and 0 for a contour built from points.
    EXPECT_EQ(s.contour.m_nBorderState, 2);
    // Right and bottom are the last object pixels here, not one past them.
    EXPECT_EQ(s.contour.m_Polygon.GetBoundingRect(), CRect(10, 10, 11, 11));
    s.contour.MeasureChainCode();
    EXPECT_EQ(s.contour.m_nPerimeter, 4);
    // The area is enclosed by the line through the pixel centres, so four pixels in a square give
    // 1 and not 4.
    EXPECT_EQ(s.contour.m_nArea, 1);
    // The true centre is 10.5, cut to whole pixels.
    EXPECT_EQ(s.contour.m_nCenterX, 10);
    EXPECT_EQ(s.contour.m_nCenterY, 10);
    EXPECT_TRUE(s.contour.m_bClosed);

    CKonturParam param;
    // Copying comes after MeasureChainCode so that area and perimeter are already there to be
    // copied.
    param.CopyFrom(s.contour);
    EXPECT_EQ(param.m_nArea, 1);
    EXPECT_EQ(param.m_nPerimeter, 4);
}

TEST(ContourTrace, ThinLineSinglePixelAndMaxCount)
{
    Scene s;
    s.Fill(5, 5, 3, 1);
    s.contour.Trace(5, 5, FALSE, 0);
    // A line one pixel wide is walked out and back: two steps right, two steps left. That gives a
    // perimeter of 4 around no area.
    EXPECT_EQ(s.Codes(), (std::vector<BYTE>{0, 0, 4, 4}));
    EXPECT_TRUE(s.contour.m_bClosed);
    s.contour.MeasureChainCode();
    EXPECT_EQ(s.contour.m_nArea, 0);
    EXPECT_EQ(s.contour.m_nPerimeter, 4);
    EXPECT_FALSE(s.contour.m_bClosed); // no area: not a closed contour

    Scene lone;
    lone.Fill(20, 20, 1, 1);
    // A preset value shows that tracing a lone pixel leaves the mean colour alone. The count is
    // still 1, although there is no neighbour to step to.
    lone.contour.m_crMean = 0x123456;
    lone.contour.Trace(20, 20, FALSE, 0);
    EXPECT_EQ(lone.contour.m_nCount, 1);
    EXPECT_TRUE(lone.contour.m_bClosed);
    EXPECT_EQ(lone.contour.m_Polygon[0], CPoint(20, 20));
    EXPECT_EQ(lone.contour.m_crMean, 0x123456u);

    Scene big;
    big.Fill(10, 10, 8, 8);
    // The full border of an 8 by 8 square takes 28 steps. The limit of 5 ends the trace long
    // before it returns to the start, so the contour stays open.
    big.contour.Trace(10, 10, FALSE, 5);
    EXPECT_EQ(big.contour.m_nCount, 5);
    EXPECT_FALSE(big.contour.m_bClosed);
}

TEST(ContourTrace, PaintedContourIsTracedAgainAlongTheMark)
{
    Scene s;
    s.Fill(10, 10, 5, 4);
    s.contour.Trace(10, 10, TRUE, 0);
    const std::vector<BYTE> first = s.Codes();
    EXPECT_EQ(s.image.GetPixel(14, 13), 0x0000FFu);
    EXPECT_EQ(s.image.GetPixel(12, 11), kDark); // inside untouched
    // The red mark is too bright for the dark-object threshold, so the second trace finds the same
    // border only because mark pixels are accepted as well.
    s.contour.Trace(10, 10, FALSE, 0);
    EXPECT_EQ(s.Codes(), first);
    EXPECT_EQ(s.contour.m_nMarkPixels, s.contour.m_nCount);
    // The start pixel is summed whatever its colour; marked pixels are not.
    EXPECT_EQ(s.contour.m_crMean, 0x0000FFu);
}

TEST(ContourTrace, BorderContactIsRecorded)
{
    Scene s;
    s.aoi.SetBox(5, 5, 20, 20); // columns 5..24
    s.Fill(20, 10, 5, 3);       // touches column 24
    s.contour.Trace(20, 10, FALSE, 0);
    EXPECT_EQ(s.contour.m_nBorderState, 1);
    EXPECT_TRUE(s.contour.HitsAOIBorder(&s.aoi));

    Scene inner;
    inner.Fill(10, 10, 3, 3);
    inner.contour.Trace(10, 10, FALSE, 0);
    EXPECT_FALSE(inner.contour.HitsAOIBorder(&inner.aoi));

    // Built from points: the border is found from the points.
    CRPointArray points;
    for (const CPoint p : {CPoint(0, 3), CPoint(1, 3), CPoint(1, 4)})
        points.Add(p);
    CKontur8 built(points);
    // A contour built from points has no recorded state, so HitsAOIBorder has to look at the
    // points themselves. (0,3) lies on column 0, the first of the region.
    EXPECT_EQ(built.m_nBorderState, 0);
    EXPECT_TRUE(built.HitsAOIBorder(&inner.aoi));
    CAOI2 far(CRect(100, 100, 120, 120));
    EXPECT_FALSE(built.HitsAOIBorder(&far)); // rows outside the region are not asked
}

TEST(ContourTrace, GreyAndLabelTracesOnByteImages)
{
    Scene s(30, 20, 8);
    s.Fill(4, 6, 3, 2, 0x101010);
    s.contour.TraceOutline(4, 6, TRUE, 0);
    EXPECT_EQ(s.Codes(), (std::vector<BYTE>{0, 0, 6, 4, 4, 2}));
    EXPECT_EQ(*s.image.GetPixelAddr(6, 7), 0x00); // the mark's green byte
    // The colour trace reads an 8-bit pixel as its grey in every channel.
    s.contour.Trace(4, 6, FALSE, 0);
    EXPECT_EQ(s.contour.m_nCount, 6);

    CDIB labels;
    labels.InitDIB(10, 10, 8);
    for (int x = 2; x <= 5; ++x)
        *labels.GetPixelAddr(x, 3) = 255;
    CKontur8 tracer;
    // A label trace needs neither region nor threshold; it follows the 255 pixels of the label
    // image.
    tracer.SetSource(&labels, nullptr, nullptr);
    tracer.Size(100, 0);
    tracer.TraceLabel(2, 3, 0);
    // Four pixels in a row give three steps out and three back.
    EXPECT_EQ(tracer.m_nCount, 6);
    EXPECT_TRUE(tracer.m_bClosed);
}

TEST(ContourTrace, CapacityStopBeepsAndCounts)
{
    int beeps = 0;
    // The callback refers to a local variable, so it must be removed before the test returns.
    SetOverflowBeep([&] { ++beeps; });
    Scene s;
    s.contour.Size(10, 0);
    s.Fill(5, 5, 10, 10);
    s.contour.Trace(5, 5, FALSE, 0);
    // The square needs 36 steps, but a size of 10 stops the trace after 9 codes.
    EXPECT_EQ(s.contour.m_nCount, 9);
    EXPECT_EQ(s.contour.m_nOverflows, 1);
    EXPECT_FALSE(s.contour.m_bClosed);
    EXPECT_EQ(beeps, 1);
    SetOverflowBeep({});
    s.contour.Trace(5, 5, FALSE, 0); // silent without a beep
    // The overflow counter adds up over traces; a new trace does not set it back.
    EXPECT_EQ(s.contour.m_nOverflows, 2);

    // The recorder is one shared instance. Clearing it makes sure the text checked below comes
    // from this trace.
    MessageBoxRecorder::Instance().Clear();
    CKontur8 unsized;
    unsized.SetSource(&s.image, &s.aoi, &s.thres);
    EXPECT_THROW(unsized.Trace(5, 5, FALSE, 0), CInvalidArgException);
    EXPECT_EQ(MessageBoxRecorder::Instance().LastText(),
              QStringLiteral("Kontur Trace called without resize of kontur object - call ::Size first"));
}

// The same threshold without handing out its limits: a trace then asks the
// threshold's own tests for every pixel.
class ThresholdWithoutLimits : public CSegThres {
public:
    bool GetLimits(sSegThresLimits& limits) const override
    {
        // The base call still fills in the limits; the return value alone tells the caller not to
        // use them.
        CSegThres::GetLimits(limits);
        return false;
    }
};

// Frames of overlapping rectangles, noise and marks: channel values 30, 128
// and 220 against the limits 0x505050 .. 0xB0B0B0 pass or fail in every mode.
CDIB RandomObjectFrame(int width, int height, int bits, unsigned seed, COLORREF objectColour, COLORREF background,
                       COLORREF mark)
{
    // A linear congruential generator with wrapping unsigned arithmetic: the same seed repeats the
    // same sequence, so a failure can be reproduced. The upper bits are taken because the low bits
    // of such a generator repeat after short periods.
    auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    CDIB image;
    image.InitDIB(width, height, bits);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetPixel(x, y, background);
    for (int k = 0; k < 14; ++k) {
        const int x0 = int(next() % unsigned(width)), y0 = int(next() % unsigned(height));
        const int w = 1 + int(next() % 9), h = 1 + int(next() % 7);
        // Rectangles may start close to the right or bottom edge, so they are clipped there. This
        // also yields objects that touch the image border.
        for (int y = y0; y < std::min(height, y0 + h); ++y)
            for (int x = x0; x < std::min(width, x0 + w); ++x)
                image.SetPixel(x, y, objectColour);
    }
    const BYTE levels[3] = {30, 128, 220};
    for (int k = 0; k < width * height / 12; ++k) {
        const int x = int(next() % unsigned(width)), y = int(next() % unsigned(height));
        const COLORREF noise = RGB(levels[next() % 3], levels[next() % 3], levels[next() % 3]);
        // About one in five of these pixels gets the mark colour, so traces also meet marks that
        // no earlier trace painted.
        image.SetPixel(x, y, next() % 5 == 0 ? mark : noise);
    }
    return image;
}

// Every way a trace can go — from every object pixel of frames with marks,
// on regions inside the image and touching its edges, at steps 1 and 2,
// with and without a step limit — ends in the same contour, the same
// statistics and the same painted image whether the trace tests the pixels
// inline on the threshold's limits or through the threshold's own tests.
TEST(ContourTrace, InlineTestsTraceAsTheThresholdsOwnTests)
{
    struct ModeCase {
        WORD mode;
        COLORREF object;
        COLORREF background;
    };
    // The limits are 80 and 176 per channel: 30 lies below them, 128 between them and 220 above.
    // Each mode gets an object colour and a background on different sides of its test.
    const ModeCase modes[] = {
        {0, RGB(30, 30, 30), RGB(220, 220, 220)},
        {1, RGB(220, 220, 220), RGB(30, 30, 30)},
        {2, RGB(128, 128, 128), RGB(30, 220, 30)},
        {3, RGB(30, 128, 220), RGB(128, 128, 128)},
    };
    const CRect boxes[] = {CRect(0, 0, 40, 30), CRect(3, 2, 33, 27)};
    for (const int bits : {24, 32}) {
        for (const ModeCase& m : modes) {
            // The first mark equals the object colour of mode 0, so there a pixel can be mark and
            // object at once. Pure red fails the dark test of mode 0 and is accepted there only as
            // a mark.
            for (const COLORREF mark : {COLORREF(RGB(30, 30, 30)), COLORREF(RGB(255, 0, 0))}) {
                const CDIB frame = RandomObjectFrame(40, 30, bits, 77u + m.mode, m.object, m.background, mark);
                for (const CRect& box : boxes) {
                    for (const int step : {1, 2}) {
                        for (const int maxCount : {0, 7}) {
                            CSegThres inlineThres;
                            ThresholdWithoutLimits virtualThres;
                            // The cast gives both list entries the same pointer type, which the
                            // braced list needs. The overridden GetLimits still applies, as it is
                            // virtual.
                            for (CSegThres* t : {&inlineThres, static_cast<CSegThres*>(&virtualThres)}) {
                                t->m_wMode = m.mode;
                                t->m_crLower = RGB(0x50, 0x50, 0x50);
                                t->m_crUpper = RGB(0xB0, 0xB0, 0xB0);
                                t->m_crMark = mark;
                            }
                            CAOI2 aoi(box);
                            int traces = 0;
                            for (int y = box.top; y < box.bottom; ++y) {
                                for (int x = box.left; x < box.right; ++x) {
                                    const COLORREF c = frame.GetPixel(x, y);
                                    // A trace has to start on an object or mark pixel. The colour
                                    // comes from the unpainted frame, so the set of starts does
                                    // not depend on earlier traces.
                                    if (!inlineThres.IsMarkColor(c) && !inlineThres.IsInRange(c))
                                        continue;
                                    // Tracing with TRUE paints the contour into the image. Fresh
                                    // copies keep each start independent and let both results be
                                    // compared byte by byte.
                                    CDIB a = frame, b = frame;
                                    CKontur8 ka, kb;
                                    ka.SetSource(&a, &aoi, &inlineThres);
                                    kb.SetSource(&b, &aoi, &virtualThres);
                                    for (CKontur8* k : {&ka, &kb}) {
                                        k->Size(400, 0);
                                        k->m_nStep = step;
                                        k->Trace(x, y, TRUE, maxCount);
                                    }
                                    const std::string what = "bits " + std::to_string(bits) + " mode " +
                                                             std::to_string(m.mode) + " step " + std::to_string(step) +
                                                             " at " + std::to_string(x) + "," + std::to_string(y);
                                    // This stops the test on a mismatch because the ranges
                                    // compared below are cut with both counts.
                                    ASSERT_EQ(ka.m_nCount, kb.m_nCount) << what;
                                    EXPECT_EQ(std::vector<BYTE>(ka.m_Chain.GetData(), ka.m_Chain.GetData() + ka.m_nCount),
                                              std::vector<BYTE>(kb.m_Chain.GetData(), kb.m_Chain.GetData() + kb.m_nCount))
                                        << what;
                                    // A trace stores one point more than it has codes: the start,
                                    // then the point reached by each step.
                                    EXPECT_EQ(std::vector<CPoint>(ka.m_Polygon.Points().begin(),
                                                                  ka.m_Polygon.Points().begin() + ka.m_nCount + 1),
                                              std::vector<CPoint>(kb.m_Polygon.Points().begin(),
                                                                  kb.m_Polygon.Points().begin() + kb.m_nCount + 1))
                                        << what;
                                    const CBoundingRect& ra = ka.m_Polygon.GetBoundingRect();
                                    const CBoundingRect& rb = kb.m_Polygon.GetBoundingRect();
                                    EXPECT_TRUE(CRect(ra) == CRect(rb) && ra.m_ptLeft == rb.m_ptLeft &&
                                                ra.m_ptTop == rb.m_ptTop && ra.m_ptRight == rb.m_ptRight &&
                                                ra.m_ptBottom == rb.m_ptBottom)
                                        << what;
                                    EXPECT_EQ(ka.m_bClosed, kb.m_bClosed) << what;
                                    EXPECT_EQ(ka.m_crMean, kb.m_crMean) << what;
                                    EXPECT_EQ(ka.m_crLast, kb.m_crLast) << what;
                                    EXPECT_EQ(ka.m_nMarkPixels, kb.m_nMarkPixels) << what;
                                    EXPECT_EQ(ka.m_nBorderState, kb.m_nBorderState) << what;
                                    EXPECT_EQ(std::memcmp(a.GetLPDIBBITS(), b.GetLPDIBBITS(), a.GetSize()), 0) << what;
                                    ++traces;
                                }
                            }
                            // Guards against passing with nothing compared, should a frame offer
                            // hardly any start pixels.
                            EXPECT_GT(traces, 20) << "bits " << bits << " mode " << m.mode;
                        }
                    }
                }
            }
        }
    }
}

TEST(ContourScan, ScanToEdgeModes)
{
    Scene s;
    s.Fill(20, 5, 11, 1); // row 5, x = 20 .. 30
    struct Case {
        int startX, step, mode;
        int endX;
        BOOL result;
    };
    // Modes 0 and 1 start inside the object and stop on its last pixel, 20 to the left and 30 to
    // the right. Mode 2 starts on the background at 35, enters the object at 30 and stops at 20.
    // The region's last column is 39.
    const Case cases[] = {
        {25, -1, 0, 20, TRUE}, {25, 1, 0, 30, TRUE}, {25, -1, 1, 20, TRUE},
        {35, -1, 2, 20, TRUE}, // passes the background, stops at the object's far end
        {25, 1, 9, 39, TRUE},  // no test: to the end of the region
    };
    for (const Case& c : cases) {
        CPoint p(c.startX, 5);
        EXPECT_EQ(s.contour.ScanToEdge(&p, c.step, c.mode), c.result) << c.startX << " mode " << c.mode;
        EXPECT_EQ(p.x, c.endX) << c.startX << " mode " << c.mode;
    }
    // A mark in the way ends the scan on the mark itself, and the result FALSE tells this apart
    // from reaching the object's edge.
    s.image.SetPixel(25, 5, s.thres.m_crMark);
    CPoint p(28, 5);
    EXPECT_EQ(s.contour.ScanToEdge(&p, -1, 0), FALSE);
    EXPECT_EQ(p.x, 25);
    // A start left of the region ends on its first column.
    CPoint outside(-3, 5);
    EXPECT_EQ(s.contour.ScanToEdge(&outside, 1, 0), TRUE);
    EXPECT_EQ(outside, CPoint(0, 5));
    // The region now covers columns 20 to 30, so its edge coincides with that of the object.
    s.aoi.SetBox(20, 0, 11, 30);
    CPoint atEnd(20, 5);
    EXPECT_EQ(s.contour.ScanToEdge(&atEnd, -1, 0), TRUE); // next step leaves the region
    EXPECT_EQ(atEnd.x, 20);

    CLineObj line(s.contour);
    // The line crosses the mark pixel at x = 25 and still counts as inside. The second line ends
    // on the white pixel (30,6) and fails.
    EXPECT_TRUE(line.IsLineInside(CPoint(21, 5), CPoint(30, 5)));
    EXPECT_FALSE(line.IsLineInside(CPoint(21, 5), CPoint(30, 6)));
}

TEST(ContourPaint, OpenPointListPaintsThePointsItHas)
{
    Scene s;
    CRPointArray points;
    for (const CPoint p : {CPoint(3, 3), CPoint(4, 3), CPoint(5, 3), CPoint(6, 3)})
        points.Add(p);
    CKontur8 open(points);
    open.SetSource(&s.image, &s.aoi, &s.thres);
    EXPECT_EQ(open.m_nCount, 4);
    // This contour has four points for a count of four, without the extra end point a trace
    // stores. Painting must not read a fifth point.
    EXPECT_NO_THROW(open.DrawContourToImage(0x00FF00));
    for (int x = 3; x <= 6; ++x)
        EXPECT_EQ(s.image.GetPixel(x, 3), 0x00FF00u) << x;

    CUndoPixelArray undo;
    int undoCount = 0;
    EXPECT_NO_THROW(open.MarkContourColor(0x0000FF, undo, &undoCount));
    EXPECT_EQ(undoCount, 4);
    // The array grows in blocks, so its size is the room available; undoCount tells how many
    // entries are in use.
    EXPECT_EQ(int(undo.size()), kUndoGrowBy);
    // The undo entry keeps the colour from before the marking, here the green drawn above.
    EXPECT_EQ(undo[3].value, 0x00FF00);
    EXPECT_EQ(undo[3].x, 6);
    // Pixels that already have the colour add no entry, so marking twice does not push the mark
    // itself into the undo data.
    open.MarkContourColor(0x0000FF, undo, &undoCount); // nothing differs any more
    EXPECT_EQ(undoCount, 4);
}

TEST(ContourPaint, ByteMarkingAndMarkPoint)
{
    Scene s(20, 20, 8);
    s.Fill(5, 5, 2, 2, 0x101010);
    s.contour.TraceOutline(5, 5, FALSE, 0);
    CUndoPixelArray undo;
    int undoCount = 0;
    s.contour.MarkContourGreen(0x77, undo, &undoCount);
    EXPECT_EQ(undoCount, 4); // the start point is both first and last point
    EXPECT_EQ(*s.image.GetPixelAddr(6, 6), 0x77);
    // Although a single byte is written, the entry holds the whole colour that was there before.
    EXPECT_EQ(undo[0].value, 0x101010);

    // A mark is a cross of the point and its four direct neighbours. At column 0 or in the last
    // row an arm would leave the image, and the point stays white.
    s.contour.MarkPoint(0, 10);
    s.contour.MarkPoint(10, 19);
    EXPECT_EQ(s.image.GetPixel(0, 10), 0xFFFFFFu);
    EXPECT_EQ(s.image.GetPixel(10, 19), 0xFFFFFFu);
    s.thres.m_crMark = 0x004400;
    s.contour.MarkPoint(10, 10);
    for (const CPoint p : {CPoint(10, 10), CPoint(9, 10), CPoint(11, 10), CPoint(10, 9), CPoint(10, 11)})
        EXPECT_EQ(*s.image.GetPixelAddr(p.x, p.y), 0x44);
    EXPECT_EQ(*s.image.GetPixelAddr(9, 9), 0xFF);
}

TEST(ContourEdit, LinesPointsResetAndUnits)
{
    CKontur8 k;
    k.Size(50, 0);
    k.AddPoint(0, 2, 2);
    k.AddLine(2, 2, 6, 4);
    // The line covers 4 columns and 2 rows, so it takes 4 steps. With the first point that makes
    // 5.
    EXPECT_EQ(k.m_nCount, 5);
    EXPECT_TRUE(k.m_bClosed);
    EXPECT_EQ(k.m_Polygon[4], CPoint(6, 4));
    for (int i = 1; i < 5; ++i) {
        const CPoint a = k.m_Polygon[i - 1];
        const CPoint b = k.m_Polygon[i];
        // For contours built this way, code i leads to point i from the one before. In a traced
        // contour code i leads away from point i, so the two layouts must not be mixed up.
        EXPECT_EQ(k.m_Chain[i], CChain8::CodeFromStep(a.x, a.y, b.x, b.y)) << i;
    }
    // Reset(FALSE) empties the contour but keeps the room for 50 points; Reset(TRUE) gives the
    // room up too.
    k.Reset(FALSE);
    EXPECT_EQ(k.m_nCount, 0);
    EXPECT_FALSE(k.m_bClosed);
    EXPECT_EQ(k.GetPointCount(), 50);
    k.Reset(TRUE);
    EXPECT_EQ(k.GetPointCount(), 0);

    const CCalibration saved = CBaseObj::m_Calibration;
    CBaseObj::m_Calibration.Factor = 0.5;
    k.m_nArea = 40;
    k.m_nStep = 2;
    // The calibration factor of 0.5 and the step of 2 cancel out, so the area stays 40.
    EXPECT_DOUBLE_EQ(k.GetAreaInUnits(), 40.0);
    CBaseObj::m_Calibration = saved;

    QStringList titles;
    k.GetPointTitles(titles, 0);
    EXPECT_EQ(titles, (QStringList{"Index", "PosX", "PosY", "ChainCode"}));
}

TEST(ContourEdit, SmoothLeavesShortContoursAndKeepsPointsInStep)
{
    Scene s;
    s.Fill(10, 10, 3, 1);
    s.Fill(11, 9, 1, 1);
    s.contour.Trace(10, 10, FALSE, 0);
    // The four pixels form a small triangle whose border takes 4 steps, too short for smoothing to
    // change.
    ASSERT_LT(s.contour.m_nCount, 6);
    const int before = s.contour.m_nCount;
    EXPECT_EQ(s.contour.Smooth(2, 2), before);

    Scene big;
    big.Fill(10, 10, 12, 12);
    big.contour.Trace(10, 10, FALSE, 0);
    const int n = big.contour.Smooth(1, 2);
    // The border of a 12 by 12 square has 4 * 11 = 44 steps; smoothing has to shorten it.
    EXPECT_LT(n, 44);
    EXPECT_EQ(big.contour.m_nCount, n);
    // The points follow the new codes from the (possibly moved) start.
    CPoint p = big.contour.m_Chain.m_ptStart;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(big.contour.m_Polygon[i], p) << i;
        p = CChain8::NextPoint(big.contour.m_Chain[i], p.x, p.y);
    }
    // Arriving back at the start after the last code proves that the smoothed contour is still
    // closed.
    EXPECT_EQ(p, big.contour.m_Chain.m_ptStart);
}

TEST(ContourDump, NeighbourhoodFile)
{
    Scene s(10, 10, 8);
    // Each value encodes its place, ten times the row plus the column within the block: (3,3)
    // holds 0 and (5,5) holds 22.
    for (int y = 3; y <= 5; ++y)
        for (int x = 3; x <= 5; ++x)
            *s.image.GetPixelAddr(x, y) = BYTE(10 * (y - 3) + (x - 3));
    const QString path = QDir(testsupport::HomeFolder()).filePath(QStringLiteral("dump.txt"));
    ASSERT_TRUE(s.contour.DumpNeighbourhood(path, ';', 4, 4));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The dump begins with the bottom row and the rightmost column, so the block around (4,4)
    // appears turned by 180 degrees.
    EXPECT_EQ(QString::fromUtf8(file.readAll()), QStringLiteral("22;21;20\n12;11;10\n2;1;0\n"));
}

} // namespace
