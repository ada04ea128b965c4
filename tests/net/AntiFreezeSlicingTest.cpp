// How a receive wait is cut into anti-freeze slices, proved by counting the waits the stack is
// asked for and the messages dispatched between them.
#include "net/IdWinsock.h"

#include <gtest/gtest.h>

#include <thread>

#include "TransportTestSupport.h"
#include "UdpResponder.h"
#include "net/IdAntiFreeze.h"
#include "net/IdException.h"
#include "net/IdUDPClient.h"

using namespace net;
using nettest::TCountingAntiFreeze;
using nettest::TCountingWindow;
using nettest::TUdpResponder;

namespace {

class AntiFreezeSlicing : public ::testing::Test {
protected:
    // The counting stack is only made when no other component holds the shared one.
    void SetUp() override {
        ASSERT_TRUE(noComponentsBefore);
        client.Host = "127.0.0.1";
    }

    // One exchange with the peer; the wait starts only once the peer has answered (or
    // ignored) the request, so a reply is already there when there is one.
    std::string Exchange(TUdpResponder& peer, int timeout) {
        client.Port = peer.Port();
        client.ReceiveTimeout = timeout;
        client.Send("q");
        EXPECT_TRUE(peer.WaitForCount(++sent));
        stack().Waits.clear();
        return client.ReceiveString();
    }
    nettest::TCountingStack& stack() { return *nettest::CountingStack(); }

    bool noComponentsBefore = TIdComponent::ComponentCount() == 0;
    nettest::TStackClassGuard guard{&nettest::MakeCountingStack};
    TIdUDPClient client;
    TCountingWindow window;
    size_t sent = 0;
};

TEST_F(AntiFreezeSlicing, SilentWaitIsSlicedAndTheQueueServicedAfterEachSlice) {
    TUdpResponder peer(TUdpResponder::Silent());
    TCountingAntiFreeze af;
    window.Post();
    window.StartTimer(10);
    EXPECT_EQ(Exchange(peer, 500), "");
    EXPECT_EQ(stack().Waits, (std::vector<int>{250, 250}));
    EXPECT_EQ(af.Pumps, 2);
    EXPECT_EQ(window.Probes, 1);
    EXPECT_GE(window.Timers, 1);
}

TEST_F(AntiFreezeSlicing, SliceLengthsForOtherTimeOuts) {
    TUdpResponder peer(TUdpResponder::Silent());
    TCountingAntiFreeze af;
    struct Case {
        int timeout;
        std::vector<int> waits;
    };
    const Case cases[] = {{250, {250}}, {100, {100}}, {600, {100, 250, 250}}, {0, {0}}, {-7, {0}}};
    int pumps = 0;
    for (const Case& c : cases) {
        EXPECT_EQ(Exchange(peer, c.timeout), "");
        EXPECT_EQ(stack().Waits, c.waits) << c.timeout;
        pumps += static_cast<int>(c.waits.size());
        EXPECT_EQ(af.Pumps, pumps) << c.timeout;
    }
    af.IdleTimeOut = 100;
    EXPECT_EQ(Exchange(peer, 300), "");
    EXPECT_EQ(stack().Waits, (std::vector<int>{100, 100, 100}));
}

TEST_F(AntiFreezeSlicing, WithoutAnAntiFreezeInForceOneWaitAndNoDispatch) {
    TUdpResponder peer(TUdpResponder::Silent());
    window.Post();
    window.StartTimer(10);
    EXPECT_EQ(Exchange(peer, 500), "");
    EXPECT_EQ(stack().Waits, (std::vector<int>{500}));
    EXPECT_EQ(window.Probes, 0);
    EXPECT_EQ(window.Timers, 0);

    TCountingAntiFreeze inactive;
    inactive.Active = false;
    EXPECT_EQ(Exchange(peer, 500), "");
    EXPECT_EQ(stack().Waits, (std::vector<int>{500}));
    EXPECT_EQ(inactive.Pumps, 0);
    EXPECT_EQ(window.Probes, 0);
}

TEST_F(AntiFreezeSlicing, DataInTheFirstSliceIsDispatchedAfterOnlyWhenNotOnlyWhenIdle) {
    TUdpResponder peer(TUdpResponder::Echo());
    TCountingAntiFreeze af;
    window.Post();
    EXPECT_EQ(Exchange(peer, 500), "q");
    EXPECT_EQ(stack().Waits, (std::vector<int>{250}));
    EXPECT_EQ(af.Pumps, 0);
    EXPECT_EQ(window.Probes, 0);

    af.OnlyWhenIdle = false;
    EXPECT_EQ(Exchange(peer, 500), "q");
    EXPECT_EQ(stack().Waits, (std::vector<int>{250}));
    EXPECT_EQ(af.Pumps, 1);
    EXPECT_EQ(window.Probes, 1);
}

TEST_F(AntiFreezeSlicing, OneMessagePerSliceWithoutApplicationPriority) {
    TUdpResponder peer(TUdpResponder::Silent());
    TCountingAntiFreeze af;
    af.ApplicationHasPriority = false;
    window.Post(5);
    EXPECT_EQ(Exchange(peer, 500), "");
    EXPECT_EQ(af.Pumps, 2);
    EXPECT_EQ(window.Probes, 2);
}

TEST_F(AntiFreezeSlicing, UnlimitedWaitRunsInSlicesUntilSomethingArrives) {
    TUdpResponder peer(TUdpResponder::Silent());
    TCountingAntiFreeze af;
    client.Port = peer.Port();
    client.Send("q");
    ASSERT_TRUE(peer.WaitForCount(1));
    client.Binding()->UpdateBindingLocal();
    const int ourPort = client.Binding()->Port;
    // The peer speaks up from inside the wait, at a timer tick dispatched after the second
    // empty slice.
    bool spoken = false;
    window.OnTimer = [&] {
        if (af.Pumps >= 2 && !spoken) {
            peer.SendTo(ourPort, "late");
            spoken = true;
        }
    };
    window.StartTimer(10);
    stack().Waits.clear();
    EXPECT_EQ(client.ReceiveString(IdTimeoutInfinite), "late");
    ASSERT_GE(stack().Waits.size(), 3u);
    for (int w : stack().Waits) EXPECT_EQ(w, 250);
    EXPECT_EQ(af.Pumps, static_cast<int>(stack().Waits.size()) - 1);

    // Without an anti-freeze: one wait without a limit.
    af.Active = false;
    peer.SendTo(ourPort, "again");
    stack().Waits.clear();
    EXPECT_EQ(client.ReceiveString(IdTimeoutInfinite), "again");
    EXPECT_EQ(stack().Waits, (std::vector<int>{IdTimeoutInfinite}));
}

TEST_F(AntiFreezeSlicing, AHandlerThatClosesTheSocketDuringTheWaitEndsItQuietly) {
    TUdpResponder peer(TUdpResponder::Silent());
    TCountingAntiFreeze af;
    window.OnTimer = [&] { client.SetActive(false); };
    window.StartTimer(10);
    std::string ip = "x";
    int port = -1;
    client.Port = peer.Port();
    client.ReceiveTimeout = 1000;
    client.Send("q");
    EXPECT_EQ(client.ReceiveString(ip, port), "");
    EXPECT_EQ(ip, "");
    EXPECT_EQ(port, 0);
    EXPECT_EQ(af.Pumps, 1);  // no more slices once the socket is gone
    EXPECT_FALSE(client.GetActive());
    // With no limit on the wait, the closed socket ends it too.
    client.Send("q");
    EXPECT_THROW(client.ReceiveString(IdTimeoutInfinite), EIdConnClosedGracefully);
    window.OnTimer = nullptr;
    ::KillTimer(window.Handle(), 1);
    // The component works on.
    TUdpResponder echo(TUdpResponder::Echo());
    client.Port = echo.Port();
    client.Send("on");
    EXPECT_EQ(client.ReceiveString(), "on");
}

TEST_F(AntiFreezeSlicing, WaitsOnOtherThreadsAreNotSliced) {
    TUdpResponder peer(TUdpResponder::Silent());
    TCountingAntiFreeze af;
    client.Port = peer.Port();
    client.Send("q");
    ASSERT_TRUE(peer.WaitForCount(1));
    stack().Waits.clear();
    std::string result = "x";
    std::thread([&] { result = client.ReceiveString(500); }).join();
    EXPECT_EQ(result, "");
    EXPECT_EQ(stack().Waits, (std::vector<int>{500}));
    EXPECT_EQ(af.Pumps, 0);
}

}  // namespace
