// Smoothing of a chain code: removes spikes and small staircase turns in a
// few passes over the codes. A work copy of the codes holds -1 for deleted
// entries; values may pass 7 on the way (FromDirections folds them back).

#include "analysis/engine/Chain.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// The turn from code a to code b: 4 no bend, +-3 45 degrees, +-2 90,
// +-1 135, 0 a reversal.
int TurnBetween(int a, int b)
{
    // Codes 0 and 1 give 1 - 0 - 4 = -3, and codes 7 and 0 give 0 - 7 + 4 = -3, so the same bend
    // has the same value across the wrap from 7 to 0.
    return b > a ? b - a - 4 : b - a + 4;
}

int WrapCode(int v)
{
    // A code below 0 would read as a deleted entry: 0 - 1 must become 7. Values above 7 may stay
    // until WriteDirections.
    return v < 0 ? v + 8 : v;
}

CPoint StepAgainst(int code, CPoint p)
{
    const int back = code >= 4 ? code - 4 : code + 4;
    return ChainCodeStep(BYTE(back % 8), p.x, p.y);
}

} // namespace

// Walks the closed chain in pairs of neighbouring live codes, c and i, and replaces bends by
// shorter or straighter steps. Grade 0 removes reversals only, 1 also bends of 135 degrees, 2 also
// 90 degrees. From 3 on, two equal 45-degree bends are merged when fewer than grade - 2 straight
// pairs lie between them. For this, p holds the first bend, s the entry before it and run the
// straight pairs since.
int CChain8::Smooth(int turns, int grade, int count)
{
    count = std::clamp(count, 0, GetSize());
    std::vector<int> dirs(m_codes.begin(), m_codes.begin() + count);
    CPoint start = m_ptStart;

    int n = count;
    // Even with turns 0 one pass runs; turns 3 allows 4.
    const int passes = std::min(turns + 1, 100);
    int pass = 1;
    int run = grade + 3;
    int c = count;
    int i = 0;
    int t = 4;
    int p = 4;
    bool wrapped = false;
    int s = 0;
    int lastN = 0;
    int stall = 0;

    bool done = false;
    while (!done) {
        // ---- one pass ----
        bool passEnded = false;
        while (!passEnded) {
            // Short contours are left alone, so smoothing cannot eat them up. An empty chain also
            // ends here, before any entry is read.
            if (n < 7) {
                done = true;
                break;
            }
            if (t != 4) {
                run = 0;
                if (std::abs(t) != 3) {
                    p = 0;
                    if (c > i) {
                        c = 0;
                        passEnded = true;
                        break;
                    }
                } else {
                    p = t;
                    s = c;
                    if (c > i)
                        wrapped = true;
                }
            }
            c = i;
            while (c < count && dirs[std::size_t(c)] < 0)
                ++c;
            if (c >= count) {
                c = 0;
                i = 0;
                passEnded = true;
                break;
            }
            bool found = false;
            i = c;
            // The search goes round the end of the chain; the bound stops it when no live entry is
            // left.
            for (int probe = 0; probe < 2 * count; ++probe) {
                if (++i >= count)
                    i = 0;
                if (dirs[std::size_t(i)] >= 0) {
                    found = true;
                    break;
                }
            }
            if (!found) {
                passEnded = true;
                break;
            }
            const int a = dirs[std::size_t(c)];
            const int b = dirs[std::size_t(i)];
            t = TurnBetween(a, b);

            // Beyond the end the walk goes on only while a first bend may still find its partner
            // within the permitted distance.
            if (wrapped && !(grade >= 3 && grade > run + 2)) {
                p = 4;
                c = 0;
                i = 0;
                t = 4;
                passEnded = true;
                break;
            }

            if (t != 4) {
                if (wrapped && t != p) {
                    run = grade + 3;
                    p = 4;
                    t = 4;
                    c = 0;
                    i = 0;
                    passEnded = true;
                    break;
                }
                if (std::abs(t) > grade)
                    continue; // the bend stays
                int k = c;
                if (grade < 3 || run >= grade - 2 || p != t) {
                    if (std::abs(t) > 2)
                        continue;
                } else {
                    ++run;
                    // The entry before the first bend is changed: with grade 3, the codes 0, 1, 2
                    // become 1, 1 and reach the same point.
                    k = s;
                }
                const int sigma = t < 0 ? -1 : 1;
                int& codeK = dirs[std::size_t(k)];
                const bool wraps = k > i;
                if (t == 0) {
                    codeK = -1;
                    dirs[std::size_t(i)] = -1;
                    n -= 2;
                    // The pair spans the end of the chain, so the entry removed is the first step.
                    // The start point moves along it to where the remaining chain begins.
                    if (wraps)
                        start = ChainCodeStep(BYTE(b % 8), start.x, start.y);
                    ++i;
                    continue; // t stays 0
                }
                if (b % 2 == 0) {
                    // An even second code is absorbed by the first entry: 0, 2 becomes 1.
                    codeK = WrapCode(codeK - sigma);
                    dirs[std::size_t(i)] = -1;
                    --n;
                    if (wraps)
                        start = ChainCodeStep(BYTE(b % 8), start.x, start.y);
                } else if (std::abs(t) >= 2) {
                    codeK = WrapCode(codeK - sigma);
                    // Two diagonals become two straight steps: 1, 3 becomes 2, 2. No entry is
                    // deleted, so across the end the start moves along the old step and back
                    // against the new one.
                    dirs[std::size_t(i)] = codeK;
                    if (wraps) {
                        start = ChainCodeStep(BYTE(b % 8), start.x, start.y);
                        start = StepAgainst(codeK, start);
                    }
                } else {
                    // A 135-degree bend into a diagonal leaves one step: 0, 3 becomes 2.
                    codeK = WrapCode(codeK - 2 * sigma);
                    dirs[std::size_t(i)] = -1;
                    --n;
                    if (wraps)
                        start = ChainCodeStep(BYTE(b % 8), start.x, start.y);
                }
                p = 4;
                t = 4;
                ++i;
                continue;
            }

            // No bend.
            if (p != 4)
                ++run;
            if (c <= i)
                continue;
            wrapped = true;
            if (p != 4)
                continue;
            c = 0;
            i = 0;
            passEnded = true;
        }
        if (done)
            break;

        // ---- end of a pass ----
        if (n < 8 * grade - 15)
            break;
        // A pass can change codes without deleting one, so only the second pass in a row with an
        // equal count ends the work.
        if (n == lastN) {
            if (++stall > 1)
                break;
        } else {
            stall = 0;
        }
        lastN = n;
        ++pass;
        wrapped = false;
        if (pass > passes)
            break;
    }

    const int written = WriteDirections(count, dirs.data());
    m_ptStart = start;
    return written;
}
