/*
 * Checks how message names become ids: equal names share one id whatever their case, while any
 * other difference, even a trailing blank, gives another. The other tests use the shared
 * RegisterWindowMessage function; the one for refused names fills a table of its own. An id of 0
 * means refusal, so the tests compare against it explicitly.
 */
#include "platform/messages/RegisteredMessages.h"
#include "platform/messages/WindowMessages.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(RegisteredMessages, SameNameSameIdInTheRegisteredRange)
{
    const UINT dataChanged = RegisterWindowMessage("DataChanged");
    EXPECT_GE(dataChanged, 0xC000u);
    EXPECT_LE(dataChanged, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessage("DataChanged"), dataChanged);
    EXPECT_EQ(RegisterWindowMessage("datachanged"), dataChanged);
    EXPECT_EQ(RegisterWindowMessage("DATACHANGED"), dataChanged);
    EXPECT_NE(RegisterWindowMessage("GridDataChanged"), dataChanged);
    EXPECT_GT(WM_USER, WM_NULL);
    // Private messages counted up from WM_USER must stay below the registered range, or the two
    // kinds could collide.
    EXPECT_LT(WM_USER + 5, CRegisteredMessages::FirstId);
}

TEST(RegisteredMessages, TrailingBlankIsAnotherName)
{
    const UINT withBlank = RegisterWindowMessage("Message RunMacro ");
    const UINT withoutBlank = RegisterWindowMessage("Message RunMacro");
    ASSERT_NE(withBlank, 0u);
    ASSERT_NE(withoutBlank, 0u);
    EXPECT_NE(withBlank, withoutBlank);
    EXPECT_EQ(RegisterWindowMessage("message runmacro "), withBlank);

    // A receiver that registered the name without the blank never sees it.
    QWidget frame;
    int seen = 0;
    BindMessage(&frame, RegisterWindowMessage("Message RunMacro"), [&](WPARAM, LPARAM) {
        ++seen;
        return LRESULT(0);
    });
    SendMessage(&frame, RegisterWindowMessage("Message RunMacro "), 0, 1);
    EXPECT_EQ(seen, 0);
}

TEST(RegisteredMessages, RefusedNamesGetZero)
{
    // A fresh table, because the ids below are expected to start at FirstId, which holds only if
    // nothing was registered in it before.
    CRegisteredMessages table;
    EXPECT_EQ(table.Register(QString()), 0u);
    // Both ends of the range are usable, hence the + 1.
    const UINT count = CRegisteredMessages::LastId - CRegisteredMessages::FirstId + 1;
    // Ids are handed out without gaps, and the refused empty name above has not used one up.
    for (UINT i = 0; i < count; ++i)
        ASSERT_EQ(table.Register(QString("name %1").arg(i)), CRegisteredMessages::FirstId + i);
    EXPECT_EQ(table.Register("one too many"), 0u);
    // Names already known keep their ids when the range is full.
    EXPECT_EQ(table.Register("NAME 7"), CRegisteredMessages::FirstId + 7);
}

TEST(RegisteredMessages, ThreadsAgreeOnIds)
{
    constexpr int names = 200;
    constexpr int threads = 8;
    std::vector<std::vector<UINT>> ids(threads, std::vector<UINT>(names));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&ids, t] {
            // Each thread walks the names in its own order and spelling.
            for (int k = 0; k < names; ++k) {
                // 7 and 200 have no common factor, so k * 7 meets each n exactly once and fills
                // every slot. Thread 0 starts 0, 7, 14 and thread 1 starts 13, 20, 27.
                const int n = (k * 7 + t * 13) % names;
                const QString name = QString("Concurrent %1").arg(n);
                // Threads write without a lock because each one has its own inner vector, sized
                // beforehand.
                ids[t][n] = RegisterWindowMessage(t % 2 ? name.toUpper() : name);
            }
        });
    }
    for (auto& w : workers)
        w.join();
    for (int t = 1; t < threads; ++t)
        EXPECT_EQ(ids[t], ids[0]) << "thread " << t;
    // Sorting brings equal ids together, so adjacent_find is enough to detect a duplicate.
    std::vector<UINT> sorted = ids[0];
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "two names share an id";
    EXPECT_EQ(std::count(sorted.begin(), sorted.end(), 0u), 0);
}
