#pragma once
// A data series that answers filtered values: every read of value i returns
// the mean, the median or a local regression value of a window of raw
// values around i, computed on demand; the stored values stay raw. The
// window repeats the end values at both ends of the series. The filter
// settings are not stored with the series record.

#include "data/engine/DataArray.h"

class CDataFilter : public CDataArray {
    DECLARE_SERIAL(CDataFilter)
public:
    enum FilterType : WORD { None = 0, Mean = 1, Median = 2, Regression = 3, RegressionLines = 4 };

    explicit CDataFilter(int dataType = Short);

    // A width of 0 or less filters like a width of 1 (raw values).
    void SetFilter(WORD type, short width);
    // The filtered value of sample i.
    double GetY(int i) const override;
    BOOL IsRegressionFilter() const override;
    BOOL DrawsRegressionLines() const override { return IsRegressionFilter(); }

    using CDataArray::Copy;
    // The series copy, then kind, filter settings and work window.
    virtual CDataFilter& Copy(const CDataFilter& src);
    virtual double GetMinX() const { return m_dX0; }
    virtual double GetMaxX() const { return (GetSize() - 1) * m_dStep + m_dX0; }
    // i + offset kept within 0 .. the last filled index.
    int ClampIndex(int i, int offset) const;

    WORD m_nFilterType = None;
    short m_nFilterWidth = 1;
    // Work series of the median: every median read refills it.
    mutable CDataArray m_Window;

private:
    int EffectiveWidth() const { return m_nFilterWidth < 1 ? 1 : m_nFilterWidth; }
    double RawAt(int i, int offset) const { return CDataArray::GetY(ClampIndex(i, offset)); }
    double MeanAt(int i) const;
    double MedianAt(int i) const;
    double RegressionAt(int i) const;
};
