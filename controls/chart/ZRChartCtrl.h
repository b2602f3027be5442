#pragma once
// The chart control: measured curves over a common x axis with a y axis,
// optional stacked binary tracks, grid and legend; zoom with a rubber band,
// scrolling with the arrow keys, a demo timer, and chart files (".cht").
// Callers create it by its class id (CLSID_ZRChart) and drive it through
// its dispatch table (GetDispatchTable: the id is the 1-based position).
//
// Registration: the control library enters CLSID_ZRChart into the control
// registry when it is loaded; there is no other registration (no type
// library, no ProgIDs).
//
// Curves: every curve is a CDataFilter (curve i) with its display item
// (item i of the attributes); both arrays grow and shrink together. Index
// arguments outside the curves throw CInvalidArgException (an
// invalid-argument dispatch error through Invoke), except AddData,
// AddDataFloat and RemoveData, which show "Error: No curve defined under
// current index!..." and change nothing.

#include "controls/chart/LineChart.h"
#include "controls/framework/OleControl.h"
#include "data/engine/ChartHeader.h"
#include "data/engine/DataFilter.h"
#include "data/engine/DataGroupAttrib.h"

#include <QRect>

#include <memory>
#include <vector>

class QMenu;

inline const QString CLSID_ZRChart = QStringLiteral("{79FBB906-4C22-466A-B48E-9F71E7BBBD4B}");
// Version word of the property exchange.
constexpr DWORD ZRCHART_PROP_VERSION = 0x20001;


class CZRChartCtrl : public COleControl {
    Q_OBJECT
    Q_PROPERTY(int Grid READ GetGrid WRITE SetGrid)
    Q_PROPERTY(short FilterType READ GetFilterType WRITE SetFilterType)
    Q_PROPERTY(short FilterWidth READ GetFilterWidth WRITE SetFilterWidth)
    Q_PROPERTY(short DataMethod READ GetDataMethod WRITE SetDataMethod)
    Q_PROPERTY(short ChartStyle READ GetChartStyle WRITE SetChartStyle)
    Q_PROPERTY(short YALog READ GetYALog WRITE SetYALog)
    Q_PROPERTY(QString YTitle READ GetYTitle WRITE SetYTitle)
    Q_PROPERTY(double ymin READ Getymin WRITE Setymin)
    Q_PROPERTY(double ymax READ Getymax WRITE Setymax)
    Q_PROPERTY(int XType READ GetXType WRITE SetXType)
    Q_PROPERTY(double xmin READ Getxmin WRITE Setxmin)
    Q_PROPERTY(double xmax READ Getxmax WRITE Setxmax)
    Q_PROPERTY(QString XTitle READ GetXTitle WRITE SetXTitle)
    Q_PROPERTY(int YType READ GetYType WRITE SetYType)
    Q_PROPERTY(double ScrollRange READ GetScrollRange WRITE SetScrollRange)
    Q_PROPERTY(double TimeStamp READ GetTimeStamp WRITE SetTimeStamp)
public:
    explicit CZRChartCtrl(QWidget* parent = nullptr);
    ~CZRChartCtrl() override;

    const std::vector<DispatchEntry>& GetDispatchTable() const override;
    const std::vector<EventEntry>& GetEventTable() const override;
    void DoPropExchange(CPropExchange* px) override;

    // ---- properties ----
    int GetGrid() const { return m_bGrid; }
    void SetGrid(int grid);
    short GetFilterType() const { return m_nFilterType; }
    void SetFilterType(short type);
    short GetFilterWidth() const { return m_nFilterWidth; }
    void SetFilterWidth(short width);
    short GetDataMethod() const { return m_nDataMethod; }
    void SetDataMethod(short method);
    short GetChartStyle() const { return m_nChartStyle; }
    void SetChartStyle(short style);
    short GetYALog() const { return m_nYALog; }
    void SetYALog(short log);
    QString GetYTitle() const { return m_attrib.m_strYTitle; }
    void SetYTitle(const QString& title);
    double Getymin() const { return m_attrib.m_dYMin; }
    void Setymin(double v);
    double Getymax() const { return m_attrib.m_dYMax; }
    void Setymax(double v);
    int GetXType() const { return m_attrib.m_nXType; }
    void SetXType(int type) { m_attrib.m_nXType = type; }
    double Getxmin() const { return m_xmin; }
    void Setxmin(double v);
    double Getxmax() const { return m_xmax; }
    void Setxmax(double v);
    QString GetXTitle() const { return m_attrib.m_strXTitle; }
    void SetXTitle(const QString& title);
    int GetYType() const { return m_attrib.m_nYType; }
    void SetYType(int type);
    double GetScrollRange() const { return m_scrollRange; }
    void SetScrollRange(double range);
    double GetTimeStamp() const { return m_header.m_Time.m_dt; }
    void SetTimeStamp(double date);

    // ---- methods (dispatch order) ----
    Q_INVOKABLE void ShowTestLineChart();
    Q_INVOKABLE void Run();
    Q_INVOKABLE void PlotSegment(int numberData);
    Q_INVOKABLE void Draw();
    Q_INVOKABLE void DrawChart();
    // The whole control, sized to its client rectangle, into dc.
    Q_INVOKABLE void DrawMetaFile(CDC* dc);
    Q_INVOKABLE void Stop();
    Q_INVOKABLE short GetDataItemCount() const { return short(m_curves.size()); }
    Q_INVOKABLE int GetDataSize(short item, short mode) const;
    Q_INVOKABLE float GetDataValue(short item, short index, short mode) const;
    Q_INVOKABLE void OnShowPropertyPages();
    Q_INVOKABLE void AddCurve(const QString& title, uint color);
    Q_INVOKABLE int AddData(const CVariant& var, short index);
    Q_INVOKABLE short AutoScale(double* yMin, double* yMax);
    Q_INVOKABLE void RemoveData(short index);
    Q_INVOKABLE void AddDataFloat(float value, short index);
    Q_INVOKABLE void SetDataSize(double min, double max, double step);
    Q_INVOKABLE double GetStep(short item) const;
    Q_INVOKABLE double GetMinX(short item) const;
    Q_INVOKABLE double GetMaxX(short item) const;
    Q_INVOKABLE QString GetTitle(short item) const;
    Q_INVOKABLE void Load(const QString& pathName);
    Q_INVOKABLE void Save(const QString& pathName);
    Q_INVOKABLE void Reset();
    Q_INVOKABLE void SetXRange(double xmin, double xmax);
    // A pointer-sized reference (VT_BYREF) to the curve array (Curves()).
    Q_INVOKABLE CVariant GetDataArray();
    Q_INVOKABLE void RemoveCurve(short index);
    Q_INVOKABLE short GetLineWidth(short item) const;
    Q_INVOKABLE void SetLineWidth(short item, short width);
    Q_INVOKABLE int GetLineStyle(short item) const;
    Q_INVOKABLE void SetLineStyle(short item, int style);
    Q_INVOKABLE uint GetLineColor(short item) const;
    Q_INVOKABLE void SetLineColor(short item, uint color);
    Q_INVOKABLE short GetLineVisible(short item) const;
    Q_INVOKABLE void SetLineVisible(short item, short visible);
    Q_INVOKABLE void AboutBox();

    // ---- in-process access (property pages, the program's chart views) ----
    using CurveArray = std::vector<std::unique_ptr<CDataFilter>>;
    const CurveArray& Curves() const { return m_curves; }
    CDataGroupAttrib& Attrib() { return m_attrib; }
    const CDataGroupAttrib& Attrib() const { return m_attrib; }
    CDataArray& BinaryTrack() { return m_binaryTrack; }
    CLineChart& Chart() { return m_chart; }
    // Resamples every curve to one value per filter window; FALSE when a
    // curve is too short (after the message), TRUE and a redraw otherwise.
    BOOL ResampleCurves();
    // Reset Scale: the x range of curve 0 and the auto-scaled y range.
    void ResetScale();
    // Repaints the whole control.
    void Refresh() { Redraw(); }
    int TimerId() const { return m_nTimer; }
    // The rubber band being tracked (empty when none).
    QRect TrackerRect() const { return m_rcTracker; }
    CPropExchange SaveProperties();
    void LoadProperties(const CPropExchange& px);

signals:
    void Count(short count);
    void FilterChanged(short type, short width, short collect);

protected:
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CDataFilter& CurveAt(short item) const;
    CDataItemAttrib& ItemAt(short item) const;
    // Shows the "no curve" message for a bad index; false then.
    bool CheckIndexWithMessage(short index) const;
    void DeleteAllCurves();
    void RefilterCurves();
    BOOL ResampleCurve(CDataFilter& curve);
    void OnDemoTick();
    // Chart settings, layout and drawing of the whole picture into dc
    // (already mapped to the bounds' size).
    void DrawPicture(CDC* dc, int width, int height);
    void DrawPlotArea(CDC* dc);
    void ApplyXRange();
    void FinishTracking(const QRect& rect);
    // Load's three layouts.
    void ReadCurvesAndAttributes(CArchive& ar, WORD count);
    void ReadLegacy(CArchive& ar);

    int m_nTimer = 0;
    CChartHeader m_header;
    CurveArray m_curves;
    CDataArray m_binaryTrack{CDataArray::Short};
    CDataGroupAttrib m_attrib;
    CLineChart m_chart;
    double m_xmin = 0.0;
    double m_xmax = 10.0;
    double m_scrollRange = 0.0;
    QRect m_rcTracker;
    QPoint m_trackStart;
    bool m_bTracking = false;
    LOGFONT m_logFont;
    BOOL m_bHeaderBlock = 1;
    BOOL m_bGrid = 0;
    short m_nFilterType = 0;
    short m_nFilterWidth = 3;
    short m_nDataMethod = 0;
    short m_nChartStyle = 0;
    short m_nYALog = 0;
};
