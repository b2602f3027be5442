/*
 * Builds the font and colour pages and carries their choices back to the control. Each page reads
 * the control's current values in its constructor, edits its own copies, and writes them in
 * OnApply through setProperty, so the control does not change before then. The font page's copies
 * travel to and from its widgets in DoDataExchange, while a palette click updates the colour
 * page's copy directly.
 */
#include "controls/framework/StockPropPages.h"

#include "data/engine/ColButton.h"
#include "data/engine/DrawUtils.h"
#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QSpinBox>

#include <cmath>

COLORREF StdPaletteColor(int i)
{
    // Built once, on the first call; i must lie in 0..15 because it indexes the table directly.
    static const std::vector<PALETTEENTRY> palette = CreateStdPalette(16);
    const PALETTEENTRY& e = palette[std::size_t(i)];
    return RGB(e.peRed, e.peGreen, e.peBlue);
}

CStockFontPage::CStockFontPage(COleControl* control)
    : CPropertyPage(0, QStringLiteral("Font")), m_control(control)
{
    auto* form = new QFormLayout(this);
    auto* face = new QFontComboBox(this);
    SetControlId(face, IDC_FACE);
    auto* size = new QSpinBox(this);
    SetControlId(size, IDC_SIZE);
    size->setRange(1, 72);
    auto* bold = new QCheckBox(QStringLiteral("Bold"), this);
    SetControlId(bold, IDC_BOLD);
    auto* italic = new QCheckBox(QStringLiteral("Italic"), this);
    SetControlId(italic, IDC_ITALIC);
    form->addRow(QStringLiteral("Font"), face);
    form->addRow(QStringLiteral("Size"), size);
    form->addRow(bold);
    form->addRow(italic);
    const QFont f = control->font();
    m_face = f.family();
    // pointSizeF is -1 for a font sized in pixels; the floor of 1 then gives the spin box's
    // minimum.
    m_size = std::max(1, int(std::lround(f.pointSizeF())));
    m_bold = f.bold() ? 1 : 0;
    m_italic = f.italic() ? 1 : 0;
}

void CStockFontPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_CBString(pDX, IDC_FACE, m_face);
    DDX_Text(pDX, IDC_SIZE, m_size);
    DDV_MinMaxInt(pDX, m_size, 1, 72);
    DDX_Check(pDX, IDC_BOLD, m_bold);
    DDX_Check(pDX, IDC_ITALIC, m_italic);
}

BOOL CStockFontPage::OnApply()
{
    // Starting from the control's own font keeps the attributes this page does not offer, such as
    // underline.
    QFont f = m_control->font();
    f.setFamily(m_face);
    f.setPointSize(m_size);
    f.setBold(m_bold != 0);
    f.setItalic(m_italic != 0);
    m_control->setProperty("Font", f.toString());
    return TRUE;
}

CStockColorPage::CStockColorPage(COleControl* control, const QStringList& names)
    : CPropertyPage(0, QStringLiteral("Colors")), m_control(control), m_names(names)
{
    for (const QString& name : names)
        m_colors.push_back(OLE_COLOR(control->property(name.toLatin1().constData()).toUInt()));
    m_which = new QComboBox(this);
    SetControlId(m_which, IDC_PROPERTY);
    m_which->addItems(names);
    m_which->setGeometry(10, 20, 170, 24);
    // Sixteen buttons in a 4 by 4 grid of 20-pixel squares: i = 6 lands in column 2, row 1, at
    // (240, 40).
    for (int i = 0; i < 16; ++i) {
        auto* b = new CColButton(int(IDC_FIRST_COLOUR) + i, this);
        SetControlId(b, IDC_FIRST_COLOUR + UINT(i));
        b->SetColor(StdPaletteColor(i));
        b->setGeometry(200 + (i % 4) * 20, 20 + (i / 4) * 20, 20, 20);
        connect(b, &QAbstractButton::clicked, this, [this, i] { ChooseColor(i); });
    }
    setMinimumSize(300, 120);
}

void CStockColorPage::ChooseColor(int button)
{
    const int which = m_which->currentIndex();
    if (which < 0)
        return;
    m_colors[std::size_t(which)] = StdPaletteColor(button);
    SetModified();
}

BOOL CStockColorPage::OnApply()
{
    for (int i = 0; i < m_names.size(); ++i)
        m_control->setProperty(m_names[i].toLatin1().constData(), uint(m_colors[std::size_t(i)]));
    return TRUE;
}
