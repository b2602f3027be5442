// The overlay over the live display and its device context.
#include "plugins/mil/core/FGMIL.h"

#include "data/engine/DC.h"
#include "platform/matrox/MilSimulator.h"

#include <QImage>
#include <QPainter>

using namespace mil;

// The first call sets the overlay up. Each later call only flips its visibility, so GetDC and
// ClearOverlay test m_bOverlayEnabled before they call this; without the test a second user would
// hide the overlay.
void CFGMIL::EnableOverlay()
{
    CMilSimulator& library = CMilSimulator::Instance();
    if (!m_Display)
        return;
    if (m_bOverlayEnabled) {
        m_bOverlayShown = !m_bOverlayShown;
        library.DispControl(m_Display, DispOverlayShow, m_bOverlayShown ? Enable : Disable);
        return;
    }
    library.DispControl(m_Display, DispOverlayShow, Disable);
    library.DispControl(m_Display, DispOverlay, Enable);
    m_Overlay = library.DispInquire(m_Display, DispOverlayBuffer);
    m_nKeyColor = library.DispInquire(m_Display, DispKeyColor);
    // Filled with the key colour while still hidden, so old buffer contents never cover the video
    // when the overlay appears.
    library.BufClear(m_Overlay, double(m_nKeyColor));
    library.DispControl(m_Display, DispOverlayShow, Enable);
    m_bOverlayEnabled = true;
    m_bOverlayShown = true;
}

CDC* CFGMIL::GetDC()
{
    if (!m_bDisplayed)
        return nullptr;
    // Every successful GetDC needs its own ReleaseDC. Two calls bring the count to 2; the first
    // release leaves 1 and the painter alive, the second ends it.
    if (m_nDCUse++ > 0)
        return m_pOverlayDC.get();
    CMilSimulator& library = CMilSimulator::Instance();
    if (!m_bOverlayEnabled)
        EnableOverlay();
    library.BufControl(m_Overlay, BufDcCreate, 0);
    QImage* surface = library.BufDeviceContext(m_Overlay);
    // The count goes back to 0 so that the next call tries again instead of handing out an empty
    // m_pOverlayDC.
    if (!surface) {
        m_nDCUse = 0;
        return nullptr;
    }
    m_pOverlayPainter = std::make_unique<QPainter>(surface);
    m_pOverlayDC = std::make_unique<CDC>(m_pOverlayPainter.get());
    return m_pOverlayDC.get();
}

void CFGMIL::FreeOverlayDC()
{
    // The CDC works on the painter and the painter on the buffer's surface, so they end in that
    // order, before the callers give the surface back with BufDcDelete.
    m_pOverlayDC.reset();
    if (m_pOverlayPainter)
        m_pOverlayPainter->end();
    m_pOverlayPainter.reset();
}

void CFGMIL::ReleaseDC(CDC* dc)
{
    // A foreign pointer, or one kept from before DropOverlay, must not lower the count of the
    // present users.
    if (!dc || dc != m_pOverlayDC.get() || m_nDCUse == 0)
        return;
    if (--m_nDCUse > 0)
        return;
    FreeOverlayDC();
    CMilSimulator& library = CMilSimulator::Instance();
    library.BufControl(m_Overlay, BufDcDelete, 0);
    library.BufControl(m_Overlay, BufModified, 0);
}

void CFGMIL::ClearOverlay()
{
    if (!m_bDisplayed)
        return;
    if (!m_bOverlayEnabled)
        EnableOverlay();
    // While a DC is out its painter owns the surface, so the buffer is left as it is.
    if (m_nDCUse == 0) {
        CMilSimulator::Instance().BufClear(m_Overlay, double(m_nKeyColor));
        CMilSimulator::Instance().BufControl(m_Overlay, BufModified, 0);
    }
}

void CFGMIL::DropOverlay()
{
    if (m_nDCUse > 0) {
        FreeOverlayDC();
        CMilSimulator::Instance().BufControl(m_Overlay, BufDcDelete, 0);
    }
    m_nDCUse = 0;
    m_Overlay = 0;
    m_bOverlayEnabled = false;
    m_bOverlayShown = false;
}
