#include "OptionsTestSupport.h"

#include <sstream>

namespace options_test {

std::string RunProcess(const std::string& commandLine) {
    std::string output;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &sa, 0)) return output;
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = nullptr;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    PROCESS_INFORMATION pi{};
    std::string cmd = commandLine;
    const BOOL started =
        ::CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    ::CloseHandle(writeEnd);
    if (started) {
        char buf[4096];
        DWORD n = 0;
        while (::ReadFile(readEnd, buf, sizeof buf, &n, nullptr) && n > 0) output.append(buf, n);
        ::WaitForSingleObject(pi.hProcess, 60000);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    ::CloseHandle(readEnd);
    return output;
}

std::map<std::string, std::string> RegQuerySettings() {
    std::map<std::string, std::string> values;
    std::istringstream in(RunProcess("reg query HKCU\\Software\\Horalix\\G_r"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, type, data;
        if (fields >> name >> type >> data && type.starts_with("REG_")) values[name] = type + " " + data;
    }
    return values;
}

}  // namespace options_test
