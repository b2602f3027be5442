/*
 * Builds, copies, draws and stores chain codes. SetFromPoints turns points into codes through
 * CodeFromStep, and the two drawing methods turn codes back into points through NextPoint, each
 * step starting where the last one ended. WriteDirections takes the edited work array of Smooth
 * back into the codes. The start point belongs to the codes, so both change together wherever a
 * chain is replaced.
 */
#include "analysis/engine/Chain.h"

#include "data/engine/DC.h"
#include "image/engine/RPointArray.h"
#include "platform/archive/Archive.h"
#include "platform/image/Device.h"
#include "platform/object/InvalidArgException.h"

#include <QByteArray>

#include <algorithm>

IMPLEMENT_DYNAMIC(CChain, CObject)
IMPLEMENT_SERIAL(CChain8, CChain, 1)

CChain::CChain(const CChain& other) : CObject(), m_nStep(other.m_nStep), m_ptStart(other.m_ptStart), m_codes(other.m_codes)
{
}

CChain::~CChain() = default;

CChain& CChain::operator=(const CChain& other)
{
    if (this != &other) {
        m_codes = other.m_codes;
        m_ptStart = other.m_ptStart;
    }
    return *this;
}

void CChain::CopyFirst(const CChain& source, int n)
{
    // A negative n gives an empty chain.
    const std::size_t count = std::size_t(std::clamp(n, 0, source.GetSize()));
    // A vector must not be assigned from its own range, so a chain copied onto itself is shortened
    // in place.
    if (this != &source)
        m_codes.assign(source.m_codes.begin(), source.m_codes.begin() + std::ptrdiff_t(count));
    else
        m_codes.resize(count);
    m_ptStart = source.m_ptStart;
}

void CChain::SetSize(int n)
{
    // The cast to size_t below would turn a negative size into a huge one.
    if (n < 0)
        AfxThrowInvalidArgException("negative chain size");
    m_codes.resize(std::size_t(n), 0);
}

int CChain::Add(BYTE code)
{
    m_codes.push_back(code);
    return GetSize() - 1;
}

ChainCodeView CChain::View(int n) const
{
    const std::size_t count = std::size_t(std::clamp(n, 0, GetSize()));
    return ChainCodeView{m_ptStart, {m_codes.data(), count}};
}

CChain8::CChain8()
{
    m_nStep = 1;
}

CChain8::CChain8(const CChain8& other) = default;

CChain8::CChain8(const CRPointArray& points)
{
    m_nStep = 1;
    SetFromPoints(points);
}

CChain8::~CChain8() = default;

// For example, (5, 5) to (6, 4) has dx 1 and dy -1, so the index is 0 * 3 + 2 = 2 and the code is
// 1, north-east.
signed char CChain8::CodeFromStep(int x0, int y0, int x1, int y1)
{
    const int dx = x1 - x0;
    const int dy = y1 - y0;
    // Keeps the table index within 0 to 8.
    if (dx < -1 || dx > 1 || dy < -1 || dy > 1 || (dx == 0 && dy == 0))
        return -1;
    // Indexed by (dy + 1) * 3 + (dx + 1).
    static constexpr signed char kCodes[9] = {3, 2, 1, 4, -1, 0, 5, 6, 7};
    return kCodes[(dy + 1) * 3 + (dx + 1)];
}

// The square (0,0), (1,0), (1,1), (0,1) gives the codes 0, 6, 4, 2. An empty list clears the codes
// but leaves the old start point.
void CChain8::SetFromPoints(const CRPointArray& points)
{
    m_codes.clear();
    int n = points.GetSize();
    if (n == 0)
        return;
    if (n > 1 && points[n - 1] == points[0])
        --n;
    m_ptStart = points[0];
    m_codes.reserve(std::size_t(n));
    for (int k = 0; k + 1 < n; ++k)
        m_codes.push_back(BYTE(CodeFromStep(points[k].x, points[k].y, points[k + 1].x, points[k + 1].y)));
    // Closes the contour. With a single point this step has no length, so the only code is 255.
    m_codes.push_back(BYTE(CodeFromStep(points[n - 1].x, points[n - 1].y, points[0].x, points[0].y)));
}

void CChain8::Draw(CDC* dc) const
{
    CPoint p = m_ptStart;
    dc->MoveTo(p.x, p.y);
    for (const BYTE code : m_codes) {
        p = NextPoint(code, p.x, p.y);
        dc->LineTo(p.x, p.y);
    }
}

void CChain8::DrawToImage(Device* image, DWORD value) const
{
    CPoint p = m_ptStart;
    image->SetPixel(p, value);
    for (const BYTE code : m_codes) {
        p = NextPoint(code, p.x, p.y);
        image->SetPixel(p, value);
    }
}

WORD CChain8::FromDirections(WORD count, const int* dirs)
{
    return WORD(WriteDirections(count, dirs));
}

// Entries behind the returned count keep their old codes, so the caller must go on with that
// count. Subtracting 8 once folds 8 to 15 only: 9 becomes 1.
int CChain8::WriteDirections(int count, const int* dirs)
{
    int written = 0;
    for (int i = 0; i < count; ++i) {
        int d = dirs[i];
        if (d < 0)
            continue;
        if (d >= 8)
            d -= 8;
        ElementAt(written) = BYTE(d);
        ++written;
    }
    return written;
}

void CChain8::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << m_ptStart;
        ar.WriteCount(DWORD(m_codes.size()));
        if (!m_codes.empty())
            ar.Write(m_codes.data(), qint64(m_codes.size()));
    } else {
        // Reads into locals first, so a read that throws leaves the chain as it was. The step
        // length is not part of the archive.
        CPoint start;
        ar >> start;
        const DWORD count = ar.ReadCount(1);
        std::vector<BYTE> codes(count);
        if (count > 0) {
            const QByteArray bytes = ar.ReadBytes(qint64(count));
            std::copy(bytes.begin(), bytes.end(), codes.begin());
        }
        m_ptStart = start;
        m_codes = std::move(codes);
    }
}
