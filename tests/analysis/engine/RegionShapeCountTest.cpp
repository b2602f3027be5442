// Counts inside regions of every shape held against an independent
// labelling of the region's own pixels: concave polygons with objects in
// and across their notches, rings with objects in the band, in the hole and
// over both, parallelograms, a turned ellipse, and regions whose shape
// reaches past their box (as a damaged file held them before files were
// checked on reading). Each count equals the labelling, with the dark mark
// and with the white one the Thresholds dialog sets for Dark, and every
// object lies in the image.

#include "analysis/engine/BV.h"
#include "analysis/engine/SegThres.h"
#include "image/engine/AOI3.h"
#include "image/engine/AOI4.h"
#include "image/engine/AOIEllipse.h"
#include "image/engine/AOIRing.h"
#include "image/engine/RPolygon.h"
#include "tests/analysis/engine/CountOracle.h"
#include "tests/analysis/engine/EngineImages.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace region_shape_count {

constexpr COLORREF kInk = 0x282828;

std::unique_ptr<CAOI> Polygon(const std::vector<CPoint>& corners)
{
    auto polygon = std::make_unique<CAOI4>();
    EXPECT_TRUE(polygon->SetPolygon(CRPolygon(corners)));
    return polygon;
}

// A polygon whose box was cut narrower than its shape, on its right.
std::unique_ptr<CAOI> PolygonPastItsBox(const std::vector<CPoint>& corners, int cut)
{
    auto polygon = Polygon(corners);
    polygon->m_nWidth -= cut;
    return polygon;
}

std::unique_ptr<CAOI> Ring(int x1, int y1, int x2, int y2, int width)
{
    auto ring = std::make_unique<CAOIRing>();
    ring->m_nRingWidth = width;
    ring->SetFromCorners(x1, y1, x2, y2);
    return ring;
}

// A ring whose box was cut narrower than its ellipses, on its right.
std::unique_ptr<CAOI> RingPastItsBox(int x1, int y1, int x2, int y2, int width, int cut)
{
    auto ring = Ring(x1, y1, x2, y2, width);
    ring->m_nWidth -= cut;
    return ring;
}

std::unique_ptr<CAOI> Parallelogram(const std::vector<CPoint>& corners)
{
    auto parallelogram = std::make_unique<CAOI3>();
    parallelogram->SetCorners(corners);
    return parallelogram;
}

std::unique_ptr<CAOI> TurnedEllipse(int x1, int y1, int x2, int y2, double angle)
{
    auto ellipse = std::make_unique<CAOIEllipse>();
    ellipse->SetFromCorners(x1, y1, x2, y2);
    ellipse->SetAngle(angle);
    return ellipse;
}

// Dark blocks on white, 64 x 48: blocks in the parts of a notched polygon,
// across its notch, touching the notch's edges, one cut by the left edge of
// the image; small blocks in a ring's band, in its hole and across its
// inner edge, and a large one over band and hole.
CDIB Blocks()
{
    CDIB image;
    WhiteImage(image, 64, 48);
    FillRect(image, 12, 10, 6, 5, kInk);  // left of the notch
    FillRect(image, 44, 12, 6, 5, kInk);  // right of the notch
    FillRect(image, 26, 14, 12, 4, kInk); // across the notch
    FillRect(image, 23, 8, 6, 2, kInk);   // touching the notch's left edge
    FillRect(image, 34, 20, 6, 2, kInk);  // touching its right edge
    FillRect(image, 30, 27, 4, 3, kInk);  // under its tip
    FillRect(image, 0, 30, 5, 6, kInk);   // cut by the image's left edge
    FillRect(image, 14, 34, 3, 3, kInk);
    FillRect(image, 50, 30, 8, 10, kInk); // at the right edge of several regions
    FillRect(image, 60, 5, 4, 6, kInk);   // at the image's right edge
    return image;
}

struct Shape {
    const char* name;
    std::unique_ptr<CAOI> region;
};

std::vector<Shape> Shapes()
{
    std::vector<Shape> shapes;
    // A notch from the top, its tip at row 26.
    shapes.push_back({"a polygon notched from the top",
                      Polygon({{8, 6}, {28, 6}, {32, 26}, {36, 6}, {56, 6}, {56, 40}, {8, 40}})});
    // A notch from the left, and one from the bottom under the blocks.
    shapes.push_back({"a polygon notched from the left",
                      Polygon({{6, 4}, {58, 4}, {58, 44}, {6, 44}, {30, 24}})});
    shapes.push_back({"a polygon notched from the bottom",
                      Polygon({{6, 4}, {58, 4}, {58, 44}, {40, 44}, {32, 12}, {24, 44}, {6, 44}})});
    // Two notches, one reaching past the image's left edge.
    shapes.push_back({"a polygon with two notches past the left edge",
                      Polygon({{-20, 4}, {20, 4}, {26, 30}, {32, 4}, {60, 4}, {60, 44}, {-20, 44}, {-2, 24}})});
    shapes.push_back({"a star", Polygon({{32, 2}, {38, 18}, {62, 20}, {42, 28}, {50, 46}, {32, 34}, {14, 46},
                                         {22, 28}, {2, 20}, {26, 18}})});
    shapes.push_back({"a ring", Ring(8, 4, 56, 44, 6)});
    shapes.push_back({"a thin ring", Ring(20, 8, 48, 40, 2)});
    shapes.push_back({"a parallelogram", Parallelogram({{6, 40}, {30, 6}, {60, 6}})});
    shapes.push_back({"a steep parallelogram", Parallelogram({{20, 2}, {44, 46}, {60, 46}})});
    shapes.push_back({"a turned ellipse", TurnedEllipse(6, 6, 58, 42, 0.5)});
    // Shapes reaching past their box in columns, up to and past the
    // image's right edge.
    shapes.push_back({"a polygon past its box", PolygonPastItsBox({{40, 4}, {63, 4}, {63, 44}, {40, 44}}, 10)});
    shapes.push_back({"a notched polygon past its box and the image",
                      PolygonPastItsBox({{30, 4}, {70, 4}, {70, 44}, {46, 24}, {30, 44}}, 20)});
    shapes.push_back({"a ring past its box", RingPastItsBox(20, 4, 62, 44, 5, 12)});
    return shapes;
}

} // namespace region_shape_count

using namespace region_shape_count;

TEST(RegionShapeCount, EveryShapeCountsWhatTheLabellingOfItsPixelsFinds)
{
    const CDIB image = Blocks();
    for (const bool whiteMark : {false, true}) {
        for (Shape& shape : Shapes()) {
            SCOPED_TRACE(std::string(shape.name) + (whiteMark ? ", white mark" : ", black mark"));
            CBV bv;
            CSegThres& threshold = bv.Settings().m_SegThres;
            if (whiteMark)
                threshold.SetMarkColorByMode();
            const int expected = IndependentCount(image, threshold, shape.region.get());
            CDIB copy = image;
            CAOI2 frame(CRect(0, 0, 64, 48));
            bv.EscapeMarkColor(&copy, &frame, threshold);
            try {
                bv.SegmentObjects(&copy, shape.region.get());
            } catch (const std::exception& e) {
                ADD_FAILURE() << "the count threw: " << e.what();
                continue;
            }
            EXPECT_EQ(int(bv.m_arrSegObj.size()), expected);
            for (const sSegObj& o : bv.m_arrSegObj) {
                EXPECT_TRUE(o.x >= 0 && o.x < 64 && o.y >= 0 && o.y < 48)
                    << "an object at " << o.x << ", " << o.y << " outside the image";
            }
        }
    }
}
