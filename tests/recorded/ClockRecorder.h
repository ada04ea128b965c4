#pragma once
// The recording clock setter of horalign-recorded.exe and horalign-service-recorded.exe:
// while an instance lives, SetLocalTime never sets the machine's clock; each call appends
// one line to the log instead:
//     set <wanted local time> at <local time of the call>      (the call "succeeded")
//     refused <wanted local time> at <local time of the call>  (privilege missing)
// with times as YYYY-MM-DD hh:mm:ss.mmm. The environment chooses:
//     HORALIGN_CLOCK_LOG   the log file (default: the given name beside the .exe)
//     HORALIGN_PRIVILEGE   "missing": the process behaves as a standard user's would,
//                          AdjustTokenPrivileges reports ERROR_NOT_ALL_ASSIGNED and
//                          SetLocalTime fails with ERROR_PRIVILEGE_NOT_HELD.
#include <windows.h>

#include "sys/Seams.h"

namespace recorded {

class TClockRecorder {
public:
    explicit TClockRecorder(const char* defaultLogName);
    TClockRecorder(const TClockRecorder&) = delete;
    TClockRecorder& operator=(const TClockRecorder&) = delete;

private:
    sys::SeamGuard<BOOL(const SYSTEMTIME*)> clock_;
    sys::SeamGuard<BOOL(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD)> adjust_;
};

}  // namespace recorded
