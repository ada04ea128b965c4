#pragma once
// Test helpers for the start-with-Windows and options-dialog tests: the user's Startup
// folder pointed somewhere else for a while, and a temporary folder.
#include <windows.h>

#include <string>
#include <vector>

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

// A fresh, empty folder under the temporary folder, removed with its files afterwards
// (one level of sub-folders at most).
class TempFolder {
public:
    explicit TempFolder(const std::string& name) {
        char temp[MAX_PATH];
        ::GetTempPathA(MAX_PATH, temp);
        Path = std::string(temp) + name + "_" + std::to_string(::GetCurrentProcessId());
        Remove(Path);
        ::CreateDirectoryA(Path.c_str(), nullptr);
    }
    ~TempFolder() { Remove(Path); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::vector<std::string> Files() const { return List(Path); }
    std::string Path;

private:
    static std::vector<std::string> List(const std::string& folder) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found;
        HANDLE h = ::FindFirstFileA((folder + "\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            const std::string n = found.cFileName;
            if (n != "." && n != "..") names.push_back(n);
        } while (::FindNextFileA(h, &found));
        ::FindClose(h);
        return names;
    }
    static void Remove(const std::string& folder) {
        for (const auto& n : List(folder)) {
            const std::string p = folder + "\\" + n;
            if (::GetFileAttributesA(p.c_str()) & FILE_ATTRIBUTE_DIRECTORY) Remove(p);
            else ::DeleteFileA(p.c_str());
        }
        ::RemoveDirectoryA(folder.c_str());
    }
};

}  // namespace autostart_test
