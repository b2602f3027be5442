/*
 * Adds recursion to a timed mutex by recording the owning thread and a count: the first Lock takes
 * the mutex and the matching last Unlock releases it.
 */
#include "capture/ImageMutex.h"

#include <chrono>

bool CImageMutex::Lock(unsigned long ms)
{
    if (IsOwned()) {
        ++m_count;
        return true;
    }
    if (!m_mutex.try_lock_for(std::chrono::milliseconds(ms)))
        return false;
    m_owner.store(std::this_thread::get_id());
    m_count = 1;
    return true;
}

bool CImageMutex::Unlock()
{
    if (!IsOwned())
        return false;
    if (--m_count == 0) {
        // The owner is cleared while the mutex is still held; cleared afterwards, it could wipe
        // out the id the next owner has just stored.
        m_owner.store(std::thread::id());
        m_mutex.unlock();
    }
    return true;
}

bool CImageMutex::IsOwned() const
{
    return m_owner.load() == std::this_thread::get_id();
}
