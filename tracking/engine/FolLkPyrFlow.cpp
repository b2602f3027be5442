/*
 * Keeps a list of image points on their features from one frame to the next. Init sizes the
 * buffers, CopyFrame brings in a picture of exactly that size and pixel type, and the search and
 * flow methods turn it grey themselves. Two ways of working share the arrays: TrackPoints carries
 * a lasting list and leaves its gaps in m_Lost for FindNewFeatures to fill, while TrackAndDetect
 * measures the motion of freshly found features and replaces the list. Both flow steps swap the
 * grey images before converting, so the new frame must be copied in before they are called.
 */
#include "tracking/engine/FolLkPyrFlow.h"

#include "platform/image/DIB.h"
#include "platform/image/MatView.h"

#include <QFile>

#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

// The search for a point ends after 20 iterations or once a step moves it by less than 0.03,
// whichever comes first.
const cv::TermCriteria kFlowCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03);
// The flow windows: 10 x 10 half size with 3 levels for the tracked list,
// 15 x 10 at level 0 for the motion of single-object following.
const cv::Size kTrackWindow(21, 21);
// OpenCV counts pyramid levels from 0, so 3 means the full-size image and up to three successively
// halved ones; 0 below means the full-size image alone.
constexpr int kTrackLevels = 3;
const cv::Size kMotionWindow(31, 21);
constexpr int kMotionLevels = 0;

int Round(float v)
{
    // Halves round away from zero: 2.5 gives 3 and -0.5 gives -1.
    return int(std::lround(v));
}

// The next piece of text as a line reader with a buffer of limit bytes
// reads it: up to the line feed (kept) or limit - 1 characters.
bool NextLinePiece(const QByteArray& data, qsizetype& pos, int limit, QByteArray* piece)
{
    if (pos >= data.size())
        return false;
    qsizetype end = pos;
    // With a limit of 60, a line of 130 characters comes out as pieces of 59, 59 and 12, and the
    // callers treat each piece as a line of its own.
    const qsizetype maxEnd = std::min(data.size(), pos + qsizetype(limit - 1));
    while (end < maxEnd) {
        if (data[end++] == '\n')
            break;
    }
    // A null piece only moves pos on, which is how ReadStartPositions counts lines before it
    // stores them.
    if (piece)
        *piece = data.mid(pos, end - pos);
    pos = end;
    return true;
}

// The largest distance of a start position from the frame's origin.
constexpr long kMaxStartCoordinate = 65535;

// The leading integer of a field as atoi reads it (blanks, a sign, digits;
// 0 for text); false when it lies beyond kMaxStartCoordinate.
bool StartCoordinate(const QByteArray& field, int& value)
{
    qsizetype i = 0;
    while (i < field.size() && (field[i] == ' ' || field[i] == '\t' || field[i] == '\r' || field[i] == '\n' ||
                                field[i] == '\v' || field[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+'))
        negative = field[i++] == '-';
    long magnitude = 0;
    for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + (field[i] - '0');
        // Tested after each digit, so magnitude stays small enough for long however many digits
        // follow. " -12px" gives -12, and 65536 is refused with value left unchanged.
        if (magnitude > kMaxStartCoordinate)
            return false;
    }
    value = int(negative ? -magnitude : magnitude);
    return true;
}
} // namespace

cv::Rect CFolLkPyrFlow::RegionRect() const
{
    // Right and bottom are exclusive: left 10 and right 50 give a width of 40.
    return cv::Rect(m_Region.left, m_Region.top, m_Region.right - m_Region.left, m_Region.bottom - m_Region.top);
}

CPoint CFolLkPyrFlow::ToImage(const cv::Point2f& p) const
{
    return CPoint(Round(p.x) + m_nRoiX, Round(p.y) + m_nRoiY);
}

void CFolLkPyrFlow::Init(CDIB* source, const CRect* region, BOOL flip)
{
    m_nWidth = source ? int(source->GetWidth()) : 0;
    m_nHeight = source ? int(source->GetHeight()) : 0;
    m_nBytes = source ? std::max(1, int(source->GetBytes())) : 1;
    m_Image.create(m_nHeight, m_nWidth, CV_8UC(m_nBytes));
    m_Image.setTo(0);
    // Only the size is compared, since the grey images have one channel whatever m_nBytes is. An
    // Init with the same size therefore keeps their contents; the point lists are not touched in
    // either case.
    if (m_Grey.size() != m_Image.size()) {
        m_Grey = cv::Mat::zeros(m_nHeight, m_nWidth, CV_8UC1);
        m_PrevGrey = cv::Mat::zeros(m_nHeight, m_nWidth, CV_8UC1);
    }
    m_bFlip = flip;
    // Set directly, because SetRegion turns down a rectangle whose right or bottom equals the
    // frame size. If the region passed in is refused, the whole frame stays in force.
    m_Region = CRect(0, 0, m_nWidth, m_nHeight);
    m_nRoiX = m_nRoiY = 0;
    if (region)
        SetRegion(*region);
}

BOOL CFolLkPyrFlow::SetRegion(const CRect& rect)
{
    if (rect.left < 0 || rect.top < 0 || rect.right >= m_nWidth || rect.bottom >= m_nHeight ||
        rect.right <= rect.left || rect.bottom <= rect.top)
        return FALSE;
    // The frames are held top-down whatever order they arrived in, so the
    // region's rows are those of the image.
    m_nRoiX = rect.left;
    // Points already stored are not shifted, so after a change of corner the same stored point
    // answers another image position.
    m_nRoiY = rect.top;
    m_Region = rect;
    return TRUE;
}

void CFolLkPyrFlow::CopyFrame(CDIB* image)
{
    if (!image || m_Image.empty())
        return;
    const cv::Mat stored = BottomUpMatView(*image);
    // A frame of another size or pixel type is ignored without notice; the previous picture stays
    // and the next ToGrey converts it again.
    if (stored.rows != m_Image.rows || stored.cols != m_Image.cols || stored.type() != m_Image.type())
        return;
    stored.copyTo(m_Image);
    if (m_bFlip)
        cv::flip(m_Image, m_Image, 0);
}

void CFolLkPyrFlow::ToGrey()
{
    if (m_Image.empty())
        return;
    switch (m_Image.channels()) {
    case 1:
        // This must be a real copy. Plain assignment would share the pixels with m_Image, and the
        // next CopyFrame would overwrite the picture that the flow needs as the previous one.
        m_Image.copyTo(m_Grey);
        break;
    case 4:
        cv::cvtColor(m_Image, m_Grey, cv::COLOR_BGRA2GRAY);
        break;
    default:
        cv::cvtColor(m_Image, m_Grey, cv::COLOR_BGR2GRAY);
        break;
    }
}

void CFolLkPyrFlow::Reserve(int n)
{
    n = std::max(n, 0);
    if (n == m_nAlloc)
        return;
    const bool created = m_nAlloc == 0;
    // The tracked points survive a change of capacity.
    const int keep = std::min(m_nCount, int(m_CurPts.size()));
    // The capacity does not fall below the tracked points: with 40 tracked, Reserve(10) gives 40.
    // The three point arrays get the same length, which lets the flow methods swap whole arrays.
    const int alloc = std::max(n, keep);
    m_PrevPts.resize(std::size_t(alloc));
    m_CurPts.resize(std::size_t(alloc));
    m_NewPts.resize(std::size_t(alloc));
    m_Status.assign(std::size_t(alloc), 0);
    m_Error.assign(std::size_t(alloc), 0.0f);
    m_nAlloc = alloc;
    m_nCount = keep;
    m_nNewCount = std::min(m_nNewCount, alloc);
    if (created && alloc > 0) {
        m_PrevPts[0] = cv::Point2f(0, 0);
        m_NewPts[0] = cv::Point2f(0, 0);
    }
}

void CFolLkPyrFlow::FreeArrays()
{
    m_PrevPts.clear();
    m_CurPts.clear();
    m_NewPts.clear();
    m_Status.clear();
    m_Error.clear();
    m_nAlloc = 0;
    m_nFrames = 0;
    m_nCount = 0;
    m_nNewCount = 0;
}

void CFolLkPyrFlow::ReleaseImages()
{
    m_Image.release();
    m_Grey.release();
    m_PrevGrey.release();
}

CPoint CFolLkPyrFlow::GetCurPoint(int i) const
{
    return ToImage(m_CurPts[std::size_t(i)]);
}

// After TrackPoints has lost points, index i here is still the old numbering while GetCurPoint
// uses the closed-up list. After TrackAndDetect both numberings agree.
CPoint CFolLkPyrFlow::GetPrevPoint(int i) const
{
    return ToImage(m_PrevPts[std::size_t(i)]);
}

CPoint CFolLkPyrFlow::GetNewPoint(int i) const
{
    return ToImage(m_NewPts[std::size_t(i)]);
}

void CFolLkPyrFlow::Detect(int n, std::vector<cv::Point2f>& points, int* count)
{
    *count = 0;
    ++m_nFrames;
    // The test for n matters: goodFeaturesToTrack takes 0 as "no limit", not as "no features".
    if (n <= 0 || !HasImages())
        return;
    std::vector<cv::Point2f> found;
    // The image passed is the region alone, so the corners come back relative to it, strongest
    // first. With a quality of 0.04, corners below 4 % of the strongest one's measure are dropped.
    // The closing 0.04 belongs to the Harris measure, which is switched off here.
    cv::goodFeaturesToTrack(m_Grey(RegionRect()), found, n, m_dQuality, m_dMinDistance, cv::noArray(), 3, false,
                            0.04);
    const int stored = std::min(int(found.size()), int(points.size()));
    std::copy_n(found.begin(), stored, points.begin());
    *count = stored;
}

int CFolLkPyrFlow::FindFeatures(int n)
{
    // Cleared before Reserve, so that the old points do not hold the capacity above n.
    m_nCount = 0;
    Reserve(n);
    ToGrey();
    Detect(m_nAlloc, m_CurPts, &m_nCount);
    return m_nCount;
}

int CFolLkPyrFlow::AddFeature(int x, int y, int n)
{
    Reserve(n);
    ToGrey();
    m_nFlowFlags = 0;
    m_nFrames = 0;
    // Stored relative to the region: with its corner at (100, 50), the image point (130, 80)
    // becomes (30, 30).
    if (m_nCount < m_nAlloc)
        m_CurPts[std::size_t(m_nCount++)] = cv::Point2f(float(x - m_nRoiX), float(y - m_nRoiY));
    return m_nCount;
}

int CFolLkPyrFlow::RemoveNearestFeature(int x, int y)
{
    if (m_nCount <= 0)
        return -1;
    const double px = x - m_nRoiX;
    const double py = y - m_nRoiY;
    int best = 0;
    double bestDistance = std::numeric_limits<double>::max();
    for (int i = 0; i < m_nCount; ++i) {
        // Positions are cut to whole pixels before the comparison. Of equally near points the
        // first wins, and there is no distance limit, so a list that is not empty loses a point
        // however far away (x, y) is.
        const double dx = double(int(m_CurPts[std::size_t(i)].x)) - px;
        const double dy = double(int(m_CurPts[std::size_t(i)].y)) - py;
        const double d = std::sqrt(dx * dx + dy * dy);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    RemovePoint(best);
    return best;
}

void CFolLkPyrFlow::RemovePoint(int i)
{
    if (i < 0 || i >= m_nCount)
        return;
    // The later points move down one place and keep their order; m_PrevPts, m_Status and m_Error
    // are not moved along.
    std::copy(m_CurPts.begin() + i + 1, m_CurPts.begin() + m_nCount, m_CurPts.begin() + i);
    --m_nCount;
}

int CFolLkPyrFlow::ReadStartPositions(const QString& path)
{
    // The old list goes first, so a file that cannot be opened or lacks the header leaves an empty
    // list.
    FreeArrays();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    const QByteArray data = file.readAll();
    qsizetype pos = 0;
    QByteArray line;
    if (!NextLinePiece(data, pos, kLineLimit, &line) || !line.contains(kStartFileHeader))
        return 0;
    const qsizetype first = pos;
    int lines = 0;
    while (NextLinePiece(data, pos, kLineLimit, nullptr))
        ++lines;
    // The first pass counted the pieces, so the capacity covers one point for each of them; pieces
    // without a tab leave places unused.
    Reserve(lines);
    ToGrey();
    m_nFlowFlags = 0;
    m_nCount = 0;
    pos = first;
    while (NextLinePiece(data, pos, kLineLimit, &line) && m_nCount < m_nAlloc) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() < 2)
            continue;
        // Leading digits as an integer, 0 for text; a position no frame
        // holds makes the file damaged, and nothing of it is taken.
        int x = 0;
        int y = 0;
        if (!StartCoordinate(fields[0], x) || !StartCoordinate(fields[1], y)) {
            m_nCount = 0;
            return 0;
        }
        m_CurPts[std::size_t(m_nCount++)] = cv::Point2f(float(x - m_nRoiX), float(y - m_nRoiY));
    }
    return m_nCount;
}

int CFolLkPyrFlow::TrackPoints()
{
    m_Lost.clear();
    // The swap must come before ToGrey: the last grey picture becomes the previous one, and the
    // new one is written into the other buffer.
    std::swap(m_Grey, m_PrevGrey);
    std::swap(m_CurPts, m_PrevPts);
    ToGrey();
    if (m_nCount <= 0 || !HasImages())
        return 0;
    const cv::Rect roi = RegionRect();
    std::vector<cv::Point2f> from(m_PrevPts.begin(), m_PrevPts.begin() + m_nCount);
    std::vector<cv::Point2f> to;
    std::vector<unsigned char> status;
    std::vector<float> error;
    cv::calcOpticalFlowPyrLK(m_PrevGrey(roi), m_Grey(roi), from, to, status, error, kTrackWindow, kTrackLevels,
                             kFlowCriteria, 0);
    m_nFlowFlags |= 1;
    ++m_nFrames;
    int kept = 0;
    // Survivors close up while m_Lost takes the old indices in rising order. Of points 0 to 4 with
    // 1 and 3 lost, m_CurPts keeps 0, 2, 4, m_Lost is {1, 3} and the result is 2. m_Status and
    // m_Error keep the old numbering.
    for (int i = 0; i < m_nCount; ++i) {
        const std::size_t k = std::size_t(i);
        m_Status[k] = status[k];
        m_Error[k] = error[k];
        const int x = Round(to[k].x);
        const int y = Round(to[k].y);
        if (status[k] && x >= 0 && x < m_nWidth && y >= 0 && y < m_nHeight)
            m_CurPts[std::size_t(kept++)] = to[k];
        else
            m_Lost.push_back(i);
    }
    m_nCount = kept;
    return int(m_Lost.size());
}

int CFolLkPyrFlow::FindNewFeatures(int n, std::vector<CPoint>* out)
{
    ToGrey();
    Reserve(n);
    Detect(m_nAlloc, m_NewPts, &m_nNewCount);

    std::vector<cv::Point2f> chosen;
    for (int i = 0; i < m_nNewCount; ++i) {
        const cv::Point2f& f = m_NewPts[std::size_t(i)];
        bool free = true;
        for (int k = 0; k < m_nCount && free; ++k) {
            const double dx = Round(f.x) - Round(m_CurPts[std::size_t(k)].x);
            const double dy = Round(f.y) - Round(m_CurPts[std::size_t(k)].y);
            // An offset of (6, 8) is exactly 10 away and counts as free; (6, 7), about 9.2 away,
            // does not. Only tracked points are tested here, so new features may lie closer to
            // each other.
            free = std::sqrt(dx * dx + dy * dy) >= kNewFeatureDistance;
        }
        if (free)
            chosen.push_back(f);
        if (chosen.size() >= m_Lost.size())
            break;
    }

    std::vector<cv::Point2f> rebuilt;
    rebuilt.reserve(std::size_t(m_nCount) + chosen.size());
    std::size_t lost = 0;
    std::size_t next = 0;
    // Puts a chosen feature in whenever the next place is one that was lost, so the old points
    // return to their former indices. With a, c, e left, m_Lost {1, 3} and features p, q, the list
    // becomes a, p, c, q, e.
    auto insertFree = [&] {
        while (lost < m_Lost.size() && next < chosen.size() && m_Lost[lost] == int(rebuilt.size()) &&
               int(rebuilt.size()) < m_nAlloc) {
            rebuilt.push_back(chosen[next]);
            if (out)
                out->push_back(ToImage(chosen[next]));
            ++next;
            ++lost;
        }
    };
    for (int i = 0; i < m_nCount; ++i) {
        insertFree();
        rebuilt.push_back(m_CurPts[std::size_t(i)]);
    }
    // Needed for points lost at the end of the list, which no remaining old point follows.
    insertFree();
    // The old points fit by construction; the inserted ones were bounded.
    const int count = std::min(int(rebuilt.size()), m_nAlloc);
    std::copy_n(rebuilt.begin(), count, m_CurPts.begin());
    const int inserted = count - m_nCount;
    m_nCount = count;
    m_nNewCount = 0;
    return inserted;
}

void CFolLkPyrFlow::TrackAndDetect(int n)
{
    Reserve(n);
    std::swap(m_Grey, m_PrevGrey);
    ToGrey();
    m_nFlowFlags = 0;
    // The first new feature also serves as a sign that there are features: a 0 in its x or y
    // counts as none.
    if (m_nAlloc > 0 && m_NewPts[0].x != 0.0f && m_NewPts[0].y != 0.0f && m_nNewCount > 0 && HasImages()) {
        std::swap(m_NewPts, m_PrevPts);
        const cv::Rect roi = RegionRect();
        std::vector<cv::Point2f> from(m_PrevPts.begin(), m_PrevPts.begin() + m_nNewCount);
        std::vector<cv::Point2f> to;
        std::vector<unsigned char> status;
        std::vector<float> error;
        cv::calcOpticalFlowPyrLK(m_PrevGrey(roi), m_Grey(roi), from, to, status, error, kMotionWindow,
                                 kMotionLevels, kFlowCriteria, 0);
        m_nFlowFlags |= 1;
        ++m_nFrames;
        int kept = 0;
        for (int i = 0; i < m_nNewCount; ++i) {
            const std::size_t k = std::size_t(i);
            if (!status[k])
                continue;
            // Both ends close up together, so that m_PrevPts[i] and m_CurPts[i] are the start and
            // end of one motion.
            m_PrevPts[std::size_t(kept)] = from[k];
            m_CurPts[std::size_t(kept)] = to[k];
            ++kept;
        }
        m_nCount = kept;
    } else {
        // No motion this frame: no pairs of an older one.
        m_nCount = 0;
    }
    // These features are the starting points for the flow of the next call.
    Detect(m_nAlloc, m_NewPts, &m_nNewCount);
}
