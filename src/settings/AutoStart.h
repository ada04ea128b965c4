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

// Removes "<Startup>\Horalign.lnk" when it is a shortcut to `exePath`; any other file of that
// name (someone else's shortcut, not a shortcut at all) stays. No Startup folder or no file:
// nothing to do. A failure to remove it is shown in the error box.
void RemoveStartupShortcut(const std::string& exePath);

// The target path a shortcut file names, read without resolving it (nothing is searched for
// or changed); empty when the file cannot be read as a shortcut.
std::string ShortcutTarget(const std::string& linkFile);

}  // namespace settings
