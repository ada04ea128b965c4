// The service's own exchange against the tests' SNTP responder: every server name resolves
// to loopback, the responder plays the server. The outcome and the figures come back as a
// reply record; the clock is set only from a usable reply, through the seam.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SntpResponder.h"
#include "TransportTestSupport.h"
#include "net/IdException.h"
#include "service/ClockExchange.h"
#include "settings/Settings.h"
#include "sys/Seams.h"
#include "ui/DateTime.h"

using namespace service;
using sntptest::SntpResponder;

namespace {

constexpr double kMs = 1.0 / 86400000.0;

// Resolves every name to loopback, or fails every lookup the way an unknown host does.
class LoopbackStack : public nettest::TCountingStack {
public:
    std::string GetHostByName(const std::string& name) override {
        Resolved.push_back(name);
        if (FailLookups) throw net::EIdSocketError(11001, "Socket Error # 11001\r\nHost not found.");
        return "127.0.0.1";
    }
    static inline bool FailLookups = false;
};

std::unique_ptr<net::TIdStack> MakeLoopbackStack() { return std::make_unique<LoopbackStack>(); }

class ClockExchangeTest : public ::testing::Test {
protected:
    ClockExchangeTest()
        : stackClass_(&MakeLoopbackStack),
          clock_(sys::SetLocalTime,
                 [this](const SYSTEMTIME* st) -> BOOL {
                     Sets.push_back(ui::SystemTimeToDateTime(*st));
                     if (!ClockResult) ::SetLastError(ERROR_PRIVILEGE_NOT_HELD);
                     return ClockResult;
                 }),
          adjust_(sys::AdjustTokenPrivileges,
                  [this](HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES previous, PDWORD) -> BOOL {
                      if (previous) *previous = TOKEN_PRIVILEGES{};
                      ::SetLastError(PrivilegeHeld ? ERROR_SUCCESS : ERROR_NOT_ALL_ASSIGNED);
                      return TRUE;
                  }) {
        LoopbackStack::FailLookups = false;
    }
    ~ClockExchangeTest() override { LoopbackStack::FailLookups = false; }

    std::vector<double> Sets;
    BOOL ClockResult = TRUE;
    bool PrivilegeHeld = true;
    SntpResponder responder;

private:
    nettest::TStackClassGuard stackClass_;
    sys::SeamGuard<BOOL(const SYSTEMTIME*)> clock_;
    sys::SeamGuard<BOOL(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD)> adjust_;
};

}  // namespace

TEST_F(ClockExchangeTest, SetsTheClockFromTheRowsServer) {
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 5.0, .HoldMs = 3}));
    TClockExchange exchange(responder.Port());
    const double before = ui::Now();
    const TClockReply reply = exchange.Synchronize(3);
    EXPECT_EQ(reply.Outcome, TOutcome::Set);
    EXPECT_EQ(reply.Detail, 0u);
    EXPECT_NEAR(reply.OffsetUs / 1000.0, 5000.0, 20.0);
    EXPECT_GE(reply.DelayUs, -2000);  // the server's clock reads whole milliseconds
    EXPECT_LT(reply.DelayUs, 50000);
    ASSERT_EQ(Sets.size(), 2u);  // set twice, the second for daylight saving
    EXPECT_NEAR((Sets[0] - before) / kMs, 5000.0, 200.0);
    EXPECT_EQ(Sets[1], Sets[0]);
    auto* stack = dynamic_cast<LoopbackStack*>(net::SharedSocketStack());
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(stack->Resolved, (std::vector<std::string>{settings::Servers[3].Host}));
}

TEST_F(ClockExchangeTest, OutcomesWithoutASetClock) {
    struct Case {
        const char* What;
        SntpResponder::Handler Handler;
        BOOL ClockResult;
        bool PrivilegeHeld;
        bool FailLookups;
        TOutcome Outcome;
        uint32_t Detail;
        bool Figures;  // offset and delay of a reply taken in
        size_t Sets;   // calls of SetLocalTime (failing ones too)
    };
    const Case cases[] = {
        {"no reply", nullptr, TRUE, true, false, TOutcome::NoReply, 0, false, 0},
        {"leap 3", SntpResponder::Answering({.OffsetSeconds = 2.0, .Leap = 3}), TRUE, true, false,
         TOutcome::Rejected, 0, true, 0},
        {"stratum 0", SntpResponder::Answering({.OffsetSeconds = 2.0, .Stratum = 0}), TRUE, true, false,
         TOutcome::Rejected, 0, true, 0},
        {"short reply", SntpResponder::Answering({.Length = 40}), TRUE, true, false, TOutcome::NoReply, 0, false, 0},
        {"clock refuses", SntpResponder::Answering({.OffsetSeconds = 2.0}), FALSE, true, false, TOutcome::NotSet,
         ERROR_PRIVILEGE_NOT_HELD, true, 1},
        {"privilege not held", SntpResponder::Answering({.OffsetSeconds = 2.0}), FALSE, false, false,
         TOutcome::NotSet, ERROR_NOT_ALL_ASSIGNED, true, 1},
        {"unknown host", SntpResponder::Answering({}), TRUE, true, true, TOutcome::NetworkError, 11001, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        SntpResponder server;
        server.SetHandler(c.Handler);
        ClockResult = c.ClockResult;
        PrivilegeHeld = c.PrivilegeHeld;
        LoopbackStack::FailLookups = c.FailLookups;
        Sets.clear();
        TClockExchange exchange(server.Port());
        const TClockReply reply = exchange.Synchronize(1);
        EXPECT_EQ(reply.Outcome, c.Outcome);
        EXPECT_EQ(reply.Detail, c.Detail);
        if (c.Figures)
            EXPECT_NEAR(reply.OffsetUs / 1000.0, 2000.0, 20.0);
        else
            EXPECT_EQ(reply.OffsetUs, 0);
        EXPECT_EQ(Sets.size(), c.Sets);
    }
}

// The service asks a server no more often than the program does: a second request to the
// same server, however soon it is asked for, leaves at least four seconds after the first.
TEST_F(ClockExchangeTest, RequestsToOneServerAreSpacedAcrossCallers) {
    std::vector<long double> arrivals;
    responder.SetHandler([&arrivals](SntpResponder& r, const sntptest::Request& request) {
        arrivals.push_back(request.ArrivedAt);
        SntpResponder::Answering({})(r, request);
    });
    TClockExchange exchange(responder.Port());
    EXPECT_EQ(exchange.Synchronize(2).Outcome, TOutcome::Set);
    EXPECT_EQ(exchange.Synchronize(2).Outcome, TOutcome::Set);
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_GE(arrivals[1] - arrivals[0], 3.99L);
}
