#include "settings/AutoStart.h"

#include <windows.h>
#include <shlobj.h>

#include <array>
#include <cstdio>
#include <exception>
#include <string>

#include "ui/ErrorBox.h"
#include "ui/Exception.h"
#include "vrtapi/Comowner.h"
#include "vrtapi/Shelllink.h"

namespace settings {

std::string StartupShortcutPath(const std::string& folder) {
    // Without a folder the pattern would give "\Horalign.lnk", the root of the current
    // drive: not a place to start anything from.
    if (folder.empty()) throw ui::Exception("Startup folder not found");
    std::array<char, MAX_PATH> path{};
    const int length = std::snprintf(path.data(), path.size(), "%s\\%s.lnk", folder.c_str(), StartupShortcutName);
    if (length < 0 || length >= static_cast<int>(path.size())) throw ui::Exception("Startup folder path too long");
    return path.data();
}

void InstallStartupShortcut(const std::string& exePath) {
    try {
        const std::string link = StartupShortcutPath(::GetSpecialFolder(nullptr, CSIDL_STARTUP));
        // CreateShortcutLink reports its own failures; an empty working directory makes it
        // the executable's folder.
        ::CreateShortcutLink(link, exePath, StartupShortcutName, "", exePath, 0, "");
    } catch (const std::exception& e) {
        ui::ShowErrorBox(e.what(), AutoStartSuffix);
    }
}

std::string ShortcutTarget(const std::string& linkFile) {
    VRTAPI::ComRuntime runtime;
    if (!runtime.Ok()) return {};
    VRTAPI::ComPtr<IShellLinkA> link;
    if (FAILED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, link.PutVoid())) ||
        !link)
        return {};
    VRTAPI::ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.PutVoid())) || !file) return {};
    std::array<WCHAR, MAX_PATH> wide{};
    if (::MultiByteToWideChar(CP_ACP, 0, linkFile.c_str(), -1, wide.data(), MAX_PATH) == 0) return {};
    if (FAILED(file->Load(wide.data(), STGM_READ))) return {};
    std::array<char, MAX_PATH> path{};
    if (link->GetPath(path.data(), MAX_PATH, nullptr, SLGP_RAWPATH) != S_OK) return {};
    path.back() = '\0';
    return path.data();
}

namespace {

// Two spellings of one file: full paths compared without regard to letter case, as the file
// system does.
bool SameFile(const std::string& a, const std::string& b) {
    if (a.empty() || b.empty()) return false;
    std::array<char, MAX_PATH> fa{}, fb{};
    const DWORD na = ::GetFullPathNameA(a.c_str(), MAX_PATH, fa.data(), nullptr);
    const DWORD nb = ::GetFullPathNameA(b.c_str(), MAX_PATH, fb.data(), nullptr);
    if (na == 0 || na >= MAX_PATH || nb == 0 || nb >= MAX_PATH) return ::lstrcmpiA(a.c_str(), b.c_str()) == 0;
    return ::lstrcmpiA(fa.data(), fb.data()) == 0;
}

}  // namespace

void RemoveStartupShortcut(const std::string& exePath) {
    try {
        const std::string folder = ::GetSpecialFolder(nullptr, CSIDL_STARTUP);
        if (folder.empty()) return;  // no Startup folder: nothing of ours can start from it
        const std::string link = StartupShortcutPath(folder);
        if (::GetFileAttributesA(link.c_str()) == INVALID_FILE_ATTRIBUTES) return;
        if (!SameFile(ShortcutTarget(link), exePath)) return;  // not ours: leave it
        if (!::DeleteFileA(link.c_str())) {
            const DWORD error = ::GetLastError();
            throw ui::Exception("Cannot remove " + link + " (error " + std::to_string(error) + ")");
        }
    } catch (const std::exception& e) {
        ui::ShowErrorBox(e.what(), AutoStartSuffix);
    }
}

}  // namespace settings
