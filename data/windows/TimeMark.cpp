/*
 * Runs named marks against a millisecond clock. CTimeCtrlI keeps the start and pause ticks and
 * turns the clock into elapsed time; CTimeMarkList::Process compares an elapsed time with each
 * mark's due time, counts a due mark on and runs the callback unless it is too late. Removing or
 * resetting marks raises m_nSchedule, which is how a running pass learns that its callback changed
 * the list.
 */
#include "data/windows/TimeMark.h"

#include <QElapsedTimer>

#include <algorithm>

namespace {

class CSystemTickClock final : public ITickClock {
public:
    // QElapsedTimer gives no defined elapsed time until it is started.
    CSystemTickClock() { m_Timer.start(); }
    // Starts at 1 so that a start tick is never the "none" value 0.
    DWORD GetTickCount() const override { return DWORD(m_Timer.elapsed()) + 1; }
    QDateTime Now() const override { return QDateTime::currentDateTime(); }

private:
    QElapsedTimer m_Timer;
};

} // namespace

ITickClock& SystemTickClock()
{
    static CSystemTickClock clock;
    return clock;
}

CTimeMark::CTimeMark(const QString& name, DWORD offset, DWORD interval, DWORD count, DWORD tolerance)
    : m_strName(name), m_dwOffset(offset), m_dwInterval(interval), m_dwCount(count), m_dwTolerance(tolerance)
{
}

int CTimeMarkList::AddMark(const QString& name, DWORD offset, DWORD interval, DWORD count, DWORD tolerance)
{
    m_Marks.push_back(std::make_unique<CTimeMark>(name, offset, interval, count, tolerance));
    return 1;
}

void CTimeMarkList::RemoveAllMarks()
{
    ++m_nSchedule;
    m_Marks.clear();
}

void CTimeMarkList::ResetMarks()
{
    ++m_nSchedule;
    m_dwNextEvent = 0;
    for (auto& mark : m_Marks)
        mark->m_dwCount = 0;
}

DWORD CTimeMarkList::GetMinInterval() const
{
    DWORD best = kNone;
    for (const auto& mark : m_Marks)
        if (!mark->IsSpent())
            best = std::min(best, mark->m_dwInterval);
    return best;
}

DWORD CTimeMarkList::GetNextTime(const QString& name) const
{
    for (const auto& mark : m_Marks)
        if (mark->m_strName == name)
            return mark->GetDueTime();
    return 0;
}

void CTimeMarkList::Process(const Callback& callback, DWORD elapsed, void* user)
{
    m_dwNextEvent = kNone;
    const unsigned schedule = m_nSchedule;
    // By index: a callback may add marks, which moves the storage.
    for (std::size_t i = 0; i < m_Marks.size(); ++i) {
        // The mark itself stays put when the vector grows, since the vector holds only pointers to
        // the marks.
        CTimeMark* mark = m_Marks[i].get();
        const DWORD due = mark->GetDueTime();
        if (elapsed >= due && !mark->IsSpent()) {
            // One step per pass: with offset 100, interval 50 and elapsed 220, the mark fires for
            // 100 and is next due at 150, so the following pass catches up. Counting before the
            // callback keeps a reset made inside it from being overwritten.
            ++mark->m_dwCount;
            // The difference cannot wrap, as elapsed >= due here. With due 100 and tolerance 10,
            // 110 still fires and 111 is only counted.
            const bool tooLate = mark->m_dwTolerance != 0 && elapsed - due > mark->m_dwTolerance;
            if (!tooLate && callback) {
                callback(*mark, user);
                // The callback removed the marks (this one too) or started
                // them over: the pass and its elapsed time are over with them.
                if (m_nSchedule != schedule)
                    return;
            }
        }
        if (!mark->IsSpent())
            m_dwNextEvent = std::min(m_dwNextEvent, mark->GetDueTime());
    }
}

// The clock is not owned and must outlive this object.
CTimeCtrlI::CTimeCtrlI(const ITickClock* clock) : m_pClock(clock ? clock : &SystemTickClock()) {}

void CTimeCtrlI::Start()
{
    ResetMarks();
    m_bRunning = TRUE;
    m_dwPauseTick = 0;
    m_dwStartTick = m_pClock->GetTickCount();
}

DWORD CTimeCtrlI::TogglePause()
{
    const DWORD now = m_pClock->GetTickCount();
    if (m_dwPauseTick != 0) {
        const DWORD span = now - m_dwPauseTick;
        // Start 1000, paused at 5000, continued at 7000: the start moves to 3000, so elapsed is
        // 4000 again, as at the pause.
        m_dwStartTick += span;
        m_dwPauseTick = 0;
        return span;
    }
    m_dwPauseTick = now;
    return now;
}

void CTimeCtrlI::Stop()
{
    m_dwStartTick = 0;
    m_nWait = 0;
    m_bRunning = FALSE;
}

void CTimeCtrlI::Clear()
{
    m_dwStartTick = 0;
    m_dwTotalTime = 0;
    m_nWait = 0;
    m_bRunning = FALSE;
    m_dwPauseTick = 0;
    RemoveAllMarks();
}

int CTimeCtrlI::CheckStart(const QDateTime& startTime)
{
    if (m_bRunning)
        return 1;
    // The full difference: a start hours ahead waits all of it.
    const qint64 wait = m_pClock->Now().secsTo(startTime);
    // Clamped before narrowing to int. Zero or less, as for a past or invalid start time, starts
    // the schedule at once.
    m_nWait = int(std::clamp<qint64>(wait, INT32_MIN, INT32_MAX));
    if (m_nWait <= 0) {
        Start();
        return 1;
    }
    return 0;
}

DWORD CTimeCtrlI::GetElapsed() const
{
    const DWORD now = m_dwPauseTick != 0 ? m_dwPauseTick : m_pClock->GetTickCount();
    return now - m_dwStartTick;
}
