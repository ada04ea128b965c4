// The help and shell commands: the exact calls through the seams, the help file path, and
// the main window's handlers that use them (shortcuts, the toolbar's help button, the
// hidden about commands, the help viewer closed with the window).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/About.h"
#include "app/AuxCommands.h"
#include "app/Timesyncunit.h"
#include "sys/Seams.h"
#include "ui/Application.h"
#include "ui/Exception.h"
#include "ui/Timer.h"

namespace {

// One recorded ShellExecuteA call. The parameter and directory arguments are kept only as whether
// they were non-null, since the commands are expected to pass neither.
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
    // The guard replaces sys::ShellExecuteA for the recorder's lifetime, and each call is appended
    // to Calls. A null verb or file is stored as "(null)", so a missing string fails a comparison
    // instead of reaching the std::string constructor.
    ShellRecorder()
        : guard_(sys::ShellExecuteA, [this](HWND owner, LPCSTR verb, LPCSTR file, LPCSTR params, LPCSTR dir, INT show) {
              Calls.push_back({owner, verb ? verb : "(null)", file ? file : "(null)", params != nullptr,
                               dir != nullptr, show});
              // SE_ERR_NOASSOC is 32 or less, which ShellExecute callers read as a failure. The
              // tests then check that this failure produces no box.
              return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
          }) {}
    std::vector<ShellCall> Calls;

private:
    // Declared after Calls, so Calls is constructed before the seam can push into it and is
    // destroyed only after the seam is restored, since members are destroyed in reverse order.
    sys::SeamGuard<HINSTANCE(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT)> guard_;
};

struct HelpCall {
    HWND Owner;
    std::string File;
    UINT Command;
    ULONG_PTR Data;
};

// The same pattern as ShellRecorder, but for WinHelpA: every call is appended to Calls and
// reported as successful with TRUE.
class HelpRecorder {
public:
    HelpRecorder()
        : guard_(sys::WinHelpA, [this](HWND owner, LPCSTR file, UINT command, ULONG_PTR data) {
              Calls.push_back({owner, file ? file : "(null)", command, data});
              return TRUE;
          }) {}
    std::vector<HelpCall> Calls;

private:
    // Also declared after Calls, for the same construction and destruction order.
    sys::SeamGuard<BOOL(HWND, LPCSTR, UINT, ULONG_PTR)> guard_;
};

// Each command gets its own ShellRecorder, so exactly one call is expected per case and no call
// from an earlier case can leak into the next.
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
    // MessageBoxA is replaced for the whole test. Any box a command shows only increments boxes,
    // so a modal dialog cannot block the test.
    sys::SeamGuard noBoxes(sys::MessageBoxA, [&](HWND, LPCSTR, LPCSTR, UINT) { return ++boxes, IDOK; });
    for (const auto& c : cases) {
        // A fresh recorder for each case; it unhooks at the end of each loop iteration.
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

// The last path component is replaced by the help folder and file name, and the folder's spelling
// is kept as it is. For example, "C:\\horalign.exe" keeps "C:\\", and a bare file name with no
// backslash gives a relative path.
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
    for (const auto& c : cases) EXPECT_EQ(app::HelpFilePath(c.exe), c.expected) << c.exe;

    // The running program: its own folder (with the trailing backslash) in front.
    const std::string own = app::HelpFilePath(ui::Application().ExeName());
    // ExeFolder is expected to end with a backslash, so plain concatenation must equal what
    // HelpFilePath builds from ExeName.
    EXPECT_EQ(own, ui::Application().ExeFolder() + "Help\\HORALIGN.HLP");
    // ExeName is expected to be a full path with a drive, so the result must contain ":\\".
    EXPECT_NE(own.find(":\\"), std::string::npos) << own;  // absolute
}

// ShowHelpIntroduction and QuitHelp must name the same file, so the viewer can match the quit to
// the open.
TEST(AuxCommands, HelpOpensTheIntroductionByItsMapNumberAndQuitsTheSameFile) {
    HelpRecorder help;
    // Any non-null value serves here, because the seam only records the handle and never passes it
    // to a real window function.
    HWND owner = reinterpret_cast<HWND>(0x1234);
    const std::string path = "C:\\Program Files\\Horalign 2\\Help\\HORALIGN.HLP";
    app::ShowHelpIntroduction(owner, path);
    app::QuitHelp(owner, path);
    ASSERT_EQ(help.Calls.size(), 2u);
    EXPECT_EQ(help.Calls[0].Owner, owner);
    EXPECT_EQ(help.Calls[0].File, path);
    // HELP_CONTEXT with data 1 asks for the topic mapped to number 1, while HELP_QUIT carries 0 as
    // its data.
    EXPECT_EQ(help.Calls[0].Command, UINT(HELP_CONTEXT));
    EXPECT_EQ(help.Calls[0].Data, ULONG_PTR(1));  // "IDH_Introduction"
    EXPECT_EQ(help.Calls[1].File, path);
    EXPECT_EQ(help.Calls[1].Command, UINT(HELP_QUIT));
    EXPECT_EQ(help.Calls[1].Data, ULONG_PTR(0));
}

// Fixture for tests that build the whole main window. SetUp deletes the settings key, so every
// setting is read at its default.
class HoralixAux : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Application().Initialize();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Horalix\\G_r");  // the settings' defaults
    }
    // Shortcuts shared by the tests below, built once during static initialisation.
    static const ui::TShortCut CtrlA, CtrlM, CtrlF;
};
const ui::TShortCut HoralixAux::CtrlA = ui::ShortCut('A', ui::scCtrl);
const ui::TShortCut HoralixAux::CtrlM = ui::ShortCut('M', ui::scCtrl);
const ui::TShortCut HoralixAux::CtrlF = ui::ShortCut('F', ui::scCtrl);

TEST_F(HoralixAux, CommandsOpenTheHelpAndTheMakersAddresses) {
    app::THoralix h(std::vector<std::string>{});
    HelpRecorder help;
    ShellRecorder shell;
    // A relative path, so the F3 handler has to turn it into ExeFolder plus this path before
    // calling the viewer.
    ui::Application().HelpFile = "Help\\HORALIGN.HLP";  // as the program sets it at start

    EXPECT_TRUE(h.Actions.ExecuteShortCut(ui::ShortCut(VK_F3)));
    const std::string helpFile = ui::Application().ExeFolder() + "Help\\HORALIGN.HLP";
    EXPECT_EQ(ui::Application().HelpFile, helpFile);  // made absolute before the viewer opens
    h.ToolButton2.Click();  // the toolbar's help button
    // F3 and the toolbar help button each produce one HELP_CONTEXT call, and both use the absolute
    // path.
    ASSERT_EQ(help.Calls.size(), 2u);
    for (const HelpCall& call : help.Calls) {
        EXPECT_EQ(call.Owner, h.Handle());
        EXPECT_EQ(call.File, helpFile);
        EXPECT_EQ(call.Command, UINT(HELP_CONTEXT));
        EXPECT_EQ(call.Data, app::HelpContextIntroduction);
    }

    // The order matters: Ctrl+M, F12, Ctrl+F and then the menu item give the four entries of
    // expected, with the menu item repeating the first address.
    EXPECT_TRUE(h.Actions.ExecuteShortCut(CtrlM));
    EXPECT_TRUE(h.Actions.ExecuteShortCut(ui::ShortCut(VK_F12)));
    EXPECT_TRUE(h.Actions.ExecuteShortCut(CtrlF));
    // Index 4 of the Help menu counts the separator at index 3.
    h.MainMenu1.Items[2].Items[4].Click();  // "About VRT Technology" from the Help menu
    const std::vector<std::string> expected = {app::MakerSiteUrl, app::DownloadPageUrl, app::FeedbackMailUrl,
                                               app::MakerSiteUrl};
    ASSERT_EQ(shell.Calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shell.Calls[i].File, expected[i]);
        EXPECT_EQ(shell.Calls[i].Owner, nullptr);
        EXPECT_EQ(shell.Calls[i].Verb, "open");
        EXPECT_EQ(shell.Calls[i].Show, SW_SHOWNORMAL);
    }

    // Closing the window tells the viewer that the help file is no longer needed.
    h.Close();
    // The quit goes to the same owner and the same absolute file that the help was opened with.
    ASSERT_EQ(help.Calls.size(), 3u);
    EXPECT_EQ(help.Calls[2].Owner, h.Handle());
    EXPECT_EQ(help.Calls[2].File, helpFile);
    EXPECT_EQ(help.Calls[2].Command, UINT(HELP_QUIT));
}

// With the switch, both about commands are hidden from the menu, but their shortcuts still run.
TEST_F(HoralixAux, HiddenAboutCommandsStillRunOnTheirShortcuts) {
    app::THoralix h(std::vector<std::string>{"/VelQor"});
    ASSERT_FALSE(h.ActionAbout.Visible);
    ASSERT_FALSE(h.ActionAboutVRT.Visible);
    ShellRecorder shell;
    EXPECT_TRUE(h.Actions.ExecuteShortCut(CtrlM));
    ASSERT_EQ(shell.Calls.size(), 1u);
    EXPECT_EQ(shell.Calls[0].File, app::MakerSiteUrl);

    // Ctrl+A opens the about box, owned by the main window, modally; its button closes it.
    HWND seenOwner = nullptr;
    // ExecuteShortCut(CtrlA) does not return until the modal box closes, so this 50 ms timer,
    // firing inside the modal loop, is the only way to press the box's button.
    ui::TTimer closer(50, true);
    closer.OnTimer = [&] {
        HWND about = FindWindowA(nullptr, "About Horalign");
        // The timer can fire before the box exists or is shown; in that case it waits for a later
        // firing.
        if (!about || !IsWindowVisible(about)) return;
        seenOwner = GetWindow(about, GW_OWNER);
        // Only a window that the ui library maps to a TAboutHX is clicked. BM_CLICK on its button
        // closes the box and ends the modal loop.
        if (auto* box = dynamic_cast<app::TAboutHX*>(ui::TWindow::FromHandle(about)))
            SendMessageA(box->SpeedButton1.Handle(), BM_CLICK, 0, 0);
    };
    EXPECT_TRUE(h.Actions.ExecuteShortCut(CtrlA));
    // Disabled before the checks, so it fires no more once the box is gone.
    closer.SetEnabled(false);
    EXPECT_EQ(seenOwner, h.Handle());
    // The box must be destroyed, not merely hidden.
    EXPECT_EQ(FindWindowA(nullptr, "About Horalign"), nullptr);
}

// A WinHelpA seam that throws stands for a viewer that cannot start. HELP_QUIT still succeeds, so
// closing the window when the test ends is unaffected.
TEST_F(HoralixAux, AFailingHelpIsShownWithItsMessageAloneAndTheProgramGoesOn) {
    app::THoralix h(std::vector<std::string>{});
    h.Show();
    std::vector<std::string> boxes;
    // Each box is recorded as "caption: text".
    sys::SeamGuard noBoxes(sys::MessageBoxA, [&](HWND, LPCSTR text, LPCSTR caption, UINT) {
        boxes.push_back(std::string(caption) + ": " + text);
        return IDOK;
    });
    sys::SeamGuard failing(sys::WinHelpA, [](HWND, LPCSTR, UINT command, ULONG_PTR) -> BOOL {
        if (command == HELP_QUIT) return TRUE;
        throw ui::Exception("The help viewer cannot be started");
    });
    ShellRecorder shell;
    // F3 and then F12 as key strokes through the message loop.
    PostMessageA(h.Handle(), WM_KEYDOWN, VK_F3, 0);
    // The keys are posted rather than passed to the handlers directly, so the exception has to
    // pass through the message loop.
    PostMessageA(h.Handle(), WM_KEYDOWN, VK_F12, 0);
    // Dispatches both posted keys. The exception from F3 is reported by the application, and
    // dispatching continues with F12.
    ui::Application().ProcessMessages();
    // Exactly one box: the exception's message with a full stop added, under the program's
    // caption.
    EXPECT_EQ(boxes, (std::vector<std::string>{"Horalign: The help viewer cannot be started."}));
    ASSERT_EQ(shell.Calls.size(), 1u);  // the loop went on to the next key
    EXPECT_EQ(shell.Calls[0].File, app::DownloadPageUrl);
}

}  // namespace
