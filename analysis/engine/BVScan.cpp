// The engine's object scan: the region's grid scan finds an object start,
// the tracer follows and marks the contour, and the scan goes on behind the
// mark. Each object costs one trace; nothing is allocated per object beyond
// its record.

#include "analysis/engine/BV.h"
#include "analysis/engine/ScanRegion.h"

#include "data/engine/BaseObj.h"
#include "image/engine/AOI.h"
#include "platform/image/Device.h"

#include <QString>

#include <stdexcept>

IEngineUi CBV::s_NoUi;
IGrabberQuery CBV::s_NoGrabber;

namespace {
// Tracer capacity: large images need the long buffer.
constexpr DWORD kLargeImageBytes = 3000000;
constexpr int kSmallCapacity = 30000;
constexpr int kLargeCapacity = 120000;
} // namespace

void CBV::EnsureTracerCapacity(const Device* image)
{
    const int needed = image->GetSize() > kLargeImageBytes ? kLargeCapacity : kSmallCapacity;
    if (m_Kontur.GetPointCount() < needed)
        m_Kontur.Size(needed, 0);
}

void CBV::TraceFromScanStart(const CPoint& pt, const CSegThres& threshold)
{
    m_Kontur.Trace(pt.x, pt.y, TRUE, 0);
    Device* image = m_Kontur.m_pImage;
    if (!threshold.IsMarkPixel(image->GetPixel(pt), image->GetBytes()))
        throw std::runtime_error(QStringLiteral("The count cannot mark the object it traced at %1, %2 and stops "
                                                "instead of counting it again.")
                                     .arg(pt.x)
                                     .arg(pt.y)
                                     .toStdString());
}

void CBV::ClearObjects()
{
    m_arrObjects.clear();
    m_arrHoleChains.clear();
    m_arrHoleAreas.clear();
    m_Kontur.Reset(TRUE);
}

void CBV::SegmentObjects(Device* image, CAOI* aoi)
{
    m_arrSegObj.clear();
    if (!image)
        return;
    EnsureTracerCapacity(image);
    // Areas in units use the calibration in force now, not the one of the
    // last time the tracer grew.
    CBaseObj::m_Calibration = Settings().m_Calibration;
    const CImageAOI region = m_AOIDoc.GivenOrActiveFor(aoi, image);
    if (!region)
        return;
    const CScanRegion scanRegion(m_Kontur, *image, region.Get());
    aoi = scanRegion.Get();
    CSegThres& threshold = Settings().m_SegThres;
    m_Kontur.SetSource(image, aoi, &threshold);
    CPoint pt;
    aoi->BeginScan(&pt);
    while (FindNextObject(pt, aoi, &threshold)) {
        m_Kontur.MeasureChainCode();
        if (!m_Kontur.m_bClosed || m_Kontur.m_nArea < 1)
            continue;
        sSegObj o;
        o.x = m_Kontur.m_nCenterX;
        o.y = m_Kontur.m_nCenterY;
        o.area = m_Kontur.m_nArea;
        o.perimeter = m_Kontur.m_nPerimeter;
        o.areaInUnits = m_Kontur.GetAreaInUnits();
        o.border = m_Kontur.HitsAOIBorder(aoi) == 1 ? 1 : 0;
        m_arrSegObj.push_back(o);
    }
}

BOOL CBV::FindNextObject(CPoint& pt, CAOI* aoi, CSegThres* threshold)
{
    const CObjectFilter& filter = Settings().m_ObjectFilter;
    for (;;) {
        if (aoi->ScanNext(m_Kontur.m_pImage, threshold, &pt)) {
            TraceFromScanStart(pt, *threshold);
            if (m_Kontur.m_bClosed) {
                if (filter.m_nSmoothing != 0)
                    for (int i = 0; i < 5; ++i)
                        m_Kontur.Smooth(filter.m_SmoothMaxTurns[i], filter.m_SmoothGrade[i] - 1);
                return TRUE;
            }
        } else if (m_bProgress) {
            m_pUi->SetProgress(aoi->m_nScanProgress / 10);
        }
        if (aoi->m_nScanProgress / 10 >= 100)
            return FALSE;
    }
}

BOOL CBV::IsFieldMode() const
{
    if (m_nFieldMode == 1)
        return TRUE;
    if (m_nFieldMode != 0)
        return FALSE;
    if (!m_pGrabber->IsInit())
        return FALSE;
    const int width = m_pGrabber->GetWidth();
    return width == 768 || width == 576;
}
