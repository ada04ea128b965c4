#pragma once
// The few platform calls that tests must be able to replace. Each is a function reference
// that defaults to the real API; production code calls it through here and never asks
// whether it runs under test. A test swaps one with SeamGuard for its own lifetime.
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <utility>

namespace sys {

// Message boxes: a modal box would hang a test.
inline std::function<int(HWND, LPCSTR, LPCSTR, UINT)> MessageBoxA = ::MessageBoxA;

// Setting the clock, and the privilege dance around it: a test never sets the real clock.
inline std::function<BOOL(const SYSTEMTIME*)> SetLocalTime = ::SetLocalTime;
inline std::function<HANDLE()> GetCurrentProcess = ::GetCurrentProcess;
inline std::function<BOOL(HANDLE, DWORD, PHANDLE)> OpenProcessToken = ::OpenProcessToken;
inline std::function<BOOL(LPCSTR, LPCSTR, PLUID)> LookupPrivilegeValueA = ::LookupPrivilegeValueA;
inline std::function<BOOL(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD)>
    AdjustTokenPrivileges = ::AdjustTokenPrivileges;
inline std::function<BOOL(HANDLE)> CloseHandle = ::CloseHandle;

// The shell and the help viewer: tests check the call, not the browser.
inline std::function<HINSTANCE(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)> ShellExecuteA = ::ShellExecuteA;
inline std::function<BOOL(HWND, LPCSTR, UINT, ULONG_PTR)> WinHelpA = ::WinHelpA;

// Platform facts that tests must vary to reach every branch.
inline std::function<DWORD(LPTIME_ZONE_INFORMATION)> GetTimeZoneInformation = ::GetTimeZoneInformation;
inline std::function<BOOL(LPOSVERSIONINFOA)> GetVersionExA = ::GetVersionExA;

// The notification area: tests see every record sent.
inline std::function<BOOL(DWORD, PNOTIFYICONDATAA)> Shell_NotifyIconA = ::Shell_NotifyIconA;

// The drive list: under Wine a drive maps to the root of the Linux file system, so a
// whole-machine search is run against drives a test chooses.
inline std::function<DWORD(DWORD, LPSTR)> GetLogicalDriveStringsA = ::GetLogicalDriveStringsA;
inline std::function<UINT(LPCSTR)> GetDriveTypeA = ::GetDriveTypeA;

// Replaces one seam for the guard's lifetime and puts the previous function back.
template <class Fn>
class SeamGuard {
public:
    template <class F>
    SeamGuard(std::function<Fn>& slot, F&& replacement) : slot_(slot), saved_(std::move(slot)) {
        slot_ = std::forward<F>(replacement);
    }
    ~SeamGuard() { slot_ = std::move(saved_); }
    SeamGuard(const SeamGuard&) = delete;
    SeamGuard& operator=(const SeamGuard&) = delete;

private:
    std::function<Fn>& slot_;
    std::function<Fn> saved_;
};

template <class Fn, class F>
SeamGuard(std::function<Fn>&, F&&) -> SeamGuard<Fn>;

}  // namespace sys
