/*
 * Keeps a region's box, angle, value, grid, pattern images and words, and answers hit and area
 * questions row by row through the row and span calls. MoveResize changes the box in a fixed
 * order: size, position, clipping, and last the grid, which is computed from the finished box.
 * Serialize writes the current layout and reads older ones by their schema number, handing
 * patterns, grid and words to helpers that serve both directions. Stored counts and sizes are
 * checked before memory is claimed for them.
 */
#include "image/engine/AOI.h"

#include "image/engine/AOIGrid.h"
#include "platform/archive/Archive.h"
#include "platform/image/DIB.h"
#include "platform/msgbox/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

IMPLEMENT_DYNAMIC(CAOI, CObject)

int AOIAlignUp(int v, int step)
{
    // Steps below 2 leave the value alone, which also avoids a remainder by zero. Otherwise v
    // climbs to the next multiple: 13 with step 4 gives 16, and 16 stays 16.
    if (step <= 1)
        return v;
    while (v % step != 0)
        ++v;
    return v;
}

CAOI::CAOI() = default;
CAOI::~CAOI() = default;

// This class has one span in each row, so only n = 0 answers. FALSE for n = 1 is what ends the
// loops in PtInSpans and CheckSpansInBox.
BOOL CAOI::GetSpanStart(int n, int y, int& x) const
{
    if (n != 0)
        return FALSE;
    x = GetRowStart(y);
    return TRUE;
}

BOOL CAOI::GetSpanEnd(int n, int y, int& x) const
{
    if (n != 0)
        return FALSE;
    x = GetRowEnd(y);
    return TRUE;
}

// Takes over the plain fields only. The grid, the pattern images and the words of the target stay
// as they were.
void CAOI::Copy(const CAOI& other)
{
    m_nType = other.m_nType;
    m_x = other.m_x;
    m_y = other.m_y;
    m_nWidth = other.m_nWidth;
    m_nHeight = other.m_nHeight;
    m_dAngle = other.m_dAngle;
    m_wValue = other.m_wValue;
    m_nScanProgress = other.m_nScanProgress;
    m_nScanStep = other.m_nScanStep;
    m_nChannel = other.m_nChannel;
    m_nMarker = other.m_nMarker;
    m_bDeactivated = other.m_bDeactivated;
}

void CAOI::SetBox(int x, int y, int width, int height)
{
    m_x = x;
    m_y = y;
    m_nWidth = width;
    m_nHeight = height;
}

int CAOI::SetRectFromPoints(int x1, int y1, int x2, int y2)
{
    // The corners may come in any order: x 10 and 4 give left 4 and width 6. The width is the
    // distance, so column 10 itself lies just past the box.
    m_x = std::min(x1, x2);
    m_nWidth = std::abs(x2 - x1);
    m_y = std::min(y1, y2);
    m_nHeight = std::abs(y2 - y1);
    return m_nHeight;
}

void CAOI::GetRect(CRect* rect) const
{
    *rect = GetRect();
}

void CAOI::SetAngle(double angle)
{
    m_dAngle = angle;
}

// Zero columns or rows remove the grid. An existing grid object is reused and recomputed for the
// current box.
void CAOI::SetGrid(int cols, int rows, int border)
{
    if (cols != 0 && rows != 0) {
        if (!m_pGrid)
            m_pGrid = std::make_unique<CAOIGrid>();
        m_pGrid->Recompute(*this, cols, rows, border);
    } else {
        m_pGrid.reset();
    }
}

bool CAOI::IsRectangleKind() const
{
    return m_nType == AOI_RECTANGLE || m_nType == AOI_ELLIPSE || m_nType == AOI_RING;
}

// Returns 1 when no clipping was asked for, otherwise ClipToRect's answer. A refused resize does
// not stop the move or the clipping.
int CAOI::MoveResize(int x, int y, int width, int height, const CRect& clip, int flags)
{
    if ((flags & AOI_RESIZE) && !m_arrPatterns.empty())
        AfxMessageBox(QStringLiteral("AOI with pattern cannot be resized"));
    // Only an unturned rectangle, ellipse or ring without patterns takes a new size, and only a
    // positive one.
    if ((flags & AOI_RESIZE) && IsRectangleKind() && m_dAngle == 0.0 && m_arrPatterns.empty() && width > 0 &&
        height > 0) {
        m_nWidth = width;
        m_nHeight = height;
    }
    if (flags & AOI_MOVE) {
        // The low four bits say which part of the box goes to the point: 0 the top left corner, 1
        // the centre, 2 the right end, placed 15 pixels beyond x and centred in height. The new
        // size is already in place here, so centring uses it.
        switch (flags & 15) {
        case 0:
            m_x = x;
            m_y = y;
            break;
        case 1:
            m_x = std::max(1, x - m_nWidth / 2);
            m_y = std::max(1, y - m_nHeight / 2);
            break;
        case 2:
            m_x = x - m_nWidth + 15;
            m_y = std::max(1, y - m_nHeight / 2);
            break;
        default:
            break;
        }
    }
    int result = 1;
    if (flags & AOI_CLIP) {
        const int keptWidth = m_nWidth;
        const int keptHeight = m_nHeight;
        result = ClipToRect(clip);
        // A polygon or parallelogram is not resized, and its box is its
        // shape's: the clip moves it, it never cuts the box off the shape
        // (a stored region reaching past its box is refused on reading).
        if (!IsRectangleKind()) {
            m_nWidth = keptWidth;
            m_nHeight = keptHeight;
        }
    }
    // Runs after clipping because the cells are laid out from the final box; the grid keeps its
    // own columns, rows and border.
    if (m_pGrid && m_pGrid->GetCellCount() > 0)
        m_pGrid->Recompute(*this, m_pGrid->m_nCols, m_pGrid->m_nRows, m_pGrid->m_nBorder);
    m_bModified = TRUE;
    return result;
}

BOOL CAOI::ClipToRect(const CRect& r)
{
    // The border counts as part of the box while clipping and is taken off again at the end.
    const int b = m_pGrid && m_pGrid->m_nBorder > 0 ? m_pGrid->m_nBorder : 0;
    if (b > 0) {
        m_x -= b;
        m_y -= b;
        m_nWidth += 2 * b;
        m_nHeight += 2 * b;
    }
    // Judged before anything is shifted: the result is FALSE if both corners, border included, lay
    // in the rectangle. PtInRect leaves out the right and bottom edges.
    const bool inside = r.PtInRect(CPoint(m_x, m_y)) && r.PtInRect(CPoint(m_x + m_nWidth, m_y + m_nHeight));
    if (m_x <= 0)
        m_x = 1;
    if (m_y <= 0)
        m_y = 1;
    // Shift first, cut only if that is not enough. For a rectangle 0 to 100, a box at 90 with
    // width 20 moves to 79. One with width 150 would move to -51, is put at 1 below and then cut
    // to 100 - 1 - 1 = 98.
    if (m_x + m_nWidth >= r.right)
        m_x = r.right - m_nWidth - 1;
    if (m_y + m_nHeight >= r.bottom)
        m_y = r.bottom - m_nHeight - 1;
    if (m_x <= 0)
        m_x = 1;
    if (m_y <= 0)
        m_y = 1;
    if (m_x + m_nWidth >= r.right - r.left)
        m_nWidth = r.right - r.left - m_x - 1;
    if (m_y + m_nHeight >= r.bottom - r.top)
        m_nHeight = r.bottom - r.top - m_y - 1;
    // Taking the border off can push the size below zero: a box at 3 with width 10 and border 5,
    // clipped to 0 to 10, is cut to 8 and ends at x 6 with width -2.
    if (b > 0) {
        m_x += b;
        m_y += b;
        m_nWidth -= 2 * b;
        m_nHeight -= 2 * b;
    }
    return inside ? FALSE : TRUE;
}

BOOL CAOI::PtInAOI(int x, int y) const
{
    if (y < m_y || y > m_y + m_nHeight - 1)
        return FALSE;
    // Tests only the outer ends of the row, so a gap between two spans counts as inside; PtInSpans
    // tells them apart.
    return x >= GetRowStart(y) && x <= GetRowEnd(y);
}

BOOL CAOI::PtInSpans(int x, int y) const
{
    if (y < m_y || y > m_y + m_nHeight - 1)
        return FALSE;
    int xs = 0;
    int xe = 0;
    for (int n = 0; GetSpanStart(n, y, xs) && GetSpanEnd(n, y, xe); ++n) {
        if (x >= xs && x <= xe)
            return TRUE;
    }
    return FALSE;
}

int CAOI::GetArea()
{
    int area = 0;
    // Row ends are inclusive: a row from 5 to 9 adds 5, and one whose end is one below its start
    // adds 0.
    for (int y = m_y; y < m_y + m_nHeight; ++y)
        area += GetRowEnd(y) - GetRowStart(y) + 1;
    return area;
}

// ---- storage ----

namespace {
// A stored pattern image may claim at most this many bytes.
constexpr quint64 kMaxPatternBytes = 256ull * 1024 * 1024;
// A stored grid may have at most this many cells.
constexpr quint64 kMaxGridCells = 1u << 20;
} // namespace

// The reading half must follow the order of the storing half. Older layouts lack parts: the value
// begins with schema 3, patterns and words with 4, the grid with 5 and its border with 6. A new
// field needs a higher schema number and a test here.
void CAOI::Serialize(CArchive& ar)
{
    UINT schema = GetRuntimeClass()->SchemaNumber();
    if (ar.IsStoring()) {
        ar.WriteClass(GetRuntimeClass());
        ar << WORD(m_nType);
        ar << LONG(m_x) << LONG(m_y) << LONG(m_nWidth) << LONG(m_nHeight);
        ar << m_dAngle;
        ar << m_wValue;
        SerializePatterns(ar);
        SerializeGridAndWords(ar, schema);
        return;
    }
    ar.ReadClass(GetRuntimeClass(), &schema);
    WORD type = 0;
    ar >> type;
    m_nType = type;
    LONG x = 0, y = 0, w = 0, h = 0;
    ar >> x >> y >> w >> h;
    // Clipping a region to a frame with a border may leave a negative size,
    // so sizes are bounded like positions.
    const auto outside = [](LONG v) { return v < -kMaxAOIExtent || v > kMaxAOIExtent; };
    if (outside(x) || outside(y) || outside(w) || outside(h))
        throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                QStringLiteral("region %1 x %2 at %3, %4").arg(w).arg(h).arg(x).arg(y));
    m_x = x;
    m_y = y;
    m_nWidth = w;
    m_nHeight = h;
    ar >> m_dAngle;
    // A turn is drawn through sine and cosine into pixel positions; a value
    // that is not a number has no position.
    if (!std::isfinite(m_dAngle))
        throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(), QStringLiteral("region angle"));
    if (schema >= 3)
        ar >> m_wValue;
    if (schema == 3) {
        // An object array of the old layout, read and dropped.
        const DWORD count = ar.ReadCount(2);
        // An archive returns the same pointer for an object stored twice. Collecting each pointer
        // once avoids a double delete, and deleting after the loop keeps the objects alive while
        // later entries may still refer to them.
        std::vector<CObject*> seen;
        for (DWORD i = 0; i < count; ++i) {
            CObject* object = ar.ReadObject(RUNTIME_CLASS(CObject));
            if (object && std::find(seen.begin(), seen.end(), object) == seen.end())
                seen.push_back(object);
        }
        for (CObject* object : seen)
            delete object;
    }
    if (schema >= 4)
        SerializePatterns(ar);
    SerializeGridAndWords(ar, schema);
}

// Refuses a region whose spans leave its box sideways. A box at 10 with width 5 allows columns 10
// to 14, so a span 10 to 15 throws. Empty spans, with the start past the end, are passed over.
void CAOI::CheckSpansInBox(CArchive& ar, const QString& shape) const
{
    const int first = m_x;
    const int last = m_x + m_nWidth - 1;
    for (int y = m_y; y < m_y + m_nHeight; ++y) {
        int xs = 0;
        int xe = 0;
        for (int n = 0; GetSpanStart(n, y, xs) && GetSpanEnd(n, y, xe); ++n) {
            if (xs <= xe && (xs < first || xe > last))
                throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                        QStringLiteral("%1 region row %2 spans %3..%4 beyond its box %5..%6")
                                            .arg(shape)
                                            .arg(y)
                                            .arg(xs)
                                            .arg(xe)
                                            .arg(first)
                                            .arg(last));
        }
    }
}

void CAOI::SerializePatterns(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << DWORD(m_arrPatterns.size());
        for (const auto& image : m_arrPatterns) {
            const DWORD w = image->GetWidth();
            const DWORD h = image->GetHeight();
            const DWORD bpp = image->GetBytes();
            ar << w << h << bpp;
            // The first w x h x bytes-per-pixel bytes of the bottom-up
            // buffer, as the old files hold them (row padding included).
            const quint64 bytes = quint64(w) * h * bpp;
            const quint64 held = image->GetSize();
            if (bytes > 0) {
                const BYTE* bits = image->GetLPDIBBITS();
                ar.Write(bits, qint64(std::min(bytes, held)));
                // If the buffer holds less than the header announces, zeros fill up the rest, so
                // the reader finds exactly w * h * bpp bytes.
                for (quint64 i = held; i < bytes; ++i)
                    ar << BYTE(0);
            }
        }
        return;
    }
    DWORD count = 0;
    ar >> count;
    // Each image has at least its three DWORDs.
    ar.CheckAvailable(count, 12);
    std::vector<std::unique_ptr<CDIB>> patterns;
    for (DWORD i = 0; i < count; ++i) {
        DWORD w = 0, h = 0, bpp = 0;
        ar >> w >> h >> bpp;
        const quint64 bytes = quint64(w) * h * bpp;
        // The side limits matter for the product too: with both sides up to 65535 and 4 bytes a
        // pixel it fits 64 bits, while larger sides could wrap round to a small number.
        if ((bpp != 1 && bpp != 3 && bpp != 4) || w == 0 || h == 0 || w > 65535 || h > 65535 ||
            bytes > kMaxPatternBytes) {
            throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                    QStringLiteral("pattern image %1 x %2 x %3").arg(w).arg(h).arg(bpp));
        }
        // Checked before the image is created, so a short file cannot cause a large allocation.
        ar.CheckAvailable(bytes);
        auto image = std::make_unique<CDIB>();
        if (!image->InitDIB(int(w), int(h), int(bpp * 8)))
            throw CArchiveException(CArchiveException::genericException, ar.GetFileName(),
                                    QStringLiteral("pattern image %1 x %2").arg(w).arg(h));
        const QByteArray data = ar.ReadBytes(qint64(bytes));
        const quint64 held = image->GetSize();
        // The smaller of the two sizes is copied, which keeps the copy within both the data read
        // and the image buffer.
        std::memcpy(image->GetLPDIBBITS(), data.constData(), std::size_t(std::min(bytes, held)));
        patterns.push_back(std::move(image));
    }
    // The list is replaced only after the last image has been read; an exception before that
    // leaves the old patterns in place.
    m_arrPatterns = std::move(patterns);
}

void CAOI::SerializeGridAndWords(CArchive& ar, UINT schema)
{
    if (ar.IsStoring()) {
        // A missing grid is stored as three zeros, which SetGrid turns back into no grid on
        // reading.
        if (m_pGrid)
            ar << WORD(m_pGrid->m_nCols) << WORD(m_pGrid->m_nRows) << WORD(m_pGrid->m_nBorder);
        else
            ar << WORD(0) << WORD(0) << WORD(0);
        ar.WriteCount(DWORD(m_arrWords.size()));
        for (WORD w : m_arrWords)
            ar << w;
        return;
    }
    if (schema >= 5) {
        WORD cols = 0, rows = 0, border = 0;
        ar >> cols >> rows;
        if (schema >= 6)
            ar >> border;
        // Widened first, because 65535 * 65535 overflows int. 1024 x 1024 cells just pass.
        if (quint64(cols) * rows > kMaxGridCells)
            throw CArchiveException(CArchiveException::badIndex, ar.GetFileName(),
                                    QStringLiteral("grid %1 x %2").arg(cols).arg(rows));
        // Lays the cells out from the box, which Serialize has read by then. For schema 5 the
        // border stays 0.
        SetGrid(cols, rows, border);
    }
    if (schema >= 4) {
        const DWORD count = ar.ReadCount(2);
        std::vector<WORD> words(count);
        for (WORD& w : words)
            ar >> w;
        m_arrWords = std::move(words);
    }
}
