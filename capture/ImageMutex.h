#pragma once
// The image lock "GrabberImageMutex": guards the pixels of the grabber's
// target image between the frame threads that write frames and the program
// that reads and draws them. Recursive for its owner (a thread that holds it
// may take it again and releases it as often); a release by a thread that
// does not own it is refused and changes nothing. Any thread.

#include <atomic>
#include <mutex>
#include <thread>

class CImageMutex {
public:
    // True when the calling thread owns the lock within ms milliseconds.
    bool Lock(unsigned long ms);
    // False when the calling thread does not own the lock.
    bool Unlock();
    // True when the calling thread owns the lock.
    bool IsOwned() const;

private:
    std::timed_mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    int m_count = 0; // touched by the owner only
};
