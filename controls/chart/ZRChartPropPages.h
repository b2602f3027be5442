#pragma once
// The chart control's property sheet: the general, scale, colour and style
// pages, the font page and the stock colour page (BackColor, ForeColor).
// Pages set the control's properties by name (QObject::setProperty) and
// edit its curve items directly.
//
// CChartPropertyPage/CChartPropertySheet are the sheet's own small base
// (OK, Cancel, Apply; a page whose Apply fails keeps the sheet open) until
// the framework's property sheet with data exchange replaces them.

#include "controls/chart/ZRChartCtrl.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class CColButton;

class CChartPropertyPage : public QWidget {
    Q_OBJECT
public:
    CChartPropertyPage(CZRChartCtrl* control, const QString& caption);
    const QString& Caption() const { return m_caption; }
    // Takes the page's values over into the control; false (after telling
    // the user) keeps the sheet open.
    virtual bool Apply() = 0;

protected:
    CZRChartCtrl* m_control;

private:
    QString m_caption;
};

class CZRChartPropPage : public CChartPropertyPage {
    Q_OBJECT
public:
    explicit CZRChartPropPage(CZRChartCtrl* control);
    bool Apply() override;
    void Resample();

private:
    void Fill();
    QListWidget* m_list;
    QCheckBox* m_grid;
    QComboBox* m_filter;
    QLineEdit* m_width;
    std::array<QRadioButton*, 3> m_style{};
    QLineEdit* m_count;
};

class CScalePropPage : public CChartPropertyPage {
    Q_OBJECT
public:
    explicit CScalePropPage(CZRChartCtrl* control);
    bool Apply() override;
    void AutoScale();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Time fields: hours, minutes, seconds of X Min (0..2) and X Max (3..5).
    void CheckTimeField(int field);
    void StepTimeField(int delta);
    bool m_bTime;
    QLineEdit* m_ymax;
    QLineEdit* m_ymin;
    QLineEdit* m_xmin;
    QLineEdit* m_xmax;
    std::array<QLineEdit*, 2> m_day{};
    std::array<QLineEdit*, 2> m_msec{};
    std::array<QLineEdit*, 6> m_timeFields{};
    std::array<int, 6> m_timeValues{};
    int m_currentField = -1;
    QRadioButton* m_linear;
    QRadioButton* m_log;
};

class CColPropPage : public CChartPropertyPage {
    Q_OBJECT
public:
    explicit CColPropPage(CZRChartCtrl* control);
    bool Apply() override;
    void ChooseColor(int button);

private:
    void HighlightSelected();
    CDataGroupAttrib m_attrib;
    bool m_bModified = false;
    QComboBox* m_items;
    std::vector<CColButton*> m_buttons;
};

class CStylePropPage : public CChartPropertyPage {
    Q_OBJECT
public:
    explicit CStylePropPage(CZRChartCtrl* control);
    bool Apply() override;

private:
    QRadioButton* m_lineOff;
    QRadioButton* m_lineOn;
    QComboBox* m_lineStyle;
    QSpinBox* m_width;
    QRadioButton* m_marksOff;
    QRadioButton* m_marksOn;
    QComboBox* m_marker;
};

class CFontPropPage : public CChartPropertyPage {
    Q_OBJECT
public:
    explicit CFontPropPage(CZRChartCtrl* control);
    bool Apply() override;

private:
    QComboBox* m_family;
    QSpinBox* m_size;
};

// BackColor and ForeColor from the 16-colour palette.
class CStockColorPage : public CChartPropertyPage {
    Q_OBJECT
public:
    explicit CStockColorPage(CZRChartCtrl* control);
    bool Apply() override;
    void ChooseColor(int button);

private:
    QComboBox* m_which;
    std::array<OLE_COLOR, 2> m_colors{};
};

class CChartPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CChartPropertySheet(CZRChartCtrl* control);
    CChartPropertyPage* Page(int index) const { return m_pages[std::size_t(index)]; }
    int PageCount() const { return int(m_pages.size()); }
    // Apply of every page; false when one refuses.
    bool ApplyAll();
    void ShowPage(int index);

private:
    QTabWidget* m_tabs;
    std::vector<CChartPropertyPage*> m_pages;
};
