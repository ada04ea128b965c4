// The anti-freeze: registration, when it is in force, when it services the queue, and how.
#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "TransportTestSupport.h"
#include "net/IdAntiFreeze.h"

using namespace net;
using nettest::TCountingAntiFreeze;
using nettest::TCountingWindow;

namespace {

// Before any anti-freeze exists, none is registered and none is in force.
TEST(AntiFreeze, DefaultsAndRegistration) {
    EXPECT_EQ(TIdAntiFreezeBase::Registered(), nullptr);
    EXPECT_FALSE(TIdAntiFreezeBase::IsInForce());
    {
        TIdAntiFreeze first;
        EXPECT_TRUE(first.Active);
        EXPECT_TRUE(first.ApplicationHasPriority);
        EXPECT_EQ(first.IdleTimeOut, 250);
        EXPECT_TRUE(first.OnlyWhenIdle);
        EXPECT_EQ(TIdAntiFreezeBase::Registered(), &first);
        EXPECT_TRUE(TIdAntiFreezeBase::IsInForce());
        // Clearing Active takes the anti-freeze out of force while it stays registered.
        first.Active = false;
        EXPECT_FALSE(TIdAntiFreezeBase::IsInForce());
        first.Active = true;

        // A second one replaces the first; the first going leaves the second in force.
        auto second = std::make_unique<TIdAntiFreeze>();
        // Constructing an anti-freeze registers it in place of the previous one.
        EXPECT_EQ(TIdAntiFreezeBase::Registered(), second.get());
        {
            TIdAntiFreeze third;
            EXPECT_EQ(TIdAntiFreezeBase::Registered(), &third);
        }
        // Destroying the registered one leaves none registered, even though `second` still exists.
        // The earlier one is not restored.
        EXPECT_EQ(TIdAntiFreezeBase::Registered(), nullptr);
        second = std::make_unique<TIdAntiFreeze>();
        EXPECT_EQ(TIdAntiFreezeBase::Registered(), second.get());
    }
    EXPECT_EQ(TIdAntiFreezeBase::Registered(), nullptr);
}

TEST(AntiFreeze, InForceOnTheMainThreadOnly) {
    TIdAntiFreeze af;
    bool inForceElsewhere = true;
    // A thread other than the test's main thread sees no anti-freeze in force.
    std::thread([&] { inForceElsewhere = TIdAntiFreezeBase::IsInForce(); }).join();
    EXPECT_FALSE(inForceElsewhere);
    EXPECT_TRUE(TIdAntiFreezeBase::IsInForce());
}

TEST(AntiFreeze, PumpIfDueServicesTheQueueWhenDue) {
    struct Case {
        bool idle, onlyWhenIdle, force, active;
        int pumps;
    };
    // The queue is serviced only when the anti-freeze is active and the thread is idle,
    // OnlyWhenIdle is off, or force is set. For example, the fourth row pumps because of force,
    // and the sixth does not because it is inactive.
    const Case cases[] = {
        {true, true, false, true, 1},   {false, true, false, true, 0}, {false, false, false, true, 1},
        {false, true, true, true, 1},   {true, true, false, false, 0}, {true, false, true, false, 0},
    };
    for (const Case& c : cases) {
        TCountingAntiFreeze af;
        af.OnlyWhenIdle = c.onlyWhenIdle;
        af.Active = c.active;
        TIdAntiFreezeBase::PumpIfDue(c.idle, c.force);
        EXPECT_EQ(af.Pumps, c.pumps) << c.idle << c.onlyWhenIdle << c.force << c.active;
    }
    TIdAntiFreezeBase::PumpIfDue(true, true);  // none registered: nothing happens
}

TEST(AntiFreeze, PumpMessagesDispatchesAllOrExactlyOne) {
    TCountingWindow window;
    TIdAntiFreeze af;
    // With ApplicationHasPriority, one call dispatches every waiting message, so the count goes to
    // 3.
    window.Post(3);
    af.PumpMessages();
    EXPECT_EQ(window.Probes, 3);

    af.ApplicationHasPriority = false;
    window.Post(3);
    af.PumpMessages();
    // Without it, each call dispatches a single message: 3 becomes 4, then 6 after two more calls.
    EXPECT_EQ(window.Probes, 4);
    af.PumpMessages();
    af.PumpMessages();
    EXPECT_EQ(window.Probes, 6);
    // An empty queue: back at once, without waiting for a message.
    af.PumpMessages();
    af.ApplicationHasPriority = true;
    af.PumpMessages();
    EXPECT_EQ(window.Probes, 6);
}

}  // namespace
