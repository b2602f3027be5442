#pragma once
// The colour page: assigns one of the 16 standard colours to each of a list
// of named items. The owner fills the item names and their colours before the
// page is shown (alone, or as a page of a property sheet) and reads the
// colours back with GetColor.

#include "platform/framework/PropertyPage.h"
#include "platform/object/Object.h"
#include "platform/types/WinTypes.h"

#include <QStringList>

#include <array>
#include <vector>

class QComboBox;
namespace kit {
class PaletteButton;
}

class CColorDlg : public CPropertyPage, public CObject {
    Q_OBJECT
    DECLARE_DYNCREATE(CColorDlg)
public:
    static constexpr int IDD = 466;
    static constexpr int kComboId = 2930;
    static constexpr int kButtonCount = 16;

    explicit CColorDlg(QWidget* parent = nullptr);
    ~CColorDlg() override;

    // The colour of item i, 0 (black) when i is outside the colour list.
    COLORREF GetColor(int i) const;
    // Entry i of the standard palette: black, white, red, green, blue, yellow,
    // magenta, cyan, grey, light grey, dark red, dark green, dark blue, olive,
    // purple, teal; black outside 0..15.
    static COLORREF StdPaletteColor(int i);

    // The page's share of Apply: accepts.
    BOOL OnApply() override;

    int FirstId() const { return m_nFirstId; }
    int CurrentItem() const { return m_nCurrentItem; }
    // The highlighted colour button's id, 0 when none.
    int SelectedButtonId() const;

    // Filled by the owner before the page is shown.
    QStringList m_arrItemNames;
    std::vector<COLORREF> m_arrColors;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    void OnSelChange();
    // A colour button was pushed.
    void OnCommand(int id);

private:
    void Select(kit::PaletteButton* button);
    void HighlightMatching(COLORREF color);

    int m_nFirstId = 1000;
    int m_nCurrentItem = 0;
    std::array<kit::PaletteButton*, kButtonCount> m_buttons{};
    kit::PaletteButton* m_pSelected = nullptr;
    QComboBox* m_pCombo = nullptr;
};
