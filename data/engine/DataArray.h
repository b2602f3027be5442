#pragma once
// A series of short, long, float or double values with an x start and an x
// step: optionally cyclic (indices wrap round), smoothed and sorted in place,
// searched for extremes, valleys and peak flanks, exported as text and
// stored as the binary curve record that chart files embed.
//
// Only the array of the data type is used. The size of the series is that
// array's size; the rows are the values filled so far (m_nLastIndex + 1),
// which may be fewer. Index errors throw std::invalid_argument.

#include "data/engine/Data.h"

#include <QString>
#include <QStringList>

#include <vector>

class CDataExchange;
class CDataArray : public CData {
    DECLARE_SERIAL(CDataArray)
public:
    enum DataType { Short = 0, Long = 1, Float = 2, Double = 3 };

    // A series created by name (from an archive) starts as short values.
    explicit CDataArray(int dataType = Short);
    ~CDataArray() override;
    CDataArray(const CDataArray&) = delete;
    CDataArray& operator=(const CDataArray&) = delete;

    // ---- the series interface ----
    // A failing allocation leaves the size as it was.
    void SetSize(int n, int growBy) override;
    int GetSize() const override;
    double GetStep() const override { return m_dStep; }
    double GetX(int i) const override { return i * m_dStep + m_dX0; }
    // Value i, the index clamped into the series; an empty series throws.
    double GetY(int i) const override;
    double GetAvgX(int) const override { return 0.0; }
    double GetAvgY(int) const override { return 0.0; }
    void ResetCount() override { m_nLastIndex = -1; }
    int GetChannelCount() const override { return 3; }
    QString GetChannelName(int c) const override;
    double GetChannelValue(int i, int c) const override;
    int GetRowCount() const override { return m_nLastIndex + 1; }

    // ---- the series' own virtual operations ----
    using CBaseObj::Copy;
    // Copies type, cyclic mode, x scale, fill count and the values.
    virtual CDataArray& Copy(const CDataArray& src);
    // Same kind, data type and step.
    virtual BOOL IsCompatible(const CDataArray* other) const;
    virtual BOOL IsRegressionFilter() const { return FALSE; }
    // The chart draws the local regression line of every point when TRUE.
    virtual BOOL DrawsRegressionLines() const { return IsRegressionFilter(); }
    // Empties the values and restores the default step.
    virtual void RemoveAll();
    // Value at an index that may lie outside: wrapped round in a cyclic
    // series, mirrored at both ends in an open one. Reads through GetY, so a
    // filtered series answers filtered values.
    virtual double GetYWrapped(int i) const;
    // x of the sample nearest to x (not clamped below).
    virtual double SnapX(double x) const;
    virtual void GetChannelList(QStringList& names, std::vector<WORD>& ids) const;
    // One line "x<separator>y" per row, CR LF line ends. Short and long
    // series write whole signed numbers, float and double series six
    // significant digits; a series of another type writes an empty file.
    // The text replaces an earlier file only once it is whole: false (no
    // message) when the file could not be written, which then stays as it
    // was.
    virtual bool ExportText(const QString& path, char separator) const;

    // ---- filling and editing ----
    // Appends to a float or double series (others stay unchanged); 1.
    int AddValue(double v);
    // Raises the fill count and stores v: short series in the short array,
    // every other type in the long array; 1.
    int AddIntValue(int v);
    // Stores v at i (wrapped in a cyclic series), raising the fill count to
    // i. An index outside the series throws and changes nothing.
    void SetValue(int i, double v);
    void ZeroValues();
    // Sorts the filled values ascending (short and long values signed).
    void Sort();
    // Moving average of width values in place; a width of 0 or less counts
    // as 1. The flag has no effect.
    void Smooth(int width, int flag = 0);
    // After a filter of that width: the first and last width/2 values take
    // the value at width/2.
    void FillEnds(int width);
    void Negate();
    // Extremes of the filled values and their first positions; untouched
    // without rows.
    void GetMinMax(double* min, double* max, double* minPos, double* maxPos) const;
    // Index of the deepest local minimum (two strictly higher neighbours on
    // each side), its depth in *depth; 0 and 0.0 when there is none.
    int FindDeepestValley(double* depth) const;
    // The flanks of the peak at pos: how far the values keep falling.
    void GetPeakBand(int pos, int* lo, int* hi) const;

    // The binary curve record (class record, type, cyclic, x0, step,
    // values); loading also reads the older layouts.
    void Serialize(CArchive& ar) override;

    int m_nDataType;
    int m_nGrowBy = -1;
    std::vector<short> m_ShortData;
    std::vector<LONG> m_LongData;
    std::vector<float> m_FloatData;
    std::vector<double> m_DoubleData;
    // When set, a long series reads, counts, zeroes and empties this array
    // (not owned) instead of m_LongData; writing and sizing still go to
    // m_LongData.
    std::vector<LONG>* m_pExtLongData = nullptr;
    BOOL m_bCyclic = FALSE;
    int m_nLastIndex = -1;
    double m_dX0 = 0.0;
    double m_dStep = 1.0;
    double m_dDefaultStep = 1.0;

private:
    const std::vector<LONG>& LongValues() const { return m_pExtLongData ? *m_pExtLongData : m_LongData; }
    int WrapCyclic(int i) const;
    void StoreSeries(CArchive& ar);
    void LoadSeries(CArchive& ar);
};

// Dialog validation of the line-data pages: when saving, more than 1000000
// values shows "Too much data!\n Decrease runtime or increase interval" and
// fails the exchange (the field keeps the focus, the dialog stays open).
void DDV_MaxDataCount(CDataExchange* pDX, DWORD count);
