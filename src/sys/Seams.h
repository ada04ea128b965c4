#pragma once
// The few platform calls that tests must be able to replace. Production code calls each one
// as sys::X(...) and never asks whether it runs under test; a test swaps one with SeamGuard
// for the guard's lifetime.
//
// Every seam is constant-initialised: the compiler lays it out in the image as a plain
// function pointer to the real call and no start-up code has to run first. That matters
// because horalign.exe is also loaded as a library by other programs, and there the
// executable's own start-up (which runs dynamic initialisers) never runs.
#include <windows.h>
#include <shellapi.h>

#include <functional>
#include <utility>

namespace sys {

template <class Fn>
class Seam;
template <class Fn>
class SeamGuard;

// One replaceable call: the real function, and while a SeamGuard lives, the guard's
// replacement instead.
template <class R, class... A>
class Seam<R(A...)> {
public:
    using Function = R (*)(A...);

    constexpr explicit Seam(Function real) : real_(real) {}
    Seam(const Seam&) = delete;
    Seam& operator=(const Seam&) = delete;

    R operator()(A... args) const { return replacement_ ? (*replacement_)(args...) : real_(args...); }

    // Replaces the real function for the rest of the process (a tool that prints its boxes
    // instead of showing them). Guards still take precedence while they live.
    Seam& operator=(Function function) {
        real_ = function;
        return *this;
    }

private:
    friend class SeamGuard<R(A...)>;
    Function real_;
    const std::function<R(A...)>* replacement_ = nullptr;
};

// Message boxes: a modal box would hang a test.
inline constinit Seam<int(HWND, LPCSTR, LPCSTR, UINT)> MessageBoxA{[](auto... a) { return ::MessageBoxA(a...); }};

// Setting the clock, and the privilege dance around it: a test never sets the real clock.
inline constinit Seam<BOOL(const SYSTEMTIME*)> SetLocalTime{[](auto... a) { return ::SetLocalTime(a...); }};
inline constinit Seam<HANDLE()> GetCurrentProcess{[] { return ::GetCurrentProcess(); }};
inline constinit Seam<BOOL(HANDLE, DWORD, PHANDLE)> OpenProcessToken{
    [](auto... a) { return ::OpenProcessToken(a...); }};
inline constinit Seam<BOOL(LPCSTR, LPCSTR, PLUID)> LookupPrivilegeValueA{
    [](auto... a) { return ::LookupPrivilegeValueA(a...); }};
inline constinit Seam<BOOL(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD)> AdjustTokenPrivileges{
    [](auto... a) { return ::AdjustTokenPrivileges(a...); }};
inline constinit Seam<BOOL(HANDLE)> CloseHandle{[](auto... a) { return ::CloseHandle(a...); }};

// The shell and the help viewer: tests check the call, not the browser.
inline constinit Seam<HINSTANCE(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)> ShellExecuteA{
    [](auto... a) { return ::ShellExecuteA(a...); }};
inline constinit Seam<BOOL(HWND, LPCSTR, UINT, ULONG_PTR)> WinHelpA{[](auto... a) { return ::WinHelpA(a...); }};

// Platform facts that tests must vary to reach every branch.
inline constinit Seam<DWORD(LPTIME_ZONE_INFORMATION)> GetTimeZoneInformation{
    [](auto... a) { return ::GetTimeZoneInformation(a...); }};
inline constinit Seam<BOOL(LPOSVERSIONINFOA)> GetVersionExA{[](auto... a) { return ::GetVersionExA(a...); }};

// The notification area: tests see every record sent.
inline constinit Seam<BOOL(DWORD, PNOTIFYICONDATAA)> Shell_NotifyIconA{
    [](auto... a) { return ::Shell_NotifyIconA(a...); }};

// The drive list: under Wine a drive maps to the root of the Linux file system, so a
// whole-machine search is run against drives a test chooses.
inline constinit Seam<DWORD(DWORD, LPSTR)> GetLogicalDriveStringsA{
    [](auto... a) { return ::GetLogicalDriveStringsA(a...); }};
inline constinit Seam<UINT(LPCSTR)> GetDriveTypeA{[](auto... a) { return ::GetDriveTypeA(a...); }};

// Replaces one seam for the guard's lifetime and puts the previous state back. Guards on
// the same seam nest: each must end before the one made before it.
template <class R, class... A>
class SeamGuard<R(A...)> {
public:
    template <class F>
    SeamGuard(Seam<R(A...)>& seam, F&& replacement)
        : seam_(seam), replacement_(std::forward<F>(replacement)), saved_(seam.replacement_) {
        seam_.replacement_ = &replacement_;
    }
    ~SeamGuard() { seam_.replacement_ = saved_; }
    SeamGuard(const SeamGuard&) = delete;
    SeamGuard& operator=(const SeamGuard&) = delete;

private:
    Seam<R(A...)>& seam_;
    const std::function<R(A...)> replacement_;
    const std::function<R(A...)>* saved_;
};

template <class Fn, class F>
SeamGuard(Seam<Fn>&, F&&) -> SeamGuard<Fn>;

}  // namespace sys
