/*
 * Checks the contour-following engine from its parts up to whole sequences: the search net's
 * geometry, the decisions of a single object, then discs followed over many generated frames. The
 * sequence tests go through FolRig, where a frame is a snapshot, a step of the active objects with
 * the time in milliseconds, and a search that fills the missing objects. LoneObject needs no
 * image; its points are added by hand. Results are read from the objects' points and from the
 * engine's counts per result code. Element 0 of an ended piece holds the number of points in its
 * time field, so time checks begin at element 1.
 */
#include "tracking/engine/FolDocI.h"
#include "tracking/engine/FolObj.h"

#include "analysis/engine/SegThres.h"
#include "image/engine/AOI2.h"
#include "tests/tracking/StubGrabber.h"
#include "data/engine/DC.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// An engine on the stub grabber: whole-image region, dark objects, red mark.
struct FolRig {
    CStubGrabber grabber;
    CAOI2 aoi;
    CSegThres thres;
    CKonturParam contour;
    sFolParams params;
    // Declared after the records its parameters point to, so it is destroyed before them. Because
    // of these pointers a rig must not be copied or moved.
    CFolDocI engine;
    // Starts at -1 so that the first Frame() makes it 0, the frame number the disc paths count
    // from.
    int frame = -1;

    explicit FolRig(std::vector<sDiscPath> discs, int objects = 10, WORD interval = 1, int width = 320,
                    int height = 240)
        : grabber(width, height, std::move(discs)), aoi(CRect(0, 0, width, height))
    {
        thres.m_wMode = 0;
        thres.m_crMark = 0x0000FF;
        params.pGrabber = &grabber;
        params.pAOI = &aoi;
        params.pContour = &contour;
        params.pThreshold = &thres;
        params.FolParamAnzObjects = WORD(objects);
        params.FolParamInterval = interval;
        // The parameter record has to be complete here. Tests that change a setting later do so in
        // engine.m_Params, not in params.
        engine.StartObjects(params);
        engine.InitSearchNet(params.FolParamSearchRadius, params.FolParamSearchStep, FALSE);
        const CRect rect = aoi.GetRect();
        engine.m_Net.Create(&rect, 1000, 2);
        engine.BeginSequence();
    }
    // One frame as the run does it: snapshot, step, refill.
    int Frame(bool refill = true)
    {
        const double t = grabber.Snapshot(1);
        ++frame;
        // The snapshot time is in seconds; adding 0.5 rounds to whole milliseconds, as the cast
        // alone would turn 39.999 into 39. In the first frame the time is 0, for which Step does
        // nothing, so the first objects all come from the search below.
        int active = engine.Step(DWORD(t * 1000.0 + 0.5), nullptr);
        // Only the missing number is asked for: with 10 wanted and 4 active, 6. Tests that watch
        // an object end pass refill = false, so that its slot is not taken again at once.
        if (refill)
            active += engine.FindNewObjects(engine.m_Params.FolParamAnzObjects - active, nullptr);
        return active;
    }
    int ActiveObjects() const
    {
        int n = 0;
        for (int i = 0; i < engine.GetObjectCount(); ++i)
            n += engine.GetObject(i)->m_bActive ? 1 : 0;
        return n;
    }
};

// An object with a settings record of its own, for the arithmetic checks.
struct LoneObject {
    CSegThres thres;
    CKonturParam contour;
    sFolParams params;
    CFolObj object;
    LoneObject()
    {
        params.pThreshold = &thres;
        params.pContour = &contour;
        // The object keeps a pointer to the params beside it, so a LoneObject must stay where it
        // was built.
        object.m_pParams = &params;
        object.SetSize(100, 0);
    }
    void Add(int x, int y, DWORD area)
    {
        C3DTrackElement2009 p;
        p.m_X = WORD(x);
        p.m_Y = WORD(y);
        p.m_Area = area;
        object.AddPoint(p, 0);
    }
};

} // namespace

TEST(FolSearchNet, RadiusEightStepTwoHasTheBaseFanOfEightPositions)
{
    sFolSearchNet net;
    net.Init(8, 2, FALSE);
    ASSERT_EQ(net.m_nCount, 8);
    // Direction 6 runs along positive y: straight ahead in steps of 2 up to the radius of 8, then
    // the two points 2 to either side at the far end. (0, 2) is listed twice, and the order
    // counts, since the vectors are compared element by element.
    const std::vector<CPoint> base = {{0, 0}, {0, 2}, {0, 2}, {0, 4}, {0, 6}, {0, 8}, {2, 8}, {-2, 8}};
    EXPECT_EQ(net.m_Pos[6], base);
    // The axis directions are mirror images of the base fan.
    for (std::size_t i = 0; i < base.size(); ++i) {
        // For example entry 6, (2, 8), becomes (8, 2) in direction 0, (2, -8) in direction 2 and
        // (-8, 2) in direction 4.
        EXPECT_EQ(net.At(0, int(i)), CPoint(base[i].y, base[i].x));
        EXPECT_EQ(net.At(2, int(i)), CPoint(base[i].x, -base[i].y));
        EXPECT_EQ(net.At(4, int(i)), CPoint(-base[i].y, base[i].x));
    }
    // The diagonal: (0, 8) turned by 45 degrees is (5, 5), raised to (6, 6).
    EXPECT_EQ(net.At(7, 5), CPoint(6, 6));
    EXPECT_EQ(net.At(3, 5), CPoint(-6, -6));
    // Field mode: odd values raised, first step 2, same count.
    sFolSearchNet field;
    // Radius 7 is raised to 8 and step 3 to 4.
    field.Init(7, 3, TRUE);
    EXPECT_EQ(field.m_nRadius, 8);
    EXPECT_EQ(field.m_nStep, 4);
    EXPECT_EQ(field.m_nFirstStep, 2);
}

TEST(FolObject, UpdateDirectionTable)
{
    struct Case {
        int dx, dy, direction, noMove;
    };
    // Directions count from 0 at positive x through 2 at negative y, 4 at negative x and 6 at
    // positive y, with the diagonals on the odd numbers. Each object enters with direction 3 and 2
    // stops. A clear step sets the direction and clears the stops; a small one such as (1, 1) or
    // (-2, 1) gives -1 and keeps the 2; no movement at all raises them to 3.
    const Case cases[] = {
        {3, 1, 0, 0},   {0, 5, 6, 0},   {1, 1, -1, 2},  {0, 0, -1, 3},  {-4, 0, 4, 0}, {0, -4, 2, 0},
        {3, 3, 7, 0},   {-3, 3, 5, 0},  {3, -3, 1, 0},  {-3, -3, 3, 0}, {1, 5, 6, 0},  {-2, 1, -1, 2},
    };
    for (const Case& c : cases) {
        LoneObject o;
        o.Add(100, 100, 50);
        o.Add(100, 100, 50);
        o.object.m_nDirection = 3;
        o.object.m_nNoMove = 2;
        o.object.UpdateDirection(100 + c.dx, 100 + c.dy);
        EXPECT_EQ(o.object.m_nDirection, c.direction) << c.dx << "," << c.dy;
        EXPECT_EQ(o.object.m_nNoMove, c.noMove) << c.dx << "," << c.dy;
        // The new position is only judged here; it must not be added as a point.
        EXPECT_EQ(o.object.GetPointCount(), 2);
    }
}

TEST(FolObject, CheckMatchTable)
{
    struct Case {
        float factor;
        DWORD area;
        int code;
    };
    // The last area is 100. With factor 1.5, 160 lies above 100 · 1.5 = 150 and gives 20, while 60
    // lies below 100 / 1.5 = 66.7 and gives 21. Inside these limits 140 and 70 give 2 and 1, and
    // the closer 120 and 80 give 10. With factor 0 even 400 gives 2, but an area of 0 is still 21.
    const Case cases[] = {{1.5f, 120, 10}, {1.5f, 140, 2}, {1.5f, 160, 20}, {1.5f, 0, 21},
                          {1.5f, 80, 10},  {1.5f, 70, 1},  {1.5f, 60, 21},  {0.0f, 400, 2},
                          {0.0f, 0, 21}};
    for (const Case& c : cases) {
        LoneObject o;
        o.params.FolParamMatchFactor = c.factor;
        o.Add(10, 10, 100);
        o.Add(10, 10, 100);
        EXPECT_EQ(o.object.CheckMatch(c.area), c.code) << c.factor << " " << c.area;
    }
    // Areas are compared in full: 65536 pixels is not an area of 0.
    LoneObject big;
    big.Add(10, 10, 65536);
    big.Add(10, 10, 65536);
    EXPECT_EQ(big.object.CheckMatch(65536), 10);
    // Without any point there is no area to compare with, and any size is taken as a match.
    LoneObject none;
    EXPECT_EQ(none.object.CheckMatch(5), 10);
}

TEST(FolObject, DirectedSearchOrderForEveryDirection)
{
    for (int d = 0; d < 8; ++d) {
        // First the direction itself, then its two neighbours, the opposite one, the two at right
        // angles and the remaining two. For 0 this is 0, 1, 7, 4, 2, 6, 3, 5. Adding 7 steps back
        // by one without a negative remainder.
        const std::array<int, 8> expected = {d, (d + 1) % 8, (d + 7) % 8, (d + 4) % 8,
                                             (d + 2) % 8, (d + 6) % 8, (d + 3) % 8, (d + 5) % 8};
        EXPECT_EQ(CFolObj::DirectedOrder(d), expected) << d;
    }
}

TEST(FolEngine, FollowsDiscsMovingThreePixelsAFrame)
{
    // The paths stay inside the 320 x 240 frame for all 51 frames: at frame 50 the discs are at
    // (180, 40), (280, 210), (100, 120) and (160, 50).
    const std::vector<sDiscPath> discs = {
        {30, 40, 3, 0}, {280, 60, 0, 3}, {250, 120, -3, 0}, {60, 150, 2, -2}};
    FolRig rig(discs, 10);
    EXPECT_EQ(rig.Frame(), int(discs.size()));
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(rig.Frame(), int(discs.size())) << "frame " << rig.frame;
    rig.engine.EndAllSegments();

    int followed = 0;
    for (int i = 0; i < rig.engine.GetObjectCount(); ++i) {
        const CFolObj* o = rig.engine.GetObject(i);
        if (o->GetPointCount() == 0)
            continue;
        ++followed;
        ASSERT_EQ(o->m_nPieces, 1);
        ASSERT_EQ(o->GetPointCount(), 51);
        EXPECT_EQ(o->GetElement(0).m_Time, 51u);
        // The disc this object started on.
        const sDiscPath* disc = nullptr;
        // The slots need not be in the order of the discs, so the disc is found by its position at
        // frame 0, where element 0 was measured.
        for (const sDiscPath& d : discs)
            if (std::abs(d.X(0) - o->GetElement(0).m_X) <= 1 && std::abs(d.Y(0) - o->GetElement(0).m_Y) <= 1)
                disc = &d;
        ASSERT_NE(disc, nullptr);
        for (int p = 1; p < o->GetPointCount(); ++p) {
            const C3DTrackElement2009& e = o->GetElement(p);
            // The frame number is taken back from the time, so each point is compared with the
            // disc's place in its own frame.
            const int f = int(e.m_Time / 40);
            EXPECT_EQ(e.m_Time, DWORD(f * 40));
            EXPECT_LE(std::abs(disc->X(f) - e.m_X), 1.0) << "point " << p;
            EXPECT_LE(std::abs(disc->Y(f) - e.m_Y), 1.0) << "point " << p;
        }
    }
    EXPECT_EQ(followed, int(discs.size()));
    // 50, not 51: the first point of each object comes from the search and not from a match in a
    // step.
    EXPECT_EQ(rig.engine.GetResultCount(10), 50u * discs.size());
}

TEST(FolEngine, FrameTimeZeroChangesNothing)
{
    FolRig rig({{100, 100, 3, 0}}, 3);
    rig.Frame();
    rig.Frame();
    const CFolObj* o = rig.engine.GetObject(0);
    ASSERT_EQ(o->GetPointCount(), 2);
    // A copy, so that the comparison below is with the state before the step.
    const C3DTrackElement2009 last = o->GetElement(1);
    rig.grabber.Snapshot(1);
    EXPECT_EQ(rig.engine.Step(0, nullptr), 0);
    EXPECT_EQ(o->GetPointCount(), 2);
    EXPECT_EQ(o->GetElement(1).m_X, last.m_X);
    EXPECT_EQ(rig.engine.GetResultCount(10), 1u);
}

TEST(FolEngine, PieceOfTwoPointsLeavesNoTrace)
{
    FolRig rig({{100, 100, 3, 0}}, 1);
    rig.Frame();
    rig.Frame();
    ASSERT_EQ(rig.engine.GetObject(0)->GetPointCount(), 2);
    rig.grabber.m_discs.clear(); // the object vanishes
    // The object is lost in this very step, which still counts it: 1 comes back although the slot
    // is already inactive.
    EXPECT_EQ(rig.Frame(false), 1);
    const CFolObj* o = rig.engine.GetObject(0);
    EXPECT_FALSE(o->m_bActive);
    EXPECT_EQ(o->GetPointCount(), 0);
    EXPECT_EQ(o->m_nPieces, 0);
    EXPECT_EQ(rig.engine.GetResultCount(23), 1u);
}

TEST(FolEngine, IntervalThreeKeepsEveryThirdMeasurement)
{
    FolRig rig({{60, 100, 3, 0}}, 1, 3);
    rig.Frame();
    for (int i = 0; i < 30; ++i)
        rig.Frame();
    rig.engine.EndAllSegments();
    const CFolObj* o = rig.engine.GetObject(0);
    // The starting point and every third of the 30 later frames: 1 + 30 / 3 = 11. Point 1 is at
    // 120 ms, point 2 at 240 ms.
    ASSERT_EQ(o->GetPointCount(), 11);
    for (int p = 1; p < 11; ++p)
        EXPECT_EQ(o->GetElement(p).m_Time, DWORD(p * 3 * 40)) << p;
}

TEST(FolEngine, StandingObjectEndsAfterMaxStops)
{
    FolRig rig({{100, 100, 0, 0}}, 1);
    rig.engine.m_Params.FolParamMaxStops = 3;
    rig.Frame();
    int frames = 0;
    // The limit of 20 ends the loop even if the object never stops.
    while (rig.engine.GetObject(0)->m_bActive && frames < 20) {
        rig.Frame(false);
        ++frames;
    }
    // Two points are needed before a standstill counts; then 4 stops > 3.
    EXPECT_EQ(frames, 5);
    EXPECT_EQ(rig.engine.GetResultCount(22), 1u);
    // The starting point and one for each of the 5 frames; the frame that ends the object keeps
    // its point.
    EXPECT_EQ(rig.engine.GetObject(0)->GetPointCount(), 6);
}

TEST(FolEngine, NewObjectsAndManualPicks)
{
    // Three missing and two full slots: one object at most.
    FolRig rig({{40, 40, 0, 0}, {120, 40, 0, 0}, {200, 40, 0, 0}}, 5);
    rig.grabber.Snapshot(1);
    rig.engine.GetObject(0)->m_bFull = TRUE;
    rig.engine.GetObject(1)->m_bFull = TRUE;
    EXPECT_EQ(rig.engine.FindNewObjects(0, nullptr), 0);
    EXPECT_EQ(rig.engine.FindNewObjects(3, nullptr), 1);
    EXPECT_EQ(rig.ActiveObjects(), 1);

    FolRig manual({{100, 100, 0, 0}}, 2);
    manual.grabber.Snapshot(1);
    EXPECT_EQ(manual.engine.AddObjectAt(200, 200, nullptr), 23);
    EXPECT_EQ(manual.ActiveObjects(), 0);
    EXPECT_EQ(manual.engine.AddObjectAt(103, 101, nullptr), 1);
    EXPECT_EQ(manual.ActiveObjects(), 1);
    // The object starts at the disc's centre, not at the click 3 pixels to the right of it.
    EXPECT_EQ(manual.engine.GetObject(0)->GetElement(0).m_X, 100);
    // The disc is taken (painted): a second pick on it finds nothing fit.
    EXPECT_EQ(manual.engine.AddObjectAt(103, 101, nullptr), 0);
}

// Small objects between the net's sample points are found only from their
// centres, which come before the net; an object taken once is not taken
// again from its centre.
TEST(FolEngine, EntryCentresFindTheObjectsBetweenTheNetsSamplePoints)
{
    // The net's points lie 8 pixels apart from (4, 4); discs of radius 2
    // centred half-way between them meet none.
    std::vector<sDiscPath> discs;
    std::vector<CPoint> centres;
    for (int i = 0; i < 5; ++i) {
        // The spacings 32 and 16 are multiples of the net's 8, so every centre stays half-way. At
        // x = 40 the nearest net columns are 36 and 44, 4 pixels off and beyond the radius of 2.
        sDiscPath d{double(40 + 32 * i), double(40 + 16 * (i % 3)), 0, 0};
        d.radius = 2;
        discs.push_back(d);
        centres.emplace_back(int(d.x0), int(d.y0));
    }
    FolRig rig(discs, 10);
    ASSERT_EQ(rig.engine.m_Net.m_points.front(), CPoint(4, 4));
    rig.grabber.Snapshot(1);
    EXPECT_EQ(rig.engine.FindNewObjects(10, nullptr), 0) << "the net alone misses them";

    rig.engine.SetEntryCentres(centres);
    EXPECT_EQ(rig.engine.FindNewObjects(10, nullptr), 5);
    EXPECT_EQ(rig.ActiveObjects(), 5);
    for (int i = 0; i < 5; ++i) {
        const CFolObj* object = rig.engine.GetObject(i);
        // The objects take the slots in the order of the centres.
        EXPECT_EQ(object->GetElement(0).m_X, centres[std::size_t(i)].x) << i;
        EXPECT_EQ(object->GetElement(0).m_Y, centres[std::size_t(i)].y) << i;
    }
    EXPECT_EQ(rig.engine.FindNewObjects(5, nullptr), 0) << "taken objects are not started twice";
}

TEST(FolEngine, StartObjectsKeepsToTheSlots)
{
    CFolDocI engine;
    sFolParams params;
    params.FolParamAnzObjects = 1500;
    engine.StartObjects(params);
    EXPECT_EQ(engine.GetObjectCount(), CFolDoc::kMaxObjects);
    EXPECT_EQ(engine.GetObject(0)->GetCapacity(), CFolDocI::kManyObjectsCapacity);
    params.FolParamAnzObjects = 3;
    engine.StartObjects(params);
    EXPECT_EQ(engine.GetObjectCount(), 3);
    EXPECT_EQ(engine.GetObject(0)->GetCapacity(), CFolDocI::kFewObjectsCapacity);
    // The second start gives up the slots of the first, so an index behind the new count yields
    // null.
    EXPECT_EQ(engine.GetObject(3), nullptr);
}

TEST(FolSearchNet, PreviewDrawsOneDirectionUpToTheRadius)
{
    sFolSearchNet net;
    net.Init(8, 2, FALSE);
    CDIB image;
    image.InitDIB(220, 220, 24);
    image.SetAllGray(0);
    // The last argument limits the distance: the points at 2 and 4 are drawn around (200, 200),
    // the one at 6 is not.
    net.DrawPreview(&image, 6, 0xFFFFFF, 4);
    EXPECT_EQ(image.GetPixel(200, 200), 0xFFFFFFu);
    EXPECT_EQ(image.GetPixel(200, 202), 0xFFFFFFu);
    EXPECT_EQ(image.GetPixel(200, 204), 0xFFFFFFu);
    EXPECT_EQ(image.GetPixel(200, 206), 0u);
    // With 0 there is no limit, so the side points (2, 8) and (-2, 8) at the far end appear as
    // well.
    net.DrawPreview(&image, 6, 0xFFFFFF, 0);
    EXPECT_EQ(image.GetPixel(202, 208), 0xFFFFFFu);
    EXPECT_EQ(image.GetPixel(198, 208), 0xFFFFFFu);
}

TEST(FolSearchNet, OptionsPreviewDrawsEveryDirectionsWholeNetAtTheOffset)
{
    QImage picture(400, 400, QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        // The inner block ends the painter before the picture's pixels are read.
        QPainter painter(&picture);
        CDC dc(&painter);
        DrawSearchNetPreview(dc, 8, 2, false, RGB(255, 128, 50), 200, 200);
    }
    sFolSearchNet net;
    net.Init(8, 2, FALSE);
    int drawn = 0;
    for (int dir = 0; dir < 8; ++dir) {
        for (const CPoint& p : net.m_Pos[std::size_t(dir)]) {
            SCOPED_TRACE(testing::Message() << "direction " << dir << " at " << p.x << "," << p.y);
            EXPECT_EQ(picture.pixelColor(200 + p.x, 200 + p.y), QColor(255, 128, 50));
            ++drawn;
        }
    }
    // Guards against empty nets, for which the loops above would pass without checking a single
    // pixel.
    EXPECT_GT(drawn, 8);
    // Nothing outside the net: the far corner stays black.
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::black));
}
