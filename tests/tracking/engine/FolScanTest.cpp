// The scan following engine: candidate lists, the object step's choices
// (claims, repeats, faint blobs) and following discs scanned from frames.
#include "tracking/engine/FolDocScan.h"
#include "tracking/tracks/FolParams.h"

#include "analysis/engine/BV.h"
#include "analysis/engine/FormThres.h"
#include "analysis/engine/SegThres.h"
#include "image/engine/AOI2.h"
#include "tests/tracking/StubGrabber.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Bundles the engine with all it works on, so that a test can step it without a window. params
// holds pointers to the rig's own members and the engine is given the address of params, so a rig
// has to stay where it was built. The engine is declared last and therefore destroyed first, while
// the objects it was given still exist.
struct ScanRig {
    CStubGrabber grabber;
    CAOI2 aoi;
    CSegThres thres;
    sFolParams params;
    CBV bv;
    CFolDocScan engine;

    explicit ScanRig(std::vector<sDiscPath> discs = {})
        : grabber(320, 240, std::move(discs)), aoi(CRect(0, 0, 320, 240))
    {
        thres.m_wMode = 0;
        thres.m_crMark = 0x0000FF;
        params.pGrabber = &grabber;
        params.pAOI = &aoi;
        params.pThreshold = &thres;
        // Comes after the pointers are filled in, because the engine takes its surroundings from
        // params.
        engine.Init(&bv, &params);
    }
    // An object with a running piece through the points (area 100).
    CFolObjScan* AddObject(const std::vector<CPoint>& points)
    {
        auto* object = new CFolObjScan;
        object->Link(&engine, CFolObjScan::kCapacity);
        object->Init();
        // Points lie 40 time units apart from 0, so a one-point object is due its next step at 40
        // and a five-point object ends at 160.
        DWORD t = 0;
        for (const CPoint& p : points) {
            object->AddPoint(t, p.x, p.y, 100, 40);
            t += 40;
        }
        // Takes the next slot at the end and doesn't look for a free one, so objects sit in the
        // slots in the order they were added.
        engine.m_pObj[std::size_t(engine.m_nObjects++)] = object;
        return object;
    }
};

// Area 100 and perimeter 40 match the values AddObject gives its points, so a default blob differs
// from an object in position alone.
CTrackingObj Blob(int x, int y, int area = 100)
{
    CTrackingObj blob;
    blob.x = x;
    blob.y = y;
    blob.nArea = area;
    blob.nPerimeter = 40;
    return blob;
}

} // namespace

// Indices 3 and 9 share the distance 5. A stable sort keeps 3 in front because it was added first.
TEST(TrackNNList, SortsStablyAndAnswersOutsideTheList)
{
    CTrackNNList list;
    EXPECT_EQ(list.GetBestIndex(), -1);
    list.Add(7, 12);
    list.Add(3, 5);
    list.Add(9, 5);
    list.Add(1, 30);
    list.Sort();
    const int indices[] = {3, 9, 7, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list.GetIndex(i), indices[i]) << i;
    EXPECT_EQ(list.GetIndex(4), -1);
    EXPECT_EQ(list.GetDistance(4), CTrackNNList::kNoDistance);
    EXPECT_EQ(list.GetBestIndex(), 3);
}

// The three objects each lie 3 pixels from the blob, so distance favours none of them and the
// order of the steps decides who is refused.
TEST(FolObjScan, ABlobClaimedTwiceIsRefusedToAThirdObjectWhichIsLost)
{
    ScanRig rig;
    CFolObjScan* a = rig.AddObject({{97, 100}});
    CFolObjScan* b = rig.AddObject({{103, 100}});
    CFolObjScan* c = rig.AddObject({{100, 97}});
    std::vector<CTrackingObj> blobs = {Blob(100, 100)};
    // The claim is recorded in the blob itself, so the three steps must share one blobs vector.
    EXPECT_EQ(a->ObjectStep(40, blobs, {}, nullptr), 10);
    EXPECT_EQ(blobs[0].pOwner, a);
    EXPECT_EQ(b->ObjectStep(40, blobs, {}, nullptr), 10);
    // Two objects on one blob: both alternate, the tails agree.
    EXPECT_TRUE(a->m_bAlternate);
    // The second claim also changes the first claimant: a was stepped before b, yet it is checked
    // for alternation after b's step.
    EXPECT_TRUE(b->m_bAlternate);
    EXPECT_EQ(b->m_nTail, 1);
    EXPECT_EQ(a->m_nTail, 1);
    EXPECT_EQ(blobs[0].nClaims, 2);
    // With no faint blob to fall back on, c is lost in this very step, and the refused claim
    // leaves the count at 2.
    EXPECT_EQ(c->ObjectStep(40, blobs, {}, nullptr), 23);
    EXPECT_FALSE(c->m_bActive);
    EXPECT_EQ(blobs[0].nClaims, 2);
}

// Code 10 means the object goes on and 23 that it is lost. Five given points plus four repeats
// make nine, and the fifth empty step adds no point.
TEST(FolObjScan, NothingFoundRepeatsTheLastPositionFourTimesThenTheObjectIsLostWithTheRepeats)
{
    ScanRig rig;
    CFolObjScan* object = rig.AddObject({{50, 50}, {52, 50}, {54, 50}, {56, 50}, {58, 50}});
    const int codes[] = {10, 10, 10, 10, 23};
    std::vector<CTrackingObj> none;
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ(object->ObjectStep(DWORD(240 + 40 * frame), none, {}, nullptr), codes[frame]) << frame;
    EXPECT_FALSE(object->m_bActive);
    ASSERT_EQ(object->GetPointCount(), 9);
    // Ending the piece replaces the time in its first element, which was 0.
    EXPECT_EQ(object->GetElement(0).m_Time, 9u); // the finished piece's length
    for (int i = 5; i < 9; ++i) {
        EXPECT_EQ(object->GetElement(i).m_X, 58);
        EXPECT_EQ(object->GetElement(i).m_Y, 50);
    }
}

// The object ends at (58, 50). The first faint blob is about 3 pixels away, the second about 51.
TEST(FolObjScan, AFaintBlobNearbyContinuesThePieceAndAnUncertainTailIsDroppedAtTheEnd)
{
    ScanRig rig;
    CFolObjScan* object = rig.AddObject({{50, 50}, {52, 50}, {54, 50}, {56, 50}, {58, 50}});
    std::vector<CTrackingObj> faint = {Blob(61, 51, 8), Blob(90, 90, 8)};
    EXPECT_EQ(object->NearestFaintBlob(faint), CPoint(61, 51));
    std::vector<CTrackingObj> none;
    EXPECT_EQ(object->ObjectStep(240, none, faint, nullptr), 10);
    EXPECT_EQ(object->m_nTail, 1);
    EXPECT_EQ(object->GetPointCount(), 6);
    // A far faint blob is no help.
    EXPECT_EQ(object->NearestFaintBlob({Blob(90, 90, 8)}), CPoint(0, 0));
    // Ending the piece cuts off its tail of one point, so 6 becomes 5, while the repeats in the
    // test above are kept.
    object->EndPiece();
    EXPECT_EQ(object->GetPointCount(), 5); // the uncertain point went
}

// A step with no objects returns 0, so the objects must first be started from frame 0. Twelve
// steps after that give 13 points each.
TEST(FolDocScan, FollowsScannedDiscsAndStartsNoObjectOnATrack)
{
    ScanRig rig({{60, 60, 3, 1}, {200, 150, -2, 2}});
    EXPECT_EQ(rig.engine.Step(0, &rig.grabber, nullptr), 0);
    ASSERT_EQ(rig.engine.StartObjects(&rig.grabber, nullptr), 2);
    for (int frame = 1; frame <= 12; ++frame) {
        rig.grabber.Paint(frame);
        EXPECT_EQ(rig.engine.Step(DWORD(40 * frame), &rig.grabber, nullptr), 2) << frame;
    }
    for (int slot = 0; slot < 2; ++slot) {
        const CFolObjScan* object = rig.engine.GetObject(slot);
        ASSERT_TRUE(object->m_bActive) << slot;
        ASSERT_EQ(object->GetPointCount(), 13);
        // Compares slot n with disc n, which relies on StartObjects filling the slots in the order
        // of the disc list.
        const sDiscPath& disc = rig.grabber.m_discs[std::size_t(slot)];
        const C3DTrackElement2009& last = object->GetElement(12);
        EXPECT_NEAR(last.m_X, disc.X(12), 1.0) << slot;
        EXPECT_NEAR(last.m_Y, disc.Y(12), 1.0) << slot;
        EXPECT_GT(last.m_Area, 80u);
    }
    // Two objects times twelve steps that returned 10 make 24; the two starting points don't
    // count.
    EXPECT_EQ(rig.engine.GetResultCount(10), 24u);
    int nearest = -1;
    EXPECT_EQ(rig.engine.FindNearestObject(int(rig.grabber.m_discs[1].X(12)), int(rig.grabber.m_discs[1].Y(12)),
                                           &nearest),
              0);
    EXPECT_EQ(nearest, 1);
}

TEST(FolDocScan, ANewDiscStartsAnObjectInAFreeSlot)
{
    ScanRig rig({{60, 60, 2, 0}});
    ASSERT_EQ(rig.engine.StartObjects(&rig.grabber, nullptr), 1);
    rig.engine.GetObject(0)->EndPiece();
    int counter = 0;
    // The counter is where the search goes on. Slot 0 is free and moves it to 1, and the next call
    // finds no further slot in use and returns -1.
    EXPECT_EQ(rig.engine.NextFreeSlot(&counter), 0);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(rig.engine.NextFreeSlot(&counter), -1);
    rig.grabber.m_discs.push_back({150, 150, 0, 0});
    rig.grabber.Paint(1);
    // The ended slot takes the first blob, the second is appended.
    EXPECT_EQ(rig.engine.Step(40, &rig.grabber, nullptr), 2);
    EXPECT_TRUE(rig.engine.GetObject(0)->m_bActive);
    EXPECT_TRUE(rig.engine.GetObject(1)->m_bActive);
}

namespace {

// Dark pixels of a filled rectangle (right and bottom exclusive).
void FillDark(CDIB& image, int left, int top, int right, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            image.SetPixel(x, y, CStubGrabber::kDisc);
}

} // namespace

TEST(FolDocScan, HeadModeTakesThePointFarthestFromTheEdge)
{
    // A disc with a long thin tail: its centroid lies towards the tail,
    // its head position at the disc's centre.
    ScanRig rig({{60, 200, 0, 0}});
    // Set after Init, which is enough because the engine was given params by address.
    rig.params.FolParamPosCalc = 1;
    ASSERT_EQ(rig.engine.StartObjects(&rig.grabber, nullptr), 1);
    rig.grabber.m_discs.push_back({150, 80, 0, 0, 9});
    rig.grabber.Paint(1);
    // The tail has 62 x 3 = 186 pixels against about 254 for the disc of radius 9. A centroid
    // would lie about 16 pixels right of 150, far outside the tolerance of 1.
    FillDark(rig.grabber.m_image, 158, 79, 220, 82);
    EXPECT_EQ(rig.engine.Step(40, &rig.grabber, nullptr), 2);
    const C3DTrackElement2009& head = rig.engine.GetObject(1)->GetElement(0);
    EXPECT_NEAR(head.m_X, 150, 1);
    EXPECT_NEAR(head.m_Y, 80, 1);
}

TEST(FolDocScan, ASmallObjectJoinedToAClumpStartsNothing)
{
    struct Case {
        int gap; // background pixels between the small disc and the clump
        int started;
    };
    // The clump (area above the filter's upper limit) never starts; the
    // small disc starts only when at least 10 background pixels part them.
    const Case cases[] = {{6, 0}, {16, 1}};
    // The clump covers about 1257 pixels, above the limit of 400, and the small disc about 79,
    // within 20 to 400. For a gap of 6 the small disc's centre is at 131 and its left edge at 126,
    // 6 pixels from the clump's edge at 120.
    for (const Case& c : cases) {
        ScanRig rig;
        CFormThres form;
        form.m_dwType = 0x4; // area only
        form.m_Filter0.m_Min.m_dwFeatures = 0x4;
        form.m_Filter0.m_Max.m_dwFeatures = 0x4;
        form.m_Filter0.m_Min.m_fArea = 20.0f;
        form.m_Filter0.m_Max.m_fArea = 400.0f;
        rig.params.pFormThres = &form;
        // Clump of radius 20 at (100, 100); small disc of radius 5 to its right.
        rig.grabber.m_discs = {{100, 100, 0, 0, 20}, {100.0 + 20 + 5 + c.gap, 100, 0, 0, 5}};
        rig.grabber.Paint(0);
        EXPECT_EQ(rig.engine.StartObjects(&rig.grabber, nullptr), c.started) << c.gap;
    }
}
