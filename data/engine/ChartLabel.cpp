/*
 * Measures and draws one text, borrowing the DC's state and handing it back.
 */
#include "data/engine/ChartLabel.h"

#include "data/engine/DC.h"

CSize CChartLabel::GetExtent(CDC* dc) const
{
    return dc->GetTextExtent(m_pFont, m_strText);
}

void CChartLabel::Draw(CDC* dc, int x, int y) const
{
    const int oldMode = dc->SetBkMode(m_nBkMode);
    const COLORREF oldColour = dc->SetTextColor(m_Color);
    // Without a font of its own the label selects none, so there is none to restore.
    const LOGFONT oldFont = m_pFont ? dc->SelectFont(*m_pFont) : dc->GetFont();
    dc->TextOut(x, y, m_strText);
    if (m_pFont)
        dc->SelectFont(oldFont);
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}
