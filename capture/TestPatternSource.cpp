/*
 * Draws numbered synthetic frames on a thread of its own and hands them to a sink. Start checks
 * the format, stores the sink and launches Run, which waits for each frame's due time, renders
 * into one reused buffer and calls the sink on that thread. Stop raises m_stop and joins, so no
 * sink call is under way once it returns. Disc positions depend on the frame number and size
 * alone, so a receiver can work out with DiscCentre where the discs of a frame should be.
 */
#include "capture/TestPatternSource.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE kBackground = 40;

// Position on a segment [lo, hi] of a point that moves by speed per frame
// and bounces off both ends.
int Bounce(long frame, int start, int speed, int lo, int hi)
{
    // The path there and back is unfolded into one period of twice the span. With lo 20, hi 219,
    // start 120 and speed -2, frame 60 gives 100 - 120 = -20; the second modulo lifts it to 378,
    // as % keeps the minus sign, and 398 - 378 = 20 gives position 40.
    const long span = hi - lo;
    if (span <= 0)
        return lo;
    const long period = 2 * span;
    long p = ((long(start - lo) + long(speed) * frame) % period + period) % period;
    return int(lo + (p <= span ? p : period - p));
}

// Blue, green, red bytes of each disc; 8-bit frames use the first byte.
const BYTE kDiscColours[CTestPatternSource::DiscCount][3] = {{0, 0, 255}, {0, 255, 0}, {255, 0, 0}};
// Brightness of each disc in 8-bit frames; Render takes it from here and not from kDiscColours.
const BYTE kDiscGreys[CTestPatternSource::DiscCount] = {255, 160, 100};

} // namespace

CTestPatternSource::CTestPatternSource(const LiveFormat& format, std::shared_ptr<CCaptureClock> clock,
                                       Pattern pattern, std::set<long> leftOut)
    : m_format(format), m_clock(clock ? std::move(clock) : GetSteadyCaptureClock()), m_pattern(pattern),
      m_leftOut(std::move(leftOut))
{
}

CTestPatternSource::~CTestPatternSource()
{
    // Destroying a std::thread that is still joinable ends the program, and Run uses the members
    // of this object.
    Stop();
}

bool CTestPatternSource::Start(LiveFrameSink sink)
{
    // A second Start while running keeps the first sink and ignores the new one.
    if (m_thread.joinable())
        return true;
    if (m_format.width <= 0 || m_format.height <= 0 ||
        (m_format.bitCount != 8 && m_format.bitCount != 24 && m_format.bitCount != 32))
        return false;
    // The sink and the flag are set before the thread exists, so Run sees both without a lock.
    m_sink = std::move(sink);
    m_stop = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CTestPatternSource::Stop()
{
    if (!m_thread.joinable())
        return;
    m_stop = true;
    // Waits for a sink call in progress, so Stop must not be called from the sink: the thread
    // would join itself.
    m_thread.join();
}

int CTestPatternSource::DiscRadius(int width, int height)
{
    // A twelfth of the shorter side, at least 2: 320 x 240 gives 20.
    return std::max(2, std::min(width, height) / 12);
}

CPoint CTestPatternSource::DiscCentre(int disc, long frame, int width, int height)
{
    // Centres stay a radius away from the borders, which keeps whole discs in view. Each disc has
    // its own speed: 2, 3 and 4 pixels across, 1, -2 and 3 down.
    const int r = DiscRadius(width, height);
    const int x = Bounce(frame, width * (disc + 1) / (DiscCount + 1), 2 + disc, r, width - 1 - r);
    const int y = Bounce(frame, height / 3 + disc * height / 6, (disc % 2 ? -1 : 1) * (1 + disc), r, height - 1 - r);
    return {x, y};
}

// Needs at least four pixels. Frame 300 is stored as 44, 1, 0, 0 and read back as 44 + 1 * 256.
long CTestPatternSource::ReadFrameNumber(const BYTE* topRow, int bitCount)
{
    const int bytes = bitCount / 8;
    unsigned long n = 0;
    for (int i = 0; i < 4; ++i)
        n |= (unsigned long)topRow[i * bytes] << (8 * i);
    return long(n);
}

void CTestPatternSource::Render(long frame, std::vector<BYTE>& buffer) const
{
    const int w = m_format.width;
    const int h = m_format.height;
    const int bytes = m_format.bitCount / 8;
    const std::size_t stride = std::size_t(w) * std::size_t(bytes);
    buffer.resize(stride * std::size_t(h));
    if (m_pattern == Pattern::Flat) {
        std::memset(buffer.data(), int(frame & 0xFF), buffer.size());
        return;
    }
    std::memset(buffer.data(), kBackground, buffer.size());
    if (bytes == 4) {
        // Clears the fourth byte of each pixel, which neither the discs nor the frame number write
        // to.
        for (std::size_t i = 3; i < buffer.size(); i += 4)
            buffer[i] = 0;
    }
    const int r = DiscRadius(w, h);
    for (int d = 0; d < DiscCount; ++d) {
        const CPoint c = DiscCentre(d, frame, w, h);
        for (int dy = -r; dy <= r; ++dy) {
            const int y = c.y + dy;
            if (y < 0 || y >= h)
                continue;
            // Finds the disc's half width in this row: for radius 20 and dy 12 it is 16, since 256
            // + 144 = 400.
            int half = 0;
            while ((half + 1) * (half + 1) + dy * dy <= r * r)
                ++half;
            BYTE* row = buffer.data() + stride * std::size_t(y);
            for (int x = std::max(0, c.x - half); x <= std::min(w - 1, c.x + half); ++x) {
                BYTE* px = row + std::size_t(x) * std::size_t(bytes);
                if (bytes == 1)
                    px[0] = kDiscGreys[d];
                else
                    std::memcpy(px, kDiscColours[d], 3);
            }
        }
    }
    // The frame number, one byte per pixel, in the first four pixels.
    for (int i = 0; i < 4 && i < w; ++i)
        std::memset(buffer.data() + std::size_t(i) * std::size_t(bytes), int((unsigned long)frame >> (8 * i) & 0xFF),
                    std::size_t(std::min(bytes, 3)));
}

void CTestPatternSource::Run()
{
    std::vector<BYTE> buffer;
    const double start = m_clock->Now();
    const bool paced = m_format.frameRate > 0.0;
    for (long n = 0; !m_stop.load(); ++n) {
        // Counted from the start and not from the previous frame, so delays do not add up: at 15
        // fps frame 30 is due 2 s after the start. Without a positive rate the frames follow each
        // other with no wait.
        const double due = paced ? start + double(n) / m_format.frameRate : m_clock->Now();
        if (paced && !m_clock->WaitUntil(due, m_stop))
            break;
        // Skipped after the wait, so a left-out frame leaves a gap in time as well as in the
        // numbers.
        if (m_leftOut.count(n))
            continue;
        Render(n, buffer);
        LiveFrame frame;
        // The next frame is drawn into the same buffer, so a sink must copy what it wants to keep.
        frame.data = buffer.data();
        frame.width = m_format.width;
        frame.height = m_format.height;
        frame.bitCount = m_format.bitCount;
        frame.stride = frame.RowBytes();
        frame.number = n;
        frame.time = due;
        if (m_sink)
            m_sink(frame);
    }
}
