// Region files (".AOI"), as a settings profile loads them, then every region
// answered as the image views ask: its box, area, row spans and inside and
// edge tests on the rows of its box (the first 64). A damaged file is
// refused by LoadAOIFile with a message; anything thrown after a load
// succeeded, a crash or a large allocation is a finding.
#include "fuzz/common/FuzzSupport.h"

#include "image/engine/AOI.h"
#include "image/engine/AOIDoc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("profile.AOI"), data, size);
    CAOIDoc doc;
    doc.SetImageSize(640, 480, TRUE);
    if (doc.LoadAOIFile(path)) {
        for (int i = 0; i < doc.GetAOICount(); ++i) {
            CAOI* region = doc.GetAOI(i);
            if (!region)
                continue;
            (void)region->GetRect();
            (void)region->GetArea();
            const int rows = std::min(region->m_nHeight, 64);
            for (int y = region->m_y; y < region->m_y + rows; ++y) {
                int x = 0;
                for (int n = 0; n < 4 && region->GetSpanStart(n, y, x); ++n)
                    (void)region->GetSpanEnd(n, y, x);
                (void)region->PtInAOI(region->m_x, y);
                (void)region->IsOnEdge(region->m_x, y);
            }
        }
        doc.CheckAOIsInside(TRUE);
    }
    fuzzsupport::EndInput();
    return 0;
}
