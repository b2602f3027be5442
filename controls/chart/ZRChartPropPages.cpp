#include "controls/chart/ZRChartPropPages.h"

#include "controls/chart/ChartStrings.h"
#include "data/ColButton.h"
#include "data/DrawUtils.h"
#include "platform/framework/ControlId.h"
#include "platform/msgbox/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

template <class T>
T* Make(QWidget* parent, UINT id)
{
    auto* w = new T(parent);
    SetControlId(w, id);
    return w;
}

COLORREF PaletteColor(int i)
{
    static const std::vector<PALETTEENTRY> palette = CreateStdPalette(16);
    const PALETTEENTRY& e = palette[std::size_t(i)];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

} // namespace

CChartPropertyPage::CChartPropertyPage(CZRChartCtrl* control, const QString& caption)
    : m_control(control), m_caption(caption)
{
}

// ---- general page ----

CZRChartPropPage::CZRChartPropPage(CZRChartCtrl* control) : CChartPropertyPage(control, QStringLiteral("General"))
{
    auto* form = new QFormLayout(this);
    m_list = Make<QListWidget>(this, 1132);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    form->addRow(QStringLiteral("Selection"), m_list);
    m_grid = Make<QCheckBox>(this, 1000);
    m_grid->setText(QStringLiteral("Grid"));
    form->addRow(m_grid);
    m_filter = Make<QComboBox>(this, 1545);
    m_filter->addItems({QStringLiteral("Off"), QStringLiteral("Mean"), QStringLiteral("Median"),
                        QStringLiteral("Regression"), QStringLiteral("Regression2")});
    form->addRow(QStringLiteral("Type:"), m_filter);
    m_width = Make<QLineEdit>(this, 1524);
    form->addRow(QStringLiteral("Width:"), m_width);
    const char* styles[] = {"&Line", "Ba&r", "S&tep"};
    for (int i = 0; i < 3; ++i) {
        m_style[std::size_t(i)] = Make<QRadioButton>(this, UINT(264 + i));
        m_style[std::size_t(i)]->setText(QString::fromLatin1(styles[i]));
        form->addRow(m_style[std::size_t(i)]);
    }
    auto* resample = Make<QPushButton>(this, 222);
    resample->setText(QStringLiteral("Resample"));
    connect(resample, &QPushButton::clicked, this, &CZRChartPropPage::Resample);
    form->addRow(resample);
    m_count = Make<QLineEdit>(this, 223);
    m_count->setReadOnly(true);
    form->addRow(QStringLiteral("Count:"), m_count);
    Fill();
}

void CZRChartPropPage::Fill()
{
    m_list->clear();
    for (const auto& item : m_control->Attrib().m_Items) {
        auto* line = new QListWidgetItem(item->m_strName, m_list);
        line->setSelected(item->m_bVisible);
    }
    m_grid->setChecked(m_control->GetGrid() != 0);
    m_filter->setCurrentIndex(std::clamp<int>(m_control->GetFilterType(), 0, 4));
    m_width->setText(QString::number(m_control->GetFilterWidth()));
    m_style[std::size_t(std::clamp<int>(m_control->GetChartStyle(), 0, 2))]->setChecked(true);
    m_count->setText(QString::number(m_control->Curves().empty() ? 0 : m_control->GetDataSize(0, 0)));
}

bool CZRChartPropPage::Apply()
{
    bool ok = false;
    const int width = m_width->text().toInt(&ok);
    if (!ok || width < 1 || width > 100) {
        ShowMessageBox(QStringLiteral("Please enter an integer between 1 and 100."), {}, MB_OK | MB_ICONEXCLAMATION);
        m_width->setFocus();
        return false;
    }
    m_control->setProperty("Grid", m_grid->isChecked() ? 1 : 0);
    m_control->setProperty("FilterWidth", short(width));
    for (int i = 0; i < 3; ++i)
        if (m_style[std::size_t(i)]->isChecked())
            m_control->setProperty("ChartStyle", short(i));
    auto& items = m_control->Attrib().m_Items;
    for (int i = 0; i < m_list->count() && std::size_t(i) < items.size(); ++i)
        items[std::size_t(i)]->m_bVisible = m_list->item(i)->isSelected();
    m_control->Refresh();
    m_control->setProperty("FilterType", short(m_filter->currentIndex()));
    return true;
}

void CZRChartPropPage::Resample()
{
    if (!Apply())
        return;
    m_control->ResampleCurves();
    m_filter->setCurrentIndex(0);
    Fill();
    m_filter->setCurrentIndex(0);
}

// ---- scale page ----

CScalePropPage::CScalePropPage(CZRChartCtrl* control)
    : CChartPropertyPage(control, ChartString(IDS_SCALE)), m_bTime(control->GetXType() == CAxis::Time)
{
    auto* grid = new QGridLayout(this);
    auto edit = [&](UINT id, const QString& label, int row, int col) {
        auto* e = Make<QLineEdit>(this, id);
        grid->addWidget(new QLabel(label, this), row, col);
        grid->addWidget(e, row, col + 1);
        return e;
    };
    m_ymax = edit(206, QStringLiteral("Y Max"), 0, 0);
    m_ymin = edit(205, QStringLiteral("Y Min"), 1, 0);
    m_xmin = edit(207, QStringLiteral("X Min"), 2, 0);
    m_xmax = edit(209, QStringLiteral("X Max"), 3, 0);
    m_day = {edit(216, QStringLiteral("day"), 2, 2), edit(211, QStringLiteral("day"), 3, 2)};
    const UINT timeIds[6] = {223, 225, 227, 229, 231, 233};
    for (int i = 0; i < 6; ++i) {
        m_timeFields[std::size_t(i)] = Make<QLineEdit>(this, timeIds[i]);
        m_timeFields[std::size_t(i)]->installEventFilter(this);
        grid->addWidget(m_timeFields[std::size_t(i)], 2 + i / 3, 4 + i % 3);
    }
    m_msec = {edit(218, QStringLiteral("msec"), 2, 7), edit(213, QStringLiteral("msec"), 3, 7)};
    m_linear = Make<QRadioButton>(this, 282);
    m_linear->setText(QStringLiteral("&Linear"));
    m_log = Make<QRadioButton>(this, 283);
    m_log->setText(QStringLiteral("L&og10"));
    grid->addWidget(m_linear, 4, 0);
    grid->addWidget(m_log, 4, 1);
    auto* autoscale = Make<QPushButton>(this, 219);
    autoscale->setText(QStringLiteral("Autoscale"));
    connect(autoscale, &QPushButton::clicked, this, &CScalePropPage::AutoScale);
    grid->addWidget(autoscale, 4, 2);

    m_ymax->setText(QString::number(control->Getymax()));
    m_ymin->setText(QString::number(control->Getymin()));
    m_xmin->setText(QString::number(control->Getxmin()));
    m_xmax->setText(QString::number(control->Getxmax()));
    (control->GetYALog() == 1 ? m_log : m_linear)->setChecked(true);
    m_xmin->setEnabled(!m_bTime);
    m_xmax->setEnabled(!m_bTime);
    for (auto* w : {m_day[0], m_day[1], m_msec[0], m_msec[1]})
        w->setEnabled(m_bTime);
    for (auto* w : m_timeFields)
        w->setEnabled(m_bTime);
    const double xs[2] = {control->Getxmin(), control->Getxmax()};
    for (int g = 0; g < 2; ++g) {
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

void CScalePropPage::CheckTimeField(int field)
{
    QLineEdit* e = m_timeFields[std::size_t(field)];
    const QString text = e->text();
    int digits = 0;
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
    const int wrap = f % 3 == 0 ? 100 : 60;
    int v = m_timeValues[std::size_t(f)] + delta;
    v = (v + wrap) % wrap;
    m_timeFields[std::size_t(f)]->setText(QString::asprintf("%02d", v));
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
    return CChartPropertyPage::eventFilter(watched, event);
}

bool CScalePropPage::Apply()
{
    if (m_bTime) {
        for (int i = 0; i < 6; ++i)
            CheckTimeField(i);
        for (int g = 0; g < 2; ++g) {
            const double x = m_day[std::size_t(g)]->text().toDouble() * 86400 +
                             m_timeValues[std::size_t(g * 3)] * 3600.0 + m_timeValues[std::size_t(g * 3 + 1)] * 60.0 +
                             m_timeValues[std::size_t(g * 3 + 2)] + m_msec[std::size_t(g)]->text().toDouble() / 1000;
            (g ? m_xmax : m_xmin)->setText(QString::number(x, 'g', 17));
        }
    }
    const double ymax = m_ymax->text().toDouble();
    const double ymin = m_ymin->text().toDouble();
    const double xmin = m_xmin->text().toDouble();
    const double xmax = m_xmax->text().toDouble();
    if (xmax <= xmin || ymax <= ymin) {
        ShowMessageBox(ChartString(IDS_RANGE_ERROR));
        return false;
    }
    m_control->setProperty("ymax", ymax);
    m_control->setProperty("ymin", ymin);
    m_control->setProperty("xmin", xmin);
    m_control->setProperty("xmax", xmax);
    m_control->setProperty("YALog", short(m_log->isChecked() ? 1 : 0));
    return true;
}

void CScalePropPage::AutoScale()
{
    double lo = 0.0;
    double hi = 0.0;
    if (m_control->AutoScale(&lo, &hi)) {
        m_ymin->setText(QString::asprintf("%.2lf", lo));
        m_ymax->setText(QString::asprintf("%.2lf", hi));
    }
}

// ---- colour page ----

CColPropPage::CColPropPage(CZRChartCtrl* control) : CChartPropertyPage(control, ChartString(IDS_ITEM_COLOR))
{
    m_attrib.CopyFrom(control->Attrib());
    m_items = Make<QComboBox>(this, 1578);
    m_items->move(10, 20);
    m_items->resize(170, 24);
    for (std::size_t i = 0; i < m_attrib.m_Items.size(); ++i)
        m_items->addItem(QStringLiteral("-- ") + m_attrib.m_Items[i]->m_strName, int(i));
    for (int i = 0; i < 16; ++i) {
        auto* b = new CColButton(1000 + i, this);
        SetControlId(b, UINT(1000 + i));
        b->SetColor(PaletteColor(i));
        b->setGeometry(200 + (i % 4) * 20, 20 + (i / 4) * 20, 20, 20);
        connect(b, &QAbstractButton::clicked, this, [this, i] { ChooseColor(i); });
        m_buttons.push_back(b);
    }
    connect(m_items, &QComboBox::currentIndexChanged, this, &CColPropPage::HighlightSelected);
    setMinimumSize(300, 120);
    HighlightSelected();
}

void CColPropPage::HighlightSelected()
{
    const int item = m_items->currentIndex();
    for (int i = 0; i < 16; ++i)
        m_buttons[std::size_t(i)]->SetSelected(item >= 0 &&
                                               m_attrib.m_Items[std::size_t(item)]->m_Color == PaletteColor(i));
}

void CColPropPage::ChooseColor(int button)
{
    for (int i = 0; i < 16; ++i)
        m_buttons[std::size_t(i)]->SetSelected(i == button);
    const int item = m_items->currentIndex();
    if (item < 0)
        return;
    m_attrib.m_Items[std::size_t(item)]->m_Color = PaletteColor(button);
    m_bModified = true;
    m_items->update();
}

bool CColPropPage::Apply()
{
    // Only a changed copy goes back: it would undo what the other pages set.
    if (!m_bModified)
        return true;
    m_bModified = false;
    m_control->Attrib().CopyFrom(m_attrib);
    m_control->Refresh();
    return true;
}

// ---- style page ----

CStylePropPage::CStylePropPage(CZRChartCtrl* control) : CChartPropertyPage(control, ChartString(IDS_ITEM_STYLE))
{
    auto* form = new QFormLayout(this);
    m_lineOff = Make<QRadioButton>(this, 1562);
    m_lineOff->setText(QStringLiteral("Off"));
    m_lineOn = Make<QRadioButton>(this, 1528);
    m_lineOn->setText(QStringLiteral("User defined"));
    m_lineStyle = Make<QComboBox>(this, 1563);
    m_lineStyle->addItems({QStringLiteral("solid"), QStringLiteral("dash"), QStringLiteral("dot"),
                           QStringLiteral("dash-dot"), QStringLiteral("dash-dot-dot")});
    m_width = Make<QSpinBox>(this, 221);
    m_width->setRange(1, 10);
    m_marksOff = Make<QRadioButton>(this, 1561);
    m_marksOff->setText(QStringLiteral("Off"));
    m_marksOn = Make<QRadioButton>(this, 1527);
    m_marksOn->setText(QStringLiteral("User defined"));
    m_marker = Make<QComboBox>(this, 1560);
    m_marker->addItems({QStringLiteral("square"), QStringLiteral("circle"), QStringLiteral("diamond")});
    auto* lineGroup = new QWidget(this);
    auto* lineRow = new QHBoxLayout(lineGroup);
    lineRow->addWidget(m_lineOff);
    lineRow->addWidget(m_lineOn);
    auto* marksGroup = new QWidget(this);
    auto* marksRow = new QHBoxLayout(marksGroup);
    marksRow->addWidget(m_marksOff);
    marksRow->addWidget(m_marksOn);
    form->addRow(QStringLiteral("Line"), lineGroup);
    form->addRow(QStringLiteral("Style"), m_lineStyle);
    form->addRow(QStringLiteral("Width:"), m_width);
    form->addRow(QStringLiteral("Marks"), marksGroup);
    form->addRow(QStringLiteral("Marker"), m_marker);

    CDataItemAttrib first;
    if (!control->Attrib().m_Items.empty())
        first = *control->Attrib().m_Items.front();
    (first.m_wStyle1 ? m_lineOn : m_lineOff)->setChecked(true);
    m_lineStyle->setCurrentIndex(std::min<int>(first.m_wStyle2, 4));
    m_width->setValue(std::clamp<int>(first.m_nLineWidth, 1, 10));
    (first.m_wStyle3 ? m_marksOn : m_marksOff)->setChecked(true);
    m_marker->setCurrentIndex(std::min<int>(first.m_wStyle4, 2));
}

bool CStylePropPage::Apply()
{
    for (auto& item : m_control->Attrib().m_Items) {
        item->m_wStyle1 = m_lineOn->isChecked() ? 1 : 0;
        item->m_wStyle2 = WORD(m_lineStyle->currentIndex());
        item->m_nLineWidth = WORD(m_width->value());
        item->m_wStyle3 = m_marksOn->isChecked() ? 1 : 0;
        item->m_wStyle4 = WORD(m_marker->currentIndex());
    }
    m_control->Refresh();
    return true;
}

// ---- font and stock colour pages ----

CFontPropPage::CFontPropPage(CZRChartCtrl* control) : CChartPropertyPage(control, QStringLiteral("Font"))
{
    auto* form = new QFormLayout(this);
    m_family = new QFontComboBox(this);
    m_family->setCurrentText(control->font().family());
    m_size = new QSpinBox(this);
    m_size->setRange(4, 72);
    m_size->setValue(std::max(control->font().pointSize(), 4));
    form->addRow(QStringLiteral("Font"), m_family);
    form->addRow(QStringLiteral("Size"), m_size);
}

bool CFontPropPage::Apply()
{
    QFont f = m_control->font();
    f.setFamily(m_family->currentText());
    f.setPointSize(m_size->value());
    m_control->setProperty("Font", f.toString());
    return true;
}

CStockColorPage::CStockColorPage(CZRChartCtrl* control) : CChartPropertyPage(control, QStringLiteral("Colors"))
{
    m_colors = {control->GetBackColor(), control->GetForeColor()};
    m_which = new QComboBox(this);
    m_which->addItems({QStringLiteral("BackColor"), QStringLiteral("ForeColor")});
    m_which->move(10, 20);
    for (int i = 0; i < 16; ++i) {
        auto* b = new CColButton(1000 + i, this);
        SetControlId(b, UINT(1000 + i));
        b->SetColor(PaletteColor(i));
        b->setGeometry(200 + (i % 4) * 20, 20 + (i / 4) * 20, 20, 20);
        connect(b, &QAbstractButton::clicked, this, [this, i] { ChooseColor(i); });
    }
    setMinimumSize(300, 120);
}

void CStockColorPage::ChooseColor(int button)
{
    m_colors[std::size_t(std::max(m_which->currentIndex(), 0))] = PaletteColor(button);
}

bool CStockColorPage::Apply()
{
    m_control->setProperty("BackColor", uint(m_colors[0]));
    m_control->setProperty("ForeColor", uint(m_colors[1]));
    return true;
}

// ---- the sheet ----

CChartPropertySheet::CChartPropertySheet(CZRChartCtrl* control) : QDialog(control)
{
    setWindowTitle(QStringLiteral("ZRChart Control Properties"));
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    layout->addWidget(m_tabs);
    m_pages = {new CZRChartPropPage(control), new CScalePropPage(control), new CColPropPage(control),
               new CStylePropPage(control),   new CFontPropPage(control),  new CStockColorPage(control)};
    for (CChartPropertyPage* page : m_pages)
        m_tabs->addTab(page, page->Caption());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply,
                                         this);
    SetControlId(buttons->button(QDialogButtonBox::Ok), IDOK);
    SetControlId(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    layout->addWidget(buttons);
    connect(buttons->button(QDialogButtonBox::Ok), &QPushButton::clicked, this, [this] {
        if (ApplyAll())
            accept();
    });
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &CChartPropertySheet::ApplyAll);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

bool CChartPropertySheet::ApplyAll()
{
    for (int i = 0; i < PageCount(); ++i)
        if (!m_pages[std::size_t(i)]->Apply()) {
            ShowPage(i);
            return false;
        }
    return true;
}

void CChartPropertySheet::ShowPage(int index)
{
    m_tabs->setCurrentIndex(index);
}
