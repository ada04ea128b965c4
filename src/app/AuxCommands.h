#pragma once
// The main window's help and shell commands: where the help file lives, showing its
// introduction topic, closing the help viewer, and handing the maker's addresses to the
// shell. All platform calls go through the seams in sys/.
#include <windows.h>

#include <string>

namespace app {

// The help file relative to the executable's folder.
inline constexpr const char* HelpFileName = "Help\\HORALIGN.HLP";

// Map number of the context string "IDH_Introduction" in the help file (".topic
// IDH_Introduction 1" in tools/helpgen/horalign_help.txt). The topic is opened with
// HELP_CONTEXT and this number because Wine's viewer ignores HELP_COMMAND "JI(...)" jumps;
// Windows' viewer and Wine's both honour HELP_CONTEXT.
inline constexpr ULONG_PTR HelpContextIntroduction = 1;

// The maker's addresses (a reserved example domain).
inline constexpr const char* MakerSiteUrl = "http://www.vrt-technology.example.com/";
inline constexpr const char* DownloadPageUrl = "http://www.vrt-technology.example.com/HoralixDownload.htm";
inline constexpr const char* FeedbackMailUrl = "mailto:feedback@vrt-technology.example.com";

// The folder of `exeName`, with its trailing backslash, followed by "Help\HORALIGN.HLP".
// The path is not quoted or otherwise changed, spaces included. An executable name without
// a folder gives the bare relative name.
std::string HelpFilePath(const std::string& exeName);

// Opens `helpFile` in the help viewer at the introduction topic. `owner` is the window
// that asks for help.
void ShowHelpIntroduction(HWND owner, const std::string& helpFile);

// The program's help: sets the application's help file to HelpFilePath of the running
// executable and opens it at the introduction topic for `owner`.
void ShowHelp(HWND owner);

// Tells the help viewer that `owner` no longer needs `helpFile`. Harmless when no viewer
// runs. Without it Wine leaves a hidden viewer running after the program ends.
void QuitHelp(HWND owner, const std::string& helpFile);

// One shell "open" of `address`: no owner window, no parameters, no directory, shown
// normally. The result is not examined: when no program is registered for the address,
// nothing happens.
void OpenAddress(const char* address);

inline void OpenMakerSite() { OpenAddress(MakerSiteUrl); }
inline void OpenDownloadPage() { OpenAddress(DownloadPageUrl); }
inline void OpenFeedbackMail() { OpenAddress(FeedbackMailUrl); }

}  // namespace app
