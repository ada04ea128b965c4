// The clock service's pipe server with the client the program uses: a valid request gets the
// exchange's outcome; malformed ones, silent and slow clients, clients that leave mid-way and
// many clients at once get a refusal or are dropped, never an exchange, and the server goes
// on serving and stops at once when told.
#include <aclapi.h>
#include <sddl.h>

#include <chrono>
#include <random>

#include "PipeServerFixture.h"
#include "settings/Settings.h"

using namespace service;
using servicetest::PipeServerFixture;
using servicetest::QuickLimits;

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// The pipe's other end has gone: what a client sees once the server dropped it.
bool Dropped(HANDLE pipe) {
    DWORD available = 0;
    return !::PeekNamedPipe(pipe, nullptr, 0, nullptr, &available, nullptr);
}

bool WaitUntilDropped(HANDLE pipe, int ms) {
    for (auto start = Clock::now(); MsSince(start) < ms; ::Sleep(10))
        if (Dropped(pipe)) return true;
    return false;
}

void ExpectRefused(const TServiceResult& result, TRequestFault fault, const std::string& what) {
    ASSERT_EQ(result.Answer, TServiceAnswer::Answered) << what << ": " << result.Problem;
    EXPECT_EQ(result.Reply.Outcome, TOutcome::Refused) << what;
    EXPECT_EQ(result.Reply.Detail, static_cast<uint32_t>(fault)) << what;
}

void ExpectServed(const TServiceResult& result, int row) {
    ASSERT_EQ(result.Answer, TServiceAnswer::Answered) << result.Problem;
    EXPECT_EQ(result.Reply, (TClockReply{TOutcome::Set, 0, row * 1000, 250}));
}

}  // namespace

TEST_F(PipeServerFixture, ValidRequestGetsTheExchangesOutcomeAndNoServiceIsToldApart) {
    TClockServiceClient client({1000, 1000}, Name);
    EXPECT_FALSE(client.ServiceListening());
    const TServiceResult none = client.Synchronize(7);
    EXPECT_EQ(none.Answer, TServiceAnswer::NoService);
    EXPECT_EQ(none.Problem, "the clock service is not running");

    StartServer();
    EXPECT_TRUE(client.ServiceListening());
    ExpectServed(client.Synchronize(7), 7);
    ExpectServed(client.Synchronize(0), 0);
    EXPECT_EQ(ResultText(client.Synchronize(13)), "set: offset +13.000 ms, delay 0.250 ms");
    EXPECT_EQ(Rows(), (std::vector<int>{7, 0, 13}));

    StopServer();
    EXPECT_FALSE(client.ServiceListening());
    EXPECT_EQ(client.Synchronize(7).Answer, TServiceAnswer::NoService);
}

TEST_F(PipeServerFixture, MalformedRequestsAreRefusedWithoutAnExchange) {
    StartServer();
    const std::string valid = EncodeRequest({3});
    const struct {
        const char* What;
        std::string Bytes;
        TRequestFault Fault;
    } cases[] = {
        {"an empty message", "", TRequestFault::WrongLength},
        {"one byte", "H", TRequestFault::WrongLength},
        {"one byte short", valid.substr(0, 15), TRequestFault::WrongLength},
        {"one byte over", valid + '\0', TRequestFault::WrongLength},
        {"longer than the server reads at once", std::string(5000, 'x'), TRequestFault::WrongLength},
        {"a reply instead", EncodeReply({TOutcome::Set}).substr(0, 16), TRequestFault::WrongMagic},
        {"row 14", EncodeRequest({14}), TRequestFault::RowOutOfRange},
        {"row -1", EncodeRequest({-1}), TRequestFault::RowOutOfRange},
    };
    for (const auto& c : cases) ExpectRefused(Ask(c.Bytes), c.Fault, c.What);
    EXPECT_TRUE(Rows().empty());
    ExpectServed(Ask(valid), 3);
}

// A few thousand malformed requests of every kind, between clients that come and go without
// a word, that leave before their reply, and that send one request as several messages.
TEST_F(PipeServerFixture, FuzzedRequestsNeverReachTheExchange) {
    StartServer();
    std::mt19937 random(31337);
    std::uniform_int_distribution<int> byte(0, 255);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string bytes;
        if (round % 3 == 0) {
            bytes.resize(std::uniform_int_distribution<size_t>(0, 80)(random));
            for (char& c : bytes) c = static_cast<char>(byte(random));
        } else {
            bytes = EncodeRequest({static_cast<int>(random() % settings::ServerCount)});
            for (int n = 1 + random() % 3; n > 0; --n) bytes[random() % bytes.size()] = static_cast<char>(byte(random));
            if (round % 3 == 2) bytes.resize(random() % (bytes.size() + 8), '\0');
        }
        const TParsedRequest parsed = ParseRequest(bytes);
        if (parsed.Fault == TRequestFault::None) continue;  // a change that kept it valid

        if (round % 100 == 1) {
            // Connects and goes without a word.
            ASSERT_TRUE(Connect()) << round;
        } else if (round % 100 == 2) {
            // Sends and leaves before the reply.
            service::OwnedHandle pipe = Connect();
            ASSERT_TRUE(pipe) << round;
            DWORD written = 0;
            ::WriteFile(pipe.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        } else {
            ExpectRefused(Ask(bytes), parsed.Fault, "round " + std::to_string(round));
            ++refused;
        }
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(refused, 2500);
    EXPECT_TRUE(Rows().empty()) << Rows().size() << " exchanges";
    ExpectServed(Ask(EncodeRequest({5})), 5);
}

TEST_F(PipeServerFixture, SilentClientIsDroppedAndTheNextOneServed) {
    StartServer();
    service::OwnedHandle silent = Connect();
    ASSERT_TRUE(silent);
    const auto start = Clock::now();
    // Waits in the platform's queue while the silent one holds the pipe.
    ExpectServed(Ask(EncodeRequest({4})), 4);
    const long long waited = MsSince(start);
    EXPECT_GE(waited, QuickLimits.RequestWaitMs - 50);
    EXPECT_LT(waited, QuickLimits.RequestWaitMs + 2000);
    EXPECT_TRUE(Dropped(silent.get()));
}

TEST_F(PipeServerFixture, SlowClientsAreRefusedOrDropped) {
    StartServer();
    const std::string request = EncodeRequest({6});
    DWORD n = 0;
    {
        // The request in two halves, 200 ms apart: the first half is the whole message.
        service::OwnedHandle slow = Connect();
        ASSERT_TRUE(slow);
        ASSERT_TRUE(::WriteFile(slow.get(), request.data(), 8, &n, nullptr));
        ::Sleep(200);
        ::WriteFile(slow.get(), request.data() + 8, 8, &n, nullptr);
        char reply[64];
        ASSERT_TRUE(::ReadFile(slow.get(), reply, sizeof reply, &n, nullptr));
        const TParsedReply parsed = ParseReply(std::string_view(reply, n));
        ASSERT_EQ(parsed.Fault, TReplyFault::None);
        EXPECT_EQ(parsed.Reply.Outcome, TOutcome::Refused);
        EXPECT_EQ(parsed.Reply.Detail, static_cast<uint32_t>(TRequestFault::WrongLength));
    }
    {
        // A valid request from a client that then neither reads its reply nor leaves: served,
        // and dropped when its reply has waited long enough.
        service::OwnedHandle idle = Connect();
        ASSERT_TRUE(idle);
        ASSERT_TRUE(::WriteFile(idle.get(), request.data(), static_cast<DWORD>(request.size()), &n, nullptr));
        EXPECT_TRUE(WaitUntilDropped(idle.get(), QuickLimits.ReplyWaitMs + 2000));
    }
    EXPECT_EQ(Rows(), (std::vector<int>{6}));
    ExpectServed(Ask(EncodeRequest({2})), 2);
}

// 50 clients at once, half of them malformed: one exchange at a time, every valid one served
// with its own row's outcome, every malformed one refused, nothing lost and nothing stuck.
TEST_F(PipeServerFixture, FiftyClientsAtOnce) {
    ExchangeMs = 20;
    StartServer();
    constexpr int Clients = 50;
    std::vector<TServiceResult> results(Clients);
    std::vector<std::thread> threads;
    const auto start = Clock::now();
    for (int i = 0; i < Clients; ++i)
        threads.emplace_back([&, i] {
            const std::string bytes = i % 2 ? EncodeRequest({i % settings::ServerCount}) : std::string(20 + 3 * i, 'x');
            results[i] = Ask(bytes, {30000, 5000});
        });
    for (auto& t : threads) t.join();
    EXPECT_LT(MsSince(start), 30000);
    for (int i = 0; i < Clients; ++i) {
        SCOPED_TRACE("client " + std::to_string(i));
        if (i % 2)
            ExpectServed(results[i], i % settings::ServerCount);
        else
            ExpectRefused(results[i], TRequestFault::WrongLength, "malformed");
    }
    EXPECT_EQ(Rows().size(), static_cast<size_t>(Clients / 2));
    EXPECT_EQ(MostAtOnce.load(), 1);
}

// Callers that cannot wait long give up as busy while the one exchange runs; none waits
// past its own limit by much, and the service serves on.
TEST_F(PipeServerFixture, ClientsThatCannotWaitAreToldBusy) {
    ExchangeMs = 1500;
    StartServer();
    std::thread first([&] { ExpectServed(Ask(EncodeRequest({1})), 1); });
    ::Sleep(300);  // the first one's exchange is under way
    std::vector<TServiceResult> results(10);
    std::vector<long long> waited(10);
    std::vector<std::thread> threads;
    for (int i = 0; i < 10; ++i)
        threads.emplace_back([&, i] {
            const auto start = Clock::now();
            results[i] = Ask(EncodeRequest({2}), {200, 5000});
            waited[i] = MsSince(start);
        });
    for (auto& t : threads) t.join();
    first.join();
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(results[i].Answer, TServiceAnswer::Busy) << i << ": " << results[i].Problem;
        EXPECT_LT(waited[i], 1000) << i;
    }
    EXPECT_EQ(Rows(), (std::vector<int>{1}));
    ExchangeMs = 0;
    ExpectServed(Ask(EncodeRequest({8})), 8);
}

TEST_F(PipeServerFixture, StopEndsEveryWaitAtOnce) {
    StartServer({60000, 60000});
    service::OwnedHandle silent = Connect();
    ASSERT_TRUE(silent);
    ::Sleep(100);
    const auto start = Clock::now();
    StopServer();
    EXPECT_LT(MsSince(start), 2000);
    EXPECT_TRUE(Dropped(silent.get()));

    // And while it waits for a client at all.
    StartServer({60000, 60000});
    ::Sleep(100);
    const auto again = Clock::now();
    StopServer();
    EXPECT_LT(MsSince(again), 2000);
}

// Who may open the pipe: the network logon nothing (the first entry denies it); interactive
// users read and write, but may not create instances of the pipe; nobody else is named.
// Wine keeps the list but does not check it when a pipe is opened, so the list is read back.
TEST_F(PipeServerFixture, PipeAdmitsInteractiveUsersAndNoNetworkLogon) {
    StartServer();
    // A second server on the same name is refused: the first instance was this one.
    TClockPipeServer squatter([](int) { return TClockReply{}; }, {}, Name);
    EXPECT_NE(squatter.Open(), static_cast<DWORD>(NO_ERROR));

    service::OwnedHandle pipe = Connect();
    ASSERT_TRUE(pipe);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR sd = nullptr;
    ASSERT_EQ(::GetSecurityInfo(pipe.get(), SE_KERNEL_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                nullptr, &sd),
              static_cast<DWORD>(ERROR_SUCCESS));
    service::OwnedLocal sdOwner(sd);
    ASSERT_NE(dacl, nullptr);

    auto sidOf = [](WELL_KNOWN_SID_TYPE type) {
        std::vector<BYTE> sid(SECURITY_MAX_SID_SIZE);
        DWORD size = static_cast<DWORD>(sid.size());
        ::CreateWellKnownSid(type, nullptr, sid.data(), &size);
        return sid;
    };
    const auto network = sidOf(WinNetworkSid), interactive = sidOf(WinInteractiveSid), world = sidOf(WinWorldSid);
    bool interactiveAllowed = false;
    for (DWORD i = 0; i < dacl->AceCount; ++i) {
        ACE_HEADER* ace = nullptr;
        ASSERT_TRUE(::GetAce(dacl, i, reinterpret_cast<void**>(&ace)));
        PSID sid = nullptr;
        ACCESS_MASK mask = 0;
        if (ace->AceType == ACCESS_DENIED_ACE_TYPE) {
            auto* denied = reinterpret_cast<ACCESS_DENIED_ACE*>(ace);
            sid = &denied->SidStart;
            mask = denied->Mask;
        } else {
            ASSERT_EQ(ace->AceType, ACCESS_ALLOWED_ACE_TYPE) << "entry " << i;
            auto* allowed = reinterpret_cast<ACCESS_ALLOWED_ACE*>(ace);
            sid = &allowed->SidStart;
            mask = allowed->Mask;
        }
        EXPECT_FALSE(::EqualSid(sid, const_cast<BYTE*>(world.data()))) << "everyone is named";
        if (::EqualSid(sid, const_cast<BYTE*>(network.data()))) {
            EXPECT_EQ(i, 0u) << "the network logon's entry comes first";
            EXPECT_EQ(ace->AceType, ACCESS_DENIED_ACE_TYPE);
            EXPECT_EQ(mask & (FILE_READ_DATA | FILE_WRITE_DATA), static_cast<DWORD>(FILE_READ_DATA | FILE_WRITE_DATA));
        }
        if (::EqualSid(sid, const_cast<BYTE*>(interactive.data()))) {
            EXPECT_EQ(ace->AceType, ACCESS_ALLOWED_ACE_TYPE);
            EXPECT_EQ(mask & (FILE_READ_DATA | FILE_WRITE_DATA), static_cast<DWORD>(FILE_READ_DATA | FILE_WRITE_DATA));
            EXPECT_EQ(mask & FILE_CREATE_PIPE_INSTANCE, 0u);
            interactiveAllowed = true;
        }
    }
    EXPECT_TRUE(interactiveAllowed);
}
