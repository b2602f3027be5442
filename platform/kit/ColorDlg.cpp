/*
 * Lets the user choose an item in a combo box and give it one of 16 standard colours by clicking a
 * swatch. The constructor makes the combo box; OnInitDialog adds the swatches and loads the item
 * names, so the owner has to fill m_arrItemNames before that. A swatch click reaches OnCommand,
 * which writes to m_arrColors, while a change of item reaches OnSelChange, which only reads it.
 * With an item selected, both end in HighlightMatching, so the highlight follows the stored
 * colour.
 */
#include "platform/kit/ColorDlg.h"

#include "platform/framework/ControlId.h"
#include "platform/framework/DataExchange.h"
#include "platform/kit/DialogUnits.h"
#include "platform/kit/PaletteButton.h"

#include <QComboBox>
#include <QLabel>

IMPLEMENT_DYNCREATE(CColorDlg, CObject)

namespace {

// The index ties a colour to its swatch: OnInitDialog gives entry i the id m_nFirstId + i and
// OnCommand subtracts m_nFirstId again. With a first id of 1000, a click on id 1002 stores entry
// 2, red.
constexpr std::array<COLORREF, CColorDlg::kButtonCount> kStdPalette = {
    RGB(0, 0, 0),       RGB(255, 255, 255), RGB(255, 0, 0),   RGB(0, 255, 0),
    RGB(0, 0, 255),     RGB(255, 255, 0),   RGB(255, 0, 255), RGB(0, 255, 255),
    RGB(128, 128, 128), RGB(192, 192, 192), RGB(128, 0, 0),   RGB(0, 128, 0),
    RGB(0, 0, 128),     RGB(128, 128, 0),   RGB(128, 0, 128), RGB(0, 128, 128),
};

// The buttons sit in rows of four from (200, 20), 20 pixels apart.
constexpr int kButtonLeft = 200;
constexpr int kButtonTop = 20;
constexpr int kButtonStep = 20;

} // namespace

CColorDlg::CColorDlg(QWidget* parent) : CPropertyPage(IDD, QStringLiteral("Color"), parent)
{
    resize(kit::DluSize(200, 80));

    auto* label = new QLabel(QStringLiteral("Item &Name"), this);
    label->setGeometry(kit::DluRect(7, 9, 80, 8));
    m_pCombo = new QComboBox(this);
    SetControlId(m_pCombo, kComboId);
    m_pCombo->setGeometry(kit::DluRect(7, 20, 110, 12));
    label->setBuddy(m_pCombo);
    connect(m_pCombo, &QComboBox::activated, this, &CColorDlg::OnSelChange);
}

CColorDlg::~CColorDlg() = default;

COLORREF CColorDlg::StdPaletteColor(int i)
{
    return i >= 0 && i < kButtonCount ? kStdPalette[static_cast<size_t>(i)] : 0;
}

COLORREF CColorDlg::GetColor(int i) const
{
    // The colour list may be shorter than the name list; items past its end read as black until
    // OnCommand stores a colour for them.
    if (i < 0 || static_cast<size_t>(i) >= m_arrColors.size())
        return 0;
    return m_arrColors[static_cast<size_t>(i)];
}

BOOL CColorDlg::OnApply()
{
    return CPropertyPage::OnApply();
}

void CColorDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Control(pDX, kComboId, m_pCombo);
}

int CColorDlg::SelectedButtonId() const
{
    return m_pSelected ? GetControlId(m_pSelected) : 0;
}

bool CColorDlg::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    for (int i = 0; i < kButtonCount; ++i) {
        auto* button = new kit::PaletteButton(this);
        SetControlId(button, m_nFirstId + i);
        // Column is i % 4 and row is i / 4: button 6 lands in column 2, row 1, at (240, 40).
        button->setGeometry(kButtonLeft + (i % 4) * kButtonStep, kButtonTop + (i / 4) * kButtonStep,
                            kButtonStep, kButtonStep);
        button->SetColor(kStdPalette[static_cast<size_t>(i)]);
        button->show();
        const int id = m_nFirstId + i;
        connect(button, &QAbstractButton::clicked, this, [this, id] { OnCommand(id); });
        m_buttons[static_cast<size_t>(i)] = button;
    }
    m_pSelected = nullptr;
    m_pCombo->clear();
    m_pCombo->addItems(m_arrItemNames);
    // QComboBox::activated fires only on a user's choice, so this call does not run OnSelChange;
    // the current item and the highlight are therefore set by hand below.
    m_pCombo->setCurrentIndex(m_arrItemNames.isEmpty() ? -1 : 0);
    m_nCurrentItem = m_pCombo->currentIndex();
    if (!m_arrItemNames.isEmpty())
        HighlightMatching(GetColor(0));
    return true;
}

void CColorDlg::Select(kit::PaletteButton* button)
{
    if (m_pSelected)
        m_pSelected->SetSelected(false);
    m_pSelected = button;
    if (m_pSelected)
        m_pSelected->SetSelected(true);
}

void CColorDlg::HighlightMatching(COLORREF color)
{
    // Stays null when no swatch has the colour, and Select(nullptr) then removes the old
    // highlight.
    kit::PaletteButton* match = nullptr;
    for (kit::PaletteButton* button : m_buttons) {
        if (button && button->GetColor() == color)
            match = button; // with several matches the last one wins
    }
    Select(match);
}

void CColorDlg::OnCommand(int id)
{
    const int index = id - m_nFirstId;
    if (index < 0 || index >= kButtonCount)
        return;
    // Highlights the swatch even when no item is selected. With an item, the HighlightMatching
    // call at the end picks the same swatch, because the 16 palette colours all differ.
    Select(m_buttons[static_cast<size_t>(index)]);
    const COLORREF color = kStdPalette[static_cast<size_t>(index)];
    m_nCurrentItem = m_pCombo->currentIndex();
    // Without a selected item there is nothing to store the colour for.
    if (m_nCurrentItem < 0)
        return;
    // Grows the list just far enough and fills the gap with black: storing for item 3 in an empty
    // list gives four entries, the first three 0.
    if (static_cast<size_t>(m_nCurrentItem) >= m_arrColors.size())
        m_arrColors.resize(static_cast<size_t>(m_nCurrentItem) + 1, 0);
    m_arrColors[static_cast<size_t>(m_nCurrentItem)] = color;
    m_pCombo->update();
    HighlightMatching(color);
}

void CColorDlg::OnSelChange()
{
    m_nCurrentItem = m_pCombo->currentIndex();
    if (m_nCurrentItem < 0)
        Select(nullptr);
    else
        HighlightMatching(GetColor(m_nCurrentItem));
}
