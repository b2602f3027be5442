#pragma once
// Bounds how long a call waits for a database server that stopped answering.
// A server whose processes are stopped or hung keeps its connections open
// and never replies; the driver then waits on its socket without end, and
// the server's own statement time-out cannot fire while it is stopped. While
// a call runs, a watcher thread holds the call's deadline; when the deadline
// passes, it shuts the connection's socket down, which ends the driver's wait
// at once with a failure. The connection is of no further use after that.
//
// The socket is the one socket that appeared while the connection was made
// (compared through the process's open files, /proc/self/fd); where that is
// not exactly one socket, nothing is watched and calls wait as the driver
// does.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>

class CServerWatch {
public:
    // The process's open sockets: descriptor and inode.
    using Sockets = std::set<std::pair<int, unsigned long>>;
    static Sockets OpenSockets();

    CServerWatch() = default;
    ~CServerWatch();
    CServerWatch(const CServerWatch&) = delete;
    CServerWatch& operator=(const CServerWatch&) = delete;

    // Watches the one socket of after that before lacks, allowing a call
    // waitMs; false (nothing watched) when there is not exactly one.
    bool Watch(const Sockets& before, const Sockets& after, int waitMs);
    // Stops watching, before the connection closes its socket or opens a
    // new one; a call given up before is forgotten.
    void Stop();
    bool IsWatching() const { return m_fd >= 0; }
    int WaitMs() const { return m_nWaitMs; }

    // A call that waits for the server, from its construction to its end.
    class Call {
    public:
        explicit Call(CServerWatch& watch);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        CServerWatch& m_watch;
    };

    // True once a call outlived its time and the socket was shut down, until
    // the next Stop or Watch.
    bool Expired() const;

private:
    void Begin();
    void End();
    void Run();

    int m_fd = -1;
    int m_nWaitMs = 0;
    int m_nDepth = 0;
    bool m_bExpired = false;
    bool m_bStop = false;
    std::optional<std::chrono::steady_clock::time_point> m_deadline;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
};
