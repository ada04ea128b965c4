#include "service/ClockService.h"

#include <mutex>

#include "service/ClockExchange.h"
#include "service/ClockPipeServer.h"
#include "service/ServiceControl.h"
#include "service/ServiceHandles.h"

namespace service {
namespace {

// How long the manager is told to wait for the next report while the service starts or
// stops: a clock exchange under way is finished, never cut off, and takes a few seconds.
constexpr DWORD PendingWaitHintMs = 10000;

// One run of the service, from the manager's call of its main routine to the report that
// it stopped. The control handler runs on the dispatcher's thread, the rest on the
// service's own.
class TServiceSession {
public:
    TServiceSession() = default;
    TServiceSession(const TServiceSession&) = delete;
    TServiceSession& operator=(const TServiceSession&) = delete;

    void Run() {
        status_ = ::RegisterServiceCtrlHandlerExA(ServiceName, &TServiceSession::Control, this);
        if (!status_) return;  // nothing to report to
        stop_.reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
        if (!stop_) {
            Report(SERVICE_STOPPED, ::GetLastError());
            return;
        }
        try {
            Report(SERVICE_START_PENDING, NO_ERROR, PendingWaitHintMs);
            TClockExchange exchange;
            TClockPipeServer server([&exchange](int row) { return exchange.Synchronize(row); });
            if (const DWORD error = server.Open()) {
                Report(SERVICE_STOPPED, error);
                return;
            }
            Report(SERVICE_RUNNING, NO_ERROR);
            server.Serve(stop_.get());
        } catch (...) {
            // No exception may leave for the manager's thread: the run ends, and says so.
            Report(SERVICE_STOPPED, ERROR_EXCEPTION_IN_SERVICE);
            return;
        }
        Report(SERVICE_STOPPED, NO_ERROR);
    }

private:
    static DWORD WINAPI Control(DWORD control, DWORD, LPVOID, LPVOID context) {
        auto* self = static_cast<TServiceSession*>(context);
        switch (control) {
            case SERVICE_CONTROL_STOP:
            case SERVICE_CONTROL_SHUTDOWN:
                self->Report(SERVICE_STOP_PENDING, NO_ERROR, PendingWaitHintMs);
                ::SetEvent(self->stop_.get());
                return NO_ERROR;
            case SERVICE_CONTROL_INTERROGATE: return NO_ERROR;
            default: return ERROR_CALL_NOT_IMPLEMENTED;
        }
    }

    void Report(DWORD state, DWORD exitCode, DWORD waitHint = 0) {
        std::lock_guard lock(reportLock_);
        // Once stopping, a late "running" from the service's thread would undo the stop.
        if (state_ == SERVICE_STOP_PENDING && state == SERVICE_RUNNING) return;
        SERVICE_STATUS status{};
        status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
        status.dwCurrentState = state;
        status.dwControlsAccepted =
            state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
        status.dwWin32ExitCode = exitCode;
        const bool pending = state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING;
        status.dwCheckPoint = pending ? ++checkPoint_ : 0;
        status.dwWaitHint = waitHint;
        state_ = state;
        ::SetServiceStatus(status_, &status);
    }

    SERVICE_STATUS_HANDLE status_ = nullptr;
    OwnedHandle stop_;
    std::mutex reportLock_;
    DWORD state_ = 0;
    DWORD checkPoint_ = 0;
};

void WINAPI ServiceMain(DWORD, LPSTR*) {
    TServiceSession session;
    session.Run();
}

}  // namespace

bool RunAsService(DWORD& error) {
    char name[64];
    lstrcpynA(name, ServiceName, sizeof name);
    const SERVICE_TABLE_ENTRYA table[] = {{name, &ServiceMain}, {nullptr, nullptr}};
    if (::StartServiceCtrlDispatcherA(table)) return true;
    error = ::GetLastError();
    return false;
}

}  // namespace service
