// The simple timer against real window timers under Wine: callbacks and states are counted,
// never timed.
#include "tray/Simpletimer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "tray_test_util.h"

namespace {

using tray::GetSimpleTimerActiveCount;
using tray::GetSimpleTimerCount;
using tray::TSimpleTimer;
using tray::TSimpleTimerHandler;
using traytest::PumpFor;
using traytest::PumpUntil;

// A default-constructed timer is idle, with a 1000 ms interval, no callback and OneShot off. Its
// identifier for the window timer is its own address, so two live timers never share one. The
// active count of 0 holds only if no earlier test left a timer running.
TEST(SimpleTimer, StartsIdleAndNamesItselfByItsAddress) {
    TSimpleTimer t;
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(t.Interval(), 1000u);
    EXPECT_FALSE(t.OneShot);
    EXPECT_FALSE(t.OnTimer());
    EXPECT_EQ(t.TimerId(), reinterpret_cast<UINT_PTR>(&t));
    EXPECT_EQ(GetSimpleTimerActiveCount(), 0u);
}

// The active count is read first and every later check is relative to it, because other timers may
// exist. Start refuses an interval of 0 and changes nothing. Stop on a timer that never ran
// returns false. A second Start on a running timer stops it before starting again, so the count
// rises by one and not by two.
TEST(SimpleTimer, StartAndStopKeepTheActiveCountHonest) {
    const unsigned before = GetSimpleTimerActiveCount();
    TSimpleTimer zero(0, [](TSimpleTimer*) {});
    EXPECT_FALSE(zero.Start());  // interval 0: refused, nothing changes
    EXPECT_FALSE(zero.Enabled());
    EXPECT_EQ(GetSimpleTimerActiveCount(), before);

    TSimpleTimer t(50, [](TSimpleTimer*) {});
    EXPECT_FALSE(t.Stop(true));  // never ran
    EXPECT_EQ(GetSimpleTimerActiveCount(), before);
    EXPECT_TRUE(t.Start());
    EXPECT_TRUE(t.Start());  // the second start stops first
    EXPECT_TRUE(t.Enabled());
    EXPECT_EQ(GetSimpleTimerActiveCount(), before + 1);
    EXPECT_TRUE(t.Stop(true));
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(GetSimpleTimerActiveCount(), before);

    {
        // Enabling through SetEnabled is counted just like Start. Leaving the block destroys the
        // timer while it runs, and the count must come back to `before`.
        TSimpleTimer running(50, [](TSimpleTimer*) {});
        running.SetEnabled(true);
        EXPECT_EQ(GetSimpleTimerActiveCount(), before + 1);
    }  // destroying a running timer kills its system timer
    EXPECT_EQ(GetSimpleTimerActiveCount(), before);
}

// Waiting for three calls at a 10 ms interval shows the timer keeps firing. If PumpUntil gives up
// it returns false and the test fails rather than hanging.
TEST(SimpleTimer, CallsBackWithItselfAsSender) {
    int calls = 0;
    TSimpleTimer* seen = nullptr;
    TSimpleTimer t(10, [&](TSimpleTimer* s) {
        ++calls;
        seen = s;
    });
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(PumpUntil([&] { return calls >= 3; }));
    EXPECT_EQ(seen, &t);
}

TEST(SimpleTimer, OneShotFiresOnceAndEndsIdle) {
    int calls = 0;
    // The flag starts true, so only a callback that saw Enabled() as false can clear it.
    bool enabledInCallback = true;
    TSimpleTimer t(10, [&](TSimpleTimer* s) {
        ++calls;
        enabledInCallback = s->Enabled();
    });
    t.OneShot = true;
    const unsigned before = GetSimpleTimerActiveCount();
    ASSERT_TRUE(t.Start());
    ASSERT_TRUE(PumpUntil([&] { return calls >= 1; }));
    // At 10 ms, another 150 ms of pumping would bring more calls if the timer were still running,
    // so `calls` staying at 1 shows it stopped itself.
    PumpFor(150);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(enabledInCallback);  // disabled before the callback ran
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(GetSimpleTimerActiveCount(), before);
}

TEST(SimpleTimer, IntervalZeroHoldsAndANewIntervalResumes) {
    int calls = 0;
    TSimpleTimer t(10, [&](TSimpleTimer*) { ++calls; });
    const unsigned before = GetSimpleTimerActiveCount();
    ASSERT_TRUE(t.Start());
    // A zero interval while running keeps Enabled true but kills the system timer. That is why the
    // active count drops and no callbacks come.
    t.SetInterval(0);  // Held
    EXPECT_TRUE(t.Enabled());
    EXPECT_EQ(t.Interval(), 0u);
    EXPECT_EQ(GetSimpleTimerActiveCount(), before);
    calls = 0;
    PumpFor(150);
    EXPECT_EQ(calls, 0);

    t.SetInterval(0);  // same value: nothing happens
    EXPECT_EQ(GetSimpleTimerActiveCount(), before);

    t.SetInterval(10);  // Running again
    EXPECT_EQ(GetSimpleTimerActiveCount(), before + 1);
    ASSERT_TRUE(PumpUntil([&] { return calls >= 2; }));

    // Once the timer is disabled it is idle, and SetInterval only stores the value without
    // creating a system timer.
    t.SetEnabled(false);  // a new interval while Idle only stores it
    t.SetInterval(20);
    EXPECT_EQ(t.Interval(), 20u);
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(GetSimpleTimerActiveCount(), before);
}

TEST(SimpleTimer, UnassigningTheCallbackHoldsAndReassigningDoesNotRestart) {
    int calls = 0;
    auto count = [&](TSimpleTimer*) { ++calls; };
    TSimpleTimer t(10, count);
    const unsigned before = GetSimpleTimerActiveCount();
    ASSERT_TRUE(t.Start());
    // Removing the callback holds the timer just as a zero interval does. Putting the callback
    // back does not restart it, and only an explicit Start does.
    t.SetOnTimer(nullptr);  // Held
    EXPECT_TRUE(t.Enabled());
    EXPECT_EQ(GetSimpleTimerActiveCount(), before);
    t.SetOnTimer(count);  // stays Held
    calls = 0;
    PumpFor(150);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(GetSimpleTimerActiveCount(), before);
    ASSERT_TRUE(t.Start());  // Running
    ASSERT_TRUE(PumpUntil([&] { return calls >= 1; }));
}

// The shared handler's window receives every WM_TIMER. It exists while at least one timer object
// exists, whether idle or running. The first assertion makes the test depend on every other test
// destroying its timers.
TEST(SimpleTimer, HandlerLivesFromTheFirstTimerToTheLast) {
    ASSERT_EQ(GetSimpleTimerCount(), 0u) << "another test left a timer alive";
    ASSERT_EQ(TSimpleTimerHandler::Current(), nullptr);
    HWND first = nullptr;
    {
        TSimpleTimer a;
        TSimpleTimer b(5, nullptr);
        EXPECT_EQ(GetSimpleTimerCount(), 2u);
        ASSERT_NE(TSimpleTimerHandler::Current(), nullptr);
        first = TSimpleTimerHandler::Current()->WindowHandle();
        EXPECT_TRUE(::IsWindow(first));
    }
    EXPECT_EQ(GetSimpleTimerCount(), 0u);
    EXPECT_EQ(GetSimpleTimerActiveCount(), 0u);
    EXPECT_EQ(TSimpleTimerHandler::Current(), nullptr);
    EXPECT_FALSE(::IsWindow(first));

    // A new first timer builds a new handler and a new window.
    TSimpleTimer c;
    ASSERT_NE(TSimpleTimerHandler::Current(), nullptr);
    EXPECT_TRUE(::IsWindow(TSimpleTimerHandler::Current()->WindowHandle()));
    EXPECT_EQ(GetSimpleTimerCount(), 1u);
}

TEST(SimpleTimer, ACallbackMayDestroyTheLastTimer) {
    ASSERT_EQ(GetSimpleTimerCount(), 0u);
    auto t = std::make_unique<TSimpleTimer>();
    bool fired = false;
    t->SetOnTimer([&](TSimpleTimer*) {
        fired = true;
        // This destroys the last timer, and so the handler's window, while that window is still
        // dispatching this timer's message. The test passes when the pump returns cleanly and
        // nothing is left.
        t.reset();  // frees the handler and its window from inside its own message
    });
    t->SetInterval(10);
    ASSERT_TRUE(t->Start());
    ASSERT_TRUE(PumpUntil([&] { return fired; }));
    EXPECT_EQ(TSimpleTimerHandler::Current(), nullptr);
    EXPECT_EQ(GetSimpleTimerCount(), 0u);
}

TEST(SimpleTimer, MessagesForTimersThatAreNotRunningAreDropped) {
    int calls = 0;
    TSimpleTimer idle(10, [&](TSimpleTimer*) { ++calls; });
    // Current() is not null here only because constructing `idle` created the handler.
    HWND w = TSimpleTimerHandler::Current()->WindowHandle();
    // A late message for a stopped timer, and one naming no timer at all (a freed object).
    ::PostMessageA(w, WM_TIMER, idle.TimerId(), 0);
    ::PostMessageA(w, WM_TIMER, idle.TimerId() + 64, 0);
    PumpFor(50);
    EXPECT_EQ(calls, 0);
}

}  // namespace
