#pragma once
// Shared by the registry tests: a fresh key of each test's own under
// HKCU\Software\HoralignTest, raw access to it that bypasses the routines under test, the
// message boxes the routines would have shown, and Wine's reg tool run as a child process.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "ChildProcess.h"

namespace regtest {

struct RawValue {
    bool Found = false;
    DWORD Type = REG_NONE;
    std::vector<unsigned char> Data;
};

inline std::vector<unsigned char> Bytes(const std::string& s) { return {s.begin(), s.end()}; }
inline std::vector<unsigned char> TextBytes(const std::string& s) {  // with the terminating zero
    std::vector<unsigned char> b(s.begin(), s.end());
    b.push_back(0);
    return b;
}

// The boxes the routines would have shown are in `Boxes`.
class RegistryTest : public ::testing::Test, protected testsupport::BoxRecorder {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        Relative = std::string("Software\\HoralignTest\\vrtapi\\") + info->test_suite_name() + "." + info->name();
        Path = "\\" + Relative;
        RegDeleteTreeA(HKEY_CURRENT_USER, Relative.c_str());
    }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, Relative.c_str()); }

    // Raw registry access below the test key.
    void SetRaw(const std::string& name, DWORD type, const std::vector<unsigned char>& data,
                const std::string& sub = {}) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, Full(sub).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        const LONG rc = RegSetValueExA(key, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
        RegCloseKey(key);
        ASSERT_EQ(rc, ERROR_SUCCESS) << name;
    }
    void SetDword(const std::string& name, DWORD v, const std::string& sub = {}) {
        SetRaw(name, REG_DWORD, {reinterpret_cast<unsigned char*>(&v), reinterpret_cast<unsigned char*>(&v) + 4}, sub);
    }
    RawValue GetRaw(const std::string& name, const std::string& sub = {}) const {
        RawValue r;
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, Full(sub).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return r;
        DWORD size = 0;
        if (RegQueryValueExA(key, name.c_str(), nullptr, &r.Type, nullptr, &size) == ERROR_SUCCESS) {
            r.Data.resize(size);
            r.Found = RegQueryValueExA(key, name.c_str(), nullptr, &r.Type, r.Data.data(), &size) == ERROR_SUCCESS;
            r.Data.resize(size);
        }
        RegCloseKey(key);
        return r;
    }
    bool KeyExists(const std::string& sub = {}) const {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, Full(sub).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    }
    std::vector<std::string> ValueNames(const std::string& sub = {}) const {
        std::vector<std::string> names;
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, Full(sub).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
        char buf[16384];
        for (DWORD i = 0;; ++i) {
            DWORD n = sizeof buf;
            if (RegEnumValueA(key, i, buf, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            names.emplace_back(buf, n);
        }
        RegCloseKey(key);
        return names;
    }
    std::string Full(const std::string& sub) const { return sub.empty() ? Relative : Relative + "\\" + sub; }

    HKEY Root = HKEY_CURRENT_USER;
    std::string Relative;  // below HKCU, no leading backslash
    std::string Path;      // the same with the leading backslash the program uses
};

// Runs a console program with its standard output and error captured through one pipe.
using ProcessResult = testsupport::ChildResult;
inline ProcessResult RunProcess(const std::string& commandLine) { return testsupport::RunChild(commandLine); }

}  // namespace regtest
