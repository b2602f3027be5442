#pragma once
// The time marks: a small scheduler of named events measured in milliseconds
// since a start tick. The line-data recording and the sequence control drive
// it from a window timer: Process runs the callback for every mark that is
// due and leaves the due time of the next one in m_dwNextEvent.
//
// A mark falls due at offset + interval x count; interval 0 is a one-shot
// mark. A mark that is processed more than its tolerance late (tolerance 0:
// never too late) is counted but its callback is not run.
//
// Time comes from an ITickClock so that schedules can be tested without
// real time; the default clock is the monotonic millisecond tick.

#include "platform/types/WinTypes.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The millisecond tick and the wall clock the schedule reads.
class ITickClock {
public:
    virtual ~ITickClock() = default;
    virtual DWORD GetTickCount() const = 0;
    virtual QDateTime Now() const = 0;
};

// The process-wide real clock.
ITickClock& SystemTickClock();

class CTimeMark {
public:
    CTimeMark(const QString& name, DWORD offset, DWORD interval, DWORD count = 0, DWORD tolerance = 0);

    DWORD GetDueTime() const { return m_dwOffset + m_dwInterval * m_dwCount; }
    // A one-shot mark that has fired never falls due again.
    bool IsSpent() const { return m_dwInterval == 0 && m_dwCount > 0; }

    QString m_strName;
    DWORD m_dwOffset = 0;
    DWORD m_dwInterval = 0;
    DWORD m_dwCount = 0;
    DWORD m_dwTolerance = 0;
};

class CTimeMarkList {
public:
    static constexpr DWORD kNone = 0xFFFFFFFFu;
    using Callback = std::function<void(CTimeMark& mark, void* user)>;

    virtual ~CTimeMarkList() = default;

    // 1, or 0 when no mark could be made.
    int AddMark(const QString& name, DWORD offset, DWORD interval, DWORD count = 0, DWORD tolerance = 0);
    void RemoveAllMarks();
    // Next event 0 and every count 0.
    void ResetMarks();
    // The smallest interval of the marks that can still fire (an unfired
    // one-shot mark counts with 0); kNone when there is none.
    DWORD GetMinInterval() const;
    // Due time of the first mark of that name; 0 when there is none.
    DWORD GetNextTime(const QString& name) const;
    // Fires every mark due at elapsed, in list order; m_dwNextEvent ends as
    // the smallest due time of the marks that can still fire. A callback
    // that removes or resets the marks ends the pass at once, leaving
    // m_dwNextEvent as the removal or reset left it.
    void Process(const Callback& callback, DWORD elapsed, void* user);

    int GetCount() const { return int(m_Marks.size()); }
    CTimeMark* GetMark(int i) const { return m_Marks[std::size_t(i)].get(); }

    DWORD m_dwNextEvent = 0;

protected:
    std::vector<std::unique_ptr<CTimeMark>> m_Marks;

private:
    // Counts the removals and resets of the marks, so that a pass sees
    // whether its callback changed the schedule under it.
    unsigned m_nSchedule = 0;
};

class CTimeCtrlI : public CTimeMarkList {
public:
    explicit CTimeCtrlI(const ITickClock* clock = nullptr);

    void SetClock(const ITickClock* clock) { m_pClock = clock ? clock : &SystemTickClock(); }
    const ITickClock& Clock() const { return *m_pClock; }

    // Marks reset, running, not paused, start tick = now.
    void Start();
    // Pauses, or continues and shifts the start by the pause; returns the
    // pause tick, or the length of the pause when continuing.
    DWORD TogglePause();
    void Stop();
    // Everything 0 and every mark removed.
    void Clear();
    void SetTotalTime(DWORD ms) { m_dwTotalTime = ms; }
    // 1 when running or when the start time has come (the schedule then
    // starts); else 0 with m_nWait the whole seconds still to wait.
    int CheckStart(const QDateTime& startTime);
    // Milliseconds since the start, frozen while paused.
    DWORD GetElapsed() const;

    DWORD m_dwStartTick = 0;
    DWORD m_dwTotalTime = 0;
    int m_nWait = 0;
    BOOL m_bRunning = FALSE;
    DWORD m_dwPauseTick = 0;

private:
    const ITickClock* m_pClock;
};
