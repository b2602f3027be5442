// Counts inside the regions of region files (".AOI"), as Count counts in
// the active region after a settings profile loaded its file: a picture of
// dark blocks, lone pixels and lines is counted in each region the file
// holds, with the dark mark and with the white one the Thresholds dialog
// sets for Dark. A damaged file is refused by LoadAOIFile with a message.
// A count that throws or never ends, or whose number differs from OpenCV's
// 8-connected labelling of the thresholded pixels in the region's own pixels
// (its spans, cut to the picture), is a finding.
#include "fuzz/common/FuzzSupport.h"

#include "analysis/engine/BV.h"
#include "analysis/engine/SegThres.h"
#include "image/engine/AOI.h"
#include "image/engine/AOI2.h"
#include "image/engine/AOIDoc.h"
#include "platform/image/DIB.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;

// Dark blocks of several sizes, lone pixels and lines on white, some at
// the picture's edges; the same for every input.
const CDIB& Picture()
{
    static const CDIB picture = [] {
        CDIB image;
        image.InitDIB(kWidth, kHeight, 24);
        image.SetAllGray(255);
        unsigned state = 12345;
        const auto next = [&state](int n) {
            state = state * 1103515245u + 12345u;
            return int((state >> 16) % unsigned(n));
        };
        for (int i = 0; i < 60; ++i) {
            const int x = next(kWidth), y = next(kHeight);
            const int w = 1 + next(7), h = 1 + next(6);
            for (int yy = y; yy < std::min(y + h, kHeight); ++yy)
                for (int xx = x; xx < std::min(x + w, kWidth); ++xx)
                    image.SetPixel(xx, yy, 0x282828);
        }
        return image;
    }();
    return picture;
}

// The independent count: objects of the threshold's pixels in the region's
// spans, without those whose outline encloses less than one pixel (the
// count drops them).
int Labelled(const CAOI& region, const CSegThres& threshold)
{
    cv::Mat mask = cv::Mat::zeros(kHeight, kWidth, CV_8UC1);
    for (int y = std::max(region.m_y, 0); y < std::min(region.m_y + region.m_nHeight, kHeight); ++y) {
        int xs = 0;
        int xe = 0;
        for (int n = 0; region.GetSpanStart(n, y, xs) && region.GetSpanEnd(n, y, xe); ++n)
            for (int x = std::max(xs, 0); x <= std::min(xe, kWidth - 1); ++x)
                if (threshold.IsInRange(Picture().GetPixel(x, y)))
                    mask.at<uchar>(y, x) = 255;
    }
    cv::Mat labels;
    const int n = cv::connectedComponents(mask, labels, 8, CV_32S);
    int count = 0;
    for (int label = 1; label < n; ++label) {
        cv::Mat one = labels == label;
        std::vector<std::vector<cv::Point>> outlines;
        cv::findContours(one, outlines, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE);
        if (!outlines.empty() && cv::contourArea(outlines.front()) >= 1.0)
            ++count;
    }
    return count;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::BeginInput();
    const QString path = fuzzsupport::WriteScratchFile(QStringLiteral("profile.AOI"), data, size);
    CAOIDoc doc;
    doc.SetImageSize(kWidth, kHeight, TRUE);
    if (doc.LoadAOIFile(path)) {
        for (int i = 0; i < doc.GetAOICount() && i < 8; ++i) {
            CAOI* region = doc.GetAOI(i);
            if (!region)
                continue;
            for (const bool whiteMark : {false, true}) {
                CBV bv;
                CSegThres& threshold = bv.Settings().m_SegThres;
                if (whiteMark)
                    threshold.SetMarkColorByMode();
                CDIB image = Picture();
                CAOI2 frame(CRect(0, 0, kWidth, kHeight));
                bv.EscapeMarkColor(&image, &frame, threshold);
                bv.SegmentObjects(&image, region);
                const int expected = Labelled(*region, threshold);
                if (int(bv.m_arrSegObj.size()) != expected) {
                    std::fprintf(stderr, "region %d (type %d, box %d,%d %dx%d), %s mark: counted %d, labelled %d\n", i,
                                 region->GetType(), region->m_x, region->m_y, region->m_nWidth, region->m_nHeight,
                                 whiteMark ? "white" : "black", int(bv.m_arrSegObj.size()), expected);
                    std::abort();
                }
            }
        }
    }
    fuzzsupport::EndInput();
    return 0;
}
