/*
 * Tests the auxiliary commands with their platform calls replaced through seams, so nothing is
 * really opened or shown. Two recorders capture each ShellExecuteA and WinHelpA call as plain
 * values while they live. The shell recorder answers with a failure code, and a guard counts
 * message boxes, to show that the commands ignore a failed open. The help-path test builds paths
 * from fixed executable names first, then from the running program's own name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/AuxCommands.h"
#include "sys/Seams.h"
#include "ui/Application.h"

namespace {

struct ShellCall {
    HWND Owner;
    std::string Verb, File;
    bool HasParameters, HasDirectory;
    INT Show;
};

// Records every ShellExecuteA call and answers with "no program registered" (SE_ERR_NOASSOC),
// which the commands must ignore.
class ShellRecorder {
public:
    ShellRecorder()
        : guard_(sys::ShellExecuteA, [this](HWND owner, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir, INT show) {
              // A null verb or file is recorded as the text "(null)"; parameters and directory are
              // kept only as whether they were given.
              Calls.push_back({owner, verb ? verb : "(null)", file ? file : "(null)", params != nullptr,
                               dir != nullptr, show});
              // ShellExecuteA signals failure with a value of 32 or less, and SE_ERR_NOASSOC is
              // one of them.
              return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
          }) {}
    std::vector<ShellCall> Calls;

private:
    // Calls is declared before the guard, so it is constructed before the lambda can push into it
    // and destroyed after the seam is restored.
    sys::SeamGuard<HINSTANCE(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)> guard_;
};

struct HelpCall {
    HWND Owner;
    std::string File;
    UINT Command;
    ULONG_PTR Data;
};

class HelpRecorder {
public:
    HelpRecorder()
        : guard_(sys::WinHelpA, [this](HWND owner, LPCSTR file, UINT command, ULONG_PTR data) {
              Calls.push_back({owner, file ? file : "(null)", command, data});
              return TRUE;
          }) {}
    std::vector<HelpCall> Calls;

private:
    sys::SeamGuard<BOOL(HWND, LPCSTR, UINT, ULONG_PTR)> guard_;
};

TEST(AuxCommands, EachShellCommandOpensItsAddressWithoutOwnerAndIgnoresTheResult) {
    struct Case {
        void (*command)();
        const char* address;
    } cases[] = {
        {app::OpenMakerSite, "http://www.vrt-technology.example.com/"},
        {app::OpenDownloadPage, "http://www.vrt-technology.example.com/HoralixDownload.htm"},
        {app::OpenFeedbackMail, "mailto:feedback@vrt-technology.example.com"},
    };
    int boxes = 0;
    // Counts boxes instead of showing them; the comma operator yields IDOK after the increment.
    sys::SeamGuard noBoxes(sys::MessageBoxA, [&](HWND, LPCSTR, LPCSTR, UINT) { return ++boxes, IDOK; });
    for (const auto& c : cases) {
        // A fresh recorder for each case, so each command must make exactly one call of its own.
        ShellRecorder shell;
        c.command();
        ASSERT_EQ(shell.Calls.size(), 1u) << c.address;
        const ShellCall& call = shell.Calls[0];
        EXPECT_EQ(call.Owner, nullptr) << c.address;
        EXPECT_EQ(call.Verb, "open") << c.address;
        EXPECT_EQ(call.File, c.address);
        EXPECT_FALSE(call.HasParameters) << c.address;
        EXPECT_FALSE(call.HasDirectory) << c.address;
        EXPECT_EQ(call.Show, SW_SHOWNORMAL) << c.address;
    }
    EXPECT_EQ(boxes, 0);  // a failed open reports nothing
}

TEST(AuxCommands, HelpPathIsTheExecutableFolderPlusHelpFileUnchanged) {
    struct Case {
        std::string exe, expected;
    } cases[] = {
        {"C:\\Program Files\\Horalign 2\\horalign.exe", "C:\\Program Files\\Horalign 2\\Help\\HORALIGN.HLP"},
        {"C:\\My Tools\\Time Sync\\horalign.exe", "C:\\My Tools\\Time Sync\\Help\\HORALIGN.HLP"},
        {"\\\\server\\share\\apps\\horalign.exe", "\\\\server\\share\\apps\\Help\\HORALIGN.HLP"},
        {"C:\\horalign.exe", "C:\\Help\\HORALIGN.HLP"},
        {"horalign.exe", "Help\\HORALIGN.HLP"},
    };
    // Each path keeps the folder up to the last backslash and appends Help\HORALIGN.HLP; a bare
    // "horalign.exe" has no folder and gives the relative "Help\HORALIGN.HLP".
    for (const auto& c : cases) EXPECT_EQ(app::HelpFilePath(c.exe), c.expected) << c.exe;

    // The running program: its own folder (with the trailing backslash) in front.
    const std::string own = app::HelpFilePath(ui::Application().ExeName());
    EXPECT_EQ(own, ui::Application().ExeFolder() + "Help\\HORALIGN.HLP");
    EXPECT_NE(own.find(":\\"), std::string::npos) << own;  // absolute
}

TEST(AuxCommands, HelpOpensTheIntroductionByItsMapNumberAndQuitsTheSameFile) {
    HelpRecorder help;
    // A made-up handle: the recorder only stores it, so no real window is needed.
    HWND owner = reinterpret_cast<HWND>(0x1234);
    const std::string path = "C:\\Program Files\\Horalign 2\\Help\\HORALIGN.HLP";
    app::ShowHelpIntroduction(owner, path);
    // Quit must name the same file the introduction was opened with; the two calls are checked in
    // this order.
    app::QuitHelp(owner, path);
    ASSERT_EQ(help.Calls.size(), 2u);
    EXPECT_EQ(help.Calls[0].Owner, owner);
    EXPECT_EQ(help.Calls[0].File, path);
    EXPECT_EQ(help.Calls[0].Command, UINT(HELP_CONTEXT));
    EXPECT_EQ(help.Calls[0].Data, ULONG_PTR(1));  // "IDH_Introduction"
    EXPECT_EQ(help.Calls[1].File, path);
    EXPECT_EQ(help.Calls[1].Command, UINT(HELP_QUIT));
    // HELP_QUIT carries no data, so zero is expected.
    EXPECT_EQ(help.Calls[1].Data, ULONG_PTR(0));
}

}  // namespace
