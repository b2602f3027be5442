#pragma once
// The stock pages every control's property sheet ends with: the font page
// (the stock Font: face, size, bold, italic) and the colour page (the
// control's colour properties, each picked from the 16-colour palette).
// Both set the control's properties by name, so a control takes the values
// through its own setters.

#include "controls/framework/OleControl.h"
#include "platform/framework/PropertyPage.h"

#include <QStringList>

#include <vector>

class QComboBox;

// Colour i (0..15) of the standard 16-colour palette.
COLORREF StdPaletteColor(int i);

class CStockFontPage : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr UINT IDC_FACE = 1001;
    static constexpr UINT IDC_SIZE = 1002;
    static constexpr UINT IDC_BOLD = 1003;
    static constexpr UINT IDC_ITALIC = 1004;

    explicit CStockFontPage(COleControl* control);
    BOOL OnApply() override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    COleControl* m_control;
    QString m_face;
    int m_size = 8;
    int m_bold = 0;
    int m_italic = 0;
};

class CStockColorPage : public CPropertyPage {
    Q_OBJECT
public:
    static constexpr UINT IDC_PROPERTY = 1020;
    static constexpr UINT IDC_FIRST_COLOUR = 1000; // 16 buttons from here

    // names: the control's colour properties (OLE colours) the page offers.
    CStockColorPage(COleControl* control, const QStringList& names);
    BOOL OnApply() override;
    // The palette button's colour for the property shown in the list.
    void ChooseColor(int button);
    OLE_COLOR ColorOf(int property) const { return m_colors[std::size_t(property)]; }

private:
    COleControl* m_control;
    QStringList m_names;
    std::vector<OLE_COLOR> m_colors;
    QComboBox* m_which;
};
