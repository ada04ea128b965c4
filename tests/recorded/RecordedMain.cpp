// horalign-recorded.exe: the real program with its clock setter replaced by a recorder, for
// end-to-end runs, soak runs and the clock service's tests. It never sets the machine's
// clock. Each call to SetLocalTime appends one line to the log:
//     set <wanted local time> at <local time of the call>      (the call "succeeded")
//     refused <wanted local time> at <local time of the call>  (privilege missing)
// with times as YYYY-MM-DD hh:mm:ss.mmm. The environment chooses:
//     HORALIGN_CLOCK_LOG   the log file (default: horalign-clock.log beside the .exe)
//     HORALIGN_PRIVILEGE   "missing": the process behaves as a standard user's would,
//                          AdjustTokenPrivileges reports ERROR_NOT_ALL_ASSIGNED and
//                          SetLocalTime fails with ERROR_PRIVILEGE_NOT_HELD.
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/Program.h"
#include "sys/Seams.h"

namespace {

std::string Environment(const char* name) {
    char buffer[MAX_PATH * 2] = {};
    const DWORD n = ::GetEnvironmentVariableA(name, buffer, sizeof buffer);
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string LogPath() {
    std::string path = Environment("HORALIGN_CLOCK_LOG");
    if (!path.empty()) return path;
    char exe[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    path = exe;
    return path.substr(0, path.find_last_of("\\/") + 1) + "horalign-clock.log";
}

std::string Text(const SYSTEMTIME& t) {
    char s[64];
    std::snprintf(s, sizeof s, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    return s;
}

void Record(const char* verb, const SYSTEMTIME* wanted) {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    const std::string line = std::string(verb) + " " + (wanted ? Text(*wanted) : "(null)") + " at " + Text(now) + "\n";
    if (FILE* f = std::fopen(LogPath().c_str(), "ab")) {
        std::fputs(line.c_str(), f);
        std::fclose(f);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const bool missing = Environment("HORALIGN_PRIVILEGE") == "missing";
    sys::SeamGuard clock(sys::SetLocalTime, [missing](const SYSTEMTIME* wanted) -> BOOL {
        if (missing) {
            Record("refused", wanted);
            ::SetLastError(ERROR_PRIVILEGE_NOT_HELD);
            return FALSE;
        }
        Record("set", wanted);
        return TRUE;
    });
    sys::SeamGuard adjust(sys::AdjustTokenPrivileges,
                          [missing](HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES wanted, DWORD length,
                                    PTOKEN_PRIVILEGES previous, PDWORD previousLength) -> BOOL {
                              const BOOL ok = ::AdjustTokenPrivileges(token, disableAll, wanted, length, previous,
                                                                      previousLength);
                              if (ok && missing) ::SetLastError(ERROR_NOT_ALL_ASSIGNED);
                              return ok;
                          });
    return app::RunProgram(instance);
}
