#pragma once
// For the start-with-Windows and options-dialog tests: the user's Startup folder pointed
// somewhere else for a while.
#include <windows.h>

#include <string>

namespace autostart_test {

// Points the shell's "Startup" user folder at `folder` and puts the old value back.
class StartupFolderRedirect {
public:
    explicit StartupFolderRedirect(const std::string& folder) {
        ::RegOpenKeyExA(HKEY_CURRENT_USER, Key, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key_);
        DWORD size = sizeof old_;
        had_ = ::RegQueryValueExA(key_, "Startup", nullptr, &type_, reinterpret_cast<BYTE*>(old_), &size) ==
               ERROR_SUCCESS;
        oldSize_ = size;
        ::RegSetValueExA(key_, "Startup", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                         DWORD(folder.size() + 1));
    }
    ~StartupFolderRedirect() {
        if (had_) ::RegSetValueExA(key_, "Startup", 0, type_, reinterpret_cast<const BYTE*>(old_), oldSize_);
        else ::RegDeleteValueA(key_, "Startup");
        ::RegCloseKey(key_);
    }
    StartupFolderRedirect(const StartupFolderRedirect&) = delete;
    StartupFolderRedirect& operator=(const StartupFolderRedirect&) = delete;

private:
    static constexpr const char* Key = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    HKEY key_ = nullptr;
    bool had_ = false;
    DWORD type_ = REG_EXPAND_SZ, oldSize_ = 0;
    char old_[2048] = {};
};

}  // namespace autostart_test
