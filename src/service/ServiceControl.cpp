/*
 * Registers and removes the clock service through the service control manager, printing each
 * outcome to `out`. Install creates the registration, then Describe adds the description and the
 * limited privilege list; a refusal of either is only noted, and the install still counts as done.
 * Uninstall asks a running service to stop, polls its state for a bounded time, and deletes the
 * registration whether or not it stopped.
 */
#include "service/ServiceControl.h"

#include <windows.h>

#include "service/ServiceHandles.h"
#include "ui/SystemErrorText.h"

namespace service {
namespace {

// Up to 201 status queries 100 ms apart, about 20 s in all, before WaitUntilStopped gives up.
constexpr DWORD StopWaitMs = 20000;
constexpr DWORD StopPollMs = 100;

// Access denied adds the hint to run as an administrator, since both commands need one.
void PrintFailure(std::FILE* out, const char* what, DWORD error) {
    std::fprintf(out, "%s: %s (error %lu)\n", what, ui::SystemErrorText(error).c_str(), error);
    if (error == ERROR_ACCESS_DENIED) std::fprintf(out, "Run this as an administrator.\n");
}

void PrintNote(std::FILE* out, const char* what, DWORD error) {
    std::fprintf(out, "Note: %s (%s, error %lu).\n", what, ui::SystemErrorText(error).c_str(), error);
}

// The command line the service control manager runs: the path in quotes, since it may hold
// spaces.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// The descriptive parts the platform keeps apart from the registration itself; a platform
// without one of them is told, and the service works without it.
void Describe(SC_HANDLE svc, std::FILE* out) {
    char description[512];
    // Copied into a writable buffer because SERVICE_DESCRIPTIONA takes a non-const string. A
    // longer text is cut to 511 characters.
    lstrcpynA(description, ServiceDescription, sizeof description);
    SERVICE_DESCRIPTIONA text{description};
    if (!::ChangeServiceConfig2A(svc, SERVICE_CONFIG_DESCRIPTION, &text))
        PrintNote(out, "this system keeps no description of the service", ::GetLastError());

    // Its process keeps only the privilege that sets the clock (and the one every process has).
    char privileges[] = SE_SYSTEMTIME_NAME "\0" SE_CHANGE_NOTIFY_NAME "\0";
    SERVICE_REQUIRED_PRIVILEGES_INFOA required{privileges};
    if (::ChangeServiceConfig2A(svc, SERVICE_CONFIG_REQUIRED_PRIVILEGES_INFO, &required))
        std::fprintf(out, "Privileges of its process: %s, %s.\n", SE_SYSTEMTIME_NAME, SE_CHANGE_NOTIFY_NAME);
    else
        PrintNote(out, "this system cannot limit the service's privileges; it keeps its account's", ::GetLastError());
}

// False when a status query fails, or when the service is still not stopped after the last poll.
bool WaitUntilStopped(SC_HANDLE svc) {
    SERVICE_STATUS status{};
    for (DWORD waited = 0; waited <= StopWaitMs; waited += StopPollMs) {
        if (!::QueryServiceStatus(svc, &status)) return false;
        if (status.dwCurrentState == SERVICE_STOPPED) return true;
        ::Sleep(StopPollMs);
    }
    return false;
}

}  // namespace

int InstallClockService(const std::string& exePath, std::FILE* out) {
    // Create rights on the manager already need an administrator.
    OwnedService manager(::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT | SC_MANAGER_CREATE_SERVICE));
    if (!manager) {
        PrintFailure(out, "Cannot open the service control manager", ::GetLastError());
        return ControlFailed;
    }
    const std::string command = Quoted(exePath);
    // Full access on the new handle, since Describe changes its configuration afterwards. There is
    // no password because the LocalService account has none.
    OwnedService svc(::CreateServiceA(manager.get(), ServiceName, ServiceDisplayName, SERVICE_ALL_ACCESS,
                                      SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                      command.c_str(), nullptr, nullptr, nullptr, ServiceAccount, nullptr));
    if (!svc) {
        const DWORD error = ::GetLastError();
        // An existing registration is neither changed nor described again, and it counts as done.
        if (error == ERROR_SERVICE_EXISTS) {
            std::fprintf(out, "The service %s (\"%s\") is already installed; nothing changed.\n", ServiceName,
                         ServiceDisplayName);
            return ControlDone;
        }
        PrintFailure(out, "Cannot install the service", error);
        return ControlFailed;
    }
    std::fprintf(out, "Installed the service %s (\"%s\").\n", ServiceName, ServiceDisplayName);
    std::fprintf(out, "Program: %s\n", command.c_str());
    std::fprintf(out, "Account: %s\n", ServiceAccount);
    std::fprintf(out, "Start: automatic, with Windows. To start it now: sc start %s\n", ServiceName);
    // Runs after the summary is printed. Its notes never change the exit status.
    Describe(svc.get(), out);
    return ControlDone;
}

int UninstallClockService(std::FILE* out) {
    OwnedService manager(::OpenSCManagerA(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager) {
        PrintFailure(out, "Cannot open the service control manager", ::GetLastError());
        return ControlFailed;
    }
    // Only the rights that stopping, polling and deletion need.
    OwnedService svc(::OpenServiceA(manager.get(), ServiceName, SERVICE_STOP | SERVICE_QUERY_STATUS | DELETE));
    if (!svc) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SERVICE_DOES_NOT_EXIST) {
            std::fprintf(out, "The service %s is not installed; nothing to remove.\n", ServiceName);
            return ControlDone;
        }
        PrintFailure(out, "Cannot open the service", error);
        return ControlFailed;
    }
    SERVICE_STATUS status{};
    // A failed status query skips the stop and goes straight to deletion.
    if (::QueryServiceStatus(svc.get(), &status) && status.dwCurrentState != SERVICE_STOPPED) {
        // ERROR_SERVICE_NOT_ACTIVE means the service stopped by itself meanwhile, which is treated
        // as success.
        if (!::ControlService(svc.get(), SERVICE_CONTROL_STOP, &status) &&
            ::GetLastError() != ERROR_SERVICE_NOT_ACTIVE) {
            PrintFailure(out, "Cannot stop the service", ::GetLastError());
            return ControlFailed;
        }
        // A service that is still running is deleted all the same: the manager marks it and
        // removes it once it stops.
        if (!WaitUntilStopped(svc.get())) {
            std::fprintf(out, "The service %s did not stop within %lu s; it is removed once it stops.\n",
                         ServiceName, StopWaitMs / 1000);
        } else {
            std::fprintf(out, "Stopped the service %s.\n", ServiceName);
        }
    }
    if (!::DeleteService(svc.get())) {
        const DWORD error = ::GetLastError();
        // A registration already marked for deletion, for example by an earlier uninstall whose
        // stop timed out, counts as removed.
        if (error != ERROR_SERVICE_MARKED_FOR_DELETE) {
            PrintFailure(out, "Cannot remove the service", error);
            return ControlFailed;
        }
    }
    std::fprintf(out, "Removed the service %s (\"%s\").\n", ServiceName, ServiceDisplayName);
    return ControlDone;
}

}  // namespace service
