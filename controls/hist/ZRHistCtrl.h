#pragma once
// The histogram control: the frequency distribution of a set of values (or
// labelled counts) as bars in one chart or two stacked charts, with selected
// bars, overflow marks, a Gauss curve, a box of moments, a tooltip per bar
// and Pareto order. Callers create it by its class id (CLSID_ZRHist) and
// drive it through its dispatch table (GetDispatchTable: the id is the
// 1-based position); printing and reports draw it with the typed Draw.
//
// Charts: index 0 (top) and 1 (bottom), each with its own data set, bins,
// bar chart, statistics, Gauss curve and bar labels. SetData(values, i)
// replaces chart i and makes it the current one; properties act on the
// current chart. SetData with an index other than 0 or 1 throws
// CInvalidArgException (an invalid-argument dispatch error) and changes
// nothing.
//
// Mouse: a click selects the chart under it, a double click toggles the
// selection of the bar under it, the right button opens the property sheet;
// with ToolTips set, the bar under the mouse shows its range and count.
//
// The font is kept in the control library's own settings file, section
// "Histogram" (HistSettingsFile()): read at creation, written at
// destruction.

#include "controls/framework/OleControl.h"
#include "controls/hist/HistBarChart.h"
#include "controls/hist/Histogram.h"
#include "data/engine/DataArray.h"
#include "data/engine/NormStat.h"

#include <QPointer>

#include <array>

class CMultilineToolTip;

inline const QString CLSID_ZRHist = QStringLiteral("{6BBCF79C-EFA1-4314-B255-699EF6A82D19}");
// Version word of the property exchange.
constexpr DWORD ZRHIST_PROP_VERSION = 0x10003;

// Texts of the control by their string ids.
constexpr UINT IDS_HIST_NOT_ENOUGH_SPACE = 101;
constexpr UINT IDS_HIST_NO_DATA = 102;
constexpr UINT IDS_HIST_RANGE_ERROR = 104;
QString HistString(UINT id);

// The settings file of the control library: "zrhist.ini" in the data folder.
QString HistSettingsFile();

class CZRHistCtrl : public COleControl {
    Q_OBJECT
    Q_PROPERTY(uint SelectedBarsColor READ GetSelectedBarsColor WRITE SetSelectedBarsColor)
    Q_PROPERTY(short Bars READ GetBars WRITE SetBars)
    Q_PROPERTY(int ToolTips READ GetToolTips WRITE SetToolTips)
    Q_PROPERTY(double ymin READ Getymin WRITE Setymin)
    Q_PROPERTY(double ymax READ Getymax WRITE Setymax)
    Q_PROPERTY(double xmin READ Getxmin WRITE Setxmin)
    Q_PROPERTY(double xmax READ Getxmax WRITE Setxmax)
    Q_PROPERTY(int Grid READ GetGrid WRITE SetGrid)
    Q_PROPERTY(int Pareto READ GetPareto WRITE SetPareto)
    Q_PROPERTY(QString XTitle READ GetXTitle WRITE SetXTitle)
    Q_PROPERTY(uint BarBorderColor READ GetBarBorderColor WRITE SetBarBorderColor)
    Q_PROPERTY(uint GaussCurveColor READ GetGaussCurveColor WRITE SetGaussCurveColor)
    Q_PROPERTY(int Gauss READ GetGauss WRITE SetGauss)
    Q_PROPERTY(uint BarColor READ GetBarColor WRITE SetBarColor)
    Q_PROPERTY(int Moments READ GetMoments WRITE SetMoments)
    Q_PROPERTY(double BarBlank READ GetBarBlank WRITE SetBarBlank)
public:
    explicit CZRHistCtrl(QWidget* parent = nullptr);
    ~CZRHistCtrl() override;

    const std::vector<DispatchEntry>& GetDispatchTable() const override;
    const std::vector<EventEntry>& GetEventTable() const override;
    void DoPropExchange(CPropExchange* px) override;
    CPropExchange SaveProperties();
    void LoadProperties(const CPropExchange& stored);

    // ---- properties ----
    OLE_COLOR GetSelectedBarsColor() const { return m_clrSelectedBars; }
    void SetSelectedBarsColor(OLE_COLOR colour);
    short GetBars() const { return m_nBars; }
    void SetBars(short bars);
    int GetToolTips() const { return m_bToolTips; }
    void SetToolTips(int on);
    double Getymin() const { return m_ymin; }
    void Setymin(double v);
    double Getymax() const { return m_ymax; }
    void Setymax(double v);
    double Getxmin() const { return m_xmin; }
    void Setxmin(double v);
    double Getxmax() const { return m_xmax; }
    void Setxmax(double v);
    int GetGrid() const { return m_bGrid; }
    void SetGrid(int on);
    int GetPareto() const { return m_bPareto; }
    void SetPareto(int on);
    QString GetXTitle() const { return m_strXTitle; }
    void SetXTitle(const QString& title);
    OLE_COLOR GetBarBorderColor() const { return m_clrBarBorder; }
    void SetBarBorderColor(OLE_COLOR colour);
    OLE_COLOR GetGaussCurveColor() const { return m_clrGaussCurve; }
    void SetGaussCurveColor(OLE_COLOR colour);
    int GetGauss() const { return m_bGauss; }
    void SetGauss(int on);
    OLE_COLOR GetBarColor() const { return m_clrBar; }
    void SetBarColor(OLE_COLOR colour);
    int GetMoments() const { return m_bMoments; }
    void SetMoments(int on);
    // Write-only for callers (reading through Invoke fails); in process the
    // gap of the current chart.
    double GetBarBlank() const { return m_chart[std::size_t(m_nCurrent)].m_dBarBlank; }
    void SetBarBlank(double blank);

    // ---- methods (dispatch order) ----
    Q_INVOKABLE void OnShowPropertyPages();
    Q_INVOKABLE void ShowTestBarChart();
    Q_INVOKABLE void Run();
    Q_INVOKABLE void Stop();
    Q_INVOKABLE void SetData(const CVariant& var, short index);
    // Draws into dc over rect (the client rectangle when null); without a
    // device context into the back buffer and on to the screen. Flag 1 is
    // the metafile drawing of printing; both end in the same picture.
    Q_INVOKABLE void Draw(CDC* dc, const CRect* rect, short flag);
    // Chart(index) through the dispatch table: a reference to the bar chart
    // (same process only), empty for a bad index.
    Q_INVOKABLE CVariant GetChart(short index);
    Q_INVOKABLE void SetChart(short index, int value);
    Q_INVOKABLE void AboutBox();

    // ---- in-process access ----
    // The bar chart of chart index; null for a negative index or one at or
    // beyond the chart count.
    CHistBarChart* Chart(int index);
    CHistogram& Histogram(int index) { return m_hist[std::size_t(index & 1)]; }
    const CNormStat& Statistics(int index) const { return m_stat[std::size_t(index & 1)]; }
    const CDataArray& DataSet(int index) const { return m_data[std::size_t(index & 1)]; }
    const CDataArray& GaussSeries(int index) const { return m_gauss[std::size_t(index & 1)]; }
    const QStringList& BarLabels(int index) const { return m_labels[std::size_t(index & 1)]; }
    int ChartCount() const { return m_nCharts; }
    int CurrentChart() const { return m_nCurrent; }
    // The box of moments of chart index as drawn.
    QStringList MomentsLines(int index) const;
    // Bins, statistics and Gauss curve of the current chart from its data.
    void ComputeHistogram();
    // The tooltip's text as the tooltip asks for it: cut to 79 characters
    // when it has 80 or more.
    QString NeedText();
    const QString& TipText() const { return m_strTip; }
    CMultilineToolTip* ToolTip() const { return m_pToolTip; }
    int TimerId() const { return m_nTimer; }
    void Refresh() { Redraw(); }

signals:
    void BarNumberChanged(short bars);

protected:
    void OnDraw(CDC* dc, const CRect& bounds, const CRect& invalid) override;
    void timerEvent(QTimerEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void LoadFont();
    void SaveFont();
    // Axis ranges of the current chart after its bins changed: x 0 .. bins
    // (10 without), y 0 .. the largest count rounded up to tens (10 for 0).
    void SetRangesFromBins();
    void DrawChartBand(CDC* dc, int i, const CRect& band, const LOGFONT& font, bool* stop);
    void OnDemoTick();
    void ShowTip(const QString& text, const QPoint& global);
    void HideTip();

    std::array<CDataArray, 2> m_data{CDataArray(CDataArray::Short), CDataArray(CDataArray::Short)};
    std::array<CDataArray, 2> m_gauss{CDataArray(CDataArray::Double), CDataArray(CDataArray::Double)};
    int m_nPointsPerBar = 1;
    int m_nTimer = 0;
    std::array<CHistogram, 2> m_hist;
    std::array<CHistBarChart, 2> m_chart;
    std::array<CNormStat, 2> m_stat;
    int m_nCharts = 0;
    int m_nCurrent = 0;
    std::array<QStringList, 2> m_labels;
    QPointer<CMultilineToolTip> m_pToolTip;
    QString m_strTip;

    OLE_COLOR m_clrSelectedBars = 0x00FF00;
    short m_nBars = -1;
    BOOL m_bToolTips = FALSE;
    double m_ymin = 0.0;
    double m_ymax = 0.0;
    double m_xmin = 0.0;
    double m_xmax = 0.0;
    BOOL m_bGrid = FALSE;
    BOOL m_bPareto = FALSE;
    QString m_strXTitle;
    OLE_COLOR m_clrBarBorder = 0x7F0000;
    OLE_COLOR m_clrGaussCurve = 0x0000FF;
    BOOL m_bGauss = FALSE;
    OLE_COLOR m_clrBar = 0x00FF00;
    BOOL m_bMoments = FALSE;
};
