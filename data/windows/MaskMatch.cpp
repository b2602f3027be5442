/*
 * Decides whether a text fits an input mask by recursive descent. MaskAccepts settles empty input
 * and malformed masks first, because the matcher relies on finding the closing bracket of each
 * group. MatchPart then walks one stretch of the mask, calling itself for groups, repeats and
 * alternatives, while the text position t is shared by reference and put back where a choice has
 * to be tried again. ElementEnd tells it where the next element stops.
 */
#include "data/windows/MaskMatch.h"

#include <algorithm>

namespace {

// Results of matching a part of the mask.
constexpr int kDone = 0;       // part done, text consumed to the end marker
constexpr int kTextLeft = -2;  // part done, text left
constexpr int kTextEnded = -1; // text ended while the part needs more
constexpr int kMismatch = -3;  // a character does not fit

class MaskMatcher {
public:
    MaskMatcher(const QString& mask, const QString& text) : m_mask(mask), m_text(text + u'@'), m_marker(text.size()) {}

    bool Run()
    {
        int t = 0;
        // Text left over also counts as failure: "#" against "12" ends in kTextLeft.
        return MatchPart(0, int(m_mask.size()), t) == kDone;
    }

private:
    // One past the element that starts at p.
    int ElementEnd(int p) const
    {
        const int n = int(m_mask.size());
        if (p >= n)
            return n;
        const QChar c = m_mask[p];
        if (c == u'[' || c == u'{') {
            const QChar close = c == u'[' ? u']' : u'}';
            // Only brackets of the same kind are counted, so in "[a[b]c]" the inner pair does not
            // end the group.
            int depth = 0;
            for (int i = p; i < n; ++i) {
                if (m_mask[i] == c)
                    ++depth;
                else if (m_mask[i] == close && --depth == 0)
                    return i + 1;
            }
            return n;
        }
        if (c == u'/')
            return std::min(p + 2, n);
        if (c == u'*') {
            // The count belongs to the star and the repeated element follows it: "*3[ab]" is one
            // element of six characters.
            int q = p + 1;
            while (q < n && m_mask[q].isDigit())
                ++q;
            return ElementEnd(q);
        }
        return p + 1;
    }

    static bool Fits(QChar maskChar, QChar c)
    {
        switch (maskChar.unicode()) {
        case u'#':
            // Only ASCII digits fit, which is narrower than QChar::isDigit.
            return c >= u'0' && c <= u'9';
        case u'&':
            // A letter without a separate capital form, such as a Chinese character, passes too.
            return c.isLetter() && c == c.toUpper();
        case u'?':
            return c.isLetter();
        case u'@':
            return true;
        default:
            return c == maskChar;
        }
    }

    int MatchPart(int p, int end, int& t)
    {
        for (;;) {
            // With the text used up, the mask may stop before an optional group, a closing bracket
            // or a bar. For "5", the mask "#[#]" is done, while "##" gives kTextEnded.
            if (t >= m_marker) {
                if (p >= end)
                    return kDone;
                const QChar c = m_mask[p];
                if (c == u'[' || c == u']' || c == u'}' || c == u'|')
                    return kDone;
                return kTextEnded;
            }
            if (p >= end)
                return kTextLeft;
            if (m_text[t].isSpace()) {
                ++t;
                continue;
            }
            const QChar c = m_mask[p];
            if (c == u'*') {
                int q = p + 1;
                int n = 0;
                while (q < end && m_mask[q].isDigit())
                    n = n * 10 + m_mask[q++].digitValue();
                const int elementEnd = std::min(ElementEnd(q), end);
                // A count of n allows n - 1 passes: "*3#" takes at most two digits. Too few
                // matches are no failure.
                if (n >= 2) {
                    for (int i = 0; i < n - 1; ++i) {
                        const int r = MatchPart(q, elementEnd, t);
                        if (r == kTextEnded || r == kMismatch)
                            break;
                    }
                } else {
                    for (;;) {
                        const int before = t;
                        const int r = MatchPart(q, elementEnd, t);
                        // A pass that consumes nothing must stop the loop, or "*[#]" against "a"
                        // would repeat its empty match forever.
                        if ((r != kDone && r != kTextLeft) || t == before)
                            break;
                    }
                }
                p = elementEnd;
            } else if (c == u'|') {
                // Reached when the element before the bar has matched and text remains: with
                // "#|?#" and "12", the "?" is stepped over and "2" meets the last "#".
                p = std::min(ElementEnd(p + 1), end);
            } else if (c == u']' || c == u'}') {
                ++p;
            } else if (c == u'[') {
                const int groupEnd = std::min(ElementEnd(p), end);
                const int saved = t;
                const int r = MatchPart(p + 1, groupEnd - 1, t);
                // A group that fails halfway gives its text back. In "[##]#" against "5" the group
                // takes the 5 and wants another digit, so t returns to 0 and the last "#" matches
                // it.
                if (r == kTextEnded || r == kMismatch)
                    t = saved;
                p = groupEnd;
            } else if (c == u'{') {
                const int groupEnd = std::min(ElementEnd(p), end);
                const int saved = t;
                const int r = MatchPart(p + 1, groupEnd - 1, t);
                const bool barFollows = groupEnd < end && m_mask[groupEnd] == u'|';
                if (r == kTextEnded || r == kMismatch) {
                    // Without a bar the group is mandatory. With one, the alternative and the rest
                    // of the mask start again from the saved position.
                    if (!barFollows)
                        return kMismatch;
                    t = saved;
                    return MatchPart(groupEnd + 1, end, t);
                }
                // The group matched, but the rest of the mask must fit as well before it is
                // accepted. For "{#}|{##}" and "12" the group takes "1" and leaves "2" with no
                // mask after the alternative, so "{##}" is tried from the start and fits.
                if (r == kTextLeft && barFollows) {
                    int rest = t;
                    const int afterAlternative = std::min(ElementEnd(groupEnd + 1), end);
                    if (MatchPart(afterAlternative, end, rest) == kDone) {
                        t = rest;
                        return kDone;
                    }
                    t = saved;
                    return MatchPart(groupEnd + 1, end, t);
                }
                p = groupEnd;
            } else {
                QChar expected = c;
                // The escaped character is compared directly and not through Fits, so "/#" accepts
                // only "#" itself.
                if (c == u'/' && p + 1 < end) {
                    expected = m_mask[p + 1];
                    if (m_text[t] != expected)
                        return kMismatch;
                    p += 2;
                    ++t;
                    continue;
                }
                if (!Fits(expected, m_text[t]))
                    return kMismatch;
                ++p;
                ++t;
            }
        }
    }

    const QString& m_mask;
    QString m_text;
    int m_marker;
};

bool MaskIsMalformed(const QString& mask)
{
    if (mask.endsWith(u'/'))
        return true;
    if (mask.endsWith(u'*') && !(mask.size() >= 2 && mask[mask.size() - 2] == u'/'))
        return true;
    int square = 0;
    int brace = 0;
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'/') {
            // An escaped bracket is an ordinary character and must not count towards the balance.
            ++i;
            continue;
        }
        square += c == u'[' ? 1 : c == u']' ? -1 : 0;
        brace += c == u'{' ? 1 : c == u'}' ? -1 : 0;
    }
    return square != 0 || brace != 0;
}

} // namespace

bool MaskAccepts(const QString& mask, const QString& text)
{
    if (mask.isEmpty())
        return true;
    if (text.isEmpty() || MaskIsMalformed(mask))
        return false;
    return MaskMatcher(mask, text).Run();
}
