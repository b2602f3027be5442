#pragma once
// The font dialog: starts from a font and a colour (m_cf.rgbColors), shown by
// DoModal through ShowFontDialog; afterwards the chosen font and colour.
// Sizes are in tenths of a point, as callers store them.

#include "platform/dialogs/CommonDialogs.h"

class CFontDialog {
public:
    // initial null: the application's font.
    explicit CFontDialog(const QFont* initial = nullptr, DWORD flags = CF_EFFECTS | CF_SCREENFONTS,
                         QWidget* parent = nullptr);

    // IDOK (1) or IDCANCEL (2).
    int DoModal();

    const QFont& GetCurrentFont() const { return m_font; }
    QString GetFaceName() const { return m_font.family(); }
    // Tenths of a point.
    int GetSize() const;
    int GetWeight() const;
    bool IsBold() const { return m_font.bold(); }
    bool IsItalic() const { return m_font.italic(); }
    bool IsUnderline() const { return m_font.underline(); }
    bool IsStrikeOut() const { return m_font.strikeOut(); }
    COLORREF GetColor() const { return m_cf.rgbColors; }

    struct {
        DWORD Flags = 0;
        COLORREF rgbColors = 0;
    } m_cf;

private:
    QFont m_font;
    QWidget* m_pParent;
};
