#include "settings/AutoStart.h"

#include <windows.h>
#include <shlobj.h>

#include <array>
#include <cstdio>
#include <exception>

#include "ui/ErrorBox.h"
#include "ui/Exception.h"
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
        const std::string link = StartupShortcutPath(VRTAPI::GetSpecialFolder(nullptr, CSIDL_STARTUP));
        // CreateShortcutLink reports its own failures; an empty working directory makes it
        // the executable's folder.
        VRTAPI::CreateShortcutLink(link, exePath, StartupShortcutName, "", exePath, 0, "");
    } catch (const std::exception& e) {
        ui::ShowErrorBox(e.what(), AutoStartSuffix);
    }
}

}  // namespace settings
