/*
 * Runs the colour dialog on a copy of the stored colour, so a cancelled dialog leaves GetColor
 * unchanged.
 */
#include "platform/dialogs/ColorDialog.h"

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, QWidget* parent)
    : m_colour(initial), m_flags(flags), m_pParent(parent)
{
}

int CColorDialog::DoModal()
{
    ColorDialogRequest request{m_colour, m_flags | CC_RGBINIT};
    if (!ShowColorDialog(request, m_pParent))
        return 2;
    m_colour = request.colour;
    return 1;
}
