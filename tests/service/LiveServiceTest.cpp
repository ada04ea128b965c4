// The installed clock service itself, under the service control manager: the end-to-end
// script tests/e2e/clock_service.sh runs this with HORALIGN_LIVE_SERVICE=1 while the build
// of the service with the recording clock setter runs; elsewhere it is skipped. Only
// malformed requests and misbehaving clients: a valid request would make the service ask a
// public time server. The script then checks that the service still runs and set nothing.
#include <gtest/gtest.h>
#include <windows.h>

#include <random>
#include <thread>
#include <vector>

#include "service/ClockPipeServer.h"
#include "service/ClockServiceClient.h"
#include "service/ServiceHandles.h"
#include "settings/Settings.h"

using namespace service;

namespace {

bool LiveServiceWanted() {
    char value[8] = {};
    return ::GetEnvironmentVariableA("HORALIGN_LIVE_SERVICE", value, sizeof value) == 1 && value[0] == '1';
}

// The refusal a malformed request must get, or a failure.
::testing::AssertionResult Refused(const TServiceResult& result, const std::string& bytes) {
    if (result.Answer != TServiceAnswer::Answered)
        return ::testing::AssertionFailure() << "no answer: " << result.Problem;
    const TRequestFault fault = ParseRequest(bytes).Fault;
    if (result.Reply.Outcome != TOutcome::Refused || result.Reply.Detail != static_cast<uint32_t>(fault))
        return ::testing::AssertionFailure() << "answered " << ResultText(result) << ", not refused for "
                                             << RequestFaultText(fault);
    return ::testing::AssertionSuccess();
}

std::string Malformed(std::mt19937& random) {
    std::uniform_int_distribution<int> byte(0, 255);
    for (;;) {
        std::string bytes = EncodeRequest({static_cast<int>(random() % settings::ServerCount)});
        if (random() % 2) bytes.resize(random() % 40);
        for (int n = 1 + random() % 3; n > 0 && !bytes.empty(); --n)
            bytes[random() % bytes.size()] = static_cast<char>(byte(random));
        if (ParseRequest(bytes).Fault != TRequestFault::None) return bytes;
    }
}

}  // namespace

TEST(LiveService, SurvivesMalformedSilentAndConcurrentClients) {
    if (!LiveServiceWanted()) GTEST_SKIP() << "set HORALIGN_LIVE_SERVICE=1 with the service running";
    const TClockServiceClient client({10000, 10000});
    ASSERT_TRUE(client.ServiceListening());
    std::mt19937 random(4242);

    for (int i = 0; i < 2000; ++i) {
        const std::string bytes = Malformed(random);
        ASSERT_TRUE(Refused(client.Send(bytes), bytes)) << "request " << i;
    }

    // A client that connects and says nothing: dropped after the service's request wait,
    // while the next caller waits its turn and is then served.
    OwnedHandle silent;
    for (int tries = 0; !silent && tries < 50; ++tries) {
        silent.reset(ValidOrNone(
            ::CreateFileA(PipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
        if (!silent) ::WaitNamedPipeA(PipeName, 100);
    }
    ASSERT_TRUE(silent);
    const std::string late = Malformed(random);
    EXPECT_TRUE(Refused(client.Send(late), late));
    DWORD available = 0;
    EXPECT_FALSE(::PeekNamedPipe(silent.get(), nullptr, 0, nullptr, &available, nullptr)) << "silent client kept";

    // 50 at once.
    std::vector<std::string> requests;
    for (int i = 0; i < 50; ++i) requests.push_back(Malformed(random));
    std::vector<TServiceResult> results(requests.size());
    std::vector<std::thread> threads;
    for (size_t i = 0; i < requests.size(); ++i)
        threads.emplace_back([&, i] { results[i] = TClockServiceClient({30000, 10000}).Send(requests[i]); });
    for (auto& t : threads) t.join();
    for (size_t i = 0; i < requests.size(); ++i) EXPECT_TRUE(Refused(results[i], requests[i])) << "client " << i;

    EXPECT_TRUE(client.ServiceListening());
}
