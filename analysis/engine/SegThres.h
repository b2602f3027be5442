#pragma once
// CSegThres: the colour threshold that decides, pixel by pixel, whether a
// pixel belongs to an object. It holds a lower and an upper limit (one byte
// per channel, COLORREF 0x00BBGGRR), a mode that says how they are read, the
// mark colour that traced contours are painted with, the channel choice of
// the automatic threshold and the step that the automatic threshold applies
// after it found its limit.
//
// Modes: 0 every channel at or below the lower limit; 1 every channel at or
// above the upper limit; 2 every channel inside lower..upper (both ends
// included); 3 the mode-2 test fails. Other values test like mode 2. The grey
// tests compare one value with the limits' green bytes.
//
// It is the threshold the region scan asks (ISegThresTests) and hands its
// limits out, so scans and the tracer test pixels inline.
//
// Stored forms: a section of a private INI file, and the XML element
// "CSegThres" in which "ColorMin" holds the upper and "ColorMax" the lower
// limit (existing profile files depend on that assignment). The channel
// choice is in neither.

#include "image/engine/SegThresTests.h"
#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <QString>

class CAOI;
class CDataAnalysis;
class Device;

class CSegThres : public CObject, public ISegThresTests {
    DECLARE_SERIAL(CSegThres)
public:
    CSegThres() = default;
    CSegThres(const CSegThres& other) : CObject(), ISegThresTests() { Copy(other); }
    CSegThres& operator=(const CSegThres& other) { return Copy(other); }
    ~CSegThres() override = default;

    // XML archive only.
    void Serialize(CArchive& ar) override;

    // ---- the pixel tests ----
    BOOL IsInRangeGrey(BYTE v) const override;
    BOOL IsInRange(COLORREF c) const override;
    BOOL IsMarkGrey(BYTE v) const override { return v == GetGValue(m_crMark); }
    BOOL IsMarkColor(COLORREF c) const override { return c == m_crMark; }
    // The limits with modes above 3 given as mode 2, so the inline tests
    // answer exactly as the four tests above.
    bool GetLimits(sSegThresLimits& limits) const override;

    // ---- copying and comparing ----
    // All six fields.
    virtual CSegThres& Copy(const CSegThres& other);
    // Lower limit, upper limit or mode differ.
    virtual BOOL Differs(const CSegThres& other) const;
    // Only the upper limit differs (lower limits and modes are equal).
    virtual BOOL IsUpperChangeOnly(const CSegThres& other) const;

    // ---- changing the limits ----
    // Moves the lower limit's channels by dLower and the upper limit's by
    // dUpper, each clamped to 0..255; in modes 2 and above the band keeps a
    // width of at least 3. FALSE when neither limit counts as changed (a
    // shift that drives all three channels below 0 sets 0 and still counts
    // as unchanged: the following engines step by that answer).
    BOOL ShiftLimits(int dLower, int dUpper);
    // One step towards fewer (Tighten) or more (Relax) object pixels.
    BOOL Tighten(int d);
    BOOL Relax(int d);
    // A mark colour that fails the range test of the mode.
    void SetMarkColorByMode();
    // Each colour byte of the mark becomes 255 minus itself.
    void InvertMarkColor();
    // The start limits of the mode (the other limit stays).
    void SetDefaultLimits();

    // ---- the automatic threshold (SegThresAuto.cpp) ----
    // Sets the limit of mode 0 or 1 from the region's histograms, then
    // tightens by m_nAutoOffset: applied again to the same picture it gives
    // the same band. In the other modes it finds no limit and changes
    // nothing.
    void AutoThreshold(Device* image, CAOI* aoi);
    // The mode has a limit the automatic threshold sets (Dark and Bright).
    bool HasAutomaticLimit() const { return m_wMode == 0 || m_wMode == 1; }
    void SetFromGreyHistogram(CDataAnalysis* hist);
    void SetFromColorHistograms(CDataAnalysis* red, CDataAnalysis* green, CDataAnalysis* blue);
    // The triangle threshold of a 256-bin histogram (smoothed in place).
    int FindHistogramThreshold(CDataAnalysis* hist);

    // ---- private INI file ----
    void WriteIni(const QString& section, const QString& file) const;
    // Every key defaults to the current value; a missing section changes
    // nothing.
    void ReadIni(const QString& section, const QString& file);

    COLORREF m_crLower = 0x505050;
    COLORREF m_crUpper = 0xF0F0F0;
    WORD m_wMode = 0;
    COLORREF m_crMark = 0x000000;
    int m_nChannelMode = 1; // 1 colour, other values grey
    int m_nAutoOffset = 20;
};
