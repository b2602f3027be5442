#pragma once
// The chart control's property sheet: the general, scale, colour and style
// pages, then the stock font and colour pages (BackColor, ForeColor), on the
// framework's property sheet. Pages exchange their fields with their
// members (DoDataExchange), validate when the user leaves them, and on OK or
// Apply set the control's properties by name (QObject::setProperty) or edit
// its curve items directly.

#include "controls/chart/ZRChartCtrl.h"
#include "platform/framework/PropertyPage.h"
#include "platform/framework/PropertySheet.h"

#include <array>
#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class CColButton;

class CZRChartPropPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CZRChartPropPage(CZRChartCtrl* control);
    BOOL OnApply() override;
    void Resample();

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    void FillList();
    CZRChartCtrl* m_control;
    QListWidget* m_list;
    QLineEdit* m_count;
    int m_nGrid = 0;
    int m_nFilter = 0;
    int m_nWidth = 3;
    int m_nStyle = 0;
};

class CScalePropPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CScalePropPage(CZRChartCtrl* control);
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    void AutoScale();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Time fields: hours, minutes, seconds of X Min (0..2) and X Max (3..5).
    void CheckTimeField(int field);
    void StepTimeField(int delta);
    CZRChartCtrl* m_control;
    bool m_bTime;
    double m_ymax;
    double m_ymin;
    double m_xmin;
    double m_xmax;
    int m_nLog;
    std::array<QLineEdit*, 2> m_day{};
    std::array<QLineEdit*, 2> m_msec{};
    std::array<QLineEdit*, 6> m_timeFields{};
    std::array<int, 6> m_timeValues{};
    int m_currentField = -1;
};

class CColPropPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CColPropPage(CZRChartCtrl* control);
    BOOL OnApply() override;
    void ChooseColor(int button);

private:
    void HighlightSelected();
    CZRChartCtrl* m_control;
    CDataGroupAttrib m_attrib;
    QComboBox* m_items;
    std::vector<CColButton*> m_buttons;
};

class CStylePropPage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CStylePropPage(CZRChartCtrl* control);
    BOOL OnApply() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    CZRChartCtrl* m_control;
    int m_nLine = 0;      // 0 off, 1 user defined
    int m_nLineStyle = 0; // pen style index 0..4
    int m_nWidth = 1;
    int m_nMarks = 0;     // 0 off, 1 user defined
    int m_nMarker = 0;    // marker shape index 0..2
};

// The sheet with its six pages; it owns them.
class CZRChartPropSheet : public CPropertySheet {
    Q_OBJECT
public:
    explicit CZRChartPropSheet(CZRChartCtrl* control);
    ~CZRChartPropSheet() override;

private:
    std::vector<std::unique_ptr<CPropertyPage>> m_ownedPages;
};
