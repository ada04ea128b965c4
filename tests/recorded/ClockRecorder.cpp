/*
 * Installs two seam replacements for as long as a TClockRecorder lives. The clock setter writes a
 * line to a log instead of changing the time. The privilege adjuster calls the real token function
 * and then, when the privilege is set as missing, sets ERROR_NOT_ALL_ASSIGNED after a success.
 * Both read the privilege variable, and the log path is fixed, at construction, so later changes
 * to the environment do not reach them.
 */
#include "ClockRecorder.h"

#include <cstdio>
#include <string>

namespace recorded {
namespace {

std::string Environment(const char* name) {
    char buffer[MAX_PATH * 2] = {};
    const DWORD n = ::GetEnvironmentVariableA(name, buffer, sizeof buffer);
    // A result of 0 means the variable is unset, and a result at or above the buffer size is the
    // size needed for a value too long to fit; both give an empty string.
    return n > 0 && n < sizeof buffer ? std::string(buffer, n) : std::string();
}

std::string LogPath(const std::string& defaultName) {
    std::string path = Environment("HORALIGN_CLOCK_LOG");
    if (!path.empty()) return path;
    char exe[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, exe, MAX_PATH);
    path = exe;
    // Keeps the directory with its separator; with none, find_last_of gives npos, npos + 1 wraps
    // to 0, and the bare name remains.
    return path.substr(0, path.find_last_of("\\/") + 1) + defaultName;
}

std::string Text(const SYSTEMTIME& t) {
    char s[64];
    std::snprintf(s, sizeof s, "%04u-%02u-%02u %02u:%02u:%02u.%03u", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond, t.wMilliseconds);
    return s;
}

void Record(const std::string& log, const char* verb, const SYSTEMTIME* wanted) {
    SYSTEMTIME now{};
    ::GetLocalTime(&now);
    // A null wanted time is logged as "(null)" instead of being read.
    const std::string line = std::string(verb) + " " + (wanted ? Text(*wanted) : "(null)") + " at " + Text(now) + "\n";
    // Binary append mode keeps "\n" as it is; if the file cannot be opened, the line is dropped
    // without an error.
    if (FILE* f = std::fopen(log.c_str(), "ab")) {
        std::fputs(line.c_str(), f);
        std::fclose(f);
    }
}

bool PrivilegeMissing() { return Environment("HORALIGN_PRIVILEGE") == "missing"; }

}  // namespace

TClockRecorder::TClockRecorder(const char* defaultLogName)
    : clock_(sys::SetLocalTime,
             [missing = PrivilegeMissing(), log = LogPath(defaultLogName)](const SYSTEMTIME* wanted) -> BOOL {
                 if (missing) {
                     Record(log, "refused", wanted);
                     ::SetLastError(ERROR_PRIVILEGE_NOT_HELD);
                     return FALSE;
                 }
                 Record(log, "set", wanted);
                 return TRUE;
             }),
      adjust_(sys::AdjustTokenPrivileges,
              [missing = PrivilegeMissing()](HANDLE token, BOOL disableAll, PTOKEN_PRIVILEGES wanted, DWORD length,
                                             PTOKEN_PRIVILEGES previous, PDWORD previousLength) -> BOOL {
                  const BOOL ok =
                      ::AdjustTokenPrivileges(token, disableAll, wanted, length, previous, previousLength);
                  // The real call still succeeded, so only the last error changes; a caller that
                  // checks GetLastError after success sees the privilege as not granted.
                  if (ok && missing) ::SetLastError(ERROR_NOT_ALL_ASSIGNED);
                  return ok;
              }) {}

}  // namespace recorded
