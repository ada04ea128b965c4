// The SNTP client against the tests' own responder on loopback, and the clock-setting step
// through the seams. No test here sets the machine's clock: every fixture replaces
// SetLocalTime and records what would have been set.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <utility>
#include <vector>

#include "SntpResponder.h"
#include "TransportTestSupport.h"
#include "net/IdAntiFreeze.h"
#include "net/IdException.h"
#include "net/IdSNTP.h"
#include "sys/Seams.h"

using namespace net;
using sntptest::Request;
using sntptest::SntpResponder;

namespace {

constexpr double kMs = 1.0 / 86400000.0;  // one millisecond in days
constexpr double kUs = kMs / 1000;
constexpr double kSentinel = 123.25;       // a field value no exchange produces

// Every test: the clock is never really set, the time zone is the machine's own.
class SntpClient : public ::testing::Test {
protected:
    SntpClient()
        : clock_(sys::SetLocalTime, [this](const SYSTEMTIME* st) {
              Set.push_back(*st);
              return TRUE;
          }) {}

    // A client for the responder, with the fields set to a sentinel so a test can see
    // whether an exchange wrote them.
    void Prepare(TIdSNTP& c, int receiveTimeout = 500) {
        c.Host = "127.0.0.1";
        c.Port = responder.Port();
        c.ReceiveTimeout = receiveTimeout;
        c.DestinationTime = c.ClockOffset = c.OriginateTime = c.ServerReceiveTime = c.RoundTripTime =
            c.ServerTransmitTime = kSentinel;
    }
    static bool Untouched(const TIdSNTP& c) {
        return c.DestinationTime == kSentinel && c.ClockOffset == kSentinel && c.OriginateTime == kSentinel &&
               c.ServerReceiveTime == kSentinel && c.RoundTripTime == kSentinel && c.ServerTransmitTime == kSentinel;
    }

    std::vector<SYSTEMTIME> Set;
    SntpResponder responder;

private:
    sys::SeamGuard<BOOL(const SYSTEMTIME*)> clock_;
};

}  // namespace

TEST_F(SntpClient, Defaults) {
    TIdSNTP c;
    EXPECT_EQ(c.Port, 123);
    EXPECT_TRUE(c.StratumCheck);
    EXPECT_EQ(c.GetAdjustmentTime(), 0.0);
    EXPECT_EQ(c.RoundTripTime, 0.0);
}

// A server running ahead or behind by a known amount and holding each request for a known
// time. The truth of an exchange is what exact arithmetic makes of its four instants: the
// request's transmit stamp at full precision, the server's two stamps, and the client's
// reading of its clock when the reply came. ClockOffset and RoundTripTime come out within a
// millisecond of it, and the offset within the delay's bound of the server's real offset.
TEST_F(SntpClient, KnownOffsetAndHoldingTime) {
    for (double offset : {5.0, -3.25}) {
        SCOPED_TRACE(offset);
        SntpResponder::Truth truth;
        responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = offset, .HoldMs = 150}, &truth));
        TIdSNTP c;
        Prepare(c);
        const double before = ui::Now();
        const double t = c.GetDateTime();
        const double after = ui::Now();
        ASSERT_NE(t, 0.0);
        EXPECT_EQ(c.BufferSize, 48);

        const long double t4 = (c.DestinationTime + UtcOffsetDays() - 2) * 86400.0L;
        const double trueOffset = static_cast<double>(((truth.T2 - truth.T1) + (truth.T3 - t4)) / 2 / 86400);
        const double trueDelay = static_cast<double>(((t4 - truth.T1) - (truth.T3 - truth.T2)) / 86400);
        // Decoding keeps whole milliseconds, so the echoed T1 reads up to (nearly always
        // just under) one millisecond early; the 2 us on top are the rounding of day values.
        EXPECT_NEAR(c.ClockOffset, trueOffset, 1 * kMs + kUs * 2);
        EXPECT_NEAR(c.RoundTripTime, trueDelay, 1 * kMs + kUs * 2);
        EXPECT_EQ(c.GetAdjustmentTime(), c.ClockOffset);
        EXPECT_NEAR(c.ClockOffset, offset / 86400, c.RoundTripTime / 2 + 1.5 * kMs);
        // The server held the request at least 150 ms (each stamp cut to whole milliseconds);
        // a busy machine may hold it longer, never shorter.
        EXPECT_GE(c.ServerTransmitTime - c.ServerReceiveTime, 149 * kMs - kUs);
        EXPECT_LT(c.ServerTransmitTime - c.ServerReceiveTime, 1000 * kMs);
        EXPECT_GE(c.RoundTripTime, -2 * kUs);  // never negative beyond the rounding of day values
        // The result is the server's transmit time itself.
        EXPECT_EQ(t, c.ServerTransmitTime);
        EXPECT_GE(c.OriginateTime, before - 1 * kMs);
        EXPECT_LE(c.DestinationTime, after);
        EXPECT_EQ(c.LastReplyState(), TIdSNTP::TReplyState::Accepted);
    }
}

// Replies of every kind that a server may or may not send: what GetDateTime gives and
// whether the six fields took the reply in.
TEST_F(SntpClient, ReplyContentTable) {
    struct Case {
        const char* what;
        int leap, stratum;
        size_t length;
        bool zeroTransmit, stratumCheck;
        bool usable, filled;
    };
    const Case cases[] = {
        {"leap 0 stratum 2", 0, 2, 48, false, true, true, true},
        {"leap 3", 3, 2, 48, false, true, false, true},
        {"stratum 0", 0, 0, 48, false, true, false, true},
        {"stratum 1", 0, 1, 48, false, true, true, true},
        {"stratum 15", 0, 15, 48, false, true, true, true},
        {"stratum 16", 0, 16, 48, false, true, false, true},
        {"stratum 0 without the check", 0, 0, 48, false, false, true, true},
        {"stratum 16 without the check", 0, 16, 48, false, false, true, true},
        {"leap 3 without the stratum check", 3, 16, 48, false, false, false, true},
        {"zero transmit stamp", 0, 2, 48, true, true, false, true},
        {"47 bytes", 0, 2, 47, false, true, false, false},
        {"49 bytes", 0, 2, 49, false, true, true, true},
        {"68 bytes (key id and digest)", 0, 2, 68, false, true, true, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        responder.SetHandler([k](SntpResponder& self, const Request& r) {
            const long double now = SntpResponder::PreciseNow() + 5;
            TSntpMessage m = SntpResponder::Reply(r, SntpResponder::ToNtp(now), SntpResponder::ToNtp(now), k.leap,
                                                  k.stratum);
            if (k.zeroTransmit) WriteTimestamp(m.TransmitTimestamp, {});
            std::string bytes = ToBytes(m);
            bytes.resize(k.length, '\x5a');
            self.SendTo(r, bytes);
        });
        TIdSNTP c;
        Prepare(c, 300);
        c.StratumCheck = k.stratumCheck;
        const double t = c.GetDateTime();
        EXPECT_EQ(t != 0.0, k.usable);
        EXPECT_EQ(!Untouched(c), k.filled);
        if (k.usable) {
            EXPECT_EQ(t, c.ServerTransmitTime);
        }
        if (k.filled && !k.zeroTransmit) {
            EXPECT_NEAR(c.ClockOffset, 5.0 / 86400, c.RoundTripTime / 2 + 1.5 * kMs);
        }
        if (!k.usable && k.filled) {
            EXPECT_EQ(c.LastReplyState(), TIdSNTP::TReplyState::Rejected);
        }
        if (!k.filled) {
            EXPECT_EQ(c.LastReplyState(), TIdSNTP::TReplyState::NoReply);
        }
    }
}

// Datagrams that do not answer this request are dropped, and the client goes on waiting for
// the real answer within the same time-out.
TEST_F(SntpClient, ForeignAndWrongDatagramsAreDroppedWhileWaiting) {
    struct Case {
        const char* what;
        bool answerAfter;  // the server's true answer follows 100 ms later
        void (*spoil)(SntpResponder&, const Request&, std::string&);
    };
    const Case cases[] = {
        {"wrong originate", true,
         [](SntpResponder& s, const Request& r, std::string& b) {
             b[31] ^= 1;
             s.SendTo(r, b);
         }},
        {"zero originate", true,
         [](SntpResponder& s, const Request& r, std::string& b) {
             std::memset(b.data() + 24, 0, 8);
             s.SendTo(r, b);
         }},
        {"other sender", true, [](SntpResponder& s, const Request& r, std::string& b) { s.SendFromOtherPort(r, b); }},
        {"other sender only", false,
         [](SntpResponder& s, const Request& r, std::string& b) { s.SendFromOtherPort(r, b); }},
        {"wrong originate only", false,
         [](SntpResponder& s, const Request& r, std::string& b) {
             b[40] ^= 0x80;
             b[24] ^= 0x80;
             s.SendTo(r, b);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        responder.SetHandler([k](SntpResponder& self, const Request& r) {
            const long double now = SntpResponder::PreciseNow();
            // The spoiled datagram claims a clock an hour ahead; the true answer 2 s ahead.
            std::string bad = ToBytes(SntpResponder::Reply(r, SntpResponder::ToNtp(now + 3600),
                                                           SntpResponder::ToNtp(now + 3600)));
            k.spoil(self, r, bad);
            if (!k.answerAfter) return;
            ::Sleep(100);
            const long double later = SntpResponder::PreciseNow();
            self.SendTo(r, ToBytes(SntpResponder::Reply(r, SntpResponder::ToNtp(now + 2),
                                                        SntpResponder::ToNtp(later + 2))));
        });
        TIdSNTP c;
        Prepare(c, 500);
        const double t = c.GetDateTime();
        if (k.answerAfter) {
            ASSERT_NE(t, 0.0);
            EXPECT_NEAR(c.ClockOffset, 2.0 / 86400, c.RoundTripTime / 2 + 1.5 * kMs);
        } else {
            EXPECT_EQ(t, 0.0);
            EXPECT_TRUE(Untouched(c));
        }
    }
}

// A reply that comes after the time-out stays queued; the next exchange drops it and takes
// its own answer. The two requests are at least four seconds apart.
TEST_F(SntpClient, LateReplyThenNewExchange) {
    std::vector<long double> arrivals;
    std::mutex m;
    responder.SetHandler([&](SntpResponder& self, const Request& r) {
        int n;
        {
            std::lock_guard lock(m);
            arrivals.push_back(r.ArrivedAt);
            n = static_cast<int>(arrivals.size());
        }
        // The first answer, an hour ahead, comes 400 ms after the client gave up.
        SntpResponder::Answering({.OffsetSeconds = n == 1 ? 3600.0 : -3.25, .LateMs = n == 1 ? 700 : 0})(self, r);
    });
    TIdSNTP c;
    Prepare(c, 300);
    EXPECT_EQ(c.GetDateTime(), 0.0);
    EXPECT_TRUE(Untouched(c));
    ::Sleep(900);  // the late reply is queued on the client's socket by now
    const double t = c.GetDateTime();
    ASSERT_NE(t, 0.0);
    EXPECT_NEAR(c.ClockOffset, -3.25 / 86400, c.RoundTripTime / 2 + 1.5 * kMs);
    std::lock_guard lock(m);
    ASSERT_EQ(arrivals.size(), 2u);
    EXPECT_GE(arrivals[1] - arrivals[0], 3.95L);  // four seconds, less the jitter of delivery
}

TEST_F(SntpClient, NoReplyWithinTheTimeout) {
    TIdSNTP c;
    Prepare(c, 500);
    const ULONGLONG start = ::GetTickCount64();
    EXPECT_EQ(c.GetDateTime(), 0.0);
    const ULONGLONG took = ::GetTickCount64() - start;
    EXPECT_GE(took, 450u);
    EXPECT_LT(took, 2000u);
    EXPECT_TRUE(Untouched(c));
    EXPECT_EQ(c.LastReplyState(), TIdSNTP::TReplyState::NoReply);
    EXPECT_EQ(responder.Received(), 1);

    TIdSNTP s;
    Prepare(s, 300);
    EXPECT_FALSE(s.SyncTime());
    EXPECT_TRUE(Set.empty());
}

// The platform's report of an undeliverable datagram: select finds the socket readable and
// the read fails with 10054, as Windows does after a request to a port nobody listens on.
// The stack also records the socket controls asked for.
class TResettingStack : public nettest::TCountingStack {
public:
    int Select(TIdSocketList* read, TIdSocketList* write, TIdSocketList* except, int timeoutMs) override {
        if (PendingResets > 0 && read) return 1;
        return TCountingStack::Select(read, write, except, timeoutMs);
    }
    int RecvFrom(TIdStackSocketHandle s, void* buffer, int length, int flags, std::string& ip, int& port) override {
        if (PendingResets > 0) {
            --PendingResets;
            error_ = Id_WSAECONNRESET;
            return Id_SOCKET_ERROR;
        }
        return TCountingStack::RecvFrom(s, buffer, length, flags, ip, port);
    }
    int WSGetLastError() override { return error_ ? std::exchange(error_, 0) : TCountingStack::WSGetLastError(); }
    int IOControl(TIdStackSocketHandle s, uint32_t code, const void* value, int length) override {
        Controls.push_back({code, length == 4 ? *static_cast<const int*>(value) : -1});
        return TCountingStack::IOControl(s, code, value, length);
    }

    int PendingResets = 0;
    std::vector<std::pair<uint32_t, int>> Controls;

private:
    int error_ = 0;
};

// A reset reported on the client's socket is no reply, not an error, and the next exchange
// works; the socket asks the platform not to report resets at all (SIO_UDP_CONNRESET off).
TEST_F(SntpClient, ConnectionResetIsNoReplyAndTheNextExchangeWorks) {
    nettest::TStackClassGuard stackClass([]() -> std::unique_ptr<TIdStack> { return std::make_unique<TResettingStack>(); });
    TIdSNTP c;
    Prepare(c, 300);
    auto* stack = dynamic_cast<TResettingStack*>(SharedSocketStack());
    ASSERT_NE(stack, nullptr);
    stack->PendingResets = 1;
    EXPECT_EQ(c.GetDateTime(), 0.0);
    EXPECT_EQ(c.LastReplyState(), TIdSNTP::TReplyState::NoReply);
    EXPECT_TRUE(Untouched(c));
    EXPECT_EQ(stack->PendingResets, 0);
    EXPECT_EQ(stack->Controls, (std::vector<std::pair<uint32_t, int>>{{0x9800000Cu, 0}}));

    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 1}));
    stack->PendingResets = 1;  // one more reset before the reply
    EXPECT_NE(c.GetDateTime(), 0.0);
    EXPECT_EQ(c.LastReplyState(), TIdSNTP::TReplyState::Accepted);
    EXPECT_EQ(stack->Controls.size(), 1u);  // the same socket
}

TEST_F(SntpClient, UnknownHostRaises) {
    TIdSNTP c;
    Prepare(c);
    c.Host = "";
    EXPECT_THROW(c.GetDateTime(), EIdException);
    EXPECT_TRUE(Untouched(c));
}

// The time zone becoming unreadable between request and reply abandons the exchange with
// the platform's error; the fields keep the previous exchange's values.
TEST_F(SntpClient, TimeZoneFailureAbandonsTheExchange) {
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 1}));
    int calls = 0;
    sys::SeamGuard tz(sys::GetTimeZoneInformation, [&](LPTIME_ZONE_INFORMATION info) -> DWORD {
        *info = {};
        if (++calls == 1) return TIME_ZONE_ID_UNKNOWN;  // the request's stamp
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    });
    TIdSNTP c;
    Prepare(c);
    EXPECT_THROW(c.GetDateTime(), EIdException);
    EXPECT_TRUE(Untouched(c));
    EXPECT_EQ(responder.Received(), 1);
}

// While it waits out the four seconds, the client services the window through the
// anti-freeze.
TEST_F(SntpClient, RequestIntervalKeepsTheWindowResponsive) {
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 1}));
    TIdAntiFreeze antiFreeze;
    static int ticks;
    ticks = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) { ++ticks; });
    TIdSNTP c;
    Prepare(c);
    ASSERT_NE(c.GetDateTime(), 0.0);
    const ULONGLONG start = ::GetTickCount64();
    ASSERT_NE(c.GetDateTime(), 0.0);
    const ULONGLONG took = ::GetTickCount64() - start;
    ::KillTimer(nullptr, timer);
    EXPECT_GE(took, 3900u);
    EXPECT_LT(took, 6000u);
    EXPECT_GE(ticks, 10);

    // Another server is asked at once.
    SntpResponder second("127.0.0.2");
    second.SetHandler(SntpResponder::Answering({.OffsetSeconds = 1}));
    c.Host = "127.0.0.2";  // another address of the loopback network
    c.Port = second.Port();
    const ULONGLONG start2 = ::GetTickCount64();
    c.GetDateTime();
    EXPECT_LT(::GetTickCount64() - start2, 1500u);
}

// A message dispatched during the wait (a drag, the tray menu, a modal box) holds the thread
// for 2 s while the reply arrives at 300 ms. Read that late, the round trip would look two
// seconds long and the offset be wrong by one: such an exchange counts as no reply, and
// SyncTime sets nothing. A dispatch shorter than a slice spoils nothing.
TEST_F(SntpClient, AReplyHeldUpByTheDispatchIsNoReply) {
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 1, .LateMs = 300}));
    TIdAntiFreeze antiFreeze;
    static DWORD holdMs;
    const struct {
        const char* what;
        DWORD hold;
        bool usable;
    } cases[] = {{"held 2 s", 2000, false}, {"held 50 ms", 50, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        holdMs = k.hold;
        // Due before the first slice ends: the service after that slice runs it.
        ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(nullptr, id);
            ::Sleep(holdMs);
        });
        TIdSNTP c;
        Prepare(c);
        const size_t sets = Set.size();
        EXPECT_EQ(c.SyncTime(), k.usable);
        EXPECT_EQ(Set.size() - sets, k.usable ? 2u : 0u);
        EXPECT_EQ(Untouched(c), !k.usable);
        EXPECT_EQ(c.LastReplyState(), k.usable ? TIdSNTP::TReplyState::Accepted : TIdSNTP::TReplyState::NoReply);
        if (k.usable) {
            EXPECT_LT(c.RoundTripTime, 400 * kMs);  // the server sends 300 ms late
        }
    }
}

// Thousands of random datagrams from the server's own address and port never crash the
// client and never give a time: none answers the request.
TEST_F(SntpClient, RandomGarbageNeverGivesATime) {
    // Shared with the responder's thread, which may still be sending when a round ends.
    struct Random {
        std::mt19937 rng{4330};
        std::mutex m;
    };
    auto random = std::make_shared<Random>();
    responder.SetHandler([random](SntpResponder& self, const Request& r) {
        std::lock_guard lock(random->m);
        std::mt19937& rng = random->rng;
        for (int i = 0; i < 700; ++i) {
            std::string g(rng() % 100, '\0');
            for (char& ch : g) ch = static_cast<char>(rng());
            if (g.size() >= 32 && std::memcmp(g.data() + 24, r.Bytes.data() + 40, 8) == 0) g[24] ^= 1;
            self.SendTo(r, g);
        }
    });
    for (int round = 0; round < 5; ++round) {
        TIdSNTP c;
        Prepare(c, 400);
        EXPECT_EQ(c.GetDateTime(), 0.0);
        EXPECT_TRUE(Untouched(c));
    }

    // Random replies that do answer the request: used only when the checks pass, and then a
    // time between 1968 and 2104.
    responder.SetHandler([random](SntpResponder& self, const Request& r) {
        std::lock_guard lock(random->m);
        std::mt19937& rng = random->rng;
        std::string g(48 + rng() % 30, '\0');
        for (char& ch : g) ch = static_cast<char>(rng());
        std::memcpy(g.data() + 24, r.Bytes.data() + 40, 8);
        self.SendTo(r, g);
    });
    int usable = 0;
    for (int round = 0; round < 150; ++round) {
        TIdSNTP c;
        Prepare(c, 400);
        const double t = c.GetDateTime();
        ASSERT_FALSE(Untouched(c));
        ASSERT_TRUE(std::isfinite(c.ClockOffset) && std::isfinite(c.RoundTripTime));
        if (t != 0.0) {
            ++usable;
            EXPECT_FALSE(ReplyRejected(c.LastReply(), true));
            EXPECT_GT(t, ui::EncodeDate(1968, 1, 1));
            EXPECT_LT(t, ui::EncodeDate(2105, 1, 1));
        }
    }
    EXPECT_GT(usable, 0);
    EXPECT_LT(usable, 150);
}

// The worked example: T1 12:00:00.000, T2 12:00:05.010, T3 12:00:05.012, T4 12:00:00.020.
TEST_F(SntpClient, WorkedExample) {
    const double day = ui::EncodeDate(2003, 6, 15);
    const double t1 = day + ui::EncodeTime(12, 0, 0, 0), t2 = day + ui::EncodeTime(12, 0, 5, 10),
                 t3 = day + ui::EncodeTime(12, 0, 5, 12), t4 = day + ui::EncodeTime(12, 0, 0, 20);
    const double rtt = RoundTripDelay(t1, t2, t3, t4), offset = ClockOffsetOf(t1, t2, t3, t4);
    EXPECT_NEAR(rtt, 18 * kMs, kUs);
    EXPECT_NEAR(offset, 5001 * kMs, kUs);
    ASSERT_TRUE(TIdSNTP::SetLocalClock(t1 + offset + rtt));
    ASSERT_EQ(Set.size(), 2u);  // the second call for daylight saving
    const SYSTEMTIME& st = Set[0];
    EXPECT_EQ(st.wYear, 2003);
    EXPECT_EQ(st.wMonth, 6);
    EXPECT_EQ(st.wDay, 15);
    EXPECT_EQ(st.wDayOfWeek, 0);  // a Sunday
    EXPECT_EQ(st.wHour, 12);
    EXPECT_EQ(st.wMinute, 0);
    EXPECT_EQ(st.wSecond, 5);
    EXPECT_EQ(st.wMilliseconds, 19);
}

// SyncTime sets the clock to OriginateTime + ClockOffset + RoundTripTime of its own exchange.
TEST_F(SntpClient, SyncTimeSetsTheServersTime) {
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 5.0, .HoldMs = 20}));
    TIdSNTP c;
    Prepare(c);
    const double before = ui::Now();
    ASSERT_TRUE(c.SyncTime());
    const double after = ui::Now();
    ASSERT_EQ(Set.size(), 2u);
    const double set = ui::SystemTimeToDateTime(Set[0]);
    EXPECT_NEAR(set, c.OriginateTime + c.ClockOffset + c.RoundTripTime, 0.5 * kMs + kUs);
    // The server's time at the moment the reply came: within the exchange, 5 s ahead.
    EXPECT_GE(set, before + 5.0 / 86400 - 2 * kMs);
    EXPECT_LE(set, after + 5.0 / 86400 + 2 * kMs);

    // A rejected reply sets nothing.
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 5.0, .Leap = 3}));
    TIdSNTP r;
    Prepare(r);
    EXPECT_FALSE(r.SyncTime());
    EXPECT_EQ(Set.size(), 2u);
}

// The privilege steps around SetLocalTime, each through its seam, and every failure. The
// clock is set twice with the same time: across a change of daylight saving the first call
// converts with the old state, the second with the new one.
TEST_F(SntpClient, SetLocalClockPrivilegeSteps) {
    struct Case {
        const char* what;
        bool nt, openOk, lookupOk, adjustOk;
        int setsOk;         // SetLocalTime calls that succeed before one fails
        const char* calls;  // O open, L lookup, A adjust, S set, R restore, C close
        bool result;
    };
    const Case cases[] = {
        {"all well", true, true, true, true, 2, "OLASSRC", true},
        {"token refused", true, false, true, true, 2, "O", false},
        {"privilege unknown", true, true, false, true, 2, "OLC", false},
        {"adjust fails", true, true, true, false, 2, "OLAC", false},
        {"clock refused", true, true, true, true, 0, "OLASRC", false},
        {"second setting refused", true, true, true, true, 1, "OLASSRC", false},
        {"not NT: clock set directly", false, true, true, true, 2, "SS", true},
    };
    const HANDLE process = reinterpret_cast<HANDLE>(0x1234), token = reinterpret_cast<HANDLE>(0x5678);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        std::string calls;
        TOKEN_PRIVILEGES restored{};
        sys::SeamGuard v(sys::GetVersionExA, [&](LPOSVERSIONINFOA info) {
            info->dwPlatformId = k.nt ? VER_PLATFORM_WIN32_NT : VER_PLATFORM_WIN32_WINDOWS;
            return TRUE;
        });
        sys::SeamGuard p(sys::GetCurrentProcess, [&] { return process; });
        sys::SeamGuard o(sys::OpenProcessToken, [&](HANDLE proc, DWORD access, PHANDLE out) {
            calls += 'O';
            EXPECT_EQ(proc, process);
            EXPECT_EQ(access, 0x28u);
            if (!k.openOk) return FALSE;
            *out = token;
            return TRUE;
        });
        sys::SeamGuard l(sys::LookupPrivilegeValueA, [&](LPCSTR system, LPCSTR name, PLUID luid) {
            calls += 'L';
            EXPECT_EQ(system, nullptr);
            EXPECT_STREQ(name, "SeSystemtimePrivilege");
            luid->LowPart = 12;
            luid->HighPart = 0;
            return k.lookupOk ? TRUE : FALSE;
        });
        sys::SeamGuard a(sys::AdjustTokenPrivileges, [&](HANDLE t, BOOL disableAll, PTOKEN_PRIVILEGES set, DWORD len,
                                                         PTOKEN_PRIVILEGES previous, PDWORD) {
            EXPECT_EQ(t, token);
            EXPECT_FALSE(disableAll);
            if (previous) {  // enabling: count 1, the looked-up identifier, enabled
                calls += 'A';
                EXPECT_EQ(set->PrivilegeCount, 1u);
                EXPECT_EQ(set->Privileges[0].Luid.LowPart, 12u);
                EXPECT_EQ(set->Privileges[0].Attributes, 2u);
                EXPECT_EQ(len, 16u);
                previous->PrivilegeCount = 1;
                previous->Privileges[0].Luid.LowPart = 12;
                previous->Privileges[0].Attributes = 0;  // it was off before
                return k.adjustOk ? TRUE : FALSE;
            }
            calls += 'R';
            restored = *set;
            return TRUE;
        });
        std::vector<SYSTEMTIME> wanted;
        sys::SeamGuard s(sys::SetLocalTime, [&](const SYSTEMTIME* st) {
            calls += 'S';
            wanted.push_back(*st);
            return static_cast<int>(wanted.size()) <= k.setsOk ? TRUE : FALSE;
        });
        sys::SeamGuard c(sys::CloseHandle, [&](HANDLE h) {
            calls += 'C';
            EXPECT_EQ(h, token);
            return TRUE;
        });
        EXPECT_EQ(TIdSNTP::SetLocalClock(ui::EncodeDateTime(2003, 6, 15, 12, 0, 5, 19)), k.result);
        EXPECT_EQ(calls, k.calls);
        for (const SYSTEMTIME& st : wanted) {  // each call asks for the same time
            EXPECT_EQ(st.wYear, 2003);
            EXPECT_EQ(st.wMonth, 6);
            EXPECT_EQ(st.wDay, 15);
            EXPECT_EQ(st.wHour, 12);
            EXPECT_EQ(st.wSecond, 5);
            EXPECT_EQ(st.wMilliseconds, 19);
        }
        if (calls.find('R') != std::string::npos) {
            EXPECT_EQ(restored.PrivilegeCount, 1u);
            EXPECT_EQ(restored.Privileges[0].Attributes, 0u);  // the previous state, put back
        }
    }
}

// The privilege step failing makes SyncTime false after a good exchange.
TEST_F(SntpClient, SyncTimeFalseWhenThePrivilegeStepFails) {
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 1}));
    sys::SeamGuard o(sys::OpenProcessToken, [](HANDLE, DWORD, PHANDLE) { return FALSE; });
    TIdSNTP c;
    Prepare(c);
    EXPECT_FALSE(c.SyncTime());
    EXPECT_TRUE(Set.empty());
    EXPECT_FALSE(Untouched(c));
}
