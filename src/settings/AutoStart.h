#pragma once
// Start with Windows: a shortcut to the program in the current user's Startup folder. The
// shell runs every shortcut there when the user logs on.
#include <string>

namespace settings {

inline constexpr const char* StartupShortcutName = "Horalign";
inline constexpr const char* AutoStartSuffix = " - Error: (AutoStart) - vrt";

// "<folder>\Horalign.lnk". Throws ui::Exception when there is no folder ("Startup folder not
// found") or when the path with its terminating zero would not fit in 260 bytes ("Startup
// folder path too long").
std::string StartupShortcutPath(const std::string& folder);

// Writes (or rewrites) the Startup shortcut: target and icon `exePath`, description
// "Horalign", no arguments, the executable's folder as working directory. Failures are shown
// in the error box; nothing is written then.
void InstallStartupShortcut(const std::string& exePath);

}  // namespace settings
