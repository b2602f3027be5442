// The full measurement of one image: scan and trace every object inside the
// region (holes too), restore the image, optionally cut touching objects,
// turn each object into a record, measure what the form parameters ask for,
// filter, and hand the records to the document.
//
// Every way out — also an invalid-argument error of a measure — ends the
// progress bar and the wait cursor, empties the hole lists, frees the
// records not yet handed over and restores a still-marked image; the error
// then reaches the caller.

#include "analysis/engine/BV.h"
#include "analysis/engine/ScanRegion.h"

#include "analysis/engine/Clustering.h"
#include "analysis/engine/ConcavityCut.h"
#include "analysis/engine/ObjDataII.h"
#include "analysis/engine/ObjectDocument.h"
#include "analysis/engine/ObjectIds.h"
#include "analysis/engine/SegObj.h"
#include "analysis/engine/SkelData.h"
#include "data/engine/BaseObj.h"
#include "image/engine/AOI.h"
#include "image/engine/AOI4.h"
#include "data/engine/DataArray.h"
#include "image/engine/Color_Double.h"
#include "image/engine/ContourOps.h"
#include "image/engine/ImageFilters.h"
#include "platform/image/DIB.h"
#include "image/engine/PolygonCorners.h"
#include "image/engine/RPolygon.h"
#include "platform/image/Device.h"
#include "platform/object/InvalidArgException.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace Col = ObjectColumnMask;

namespace {

// The region's rectangle of the image, copied row by row before the scan
// marks contours into it, and pasted back once. The copy's bytes live in one
// buffer per thread that keeps its size from count to count, so a count of
// every frame neither allocates nor clears a frame's worth of memory; a
// backup made while that buffer is taken has a buffer of its own.
class CImageBackup {
public:
    // Clips the rectangle to the image, with the right and bottom edges exclusive: a region from x
    // = -5 to 20 is copied as columns 0 to 19. m_bits is bound once, to the thread's buffer if it
    // is free and to m_own otherwise, and cannot be switched later.
    CImageBackup(Device* image, const CRect& r)
        : m_image(image), m_x0(std::max(int(r.left), 0)), m_x1(std::min(int(r.right), int(image->GetWidth()))),
          m_y0(std::max(int(r.top), 0)), m_y1(std::min(int(r.bottom), int(image->GetHeight()))),
          m_bits(Shared().taken ? m_own : Shared().bits)
    {
        if (&m_bits == &Shared().bits)
            Shared().taken = true;
        // A rectangle wholly outside the image leaves m_rowBytes at 0 and copies nothing.
        if (m_x0 >= m_x1 || m_y0 >= m_y1)
            return;
        // Rows are packed without the image's own row padding: 100 columns of 3 bytes give 300
        // bytes a row, and 50 rows take 15000 bytes.
        m_rowBytes = std::size_t(m_x1 - m_x0) * image->GetBytes();
        const std::size_t size = m_rowBytes * std::size_t(m_y1 - m_y0);
        // The buffer grows but does not shrink, so it may be larger than this rectangle; bytes
        // past size are left from an earlier, bigger copy and are not read.
        if (m_bits.size() < size)
            m_bits.resize(size);
        for (int y = m_y0; y < m_y1; ++y)
            std::memcpy(&m_bits[std::size_t(y - m_y0) * m_rowBytes], image->GetPixelAddr(m_x0, y), m_rowBytes);
    }
    ~CImageBackup()
    {
        // Only the backup that took the shared buffer gives it back. Shared() is looked up per
        // thread, so a backup has to be destroyed on the thread that made it.
        if (&m_bits == &Shared().bits)
            Shared().taken = false;
    }
    // A copy could refer to the other object's m_own, or release the shared buffer a second time,
    // so copying is ruled out.
    CImageBackup(const CImageBackup&) = delete;
    CImageBackup& operator=(const CImageBackup&) = delete;
    void Restore()
    {
        for (int y = m_y0; y < m_y1; ++y)
            std::memcpy(m_image->GetPixelAddr(m_x0, y), &m_bits[std::size_t(y - m_y0) * m_rowBytes], m_rowBytes);
    }

private:
    struct SharedBuffer {
        std::vector<BYTE> bits;
        bool taken = false;
    };
    static SharedBuffer& Shared()
    {
        thread_local SharedBuffer buffer;
        return buffer;
    }

    Device* m_image;
    int m_x0, m_x1, m_y0, m_y1;
    std::size_t m_rowBytes = 0;
    // Stays empty while the shared buffer is in use; it is filled only when another backup on this
    // thread already holds that one.
    std::vector<BYTE> m_own;
    std::vector<BYTE>& m_bits;
};

// Homogeneity of the grey histogram inside an object: the share (per cent)
// of the pixels below the histogram's strongest peak among the bins 0 to
// 253; 100 when the peak is at 0, when there is none, or when no pixel lies
// in those bins.
double HomogeneityOf(const CDataArray& hist, int* peakOut = nullptr, double* marginOut = nullptr)
{
    // Smoothed with a window of 5 before the peak is taken.
    const int n = hist.GetSize();
    // Each bin becomes the mean of itself and up to two bins on either side. At the ends only the
    // bins that exist are averaged: bin 0 takes the mean of bins 0 to 2, three values and not
    // five.
    std::vector<double> smooth(std::size_t(n), 0.0);
    for (int i = 0; i < n; ++i) {
        double s = 0.0;
        int c = 0;
        for (int k = std::max(0, i - 2); k <= std::min(n - 1, i + 2); ++k, ++c)
            s += hist.GetY(k);
        smooth[std::size_t(i)] = c ? s / c : 0.0;
    }
    // The strict comparison lets the lowest of several equal peaks win. The search covers all
    // bins, 254 and 255 included, although the pixel count below stops at 253.
    int peak = 0;
    for (int i = 1; i < n; ++i)
        if (smooth[std::size_t(i)] > smooth[std::size_t(peak)])
            peak = i;
    // Returning here leaves peakOut and marginOut untouched, so the caller has to preset them to
    // values that mean "no clear peak".
    if (peak == 0 || smooth[std::size_t(peak)] <= 0.0)
        return 100.0;
    if (peakOut)
        *peakOut = peak;
    // Measured on the smoothed values: a peak of 12 with neighbours 9, 11, 10 and 8 has a margin
    // of 1.
    if (marginOut) {
        // How far the peak stands above its two neighbours on each side.
        double side = 0.0;
        for (int k : {peak - 2, peak - 1, peak + 1, peak + 2})
            if (k >= 0 && k < n)
                side = std::max(side, smooth[std::size_t(k)]);
        *marginOut = smooth[std::size_t(peak)] - side;
    }
    // The counts come from the raw histogram, only the peak position from the smoothed one. With
    // 300 of 1000 counted pixels below the peak the result is 30. A peak at 254 or 255 gives 100,
    // because every counted bin then lies below it.
    long below = 0, total = 0;
    for (int i = 0; i < std::min(n, 254); ++i) {
        total += long(hist.GetY(i));
        if (i < peak)
            below += long(hist.GetY(i));
    }
    if (total == 0)
        return 100.0;
    return double(below) / double(total) * 100.0;
}

// The record of one object contour: position, area and form, border.
std::unique_ptr<CObjData> MakeRecord(const CKontur& contour, int movement, const CAOI* aoi, bool skeleton)
{
    std::unique_ptr<CObjData> record;
    // The type bits for position, area and form are set here for standard records only. The caller
    // chooses the skeleton kind for model 3 and later casts on that basis, so the two choices must
    // stay in step.
    if (skeleton) {
        record = std::make_unique<CSkelData>();
    } else {
        record = std::make_unique<CObjDataII>();
        record->SetTypeBits(Col::PosX | Col::PosY | Col::Area | Col::Form, 1);
    }
    record->m_nMoving = movement;
    record->SetFromContour(contour);
    record->SetTypeBits(Col::Border, 1);
    record->m_bHitBoundary = contour.HitsAOIBorder(aoi) == 1;
    return record;
}

} // namespace

// Returns the number of objects that pass the form ranges. Only models 0 and 3 count, so models 2
// and 4 return 0 whatever they hand over. Without a document the objects are still measured and
// counted, then freed. A missing image or region gives 0 before the wait cursor or the progress
// bar is started.
int CBV::MeasureObjects(Device* image, CAOI* aoi, IObjectDocument* doc, int progress)
{
    if (!image || !aoi)
        return 0;
    // From here on aoi is the pointer this object supplies, so scanRegion has to live until the
    // end of the measurement.
    const CScanRegion scanRegion(m_Kontur, *image, aoi);
    aoi = scanRegion.Get();
    IEngineUi& ui = *m_pUi;
    const CBVSettings& settings = Settings();
    const CFormThres& form = settings.m_FormThres;
    const DWORD type = form.m_dwType;
    const DWORD model = form.m_dwModel;
    const DWORD parameter = form.m_dwParameter;
    const bool wantHoles = (type & Col::Holes) != 0;

    std::vector<std::unique_ptr<CObjData>> records;
    // Declared before cleanup on purpose: locals are destroyed in reverse order, so the backup and
    // its flag still exist when Cleanup's destructor uses them.
    std::unique_ptr<CImageBackup> backup;
    bool restored = false;

    ui.BeginWaitCursor();
    m_nNotMovedCount = 0;
    int accepted = 0;
    if (progress == 1) {
        ui.BeginProgress();
        m_bProgress = true;
    }
    // Runs on every way out of the measurement.
    struct Cleanup {
        CBV& bv;
        std::unique_ptr<CImageBackup>& backup;
        bool& restored;
        ~Cleanup()
        {
            // Reached with restored still false only if the scan was left early, for instance by
            // an exception; after a normal scan the image has already been put back.
            if (backup && !restored)
                backup->Restore();
            bv.m_arrHoleChains.clear();
            bv.m_arrHoleAreas.clear();
            // The tracer keeps its buffers: every count of every frame
            // would otherwise allocate them anew.
            bv.m_Kontur.Reset(FALSE);
            if (bv.m_bProgress) {
                bv.m_bProgress = false;
                bv.m_pUi->EndProgress();
            }
            bv.m_pUi->EndWaitCursor();
        }
    } cleanup{*this, backup, restored};

    EnsureTracerCapacity(image);
    // The calibration is a static member shared by all measured objects, so it has to be set
    // before the first record is made.
    CBaseObj::m_Calibration = settings.m_Calibration;
    CSegThres& threshold = Settings().m_SegThres;
    m_Kontur.SetSource(image, aoi, &threshold);
    CPoint pt;
    aoi->BeginScan(&pt);
    m_arrHoleChains.clear();
    m_arrHoleAreas.clear();

    // Has to be taken before the first FindNextObject, since the scan writes its contour marks
    // into the image itself.
    backup = std::make_unique<CImageBackup>(image, aoi->GetRect());

    const bool cutting = settings.m_ObjectFilter.m_nConCutType == 1 || settings.m_ObjectFilter.m_nConCutType == 2;
    // Filled only when cutting is on; otherwise the records are made during the scan and this list
    // stays empty.
    std::vector<ScannedPolygon> objects;
    std::vector<ScannedPolygon> holes;
    // At least 1: with a distance of 0 the test below would hold for every object, and even one
    // that has not shifted would count as moved.
    const int movementDistance = std::max(form.m_nMovementDetection, 1);
    while (FindNextObject(pt, aoi, &threshold)) {
        m_Kontur.MeasureChainCode();
        // An open contour is neither object nor hole and is dropped.
        if (!m_Kontur.m_bClosed)
            continue;
        ScannedPolygon scanned;
        // The sign of the area tells the two kinds of contour apart: negative is a hole, with its
        // size as the absolute value. Holes outside range 17 are dropped here, so the later steps
        // see only holes that passed.
        if (m_Kontur.m_nArea < 0) {
            if (wantHoles && form.IsInRange(double(-m_Kontur.m_nArea), 17)) {
                scanned.polygon.CopyPoints(m_Kontur.m_Polygon, m_Kontur.m_nCount);
                holes.push_back(std::move(scanned));
            }
            continue;
        }
        // Compares the centre with the nearest entry of the earlier object list: 2 means at least
        // movementDistance away, 1 means closer. An offset of (3, 4) is a distance of 5, which is
        // 2 for a limit of 5 and 1 for a limit of 6. With an empty list the movement keeps its
        // initial value.
        if (!m_arrSegObj.empty()) {
            double nearest = std::numeric_limits<double>::max();
            for (const sSegObj& o : m_arrSegObj) {
                const double dx = o.x - m_Kontur.m_nCenterX, dy = o.y - m_Kontur.m_nCenterY;
                nearest = std::min(nearest, dx * dx + dy * dy);
            }
            scanned.movement = std::sqrt(nearest) >= movementDistance ? 2 : 1;
        }
        if (!cutting) {
            // Nothing will change the outline: the record takes the traced
            // contour as it is, without rebuilding it from its points.
            if (m_Kontur.m_nArea > 0 || model == 3)
                records.push_back(MakeRecord(m_Kontur, scanned.movement, aoi, model == 3));
            continue;
        }
        // The tracer is reused for the next contour, so the points have to be copied out before
        // the scan goes on.
        scanned.polygon.CopyPoints(m_Kontur.m_Polygon, m_Kontur.m_nCount);
        objects.push_back(std::move(scanned));
    }
    // The reference positions serve one count only; the next count sees no movement unless the
    // list is filled again.
    m_arrSegObj.clear();
    // The marks must be gone before the measurements below read pixels, or they would enter the
    // histograms and colour means. The flag keeps Cleanup from pasting the copy a second time.
    backup->Restore();
    restored = true;

    CutObjects(objects, holes, wantHoles);
    CBaseObj::m_Calibration = settings.m_Calibration;

    // Cut outlines exist only as points, so chain code and area are computed afresh before a
    // record is made. The movement found during the scan is carried over.
    for (const ScannedPolygon& o : objects) {
        CKontur8 contour(o.polygon);
        contour.MeasureChainCode();
        if (contour.m_nArea > 0 || model == 3)
            records.push_back(MakeRecord(contour, o.movement, aoi, model == 3));
    }
    // Fills two parallel lists, where entry i of one belongs to entry i of the other; AssignHoles
    // relies on that. It has to be done before the first AnalyseObject call.
    for (const ScannedPolygon& h : holes) {
        CKontur8 contour(h.polygon);
        contour.MeasureChainCode();
        m_arrHoleChains.push_back(contour.m_Chain);
        m_arrHoleChains.back().SetSize(contour.m_nCount);
        m_arrHoleAreas.push_back(std::abs(contour.m_nArea));
    }

    // The loop runs by index because handing a record over leaves an empty pointer in its slot;
    // the list itself keeps its length until it is cleared.
    for (std::size_t n = 0; n < records.size(); ++n) {
        CObjData* o = records[n].get();
        AnalyseObject(image, o, aoi);
        if (model == 4) {
            HandOverSegments(o, doc);
            continue; // the object itself is deleted with the list
        }
        if (model == 2) {
            // Strongly bent segments take no part in the ellipses.
            auto& segments = o->m_Segments2;
            segments.erase(std::remove_if(segments.begin(), segments.end(),
                                          [](const auto& s) { return s->m_dMeanCurvature > 10.0; }),
                           segments.end());
            const CSegObj scan(image, aoi, &threshold);
            BuildEllipses(scan, doc, segments);
            continue;
        }
        if (model == 3) {
            // A record whose skeleton cannot be built is neither counted nor handed over; it is
            // freed with the list. The cast holds because MakeRecord made a CSkelData for model 3.
            if (!MeasureSkeleton(static_cast<CSkelData*>(o)))
                continue;
            const bool pass = form.IsInRange(o->GetLength(), 4) && form.IsInRange(o->GetWidth(), 5) &&
                              form.IsInRange(o->GetHitBoundary(), 19);
            if (pass)
                ++accepted;
            // Objects outside the ranges are handed over too, but hidden. After release() the
            // document owns the record, so everything that reads o has to come before it.
            if (doc) {
                o->m_bHidden = pass ? FALSE : TRUE;
                doc->AddObject(records[n].release());
                doc->SetObjectHidden(doc->GetObjectCount() - 1, !pass);
            }
            continue;
        }
        if (model != 0)
            continue;
        const bool length = (type & Col::Length) != 0, width = (type & Col::Width) != 0;
        const bool tips = (type & Col::Tips) != 0;
        // Orientation and the smallest enclosing rectangle are computed once for the three
        // columns. Entry 7 of the moments is the orientation, hence the demand for eight values;
        // fewer end the whole measurement with an exception.
        if (length || width || tips) {
            std::vector<double> moments;
            GetContourMoments(o->m_Polygon.Points(), moments);
            if (moments.size() < 8)
                throw CInvalidArgException("contour moments");
            o->m_fOrientation = float(moments[7]);
            o->m_Polygon.GetMinAreaRect(o->m_MinRect);
            if (length)
                o->SetTypeBits(Col::Length, 1);
            if (width)
                o->SetTypeBits(Col::Width, 1);
            if (tips) {
                std::vector<CPoint> corners;
                if (FindPolygonCorners(o->m_Polygon, corners))
                    o->SetExtraPoints(corners);
            }
        }
        if (type & Col::Tail) {
            o->SetTypeBits(Col::Tail, 1);
            std::vector<CPoint> tail;
            // An object that moved is taken to have a tail without a search, and no tail point is
            // stored for it. Otherwise FindTail decides, and its answer (0, 0) stands for "none
            // found".
            if (o->m_nMoving == 2) {
                o->m_bTail = 1;
            } else if (const CPoint t = FindTail(o->m_Polygon, image, aoi); t.x != 0 || t.y != 0) {
                o->m_bTail = 1;
                tail.push_back(t);
            }
            o->SetExtraPoints(tail);
            o->SetPixelPoints({});
        }
        if (type & Col::Convexity) {
            o->ComputeHull();
            o->SetTypeBits(Col::Convexity, 1);
        }
        // The ranges can be tested only now, after the steps above have filled in length, width,
        // convexity and the extra values.
        const bool pass = form.IsInRange(o->GetArea(), 2) && form.IsInRange(o->GetFormFactor(), 3) &&
                          form.IsInRange(o->GetLength(), 4) && form.IsInRange(o->GetWidth(), 5) &&
                          form.IsInRange(double(o->GetMeanColor()), 8) &&
                          form.IsInRange(o->GetHomogeneity(), 11) && form.IsInRange(o->GetConvexity(), 12) &&
                          form.IsInRange(o->GetExtra(), 16) && form.IsInRange(o->GetExtraInt(), 18) &&
                          form.IsInRange(o->GetHitBoundary(), 19);
        // An object that has not moved is counted only if it also passes the ranges, so
        // m_nNotMovedCount cannot exceed the returned number.
        if (pass) {
            ++accepted;
            if (o->m_nMoving == 1)
                ++m_nNotMovedCount;
        }
        if (doc) {
            o->m_bHidden = pass ? FALSE : TRUE;
            doc->AddObject(records[n].release());
            doc->SetObjectHidden(doc->GetObjectCount() - 1, !pass);
        }
    }
    records.clear();

    if (model == 2)
        backup->Restore();
    // Needs the complete set of objects in the document, so it comes after the loop. Models 2 and
    // 4 are left out even if the parameter bit is set.
    if (doc && (parameter & 0x20) && (model == 0 || model == 3)) {
        CClustering clustering;
        clustering.Run(doc, form.m_nMaxDistance, 0, 0.0);
    }
    return accepted;
}

// A hole belongs to the object whose region contains the start point of its chain; the rest of the
// hole is not tested. The lists are only read, so every object goes through all the holes.
void CBV::AssignHoles(CObjData* object, const CAOI& objectRegion)
{
    for (std::size_t i = 0; i < m_arrHoleChains.size(); ++i) {
        const CPoint start = m_arrHoleChains[i].m_ptStart;
        if (objectRegion.PtInAOI(start.x, start.y))
            object->AddHole(m_arrHoleChains[i], m_arrHoleAreas[i]);
    }
}

void CBV::AnalyseObject(Device* image, CObjData* o, CAOI* aoi)
{
    const CFormThres& form = Settings().m_FormThres;
    const CObjectFilter& filter = Settings().m_ObjectFilter;
    const DWORD type = form.m_dwType;
    const DWORD parameter = form.m_dwParameter;
    const DWORD model = form.m_dwModel;
    // For model 4 an outline whose chain length is outside range 4 is left without any analysis,
    // and so without the segment search at the end.
    if ((parameter & 0x10) && model == 4 && !form.IsInRange(double(o->m_Chain.GetSize()), 4))
        return;
    const DWORD colours = type & Col::Colours;
    const bool homogeneity = (type & Col::Homogeneity) != 0;
    const bool holes = (type & Col::Holes) != 0;
    const bool nuclei = (type & Col::Nuclei) != 0;
    const bool mask = (form.m_dwType2 & 1) != 0;
    if (colours)
        o->SetTypeBits(colours, 1);
    if (homogeneity)
        o->SetTypeBits(Col::Homogeneity, 1);
    if (colours || homogeneity || holes || nuclei || mask) {
        o->SetTypeBits(Col::Holes, 1);
        CAOI4 region;
        // One region built from the outline serves all the pixel measurements below. If it cannot
        // be built they are skipped together, and the record keeps the values it had.
        if (region.SetPolygon(o->m_Polygon)) {
            if (holes)
                AssignHoles(o, region);
            if (nuclei)
                FindNuclei(image, o, region);
            if (homogeneity) {
                CDataArray hist(CDataArray::Long);
                hist.SetSize(256, 0);
                region.GetGrayHistogram(image, &hist);
                // Preset because HomogeneityOf may return without setting them; -1 and 0 then fail
                // the test for a clear peak.
                double margin = 0.0;
                int peak = -1;
                o->SetHomogeneity(HomogeneityOf(hist, &peak, &margin));
                // A clear peak: the pixels brighter than it are kept.
                if (peak > 0 && margin > 2.0)
                    region.CollectColorPositions(image, &o->m_ColorPositions, peak, 1);
            }
            // Homogeneity alone also fills the mean colour. The conversion to bytes cuts off the
            // fraction: a mean of 127.9 is stored as 127.
            if (colours || homogeneity) {
                Color_Double mean, deviation;
                region.GetColorStatistics(image, &mean, &deviation);
                o->m_MeanColor = RGB(BYTE(mean.red), BYTE(mean.green), BYTE(mean.blue));
            }
            if (mask) {
                CDIB maskImage;
                // The distance maximum reads a mask with a border of 2.
                if (region.CreateMaskImage(&maskImage, &o->m_Polygon, nullptr, 2)) {
                    double distance = 0.0;
                    const CPoint p = FindDistanceMaximum(&maskImage, &distance);
                    // The maximum is found in mask coordinates and moved to the image by the
                    // outline's corner: (7, 4) with a box starting at (100, 50) becomes (107, 54).
                    const CRect r = o->m_Polygon.GetBoundingRect();
                    o->m_ptRef = CPoint(p.x + r.left, p.y + r.top);
                    o->m_dValue = distance;
                }
            }
        }
    }
    if (parameter & 0x02) {
        std::vector<CPoint> peaks;
        GetCurvaturePeaks(o->m_Polygon, peaks, filter.m_nContourFeatureFit, filter.m_fContourFeatureThresLow,
                          filter.m_nContourFeatureMethod);
        // The record has hole chains only if AssignHoles ran above, so this step has to stay
        // behind it.
        for (const auto& h : o->m_HoleChains) {
            const CRPolygon hole(*h);
            GetCurvaturePeaks(hole, peaks, filter.m_nContourFeatureFit, filter.m_fContourFeatureThresLow,
                              filter.m_nContourFeatureMethod);
        }
        o->m_MarkPoints = peaks;
    }
    if (parameter & 0x04) {
        std::vector<sConvexityDefect> defects;
        GetConvexityDefects(o->m_Polygon.Points(), defects);
        // Of several equally deep defects the first is kept. A deepest point of (0, 0) is read as
        // "no point"; otherwise the extra points are that point followed by its cut partner.
        int deepest = -1;
        for (int i = 0; i < int(defects.size()); ++i)
            if (deepest < 0 || defects[std::size_t(i)].depth > defects[std::size_t(deepest)].depth)
                deepest = i;
        std::vector<CPoint> extra;
        if (deepest >= 0) {
            const sConvexityDefect& d = defects[std::size_t(deepest)];
            if (d.deepestX != 0 || d.deepestY != 0) {
                extra.emplace_back(d.deepestX, d.deepestY);
                extra.push_back(FindCutPartner(o->m_Polygon, d, defects));
            }
        }
        o->SetExtraPoints(extra);
    }
    if ((parameter & 0x10) || model == 2)
        FindContourSegments(o, aoi);
}

// Runs the object scan again inside one object's region and adds what it finds as members. It
// reuses the shared tracer m_Kontur, which is possible only because the main scan is over and its
// contours have been copied into records and hole lists.
void CBV::FindNuclei(Device* image, CObjData* o, CAOI& region)
{
    const CFormThres& form = Settings().m_FormThres;
    const DWORD colours = form.m_dwType & Col::Colours;
    o->SetTypeBits(Col::Nuclei | Col::NC, 1);
    EnsureTracerCapacity(image); // at least 30000 points, more than the 5000 a nucleus needs
    CSegThres& threshold = Settings().m_SegThres;
    m_Kontur.SetSource(image, &region, &threshold);
    CPoint pt;
    region.BeginScan(&pt);
    while (FindNextObject(pt, &region, &threshold)) {
        m_Kontur.MeasureChainCode();
        // Drops open contours, holes (negative area) and contours without area.
        if (!m_Kontur.m_bClosed || m_Kontur.m_nArea < 1)
            continue;
        auto nucleus = std::make_unique<CObjData>();
        nucleus->SetTypeBits(Col::PosX | Col::PosY | Col::Area | Col::Form, 1);
        nucleus->SetFromContour(m_Kontur);
        // Nuclei are held to the same area and form ranges as the objects themselves.
        if (!form.IsInRange(nucleus->GetArea(), 2) || !form.IsInRange(nucleus->GetFormFactor(), 3))
            continue;
        if (colours) {
            CAOI4 own;
            if (own.SetPolygon(nucleus->m_Polygon)) {
                Color_Double mean, deviation;
                own.GetColorStatistics(image, &mean, &deviation);
                nucleus->m_MeanColor = RGB(BYTE(mean.red), BYTE(mean.green), BYTE(mean.blue));
                // For a nucleus this is the mean of the three channel deviations, not the
                // histogram share used for objects: deviations of 6, 9 and 12 give 9.
                nucleus->SetHomogeneity((deviation.red + deviation.green + deviation.blue) / 3.0);
            }
            nucleus->SetTypeBits(colours | Col::Homogeneity, 1);
            if (!form.IsInRange(double(nucleus->GetMeanColor()), 8))
                continue;
        }
        o->AddMember(nucleus.release());
    }
}
