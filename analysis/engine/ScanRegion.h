#pragma once
// CScanRegion: the region a scan walks, clipped to the scanned image
// (ClipAOIToImage), for the length of one scan. The tracer whose source is
// set to the clipped region is pointed back at the given region when the
// scan is done, so that it never keeps a region that is gone.

#include "analysis/engine/SegObj.h"
#include "image/engine/AOIClip.h"
#include "platform/image/Device.h"

#include <memory>

class CScanRegion {
public:
    CScanRegion(CSegObj& tracer, const Device& image, CAOI* region) : m_tracer(tracer), m_pGiven(region)
    {
        m_pScanned = ClipAOIToImage(region, int(image.GetWidth()), int(image.GetHeight()), m_pClipped);
    }
    ~CScanRegion()
    {
        if (m_pClipped && m_tracer.m_pAOI == m_pClipped.get())
            m_tracer.m_pAOI = m_pGiven;
    }
    CScanRegion(const CScanRegion&) = delete;
    CScanRegion& operator=(const CScanRegion&) = delete;

    CAOI* Get() const { return m_pScanned; }

private:
    CSegObj& m_tracer;
    CAOI* m_pGiven;
    CAOI* m_pScanned = nullptr;
    std::unique_ptr<CAOI> m_pClipped;
};
