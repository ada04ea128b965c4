/*
 * Chooses the program's mode from its arguments. Exactly one argument of install, uninstall or a
 * help flag runs that command, with help going to stdout and exiting 0. No argument at all tries
 * to run as the service. Anything else, and a failed service start, prints the usage text to
 * stderr and exits with UsageErrorStatus.
 */
#include "service/ServiceProgram.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "service/ClockService.h"
#include "service/ServiceControl.h"
#include "ui/SystemErrorText.h"

namespace service {
namespace {

constexpr int UsageErrorStatus = 3;

constexpr const char* UsageText =
    "usage: horalign-service install | uninstall\n"
    "The Horalign clock service sets this computer's clock for Horalign when Horalign runs\n"
    "without the right to set it. It asks the time server chosen in Horalign itself.\n"
    "  install     register the service (automatic start, account NT AUTHORITY\\LocalService)\n"
    "  uninstall   stop the service and remove it\n"
    "Both need an administrator. Without an argument the program runs as the service, which\n"
    "only the service control manager does.\n";

// GetModuleFileNameA fills the whole buffer when the path is cut off, so a result equal to the
// size means trying again with double the size: 260, then 520, and so on.
std::string ModulePath() {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n < path.size()) {
            path.resize(n);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

bool IsHelp(const std::string& arg) { return arg == "-h" || arg == "--help" || arg == "/?"; }

}  // namespace

int RunServiceProgram(int argc, char** argv) {
    // Empty unless there is exactly one argument; the tests below check argc as well.
    const std::string command = argc == 2 ? argv[1] : "";
    if (argc == 2 && command == "install") return InstallClockService(ModulePath(), stdout);
    if (argc == 2 && command == "uninstall") return UninstallClockService(stdout);
    if (argc == 2 && IsHelp(command)) {
        std::fputs(UsageText, stdout);
        return 0;
    }
    if (argc == 1) {
        DWORD error = 0;
        if (RunAsService(error)) return 0;
        // This error means no service control manager started the process, as when it is run from
        // a console.
        if (error == ERROR_FAILED_SERVICE_CONTROLLER_CONNECT)
            std::fputs("horalign-service runs as a service, started by the service control manager.\n", stderr);
        else
            std::fprintf(stderr, "Cannot run as a service: %s (error %lu)\n", ui::SystemErrorText(error).c_str(),
                         error);
    }
    std::fputs(UsageText, stderr);
    return UsageErrorStatus;
}

}  // namespace service
