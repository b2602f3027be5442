/*
 * Runs the dialog on a copy of the font and colour and takes them back only on OK, so cancelling
 * changes neither.
 */
#include "platform/dialogs/FontDialog.h"

#include <QApplication>

#include <cmath>

CFontDialog::CFontDialog(const QFont* initial, DWORD flags, QWidget* parent)
    : m_font(initial ? *initial : QApplication::font()), m_pParent(parent)
{
    m_cf.Flags = flags;
}

int CFontDialog::DoModal()
{
    FontDialogRequest request{m_font, m_cf.rgbColors, m_cf.Flags};
    if (!ShowFontDialog(request, m_pParent))
        return 2;
    m_font = request.font;
    m_cf.rgbColors = request.colour;
    return 1;
}

int CFontDialog::GetSize() const
{
    // Rounds to the nearest tenth: 8.25 points gives 83. A font sized in pixels gives -10.
    return int(std::lround(m_font.pointSizeF() * 10.0));
}

int CFontDialog::GetWeight() const
{
    // Qt's weights run on the same 100..900 scale.
    return int(m_font.weight());
}
