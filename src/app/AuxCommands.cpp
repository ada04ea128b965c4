/*
 * Builds the help file's path from the executable's name and passes help and shell requests to the
 * sys seams instead of calling the platform directly.
 */
#include "app/AuxCommands.h"

#include "sys/Seams.h"
#include "ui/Application.h"

namespace app {

std::string HelpFilePath(const std::string& exeName) {
    // Both separators count: "C:\Apps\horalign.exe" gives the folder "C:\Apps\" and the result
    // "C:\Apps\Help\HORALIGN.HLP".
    const auto slash = exeName.find_last_of("\\/");
    const std::string folder = slash == std::string::npos ? std::string() : exeName.substr(0, slash + 1);
    return folder + HelpFileName;
}

void ShowHelpIntroduction(HWND owner, const std::string& helpFile) {
    sys::WinHelpA(owner, helpFile.c_str(), HELP_CONTEXT, HelpContextIntroduction);
}

void ShowHelp(HWND owner) {
    ui::TApplication& application = ui::Application();
    application.HelpFile = HelpFilePath(application.ExeName());
    ShowHelpIntroduction(owner, application.HelpFile);
}

void QuitHelp(HWND owner, const std::string& helpFile) {
    sys::WinHelpA(owner, helpFile.c_str(), HELP_QUIT, 0);
}

void OpenAddress(const char* address) {
    sys::ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace app
