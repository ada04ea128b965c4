#pragma once
// Runs a console program (Wine's reg tool, the window inspector) as a child process of a
// test and collects what it prints through one pipe. Shared by the test programs; it lives
// beside their folders so that it is not a test program of its own.
#include <windows.h>

#include <string>

namespace testsupport {

struct ChildResult {
    DWORD ExitCode = 0xFFFFFFFF;  // not started, or still running after a minute
    std::string Output;
};

// Standard input is NUL; standard error joins the output unless `withErrors` is false, when
// it goes to the test's own standard error.
inline ChildResult RunChild(const std::string& commandLine, bool withErrors = true) {
    ChildResult result;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &sa, 0)) return result;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    HANDLE nul = ::CreateFileA("NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nul;
    si.hStdOutput = writeEnd;
    si.hStdError = withErrors ? writeEnd : ::GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    std::string cmd = commandLine;
    const BOOL started =
        ::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    ::CloseHandle(writeEnd);  // the child holds the only write end now
    if (nul != INVALID_HANDLE_VALUE) ::CloseHandle(nul);
    if (started) {
        char buf[4096];
        DWORD n = 0;
        while (::ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n > 0) result.Output.append(buf, n);
        if (::WaitForSingleObject(pi.hProcess, 60000) == WAIT_OBJECT_0) ::GetExitCodeProcess(pi.hProcess, &result.ExitCode);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    ::CloseHandle(readEnd);
    return result;
}

}  // namespace testsupport
