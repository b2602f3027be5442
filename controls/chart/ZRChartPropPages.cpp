/*
 * Builds the chart's property pages from widgets that are known by numeric control ids, and
 * carries values between those widgets, the page members and the control. The constructors load
 * the control's state into members. DoDataExchange then reaches the widgets by id alone, so its
 * ids must match those given in the constructors. The scale page checks its limits in
 * OnKillActive, before OnApply sends them on. The colour page edits a private copy of the item
 * attributes, while the general and style pages write straight into the control's items and
 * refresh it.
 */
#include "controls/chart/ZRChartPropPages.h"

#include "controls/chart/ChartStrings.h"
#include "controls/framework/StockPropPages.h"
#include "data/engine/ColButton.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/msgbox/MessageBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cmath>

namespace {

template <class T>
T* Make(QWidget* parent, UINT id)
{
    // The parent deletes the widget, and the id set here is what the DDX and FindControlAs calls
    // use to find it again.
    auto* w = new T(parent);
    SetControlId(w, id);
    return w;
}

// Radio buttons of the ids, in one exclusive group, captioned.
void RadioGroup(QWidget* parent, std::initializer_list<std::pair<UINT, const char*>> buttons, QLayout* into)
{
    // Without a button group, Qt treats all radio buttons of one parent as a single exclusive set,
    // and the style page has two sets. The order of the pairs matters too: the exchanged value is
    // the button's position, so of 264, 265, 266 the button 265 stands for 1.
    auto* group = new QButtonGroup(parent);
    for (const auto& [id, caption] : buttons) {
        auto* b = Make<QRadioButton>(parent, id);
        b->setText(QString::fromLatin1(caption));
        group->addButton(b);
        into->addWidget(b);
    }
}

} // namespace

// ---- general page ----

CZRChartPropPage::CZRChartPropPage(CZRChartCtrl* control)
    : CPropertyPage(0, QStringLiteral("General")), m_control(control)
{
    auto* form = new QFormLayout(this);
    m_list = Make<QListWidget>(this, 1132);
    // Each row switches on its own, because a selected row stands for a visible item.
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    form->addRow(QStringLiteral("Selection"), m_list);
    auto* grid = Make<QCheckBox>(this, 1000);
    grid->setText(QStringLiteral("Grid"));
    form->addRow(grid);
    auto* filter = Make<QComboBox>(this, 1545);
    filter->addItems({QStringLiteral("Off"), QStringLiteral("Mean"), QStringLiteral("Median"),
                      QStringLiteral("Regression"), QStringLiteral("Regression2")});
    form->addRow(QStringLiteral("Type:"), filter);
    form->addRow(QStringLiteral("Width:"), Make<QLineEdit>(this, 1524));
    auto* styles = new QVBoxLayout;
    RadioGroup(this, {{264, "&Line"}, {265, "Ba&r"}, {266, "S&tep"}}, styles);
    form->addRow(styles);
    auto* resample = Make<QPushButton>(this, 222);
    resample->setText(QStringLiteral("Resample"));
    connect(resample, &QPushButton::clicked, this, &CZRChartPropPage::Resample);
    form->addRow(resample);
    m_count = Make<QLineEdit>(this, 223);
    m_count->setReadOnly(true);
    form->addRow(QStringLiteral("Count:"), m_count);
    m_nGrid = control->GetGrid() != 0;
    // The clamp keeps the index on one of the five combo entries: a type of 7 would show as entry
    // 4, Regression2.
    m_nFilter = std::clamp<int>(control->GetFilterType(), 0, 4);
    m_nWidth = control->GetFilterWidth();
    m_nStyle = std::clamp<int>(control->GetChartStyle(), 0, 2);
    FillList();
}

// Rebuilds the rows in the order of m_Items. OnApply depends on that order, since it pairs row i
// with item i.
void CZRChartPropPage::FillList()
{
    m_list->clear();
    for (const auto& item : m_control->Attrib().m_Items) {
        auto* line = new QListWidgetItem(item->m_strName, m_list);
        // Selection only takes effect on an item that is already in a list, which passing m_list
        // to the constructor ensures.
        line->setSelected(item->m_bVisible);
    }
    // Without curves there is no curve 0 to ask, so the count is 0.
    m_count->setText(QString::number(m_control->Curves().empty() ? 0 : m_control->GetDataSize(0, 0)));
}

void CZRChartPropPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, 1000, m_nGrid);
    DDX_CBIndex(pDX, 1545, m_nFilter);
    DDX_Text(pDX, 1524, m_nWidth);
    // The check belongs directly after the exchange of the same field, so that a failure points at
    // the width edit. Widths from 1 to 100 pass; 0 and 101 do not.
    DDV_MinMaxInt(pDX, m_nWidth, 1, 100);
    DDX_Radio(pDX, 264, m_nStyle);
}

BOOL CZRChartPropPage::OnApply()
{
    m_control->setProperty("Grid", m_nGrid ? 1 : 0);
    m_control->setProperty("FilterWidth", short(m_nWidth));
    // A negative index means that no style button is chosen; the control then keeps its style.
    if (m_nStyle >= 0)
        m_control->setProperty("ChartStyle", short(m_nStyle));
    auto& items = m_control->Attrib().m_Items;
    // The rows date from the last FillList, and the item list may have changed length since. Both
    // bounds are tested, and items without a row keep their visibility.
    for (int i = 0; i < m_list->count() && std::size_t(i) < items.size(); ++i)
        items[std::size_t(i)]->m_bVisible = m_list->item(i)->isSelected();
    m_control->Refresh();
    // The width was set further up, so it is already in place when the filter type changes.
    m_control->setProperty("FilterType", short(m_nFilter));
    return TRUE;
}

void CZRChartPropPage::Resample()
{
    // The fields are validated and applied first, so the curves are resampled with what the page
    // shows. A rejected field stops everything here.
    if (!UpdateData(TRUE) || !OnApply())
        return;
    m_control->ResampleCurves();
    // Changes only the page's own value; UpdateData(FALSE) below then shows the filter as Off.
    // FillList comes in between to renew the count.
    m_nFilter = 0;
    FillList();
    UpdateData(FALSE);
}

// ---- scale page ----

CScalePropPage::CScalePropPage(CZRChartCtrl* control)
    : CPropertyPage(0, ChartString(IDS_SCALE)), m_control(control), m_bTime(control->GetXType() == CAxis::Time),
      m_ymax(control->Getymax()), m_ymin(control->Getymin()), m_xmin(control->Getxmin()),
      m_xmax(control->Getxmax()), m_nLog(control->GetYALog() == 1 ? 1 : 0)
{
    auto* grid = new QGridLayout(this);
    // Puts the label in the given column and the edit in the next one, so each call uses two
    // columns.
    auto edit = [&](UINT id, const QString& label, int row, int col) {
        auto* e = Make<QLineEdit>(this, id);
        grid->addWidget(new QLabel(label, this), row, col);
        grid->addWidget(e, row, col + 1);
        return e;
    };
    edit(206, QStringLiteral("Y Max"), 0, 0);
    edit(205, QStringLiteral("Y Min"), 1, 0);
    QLineEdit* xmin = edit(207, QStringLiteral("X Min"), 2, 0);
    QLineEdit* xmax = edit(209, QStringLiteral("X Max"), 3, 0);
    // In m_day and m_msec, index 0 belongs to X Min and index 1 to X Max, matching the groups g
    // used further down.
    m_day = {edit(216, QStringLiteral("day"), 2, 2), edit(211, QStringLiteral("day"), 3, 2)};
    const UINT timeIds[6] = {223, 225, 227, 229, 231, 233};
    for (int i = 0; i < 6; ++i) {
        m_timeFields[std::size_t(i)] = Make<QLineEdit>(this, timeIds[i]);
        // The filter lets the page see focus loss and arrow keys in these edits; see eventFilter.
        m_timeFields[std::size_t(i)]->installEventFilter(this);
        // Three fields to a row: field 4, the minutes of X Max, lands in row 3, column 5.
        grid->addWidget(m_timeFields[std::size_t(i)], 2 + i / 3, 4 + i % 3);
    }
    m_msec = {edit(218, QStringLiteral("msec"), 2, 7), edit(213, QStringLiteral("msec"), 3, 7)};
    auto* scale = new QHBoxLayout;
    RadioGroup(this, {{282, "&Linear"}, {283, "L&og10"}}, scale);
    grid->addLayout(scale, 4, 0, 1, 2);
    auto* autoscale = Make<QPushButton>(this, 219);
    autoscale->setText(QStringLiteral("Autoscale"));
    connect(autoscale, &QPushButton::clicked, this, &CScalePropPage::AutoScale);
    grid->addWidget(autoscale, 4, 2);

    // The axis type decides which fields take input: the plain X edits, or the day, time and msec
    // fields.
    xmin->setEnabled(!m_bTime);
    xmax->setEnabled(!m_bTime);
    for (auto* w : {m_day[0], m_day[1], m_msec[0], m_msec[1]})
        w->setEnabled(m_bTime);
    for (auto* w : m_timeFields)
        w->setEnabled(m_bTime);
    const double xs[2] = {m_xmin, m_xmax};
    for (int g = 0; g < 2; ++g) {
        // Splits x, taken as seconds, into day, time and milliseconds after rounding to whole
        // milliseconds. For 93784.5, t is 93784500, which leaves 500 msec, and s is 93784. That
        // gives second 4, minute 3, hour 2 and day 1.
        const long long t = std::llround(xs[g] * 1000);
        const long long s = t / 1000;
        const long long m = s / 60;
        const long long h = m / 60;
        m_msec[std::size_t(g)]->setText(QString::number(t % 1000));
        m_timeValues[std::size_t(g * 3)] = int(h % 24);
        m_timeValues[std::size_t(g * 3 + 1)] = int(m % 60);
        m_timeValues[std::size_t(g * 3 + 2)] = int(s % 60);
        m_day[std::size_t(g)]->setText(QString::number(h / 24));
    }
    for (int i = 0; i < 6; ++i)
        m_timeFields[std::size_t(i)]->setText(QString::asprintf("%02d", m_timeValues[std::size_t(i)]));
}

// The time fields are not exchanged here. OnKillActive first turns them into the texts of 207 and
// 209, which are then read like typed numbers.
void CScalePropPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, 206, m_ymax);
    DDX_Text(pDX, 205, m_ymin);
    DDX_Text(pDX, 207, m_xmin);
    DDX_Text(pDX, 209, m_xmax);
    DDX_Radio(pDX, 282, m_nLog);
}

// Checks one time field. Empty text or a number above 99 is replaced by the last stored value, so
// "123" is undone. A plain number such as "7" is stored. Text with other characters, such as "1a",
// changes neither the edit nor the stored value.
void CScalePropPage::CheckTimeField(int field)
{
    QLineEdit* e = m_timeFields[std::size_t(field)];
    const QString text = e->text();
    int digits = 0;
    // Three digits are enough to recognise a number above 99, and they keep toInt far from
    // overflow.
    while (digits < 3 && digits < text.size() && text[digits].isDigit())
        ++digits;
    const int value = digits ? text.left(digits).toInt() : 0;
    if (text.isEmpty() || value > 99 || value < 0)
        e->setText(QString::asprintf("%02d", m_timeValues[std::size_t(field)]));
    else if (digits == text.size())
        // A valid number is taken over at once, so OK never drops it.
        m_timeValues[std::size_t(field)] = value;
    m_currentField = field;
}

void CScalePropPage::StepTimeField(int delta)
{
    if (m_currentField < 0)
        return;
    const int f = m_currentField;
    // Hours run from 0 to 99, the range CheckTimeField accepts, while minutes and seconds run from
    // 0 to 59.
    const int wrap = f % 3 == 0 ? 100 : 60;
    int v = m_timeValues[std::size_t(f)] + delta;
    // Adding wrap first keeps the remainder from being negative: minute 0 stepped down gives (-1 +
    // 60) % 60 = 59, and 59 stepped up gives 120 % 60 = 0.
    v = (v + wrap) % wrap;
    m_timeFields[std::size_t(f)]->setText(QString::asprintf("%02d", v));
    // The first field of the same limit: f = 4 gives 3, so fields 3 to 5 are read back from their
    // edits.
    const int group = f / 3 * 3;
    for (int i = group; i < group + 3; ++i)
        m_timeValues[std::size_t(i)] = m_timeFields[std::size_t(i)]->text().left(3).toInt();
    m_timeFields[std::size_t(f)]->setFocus();
    m_timeFields[std::size_t(f)]->selectAll();
}

bool CScalePropPage::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < 6; ++i) {
        if (watched != m_timeFields[std::size_t(i)])
            continue;
        if (event->type() == QEvent::FocusOut)
            CheckTimeField(i);
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down)
                StepTimeField(key == Qt::Key_Up ? 1 : -1);
        }
    }
    // Handled events are passed on as well, so the base class decides whether the edit still
    // receives them.
    return CPropertyPage::eventFilter(watched, event);
}

BOOL CScalePropPage::OnKillActive()
{
    if (m_bTime) {
        // The time fields give the x range; the disabled edits carry it.
        for (int i = 0; i < 6; ++i)
            CheckTimeField(i);
        for (int g = 0; g < 2; ++g) {
            // Reverses the split made in the constructor: day 1, 02:03:04 and 500 msec give 86400
            // + 7200 + 180 + 4 + 0.5 = 93784.5. Hours above 23 simply add on.
            const double x = m_day[std::size_t(g)]->text().toDouble() * 86400 +
                             m_timeValues[std::size_t(g * 3)] * 3600.0 + m_timeValues[std::size_t(g * 3 + 1)] * 60.0 +
                             m_timeValues[std::size_t(g * 3 + 2)] + m_msec[std::size_t(g)]->text().toDouble() / 1000;
            // Seventeen significant digits let a double pass through text and back unchanged.
            FindControlAs<QLineEdit>(this, g ? 209 : 207)->setText(QString::number(x, 'g', 17));
        }
    }
    // Must come after the time fields were written to the X edits, as it reads those edits into
    // m_xmin and m_xmax.
    if (!UpdateData(TRUE))
        return FALSE;
    // Equal limits are refused too, because they would leave a range of zero length.
    if (m_xmax <= m_xmin || m_ymax <= m_ymin) {
        ShowMessageBox(ChartString(IDS_RANGE_ERROR));
        return FALSE;
    }
    return TRUE;
}

// Checks nothing itself; the order of the limits is tested in OnKillActive.
BOOL CScalePropPage::OnApply()
{
    m_control->setProperty("ymax", m_ymax);
    m_control->setProperty("ymin", m_ymin);
    m_control->setProperty("xmin", m_xmin);
    m_control->setProperty("xmax", m_xmax);
    // With no button chosen the index is not 1, so the axis becomes linear.
    m_control->setProperty("YALog", short(m_nLog == 1 ? 1 : 0));
    return TRUE;
}

void CScalePropPage::AutoScale()
{
    double lo = 0.0;
    double hi = 0.0;
    // The limits go into the edits as text with two decimals, so 1.239 appears as 1.24. The page
    // members follow with the next UpdateData(TRUE).
    if (m_control->AutoScale(&lo, &hi)) {
        FindControlAs<QLineEdit>(this, 205)->setText(QString::asprintf("%.2lf", lo));
        FindControlAs<QLineEdit>(this, 206)->setText(QString::asprintf("%.2lf", hi));
    }
}

// ---- colour page ----

CColPropPage::CColPropPage(CZRChartCtrl* control)
    : CPropertyPage(0, ChartString(IDS_ITEM_COLOR)), m_control(control)
{
    // Edits go to this copy, so the chart keeps its colours until OnApply.
    m_attrib.CopyFrom(control->Attrib());
    m_items = Make<QComboBox>(this, 1578);
    m_items->move(10, 20);
    m_items->resize(170, 24);
    // Entries are added in item order and never sorted, because the other methods use the combo
    // index directly as an index into m_Items.
    for (std::size_t i = 0; i < m_attrib.m_Items.size(); ++i)
        m_items->addItem(QStringLiteral("-- ") + m_attrib.m_Items[i]->m_strName, int(i));
    for (int i = 0; i < 16; ++i) {
        auto* b = new CColButton(1000 + i, this);
        SetControlId(b, UINT(1000 + i));
        b->SetColor(StdPaletteColor(i));
        // A grid of four by four: button 5 sits at x = 220, y = 40.
        b->setGeometry(200 + (i % 4) * 20, 20 + (i / 4) * 20, 20, 20);
        connect(b, &QAbstractButton::clicked, this, [this, i] { ChooseColor(i); });
        m_buttons.push_back(b);
    }
    // Connected only now, since adding the first entry already changes the combo index, and
    // HighlightSelected needs all sixteen buttons.
    connect(m_items, &QComboBox::currentIndexChanged, this, &CColPropPage::HighlightSelected);
    setMinimumSize(300, 120);
    HighlightSelected();
}

void CColPropPage::HighlightSelected()
{
    const int item = m_items->currentIndex();
    // A colour outside the palette highlights no button. The test of item comes first because an
    // empty combo has index -1.
    for (int i = 0; i < 16; ++i)
        m_buttons[std::size_t(i)]->SetSelected(item >= 0 &&
                                               m_attrib.m_Items[std::size_t(item)]->m_Color == StdPaletteColor(i));
}

void CColPropPage::ChooseColor(int button)
{
    for (int i = 0; i < 16; ++i)
        m_buttons[std::size_t(i)]->SetSelected(i == button);
    const int item = m_items->currentIndex();
    if (item < 0)
        return;
    m_attrib.m_Items[std::size_t(item)]->m_Color = StdPaletteColor(button);
    // OnApply copies the attributes back only when this flag is set.
    SetModified();
    m_items->update();
}

BOOL CColPropPage::OnApply()
{
    // Only a changed copy goes back: it would undo what the other pages set.
    if (!IsModified())
        return TRUE;
    m_control->Attrib().CopyFrom(m_attrib);
    m_control->Refresh();
    return TRUE;
}

// ---- style page ----

CStylePropPage::CStylePropPage(CZRChartCtrl* control)
    : CPropertyPage(0, ChartString(IDS_ITEM_STYLE)), m_control(control)
{
    auto* form = new QFormLayout(this);
    auto* lineRow = new QHBoxLayout;
    RadioGroup(this, {{1562, "Off"}, {1528, "User defined"}}, lineRow);
    auto* lineStyle = Make<QComboBox>(this, 1563);
    lineStyle->addItems({QStringLiteral("solid"), QStringLiteral("dash"), QStringLiteral("dot"),
                         QStringLiteral("dash-dot"), QStringLiteral("dash-dot-dot")});
    auto* width = Make<QSpinBox>(this, 221);
    // The same limits as the clamp below and the check in DoDataExchange.
    width->setRange(1, 10);
    auto* marksRow = new QHBoxLayout;
    RadioGroup(this, {{1561, "Off"}, {1527, "User defined"}}, marksRow);
    auto* marker = Make<QComboBox>(this, 1560);
    marker->addItems({QStringLiteral("square"), QStringLiteral("circle"), QStringLiteral("diamond")});
    form->addRow(QStringLiteral("Line"), lineRow);
    form->addRow(QStringLiteral("Style"), lineStyle);
    form->addRow(QStringLiteral("Width:"), width);
    form->addRow(QStringLiteral("Marks"), marksRow);
    form->addRow(QStringLiteral("Marker"), marker);

    // The page shows the style of the first item; a default item stands in when the chart has
    // none.
    CDataItemAttrib first;
    if (!control->Attrib().m_Items.empty())
        first = *control->Attrib().m_Items.front();
    m_nLine = first.m_wStyle1 ? 1 : 0;
    // Only the upper end needs a limit here: a style of 9 shows as entry 4, dash-dot-dot.
    m_nLineStyle = std::min<int>(first.m_wStyle2, 4);
    m_nWidth = std::clamp<int>(first.m_nLineWidth, 1, 10);
    m_nMarks = first.m_wStyle3 ? 1 : 0;
    m_nMarker = std::min<int>(first.m_wStyle4, 2);
}

void CStylePropPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Radio(pDX, 1562, m_nLine);
    DDX_CBIndex(pDX, 1563, m_nLineStyle);
    DDX_Text(pDX, 221, m_nWidth);
    DDV_MinMaxInt(pDX, m_nWidth, 1, 10);
    DDX_Radio(pDX, 1561, m_nMarks);
    DDX_CBIndex(pDX, 1560, m_nMarker);
}

BOOL CStylePropPage::OnApply()
{
    // All items receive the same style, including those that differed from the first one shown.
    for (auto& item : m_control->Attrib().m_Items) {
        item->m_wStyle1 = m_nLine == 1 ? 1 : 0;
        // A combo without a choice has index -1, which would turn into 65535 as a WORD.
        item->m_wStyle2 = WORD(std::max(m_nLineStyle, 0));
        item->m_nLineWidth = WORD(m_nWidth);
        item->m_wStyle3 = m_nMarks == 1 ? 1 : 0;
        item->m_wStyle4 = WORD(std::max(m_nMarker, 0));
    }
    m_control->Refresh();
    return TRUE;
}

// ---- the sheet ----

CZRChartPropSheet::CZRChartPropSheet(CZRChartCtrl* control)
    : CPropertySheet(QStringLiteral("ZRChart Control Properties"), control)
{
    // The order of these lines is the order in which the pages are added to the sheet.
    m_ownedPages.emplace_back(new CZRChartPropPage(control));
    m_ownedPages.emplace_back(new CScalePropPage(control));
    m_ownedPages.emplace_back(new CColPropPage(control));
    m_ownedPages.emplace_back(new CStylePropPage(control));
    m_ownedPages.emplace_back(new CStockFontPage(control));
    m_ownedPages.emplace_back(
        new CStockColorPage(control, {QStringLiteral("BackColor"), QStringLiteral("ForeColor")}));
    for (const auto& page : m_ownedPages)
        AddPage(page.get());
}

// The owned pages go before the base class. A deleted QWidget leaves its parent's child list, so
// the sheet cannot delete a page a second time.
CZRChartPropSheet::~CZRChartPropSheet() = default;
