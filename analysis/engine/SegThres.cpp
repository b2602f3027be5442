/*
 * Decides which pixel values belong to an object, and adjusts and stores the limits for that
 * decision. The mode selects the meaning of the two limits: 0 takes values up to the lower one, 1
 * values from the upper one, 2 the band between them and 3 what lies outside the band. Tighten and
 * Relax translate a single amount into limit shifts that suit the mode, and ShiftLimits carries
 * them out per colour channel. The mark colour is a separate value that changes only when it is
 * set, inverted, copied or loaded.
 */
#include "analysis/engine/SegThres.h"

#include "platform/profile/PrivateProfile.h"
#include "platform/xml/XMLArchive.h"
#include "platform/xml/XMLArchiveNode.h"

#include <algorithm>
#include <array>

IMPLEMENT_SERIAL(CSegThres, CObject, 1)

namespace {

using Channels = std::array<int, 3>; // red, green, blue

// Red sits in the lowest byte, so 0x332211 splits into 17, 34, 51.
Channels SplitColour(COLORREF c)
{
    return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}

// Does not mask, so each channel must already lie in 0 .. 255; a larger value would spill into the
// next channel.
COLORREF JoinColour(const Channels& ch)
{
    return COLORREF(ch[0]) | (COLORREF(ch[1]) << 8) | (COLORREF(ch[2]) << 16);
}

int ClampByte(int v)
{
    return std::clamp(v, 0, 255);
}

bool InBand(int v, int lower, int upper)
{
    return v >= lower && v <= upper;
}

} // namespace

// ---- tests ----

BOOL CSegThres::IsInRangeGrey(BYTE v) const
{
    // Grey values are compared with the green bytes of the limits alone.
    const int lower = GetGValue(m_crLower);
    const int upper = GetGValue(m_crUpper);
    switch (m_wMode) {
    case 0: return v <= lower;
    case 1: return v >= upper;
    // The limits themselves belong to the band and so are excluded here: with 100 and 150, the
    // values 99 and 151 are in range but 100 and 150 are not.
    case 3: return !InBand(v, lower, upper);
    default: return InBand(v, lower, upper);
    }
}

BOOL CSegThres::IsInRange(COLORREF c) const
{
    sSegThresLimits limits;
    GetLimits(limits);
    return SegThresInRange(limits, c);
}

bool CSegThres::GetLimits(sSegThresLimits& limits) const
{
    limits.lower = m_crLower;
    limits.upper = m_crUpper;
    // A mode above 3 is passed on as 2, which matches the default case of IsInRangeGrey.
    limits.mode = m_wMode <= 3 ? int(m_wMode) : 2;
    limits.mark = m_crMark;
    return true;
}

// ---- copying and comparing ----

CSegThres& CSegThres::Copy(const CSegThres& other)
{
    m_crLower = other.m_crLower;
    m_crUpper = other.m_crUpper;
    m_wMode = other.m_wMode;
    m_crMark = other.m_crMark;
    m_nChannelMode = other.m_nChannelMode;
    m_nAutoOffset = other.m_nAutoOffset;
    return *this;
}

// Compares just what affects the range test; a different mark colour, channel mode or automatic
// offset does not count as a difference.
BOOL CSegThres::Differs(const CSegThres& other) const
{
    return m_crLower != other.m_crLower || m_crUpper != other.m_crUpper || m_wMode != other.m_wMode;
}

BOOL CSegThres::IsUpperChangeOnly(const CSegThres& other) const
{
    return m_crLower == other.m_crLower && m_wMode == other.m_wMode && m_crUpper != other.m_crUpper;
}

// ---- changing the limits ----

BOOL CSegThres::ShiftLimits(int dLower, int dUpper)
{
    // Modes 2 and up use both limits as a band, which must not collapse or turn over; modes 0 and
    // 1 read a single limit.
    const bool band = m_wMode >= 2;
    bool lowerChanged = false;
    bool upperChanged = false;

    if (dLower != 0) {
        Channels ch = SplitColour(m_crLower);
        for (int& v : ch)
            v += dLower;
        if (ch[0] < 0 && ch[1] < 0 && ch[2] < 0)
            m_crLower = 0;
        const Channels upper = SplitColour(m_crUpper);
        // With an upper channel of 100, a lower one of 90 shifted by 20 becomes 110, reaches the
        // bound of 98 and is set to 97.
        for (int k = 0; k < 3; ++k) {
            ch[k] = ClampByte(ch[k]);
            // Keep the band at least 3 wide; an upper channel below 3 must
            // not wrap the lower one round to the top.
            if (band && ch[k] >= upper[k] - 2)
                ch[k] = ClampByte(upper[k] - 3);
        }
        const COLORREF lower = JoinColour(ch);
        lowerChanged = lower != m_crLower;
        m_crLower = lower;
        // In modes 0 and 1 the lower limit may pass the upper one, which is then pulled along to
        // keep lower <= upper in each channel: a lower 120 raises an upper 100 to 120.
        Channels up = SplitColour(m_crUpper);
        for (int k = 0; k < 3; ++k)
            up[k] = std::max(up[k], ch[k]);
        m_crUpper = JoinColour(up);
    }

    // Runs second and measures against the lower limit just set. Tightening the band 100 .. 110 by
    // 5 first gives a lower limit of 105; the upper one would also fall to 105, but is held at
    // 108.
    if (dUpper != 0) {
        Channels ch = SplitColour(m_crUpper);
        for (int& v : ch)
            v += dUpper;
        if (ch[0] > 255 && ch[1] > 255 && ch[2] > 255)
            m_crUpper = 0xFFFFFF;
        const Channels lower = SplitColour(m_crLower);
        for (int k = 0; k < 3; ++k) {
            ch[k] = ClampByte(ch[k]);
            if (band && ch[k] <= lower[k] + 2)
                ch[k] = ClampByte(lower[k] + 3);
        }
        const COLORREF upper = JoinColour(ch);
        upperChanged = upper != m_crUpper;
        m_crUpper = upper;
        // The mirror image of the step above: an upper channel lowered to 50 takes a lower one of
        // 80 down to 50.
        Channels low = SplitColour(m_crLower);
        for (int k = 0; k < 3; ++k)
            low[k] = std::min(low[k], ch[k]);
        m_crLower = JoinColour(low);
    }

    return lowerChanged || upperChanged;
}

// A positive d leaves fewer values in range. In mode 3 the band is what is excluded, so the limits
// move apart, whereas in mode 2 they move together.
BOOL CSegThres::Tighten(int d)
{
    switch (m_wMode) {
    case 0: return ShiftLimits(-d, 0);
    case 1: return ShiftLimits(0, d);
    case 2: return ShiftLimits(d, -d);
    default: return ShiftLimits(-d, d);
    }
}

// Shifts opposite to Tighten, but does not undo it once a limit has been clamped: in mode 0 a
// lower limit of 3 tightened by 5 stops at 0, and relaxing by 5 then gives 5.
BOOL CSegThres::Relax(int d)
{
    switch (m_wMode) {
    case 0: return ShiftLimits(d, 0);
    case 1: return ShiftLimits(0, -d);
    case 2: return ShiftLimits(-d, d);
    default: return ShiftLimits(d, -d);
    }
}

void CSegThres::SetMarkColorByMode()
{
    // Each byte wraps on its own, so no borrow or carry reaches the neighbouring channel: 0 less 1
    // becomes 255.
    auto addPerByte = [](COLORREF c, int delta) {
        Channels ch = SplitColour(c);
        for (int& v : ch)
            v = (v + delta) & 0xFF;
        return JoinColour(ch);
    };
    // With the default limits the mark falls outside the range: in mode 2 just below the band
    // (0x7F7F7F gives 0x7E7E7E), in mode 3 just inside the excluded band (0x010101 gives
    // 0x020202). It is not updated when the limits move, so this has to be called again.
    switch (m_wMode) {
    case 0: m_crMark = 0xFFFFFF; break;
    case 1: m_crMark = 0x000000; break;
    case 2: m_crMark = addPerByte(m_crLower, -1); break;
    case 3: m_crMark = addPerByte(m_crLower, +1); break;
    default: break;
    }
}

void CSegThres::InvertMarkColor()
{
    // The mask clears the top byte that the complement sets, leaving a plain 24-bit colour:
    // 0x7E7E7E becomes 0x818181.
    m_crMark = ~m_crMark & 0xFFFFFF;
}

void CSegThres::SetDefaultLimits()
{
    // Sets just the limits the mode reads and leaves the other as it was. The starting ranges per
    // channel are 0 .. 1 in mode 0, 254 .. 255 in mode 1, 127 .. 129 in mode 2, and the values 0
    // and 255 in mode 3.
    switch (m_wMode) {
    case 0: m_crLower = 0x010101; break;
    case 1: m_crUpper = 0xFEFEFE; break;
    case 2:
        m_crLower = 0x7F7F7F;
        m_crUpper = 0x818181;
        break;
    case 3:
        m_crLower = 0x010101;
        m_crUpper = 0xFEFEFE;
        break;
    default: break;
    }
}

// ---- stored forms ----

void CSegThres::WriteIni(const QString& section, const QString& file) const
{
    // The limits are stored channel by channel, while the mark colour goes out as one number;
    // ReadIni relies on the same key names and split.
    const Channels lower = SplitColour(m_crLower);
    const Channels upper = SplitColour(m_crUpper);
    WritePrivateProfileInt(section, QStringLiteral("RedLower"), lower[0], file);
    WritePrivateProfileInt(section, QStringLiteral("GreenLower"), lower[1], file);
    WritePrivateProfileInt(section, QStringLiteral("BlueLower"), lower[2], file);
    WritePrivateProfileInt(section, QStringLiteral("RedUpper"), upper[0], file);
    WritePrivateProfileInt(section, QStringLiteral("GreenUpper"), upper[1], file);
    WritePrivateProfileInt(section, QStringLiteral("BlueUpper"), upper[2], file);
    WritePrivateProfileInt(section, QStringLiteral("MarkColor"), long(m_crMark), file);
    WritePrivateProfileInt(section, QStringLiteral("Mode"), m_wMode, file);
    WritePrivateProfileInt(section, QStringLiteral("AutoOffset"), m_nAutoOffset, file);
}

void CSegThres::ReadIni(const QString& section, const QString& file)
{
    // The present value serves as the default, so a missing key leaves its channel unchanged. The
    // mask keeps the low byte, as JoinColour requires: an entry of 300 is read as 44.
    auto readByte = [&](const char* key, int current) {
        return GetPrivateProfileInt(section, QLatin1String(key), current, file) & 0xFF;
    };
    Channels lower = SplitColour(m_crLower);
    Channels upper = SplitColour(m_crUpper);
    lower[0] = readByte("RedLower", lower[0]);
    lower[1] = readByte("GreenLower", lower[1]);
    lower[2] = readByte("BlueLower", lower[2]);
    upper[0] = readByte("RedUpper", upper[0]);
    upper[1] = readByte("GreenUpper", upper[1]);
    upper[2] = readByte("BlueUpper", upper[2]);
    m_crLower = JoinColour(lower);
    m_crUpper = JoinColour(upper);
    m_crMark = COLORREF(GetPrivateProfileInt(section, QStringLiteral("MarkColor"), int(m_crMark), file));
    // The mode is taken without a range check; values above 3 are treated as a band by the tests.
    m_wMode = WORD(GetPrivateProfileInt(section, QStringLiteral("Mode"), m_wMode, file));
    m_nAutoOffset = GetPrivateProfileInt(section, QStringLiteral("AutoOffset"), m_nAutoOffset, file);
}

void CSegThres::Serialize(CArchive& ar)
{
    CXMLArchive* xml = CXMLArchive::FromArchive(ar);
    if (!xml)
        return; // only ever stored as XML
    CXMLArchiveNode* node = xml->GetNode(QStringLiteral("CSegThres"));
    if (!node)
        return;
    // The upper limit under "ColorMin" and the lower under "ColorMax", as
    // stored profiles hold them.
    node->DataNodeDword(QStringLiteral("ColorMin"), m_crUpper);
    node->DataNodeDword(QStringLiteral("ColorMax"), m_crLower);
    node->DataNodeDword(QStringLiteral("MarkColor"), m_crMark);
    node->DataNodeWord(QStringLiteral("Mode"), m_wMode);
    node->DataNodeInt(QStringLiteral("AutoOffset"), m_nAutoOffset);
    node->Close();
}
