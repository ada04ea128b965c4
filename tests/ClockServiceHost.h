#pragma once
// A clock pipe server of a test's own, on a pipe name of its own, serving on a thread of the
// test program until the host goes. Shared by the test programs; it lives beside their
// folders so that it is not a test program of its own.
#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "service/ClockPipeServer.h"

namespace testsupport {

inline std::string UniqueClockPipeName() {
    static std::atomic<int> counter{0};
    return std::string(service::PipeName) + ".test." + std::to_string(::GetCurrentProcessId()) + "." +
           std::to_string(++counter);
}

class ClockServiceHost {
public:
    explicit ClockServiceHost(std::string name = UniqueClockPipeName()) : Name(std::move(name)) {}
    ~ClockServiceHost() { Stop(); }
    ClockServiceHost(const ClockServiceHost&) = delete;
    ClockServiceHost& operator=(const ClockServiceHost&) = delete;

    // The platform's error when the pipe could not be made, else NO_ERROR.
    DWORD Start(service::TClockPipeServer::TExchange exchange, service::TPipeServerLimits limits) {
        Stop();
        stop_.reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
        server_ = std::make_unique<service::TClockPipeServer>(std::move(exchange), limits, Name);
        const DWORD error = server_->Open();
        if (error == NO_ERROR) thread_ = std::thread([this] { server_->Serve(stop_.get()); });
        return error;
    }
    void Stop() {
        if (thread_.joinable()) {
            ::SetEvent(stop_.get());
            thread_.join();
        }
        server_.reset();
    }

    const std::string Name;

private:
    service::OwnedHandle stop_;
    std::unique_ptr<service::TClockPipeServer> server_;
    std::thread thread_;
};

}  // namespace testsupport
