#pragma once
// CFGImageLock: the grabber's image lock held for one scope. A reader of
// the grabber's frame takes it so that no frame is written into the pixels
// it reads, and a read that throws still lets the grabber write again.
//
// IsLocked() is false when the grabber did not give the lock up within the
// wait (or there is no grabber): the scope then leaves the frame unread.

#include "capture/FGBoard.h"

class CFGImageLock {
public:
    CFGImageLock(FGBoard* grabber, unsigned long ms)
        : m_pGrabber(grabber && grabber->LockImage(ms) ? grabber : nullptr)
    {
    }
    ~CFGImageLock()
    {
        if (m_pGrabber)
            m_pGrabber->UnlockImage();
    }
    CFGImageLock(const CFGImageLock&) = delete;
    CFGImageLock& operator=(const CFGImageLock&) = delete;

    bool IsLocked() const { return m_pGrabber != nullptr; }

private:
    FGBoard* m_pGrabber;
};
