/*
 * Finds the socket that a new connection brought and runs a thread that shuts it down when a call
 * takes too long. Begin sets the deadline and wakes the thread, End clears it, and Run sleeps
 * until one of them or Stop gives it something to do. The mutex guards the state they share.
 */
#include "samples/database/ServerWatch.h"

#include <QDir>

#include <sys/socket.h>
#include <sys/stat.h>

CServerWatch::Sockets CServerWatch::OpenSockets()
{
    Sockets sockets;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // System is needed, since Qt otherwise leaves sockets out of the listing.
    for (const QString& name : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const int fd = name.toInt(&ok);
        struct stat st {};
        if (ok && ::fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode))
            sockets.insert({fd, static_cast<unsigned long>(st.st_ino)});
    }
    return sockets;
}

CServerWatch::~CServerWatch()
{
    Stop();
}

bool CServerWatch::Watch(const Sockets& before, const Sockets& after, int waitMs)
{
    // Joins an earlier thread; assigning to a std::thread that is still joinable ends the program.
    Stop();
    std::optional<int> fd;
    for (const auto& socket : after) {
        if (before.count(socket))
            continue;
        if (fd)
            return false; // two new sockets: which is the server's is not known
        fd = socket.first;
    }
    if (!fd)
        return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_fd = *fd;
    m_nWaitMs = waitMs;
    m_nDepth = 0;
    m_bExpired = false;
    m_bStop = false;
    m_deadline.reset();
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CServerWatch::Stop()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bStop = true;
        m_fd = -1;
        // The connection that was given up is closed or opened anew.
        m_bExpired = false;
    }
    // The lock is released by now: Run needs the mutex to leave its wait, so joining under it
    // would hang.
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

bool CServerWatch::Expired() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bExpired;
}

void CServerWatch::Begin()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Nested calls share the outermost deadline; the depth goes 1, 2, 1, 0.
    if (m_fd < 0 || m_nDepth++ > 0)
        return;
    m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(m_nWaitMs);
    m_changed.notify_all();
}

void CServerWatch::End()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_nDepth > 0 && --m_nDepth == 0)
        m_deadline.reset();
}

void CServerWatch::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bStop) {
        if (!m_deadline) {
            m_changed.wait(lock);
            continue;
        }
        // A copy, because the wait releases the mutex and a call may end or a new one begin
        // meanwhile; the comparison below then fails and the loop starts over.
        const auto deadline = *m_deadline;
        m_changed.wait_until(lock, deadline);
        if (!m_bStop && m_deadline == deadline && std::chrono::steady_clock::now() >= deadline) {
            // The descriptor stays open (the driver closes it), so it cannot
            // meanwhile belong to anything else.
            ::shutdown(m_fd, SHUT_RDWR);
            m_bExpired = true;
            m_deadline.reset();
        }
    }
}

CServerWatch::Call::Call(CServerWatch& watch) : m_watch(watch)
{
    m_watch.Begin();
}

CServerWatch::Call::~Call()
{
    m_watch.End();
}
