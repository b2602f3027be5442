#pragma once
// The colour dialog: starts from a colour, shown by DoModal through
// ShowColorDialog; afterwards the chosen colour (0x00BBGGRR).

#include "platform/dialogs/CommonDialogs.h"

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, QWidget* parent = nullptr);

    // IDOK (1) or IDCANCEL (2).
    int DoModal();
    COLORREF GetColor() const { return m_colour; }

private:
    COLORREF m_colour;
    DWORD m_flags;
    QWidget* m_pParent;
};
