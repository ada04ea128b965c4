// Name lookups beside the window: with an anti-freeze in force the SNTP client's lookup runs
// on a thread of its own. A resolver that never answers costs the exchange a bounded time
// and never holds the window; an answer, a failure and the end of the program each come
// through. The resolver here is the stack's lookup, replaced through the stack factory.
#include "net/IdWinsock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "SntpResponder.h"
#include "TransportTestSupport.h"
#include "net/IdAntiFreeze.h"
#include "net/IdException.h"
#include "net/IdSNTP.h"
#include "sys/Seams.h"

using namespace net;
using sntptest::SntpResponder;

namespace {

// Ends the lookups still waiting when the test goes, so their threads end too.
struct TRelease {
    std::mutex Lock;
    std::condition_variable Changed;
    bool Released = false;
    void Release() {
        std::lock_guard guard(Lock);
        Released = true;
        Changed.notify_all();
    }
    // Waits until released or `ms` passed; true when released.
    bool WaitFor(int ms) {
        std::unique_lock guard(Lock);
        return Changed.wait_for(guard, std::chrono::milliseconds(ms), [this] { return Released; });
    }
};

// The stack with a resolver of the test's choosing.
class TLookupStack : public nettest::TCountingStack {
public:
    TIdHostLookup HostLookup() const override { return Lookup; }
    static inline TIdHostLookup Lookup;
};

uint64_t NowMs() { return ::GetTickCount64(); }

class HostLookup : public ::testing::Test {
protected:
    HostLookup() : clock_(sys::SetLocalTime, [](const SYSTEMTIME*) { return TRUE; }) {
        window.StartTimer(20);
        window.OnTimer = [this] {
            const uint64_t now = NowMs();
            if (lastTick) longestGap = std::max(longestGap, now - lastTick);
            lastTick = now;
        };
    }
    ~HostLookup() override {
        release->Release();
        TLookupStack::Lookup = nullptr;
    }

    // A client that asks "time.example", which only the test's resolver knows.
    void Prepare(TIdSNTP& c, int resolveTimeout) {
        c.Host = "time.example";
        c.Port = responder.Port();
        c.ReceiveTimeout = 500;
        c.ResolveTimeout = resolveTimeout;
    }

    std::shared_ptr<TRelease> release = std::make_shared<TRelease>();
    SntpResponder responder;
    nettest::TStackClassGuard stackClass{[]() -> std::unique_ptr<TIdStack> { return std::make_unique<TLookupStack>(); }};
    nettest::TCountingAntiFreeze antiFreeze;
    nettest::TCountingWindow window;
    uint64_t lastTick = 0, longestGap = 0;

private:
    sys::SeamGuard<BOOL(const SYSTEMTIME*)> clock_;
};

}  // namespace

// What the lookup does, and what the exchange makes of it; all the while the window's timer
// keeps coming, never more than a slice and a little apart.
TEST_F(HostLookup, TheWindowIsServicedWhateverTheResolverDoes) {
    const struct {
        const char* what;
        int answerAfterMs;  // -1: never
        const char* address;
        int error;
        int expectedError;  // 0: the exchange reaches the server
        uint64_t minMs, maxMs;
    } cases[] = {
        {"answers after 600 ms", 600, "127.0.0.1", 0, 0, 550, 3000},
        {"fails after 600 ms", 600, "", Id_WSAHOST_NOT_FOUND, Id_WSAHOST_NOT_FOUND, 550, 3000},
        {"never answers", -1, "", 0, Id_WSATRY_AGAIN, 1450, 4000},
    };
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 1}));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const auto shared = release;
        TLookupStack::Lookup = [shared, k](const std::string& name) {
            EXPECT_EQ(name, "time.example");
            // Released early only when the test has ended.
            if (shared->WaitFor(k.answerAfterMs < 0 ? 600000 : k.answerAfterMs)) return TIdLookupResult{};
            return TIdLookupResult{k.address, k.error};
        };
        TIdSNTP c;
        Prepare(c, 1500);
        const int received = responder.Received();
        lastTick = 0;
        longestGap = 0;
        const uint64_t start = NowMs();
        int error = 0;
        try {
            EXPECT_NE(c.GetDateTime(), 0.0);
        } catch (const EIdSocketError& e) {
            error = e.ErrorCode;
        }
        const uint64_t took = NowMs() - start;
        EXPECT_EQ(error, k.expectedError);
        EXPECT_EQ(responder.Received() - received, k.expectedError ? 0 : 1);
        EXPECT_GE(took, k.minMs);
        EXPECT_LT(took, k.maxMs);
        EXPECT_GT(antiFreeze.Pumps, 0);
        EXPECT_LT(longestGap, 500u) << "the window went unserviced for " << longestGap << " ms";
    }
}

// The program ends while the lookup waits: the wait ends at once and the exchange is no
// reply, without an error.
TEST_F(HostLookup, TheProgramsEndEndsTheWait) {
    const auto shared = release;
    TLookupStack::Lookup = [shared](const std::string&) {
        shared->WaitFor(600000);
        return TIdLookupResult{"", 0};
    };
    window.OnTimer = [this] { antiFreeze.AbandonWaits(); };
    TIdSNTP c;
    Prepare(c, 5000);
    const uint64_t start = NowMs();
    EXPECT_EQ(c.GetDateTime(), 0.0);
    EXPECT_LT(NowMs() - start, 1000u);
    EXPECT_EQ(c.LastReplyState(), TIdSNTP::TReplyState::NoReply);
    EXPECT_EQ(responder.Received(), 0);
}

// Without an anti-freeze the lookup runs on the calling thread, as it always did, and an
// address or "localhost" never reaches the resolver.
TEST_F(HostLookup, OffTheMainWindowsWaitNothingChanges) {
    TLookupStack::Lookup = [](const std::string&) -> TIdLookupResult {
        ADD_FAILURE() << "the threaded lookup ran";
        return {};
    };
    TIdSNTP c;  // the stack lives while a component does
    antiFreeze.Active = false;
    auto& stack = *nettest::CountingStack();
    EXPECT_THROW(stack.ResolveHost("nohost.invalid", 1000), EIdSocketError);
    EXPECT_EQ(stack.Resolved, (std::vector<std::string>{"nohost.invalid"}));
    antiFreeze.Active = true;
    EXPECT_EQ(stack.ResolveHost("LocalHost", 1000), "127.0.0.1");
    EXPECT_EQ(stack.ResolveHost("192.0.2.7", 1000), "192.0.2.7");
    EXPECT_EQ(stack.Resolved.size(), 1u);
}
