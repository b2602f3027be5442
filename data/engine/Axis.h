#pragma once
// The numeric chart axis: linear, logarithmic (the range in decades) or time
// (values in seconds). It maps values to pixels, chooses its tick step from
// the room its labels need, formats and draws tick labels and its title,
// and draws the grid across the plot.
//
// Per paint: SetRange (when the data change), CalcSize, Layout, then Draw
// and any number of ValueToPixel calls.

#include "data/engine/AxisBase.h"

#include <QStringList>

class CData;
class CDC;

// Beyond this many ticks an axis is not drawn further (a range far larger
// than its step).
constexpr int kMaxAxisTicks = 100000;

// A rounded axis maximum for counts: to 5 up to 10, to 50 above.
double RoundUpScale(double v);

class CAxis : public CAxisBase {
public:
    enum AxisType { Integer = 0, Decimal = 1, Time = 2 };

    CAxis() = default;

    // Stores the range and updates the time fields; an empty range becomes
    // min .. min + 10 (min + 1 for a logarithmic axis).
    void SetRange(double min, double max);
    void SetAxisType(int type) { m_nAxisType = type; }
    bool IsLog() const { return GetStyle(AXIS_SCALE_MASK) == AXIS_LOG; }

    // lo and hi both 0: the axis range.
    void CalcSize(CDC* dc, const LOGFONT* font, double lo, double hi) override;
    void Layout(int labelCx, int labelCy, int left, int top, int width, int height, BOOL shown) override;
    int ValueToPixel(double v) const override;

    // 0 inside lo .. hi, 1 before lo, 2 past hi, in the direction lo -> hi.
    static int CompareToRange(double v, double lo, double hi);
    // CompareToRange in the direction of travel from previous to x: 1 when
    // x has not reached the range yet, 2 when it has passed it.
    int IsInRange(double previous, double x) const;
    // The units of the shown time fields, "[min:sec]" and the like; empty
    // when no pair of fields is shown.
    QString GetTimeUnitLabel() const;
    // Major and minor grid lines on or off.
    void SetGrid(BOOL major, int minor)
    {
        m_bGrid = major;
        m_nMinorGrid = minor;
    }
    // The label text of v; decimals -1 lets decimal labels choose theirs and
    // returns the count used.
    QString FormatLabel(double v, int* decimals) const;

    void Draw(CDC* dc, const LOGFONT* labelFont, COLORREF colour, const LOGFONT* titleFont, COLORREF titleColour,
              const CRect* chartRect, const CData* data, const QStringList* texts);
    void DrawGrid(CDC* dc, const LOGPEN& majorPen, const LOGPEN& minorPen, int plotWidth, int plotHeight);

    // Pixels per value unit for the plot size (halved on side 0x100).
    void CalcScale(int width, int height);
    double GetResolution() const;
    // The step rules; each sets the step and the tick counts. room is the
    // label size along the axis. CalcAutoStep returns the step.
    double CalcAutoStep(int room);
    void CalcTimeStep(int room);
    void CalcFixedStep();
    void CalcDoublingStep(int room);
    void UpdateTimeUnits();

    double m_dMin = 0.0;
    double m_dMax = 10.0;
    double m_dRange = 10.0;
    int m_nDecimals = 0;
    double m_dDivisor = 1.0;
    double m_dTickShift = 0.0;
    double m_dScale = 0.0;
    double m_dFirstTick = 0.0;
    double m_dResolution = 1.0;
    double m_dStep = 10.0;
    BOOL m_bAutoStep = TRUE;
    int m_nDivisions = 9;
    int m_nMiddleTicks = 1;
    int m_nMinorTicks = 10;
    int m_nAxisType = Integer;
    BOOL m_bShowDays = FALSE;
    BOOL m_bShowHours = FALSE;
    BOOL m_bShowMinutes = FALSE;
    BOOL m_bShowSeconds = FALSE;
    BOOL m_bShowMillis = FALSE;
    BOOL m_bGrid = FALSE;
    int m_nMinorGrid = 0;

private:
    // Chooses the step by the axis's rule for the label room.
    void ChooseStep(int room);
    // The step signed from the minimum towards the maximum.
    double DirectedStep() const;
    // First tick offset from the minimum (automatic step), 0 otherwise.
    double CalcFirstTick() const;
    // Start of the tick loop in resolution units.
    double TickStart(double step) const;
    // How many ticks the loops over them go through at most.
    int TickLimit() const;
    QString TickText(double t, double value, const CData* data, const QStringList* texts, bool* present) const;
    void DrawLog(CDC* dc, const LOGFONT* labelFont, COLORREF colour, const sLabelOffsets& o);
    void DrawLinear(CDC* dc, const LOGFONT* labelFont, COLORREF colour, const sLabelOffsets& o, const CData* data,
                    const QStringList* texts);
    void GridLine(CDC* dc, double v, int plotWidth, int plotHeight);
};
