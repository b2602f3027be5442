// The time-mark scheduler on a scripted clock.

#include "data/windows/TimeMark.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Ticks and calendar time are set separately: pausing is tested with tick alone, the wait for a
// start time with now alone.
struct ScriptedClock : ITickClock {
    DWORD tick = 1000;
    QDateTime now = QDateTime(QDate(2026, 3, 2), QTime(10, 0, 0));
    DWORD GetTickCount() const override { return tick; }
    QDateTime Now() const override { return now; }
};

// Names of the marks run by one Process call.
QStringList Fired(CTimeMarkList& list, DWORD elapsed)
{
    QStringList names;
    list.Process([&](CTimeMark& mark, void*) { names << mark.m_strName; }, elapsed, nullptr);
    return names;
}

} // namespace

TEST(TimeMark, DueTimesAreOffsetPlusIntervalTimesCount)
{
    struct Case {
        // The third case is 250 + 3 * 1000 = 3250. With interval 0 the count has no effect and the
        // offset stays the due time.
        DWORD offset, interval, count, due;
    } cases[] = {{0, 1000, 0, 0}, {250, 1000, 0, 250}, {250, 1000, 3, 3250}, {100, 0, 5, 100}};
    for (const Case& c : cases)
        EXPECT_EQ(CTimeMark("m", c.offset, c.interval, c.count).GetDueTime(), c.due) << c.offset << " " << c.count;
}

TEST(TimeMark, ProcessFiresDueMarksInListOrderAndSetsNextEvent)
{
    CTimeMarkList list;
    list.AddMark("On1", 0, 1000);
    list.AddMark("Measure", 200, 1000);
    list.AddMark("Off", 500, 1000);
    struct Step {
        // The steps build on each other. In the first call at 2600, Measure was due at 1200 and
        // moves on to 2200, already past; the second call at 2600 therefore runs it again, while
        // On1 waits for 3000.
        DWORD elapsed;
        QStringList fired;
        DWORD next;
    } steps[] = {
        {0, {"On1"}, 200},           {199, {}, 200},           {700, {"Measure", "Off"}, 1000},
        {1000, {"On1"}, 1200},       {2600, {"On1", "Measure", "Off"}, 2200}, // late: one firing per call
        {2600, {"Measure", "Off"}, 3000},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(Fired(list, s.elapsed), s.fired) << s.elapsed;
        EXPECT_EQ(list.m_dwNextEvent, s.next) << s.elapsed;
    }
    EXPECT_EQ(list.GetNextTime("Measure"), 3200u);
    // An unknown name gives 0, the same as a mark due at the start.
    EXPECT_EQ(list.GetNextTime("Nothing"), 0u);
}

TEST(TimeMark, OneShotMarkFiresOnceAndLeavesTheMinimumInterval)
{
    CTimeMarkList list;
    // Interval 0 makes a mark that runs once. After that it no longer counts for the minimum
    // interval or the next event.
    list.AddMark("Once", 100, 0);
    list.AddMark("Save", 0, 1800000);
    EXPECT_EQ(list.GetMinInterval(), 0u); // not fired yet: counts with 0
    EXPECT_EQ(Fired(list, 150), (QStringList{"Once", "Save"}));
    EXPECT_EQ(Fired(list, 5000), QStringList{});
    EXPECT_EQ(list.GetMinInterval(), 1800000u);
    EXPECT_EQ(list.m_dwNextEvent, 1800000u);
    list.RemoveAllMarks();
    EXPECT_EQ(list.GetMinInterval(), CTimeMarkList::kNone);
    Fired(list, 0);
    EXPECT_EQ(list.m_dwNextEvent, CTimeMarkList::kNone);
}

TEST(TimeMark, MarkPastItsToleranceIsCountedButNotRun)
{
    CTimeMarkList list;
    list.AddMark("Measure", 0, 1000, 0, 100);
    // 150 is more than 100 after the due time 0, so the run is dropped, but the count still moves
    // the mark on to 1000. At 1100 it is exactly 100 late and runs.
    EXPECT_EQ(Fired(list, 150), QStringList{});
    EXPECT_EQ(list.GetMark(0)->m_dwCount, 1u);
    EXPECT_EQ(Fired(list, 1100), QStringList{"Measure"}); // exactly at the tolerance
}

TEST(TimeMark, PauseShiftsTheDueTimes)
{
    ScriptedClock clock;
    CTimeCtrlI ctrl(&clock);
    ctrl.AddMark("Measure", 0, 1000);
    ctrl.Start();
    EXPECT_EQ(ctrl.m_dwStartTick, 1000u);
    clock.tick = 1500;
    ctrl.TogglePause();
    clock.tick = 4500;
    EXPECT_EQ(ctrl.GetElapsed(), 500u); // frozen while paused
    // The pause lasted from 1500 to 4500. The start tick moves by those 3000, from 1000 to 4000,
    // so at 4900 the elapsed time is 900.
    EXPECT_EQ(ctrl.TogglePause(), 3000u);
    EXPECT_EQ(ctrl.m_dwStartTick, 4000u);
    clock.tick = 4900;
    EXPECT_EQ(ctrl.GetElapsed(), 900u);
    ctrl.Stop();
    EXPECT_FALSE(ctrl.m_bRunning);
    ctrl.SetTotalTime(5);
    ctrl.Clear();
    EXPECT_EQ(ctrl.GetCount(), 0);
    EXPECT_EQ(ctrl.m_dwTotalTime, 0u);
}

TEST(TimeMark, CheckStartWaitsTheFullDifference)
{
    ScriptedClock clock;
    CTimeCtrlI ctrl(&clock);
    struct Case {
        int aheadSeconds;
        // 0 means still waiting, 1 means running. The wait is in seconds and must come back whole
        // beyond an hour; a start time already past gives a negative wait and starts at once.
        int result;
        int wait;
    } cases[] = {{7200, 0, 7200}, {3601, 0, 3601}, {59, 0, 59}, {0, 1, 0}, {-300, 1, -300}};
    for (const Case& c : cases) {
        // A running controller answers 1 without a check, so the one started by an earlier case
        // must be stopped first.
        ctrl.Stop();
        EXPECT_EQ(ctrl.CheckStart(clock.now.addSecs(c.aheadSeconds)), c.result) << c.aheadSeconds;
        EXPECT_EQ(ctrl.m_nWait, c.wait) << c.aheadSeconds;
        EXPECT_EQ(bool(ctrl.m_bRunning), c.result == 1) << c.aheadSeconds;
    }
    // Running: answers 1 without looking at the time.
    EXPECT_EQ(ctrl.CheckStart(clock.now.addSecs(7200)), 1);
}

TEST(TimeMark, APassEndsWhenItsCallbackClearsOrRestartsTheSchedule)
{
    // The sequence window's Start/Stop, clicked while a mark's callback
    // runs, clears every mark and adds its own; a restart sets every count
    // back. Either way the pass must not go on with the marks or the
    // elapsed time of the schedule before.
    struct Case {
        const char* name;
        std::function<void(CTimeCtrlI&)> change;
        int count;    // marks afterwards
        // What Clear or Start left in m_dwNextEvent; the ended pass must not replace it with a
        // value of its own.
        DWORD next;   // next event afterwards
    } cases[] = {
        {"cleared, new marks added",
         [](CTimeCtrlI& ctrl) {
             ctrl.Clear();
             ctrl.AddMark("New1", 0, 1000);
             ctrl.AddMark("New2", 0, 1000);
         },
         2, CTimeMarkList::kNone},
        {"restarted", [](CTimeCtrlI& ctrl) { ctrl.Start(); }, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedClock clock;
        CTimeCtrlI ctrl(&clock);
        ctrl.AddMark("A", 0, 1000);
        ctrl.AddMark("B", 0, 1000);
        ctrl.AddMark("C", 0, 1000);
        ctrl.Start();
        QStringList fired;
        ctrl.Process(
            [&](CTimeMark& mark, void*) {
                // The name is read before the change, because Clear removes the mark that this
                // reference points to.
                fired << mark.m_strName;
                if (mark.m_strName == "A")
                    c.change(ctrl);
            },
            5000, nullptr);
        EXPECT_EQ(fired, QStringList{"A"});
        ASSERT_EQ(ctrl.GetCount(), c.count);
        // The ended pass must not count up its mark either: after a restart A is back at 0 and has
        // to stay there.
        for (int i = 0; i < ctrl.GetCount(); ++i)
            EXPECT_EQ(ctrl.GetMark(i)->m_dwCount, 0u) << "mark " << i << " was touched";
        EXPECT_EQ(ctrl.m_dwNextEvent, c.next);
    }
}
