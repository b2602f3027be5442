// The engine's side of the line-data recording: the chart groups that say
// which curves exist, and the measures taken on the active region of each
// recorded image.

#include "analysis/engine/BV.h"

#include "analysis/engine/EllipsenObj.h"
#include "analysis/engine/ObjData.h"
#include "analysis/engine/ObjectDocument.h"
#include "analysis/engine/ObjectIds.h"
#include "data/engine/DataGroupAttrib.h"
#include "image/engine/AOI.h"
#include "image/engine/Color_Double.h"
#include "platform/framework/WinApp.h"
#include "platform/image/Device.h"
#include "platform/msgbox/MessageBox.h"
#include "platform/util/ColorUtils.h"

#include <cmath>
#include <cstdlib>

namespace {

// Curves per region in the "AreaChannel" group: two active regions give 24 items.
constexpr int kVideoChannels = 12;

// The measurement's records, owned here until the measure ends.
class CScratchDocument : public IObjectDocument {
public:
    int GetObjectCount() const override { return int(m_objects.size()); }
    // Null for an index out of range and also for a record that is not a CObjData.
    CObjData* GetObjectAt(int i) const override
    {
        return i >= 0 && i < GetObjectCount() ? dynamic_cast<CObjData*>(m_objects[std::size_t(i)].get()) : nullptr;
    }
    // Takes ownership: the record is deleted with this document unless it is replaced or detached
    // first.
    void AddObject(CObjDataBase* o) override { m_objects.emplace_back(o); }
    // The old record is released before the reset, which would otherwise delete it; from then on
    // it belongs to the caller.
    void ReplaceObject(int i, CObjData* o) override
    {
        (void)m_objects[std::size_t(i)].release();
        m_objects[std::size_t(i)].reset(o);
    }
    void DetachObject(int i) override
    {
        (void)m_objects[std::size_t(i)].release();
        // Later records move down by one: after detaching index 2, the former index 3 is found at
        // 2, so a loop that detaches must not advance.
        m_objects.erase(m_objects.begin() + i);
    }
    void SetObjectHidden(int i, bool hidden) override { m_objects[std::size_t(i)]->m_bHidden = hidden; }

private:
    std::vector<std::unique_ptr<CObjDataBase>> m_objects;
};

COLORREF IndexColour(int index)
{
    // Indexes outside 0 to 10 become 0, black, which the sums formed for "AreaChannel" do reach.
    return index >= 0 && index <= 10 ? GetIndexColor(index) : 0;
}

} // namespace

const std::vector<std::unique_ptr<CObject>>& CBV::CreateMeasurementGroups()
{
    // Destroys the groups of the previous call, so pointers kept from it are no longer valid.
    ClearObjects();
    // Indexes of the regions that take part (deactivated ones are skipped
    // but keep their numbers).
    std::vector<int> regions;
    // Deactivated regions still count here: with region 1 of 0 to 2 switched off, the items are
    // AOI1 and AOI3.
    const int count = m_AOIDoc.GetAOICount();
    for (int i = 0; i < count; ++i)
        if (CAOI* aoi = m_AOIDoc.GetAOI(i); aoi && !aoi->m_bDeactivated)
            regions.push_back(i);
    const QString screen = QStringLiteral("Screen");
    // The returned pointer is only borrowed; m_arrObjects owns the group. It stays valid while the
    // vector grows, because only the owning pointers move.
    auto group = [&](const QString& title, int type, double lo, double hi) {
        auto g = std::make_unique<CDataGroupAttrib>(QStringLiteral("Time"), 2, title, type, float(lo), float(hi));
        g->m_dYMin = lo;
        g->m_dYMax = hi;
        CDataGroupAttrib* p = g.get();
        m_arrObjects.push_back(std::move(g));
        return p;
    };
    auto perRegion = [&](CDataGroupAttrib* g) {
        // The screen item appears only when there are no regions at all; if all are deactivated,
        // the group stays empty.
        if (count == 0)
            g->AddItem(CDataItemAttrib(screen, IndexColour(0), 0, 0, TRUE, 0));
        for (const int i : regions)
            g->AddItem(CDataItemAttrib(QStringLiteral("AOI%1").arg(i + 1), IndexColour(i), 0, WORD(i), TRUE, 0));
    };

    double lo = 0.0, hi = 300000.0;
    if (CWinApp* app = AfxGetApp()) {
        const QString section = QStringLiteral("AreaChannel");
        if (app->GetProfileInt(section, QStringLiteral("SaveYMinMax"), 0) != 0) {
            // Stored limits count only while "SaveYMinMax" is not 0. Text that is no number reads
            // as 0.
            lo = app->GetProfileString(section, QStringLiteral("Ymin"), QString::asprintf("%f", 0.0)).toDouble();
            hi = app->GetProfileString(section, QStringLiteral("Ymax"), QString::asprintf("%f", 300000.0)).toDouble();
        }
    }
    CDataGroupAttrib* area = group(QStringLiteral("AreaChannel"), 0, lo, hi);
    for (int c = 1; c <= kVideoChannels; ++c) {
        if (count == 0)
            area->AddItem(CDataItemAttrib(QStringLiteral("Chan%1/Screen").arg(c), IndexColour(4 * (c - 1)),
                                          WORD(c - 1), 0, TRUE, 0));
        // Each channel moves the colour on by four: channel 3 with region index 1 takes 1 + 4 * 2
        // = 9, while channel 4 starts at 12 and is black.
        for (const int i : regions)
            area->AddItem(CDataItemAttrib(QStringLiteral("Chan%1/AOI%2").arg(c).arg(i + 1),
                                          IndexColour(i + 4 * (c - 1)), WORD(c - 1), WORD(i), TRUE, 0));
    }
    perRegion(group(QStringLiteral("AreaAOI"), 1, 0.0, 10000.0));
    perRegion(group(QStringLiteral("MeanColor"), 0, 0.0, 255.0));
    perRegion(group(QStringLiteral("Match"), 1, 0.0, 255.0));
    CDataGroupAttrib* distribution = group(QStringLiteral("Distribution"), 1, 0.0, 1.0);
    distribution->AddItem(CDataItemAttrib(QStringLiteral("Video1"), IndexColour(0), 0, 0, TRUE, 0));
    if (m_pGrabber->IsDoubleVideo())
        distribution->AddItem(CDataItemAttrib(QStringLiteral("Video2"), IndexColour(1), 0, 0, TRUE, 0));
    perRegion(group(QStringLiteral("Length"), 1, 0.0, 180.0));
    perRegion(group(QStringLiteral("Curvature"), 1, 0.0, 180.0));
    CDataGroupAttrib* growth = group(QStringLiteral("Growth"), 1, 0.0, 800.0);
    growth->AddItem(CDataItemAttrib(count > 0 ? QStringLiteral("AOI1") : screen, IndexColour(0), 0, 0, TRUE, 0));
    group(QStringLiteral("Width"), 1, 0.0, 100.0)->AddItem(CDataItemAttrib(screen, IndexColour(0), 0, 0, TRUE, 0));
    return m_arrObjects;
}

void CBV::MeasureMeanColor(Device* image, float& out, CAOI* region)
{
    const CImageAOI measured = m_AOIDoc.GivenOrActiveFor(region, image);
    CAOI* aoi = measured.Get();
    if (!image || !aoi)
        return;
    Color_Double mean, deviation;
    // Statistics come before the outline, whose 255 pixels would otherwise enter the mean. Without
    // an image or region, out keeps its old value.
    aoi->GetColorStatistics(image, &mean, &deviation);
    out = float(mean.green);
    aoi->BurnOutline(image, 255);
}

void CBV::MeasureFieldGreen(Device* image, float& even, float& odd, CAOI* region)
{
    const CImageAOI measured = m_AOIDoc.GivenOrActiveFor(region, image);
    CAOI* aoi = measured.Get();
    if (!image || !aoi)
        return;
    Color_Double e, o;
    // Both field means are taken before the outline is burnt in, for the same reason.
    aoi->GetFieldColorMeans(image, &e, &o);
    even = float(e.green);
    odd = float(o.green);
    aoi->BurnOutline(image, 255);
}

void CBV::MeasureDistribution(Device* image, float& out)
{
    // Set first, so that each early return answers 0.
    out = 0.0f;
    const CImageAOI measured = m_AOIDoc.GetActiveAOIFor(image);
    CAOI* aoi = measured.Get();
    if (!image || !aoi)
        return;
    CRect r = aoi->GetRect();
    // One pixel goes on every side: a width of 2 becomes empty, a width of 3 leaves 1, so the
    // divisions by w and h below never meet zero.
    r.DeflateRect(1, 1);
    if (r.IsRectEmpty()) {
        m_pUi->MessageBox(QStringLiteral("AOI Error"), MB_OK);
        return;
    }
    if (m_Kontur.GetPointCount() < 15000)
        m_Kontur.Size(15000, 0);
    CSegThres& threshold = Settings().m_SegThres;
    m_Kontur.SetSource(image, aoi, &threshold);
    double sx = 0.0, sy = 0.0, sa = 0.0;
    const int w = r.Width(), h = r.Height();
    CPoint pt;
    aoi->BeginScan(&pt);
    // Ends when the scan progress reaches 1000. A ScanNext without a hit is no end, only another
    // turn of the loop.
    while (aoi->m_nScanProgress / 10 < 100) {
        if (!aoi->ScanNext(image, &threshold, &pt))
            continue;
        // Paints the contour into the image, so the scan does not find the same object again;
        // throws when the start does not take the mark.
        TraceFromScanStart(pt, threshold);
        if (!m_Kontur.m_bClosed)
            continue;
        m_Kontur.MeasureChainCode();
        const double a = m_Kontur.m_nArea;
        // Absolute distance from the region's centre, weighted by area, so objects on opposite
        // sides do not cancel. With left 10 and width 100 the centre is 60; a centroid at 85
        // counts 25 times its area.
        sx += std::abs(m_Kontur.m_nCenterX - w / 2 - r.left) * a;
        sy += std::abs(m_Kontur.m_nCenterY - h / 2 - r.top) * a;
        sa += a;
    }
    // Without a closed object the sums are all 0, and so is the result.
    const double mx = sa != 0.0 ? sx / sa : sx;
    const double my = sa != 0.0 ? sy / sa : sy;
    // Distances become fractions of the region's size: 25 of 100 on both axes gives sqrt(0.125) /
    // sqrt(2) = 0.25, and a corner about 0.5.
    out = float(std::sqrt((mx / w) * (mx / w) + (my / h) * (my / h)) / std::sqrt(2.0));
}

int CBV::MeasureLargestArea(Device* image, double& out, CAOI* region)
{
    out = 0.0;
    const CImageAOI measured = m_AOIDoc.GivenOrActiveFor(region, image);
    CAOI* aoi = measured.Get();
    if (!image || !aoi)
        return 1;
    // Owns the records until the function returns; best points into it, so the contour has to be
    // drawn before that.
    CScratchDocument doc;
    MeasureObjects(image, aoi, &doc, 1);
    const CObjData* best = nullptr;
    for (int i = 0; i < doc.GetObjectCount(); ++i) {
        const CObjData* o = doc.GetObjectAt(i);
        // out doubles as the running maximum. The strict comparison keeps the first of equal
        // areas, and a record of area 0 is never chosen.
        if (o->m_ID == ObjectKind::ObjData && o->GetArea() > out) {
            out = o->GetArea();
            best = o;
        }
    }
    if (best)
        best->m_Chain.DrawToImage(image, 255);
    return 1;
}

// Runs a full measurement, with its marks in the image, only to name the kind of the first record;
// the answer is null on every path, and the records are deleted on return.
CCurvatureObj* CBV::MeasureMaxCurvature(Device* image, CAOI* region)
{
    const CImageAOI measured = m_AOIDoc.GivenOrActiveFor(region, image);
    CAOI* aoi = measured.Get();
    if (!image || !aoi)
        return nullptr;
    CScratchDocument doc;
    MeasureObjects(image, aoi, &doc, 1);
    // The measurement makes no curvature objects: the first record decides.
    if (doc.GetObjectCount() > 0) {
        const CObjData* first = doc.GetObjectAt(0);
        if (first->m_ID != ObjectKind::CurvatureObj)
            m_pUi->MessageBox(QString::asprintf("Cannot calculate curvature of an object of type:%d", first->m_ID),
                              MB_OK);
    }
    return nullptr;
}
