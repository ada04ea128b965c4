#pragma once
// A clock pipe server of the tests' own (ClockServiceHost.h) with the client the program
// uses. Its exchange sets no clock: it records the row, and says the clock was
// set with an offset of row milliseconds. The clock itself is guarded: a test that reaches
// SetLocalTime fails.
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ClockServiceHost.h"
#include "service/ClockPipeServer.h"
#include "service/ClockServiceClient.h"
#include "sys/Seams.h"

namespace servicetest {

// Short waits, so that the tests of silent clients take fractions of a second.
inline constexpr service::TPipeServerLimits QuickLimits{300, 300};

class PipeServerFixture : public ::testing::Test {
protected:
    PipeServerFixture()
        : clock_(sys::SetLocalTime, [](const SYSTEMTIME*) -> BOOL {
              ADD_FAILURE() << "the clock was set";
              return FALSE;
          }) {}
    ~PipeServerFixture() override { StopServer(); }

    void StartServer(service::TPipeServerLimits limits = QuickLimits) {
        ASSERT_EQ(host_.Start([this](int row) { return Exchange(row); }, limits), static_cast<DWORD>(NO_ERROR));
    }
    void StopServer() { host_.Stop(); }

    service::TServiceResult Ask(const std::string& request, service::TClientLimits limits = {5000, 5000}) const {
        return service::TClockServiceClient(limits, Name).Send(request);
    }

    // A raw client handle on the pipe (blocking, message mode), waiting up to 5 s for the
    // server to be free; or none.
    service::OwnedHandle Connect() const {
        service::OwnedHandle pipe;
        for (int tries = 0; !pipe && tries < 50; ++tries) {
            pipe.reset(service::ValidOrNone(::CreateFileA(Name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                                          OPEN_EXISTING, 0, nullptr)));
            if (!pipe && ::GetLastError() == ERROR_PIPE_BUSY) ::WaitNamedPipeA(Name.c_str(), 100);
        }
        if (pipe) {
            DWORD mode = PIPE_READMODE_MESSAGE;
            ::SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr);
        }
        return pipe;
    }

    std::vector<int> Rows() {
        std::lock_guard lock(mutex_);
        return rows_;
    }

    testsupport::ClockServiceHost host_;  // before Name, which is its name
    const std::string Name = host_.Name;
    DWORD ExchangeMs = 0;               // how long each exchange takes
    std::atomic<int> MostAtOnce{0};     // the most exchanges that ever ran together

private:
    service::TClockReply Exchange(int row) {
        const int running = ++running_;
        for (int most = MostAtOnce; running > most && !MostAtOnce.compare_exchange_weak(most, running);) {
        }
        ::Sleep(ExchangeMs);
        {
            std::lock_guard lock(mutex_);
            rows_.push_back(row);
        }
        --running_;
        return {service::TOutcome::Set, 0, row * 1000, 250};
    }

    sys::SeamGuard<BOOL(const SYSTEMTIME*)> clock_;
    std::mutex mutex_;
    std::vector<int> rows_;
    std::atomic<int> running_{0};
};

}  // namespace servicetest
