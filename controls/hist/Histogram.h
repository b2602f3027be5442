#pragma once
// The bins of one chart of the histogram control: a count per bin, a
// selected flag per bin, the value range and width of the bins, and the
// binning of a data set with an automatic or given number of bins over an
// automatic (rounded to nice numbers) or given range. The bins can be shown
// in Pareto order (largest count first); each bin keeps its index, so its x
// position and edges do not change with the order.
//
// A series of the chart library (object kind 8): the bar chart draws it and
// labels its bars through the category accessors (1 left edge, 2 centre,
// 3 right edge of bin index).

#include "data/engine/CategorySource.h"
#include "data/engine/Data.h"

#include <vector>

class CDataArray;

class CHistogram : public CData, public CCategorySource {
    DECLARE_DYNCREATE(CHistogram)
public:
    // Bit 31 of a bin's index word: the bin is selected.
    static constexpr DWORD kSelected = 0x80000000u;
    static constexpr DWORD kIndexMask = 0x7FFFFFFFu;

    struct sBin {
        DWORD index; // position in value order, plus the selected bit
        LONG count;
    };

    CHistogram();

    // ---- the series interface ----
    // n bins (index i, count 0); growth := growBy; width 1, min 0, max n.
    void SetSize(int n, int growBy) override;
    int GetSize() const override { return int(m_Bins.size()); }
    double GetStep() const override { return 1.0; }
    // x of bin i by its index: index × width + min + width / 2; for i equal
    // to the number of bins one width beyond the last bin; 0 for i < 0.
    double GetX(int i) const override;
    // Count of bin i; 0 outside the bins.
    double GetY(int i) const override;
    double GetAvgX(int) const override { return 0.0; }
    double GetAvgY(int) const override { return 0.0; }
    // Every bin i gets index i (no selection) and count 0; total 0.
    void ResetCount() override;
    int GetChannelCount() const override { return 0; }
    QString GetChannelName(int) const override { return {}; }
    double GetChannelValue(int, int) const override { return 0.0; }
    double GetCategory(int which, int index) const override;

    virtual void RemoveAll();
    using CBaseObj::Copy;
    virtual CHistogram& Copy(const CHistogram& src);

    double GetBinLeft(int i) const;
    double GetBinCentre(int i) const;
    double GetBinRight(int i) const;
    LONG GetCount(int i) const { return i >= 0 && i < GetSize() ? m_Bins[std::size_t(i)].count : 0; }
    int GetIndex(int i) const { return int(m_Bins.at(std::size_t(i)).index & kIndexMask); }
    int GetTotal() const { return m_nTotal; }
    // Bins covered from min to x; 0 when the range is a single value.
    float ValueToBin(double x) const;
    // Largest count, 0 without bins.
    float GetMaxCount() const;

    BOOL IsBinSelected(int i) const;
    // An i outside the bins throws CInvalidArgException.
    void SelectBin(int i, BOOL on);
    // Selects the non-empty bins of the selection range, then re-derives
    // the range from them.
    void SelectRange();
    void GetSelectionRange();

    void SortPareto();
    void SortByIndex();
    BOOL IsPareto() const { return m_bPareto; }
    // Adds n to bin i: 0 done, 1 done after growing, 2 refused (no growth,
    // or i below 0) with nothing changed.
    int AddValue(int i, int n);

    // Bins the values of data (see the source) and returns the number of
    // bins; bars below 1 chooses the count, xmin == xmax the range. The
    // range used comes back in xmin and xmax.
    int Build(const CDataArray& data, int bars, double* xmin, double* xmax);

    // Nice numbers: the smallest of 1, 2, 4, 5, 6, 8 × 10^k (coarse: 1, 2,
    // 4 × 10^k) not below x; 0 stays 0, x up to 0.01 (and any negative x)
    // gives 0.01.
    static double RoundScaleStep(double x);
    static double RoundScaleStepCoarse(double x);

    std::vector<sBin> m_Bins;
    float m_fSelLow = 0.0f;
    float m_fSelHigh = 0.0f;
    float m_fMin = 0.0f;
    float m_fMax = 10.0f;
    float m_fWidth = 1.0f;
    int m_bCentred = 1;
    int m_nTotal = 0;
    BOOL m_bPareto = FALSE;
    int m_nGrowBy = -1;
};
