/*
 * Pairs the raw grabber pointer with a QPointer to the grabber's life object. The QPointer turns
 * null when that object is destroyed, so both accessors test it before handing out the raw
 * pointer.
 */
#include "capture/GrabberLink.h"

#include "capture/FGDShow.h"

#include <stdexcept>

CGrabberLink::CGrabberLink(CFGDShow* grabber) : m_pGrabber(grabber), m_life(grabber ? grabber->GetLife() : nullptr) {}

CFGDShow* CGrabberLink::Get() const
{
    return m_life ? m_pGrabber : nullptr;
}

CFGDShow* CGrabberLink::Live() const
{
    if (!m_life)
        throw std::logic_error("The video grabber of this dialog has been closed");
    return m_pGrabber;
}
