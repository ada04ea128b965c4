// Minimise to tray with a real main window: the application hook, the owner window's hook,
// showing and hiding the main window, and the hooks going away with the icon.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "tray/Systrayicon.h"
#include "tray_icon_fixture.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace {

using testing::ElementsAre;
using tray::TSysTrayIcon;

// A main window that, like the toolkit's forms, minimises the application when it is asked
// to minimise itself.
class TestForm : public ui::TWindow {
public:
    TestForm() {
        ui::CreateParams p;
        p.ClassName = "HoralignTrayTestForm";
        p.Text = "Tray test form";
        p.Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        p.X = 100;
        p.Y = 100;
        p.Width = 270;
        p.Height = 230;
        Create(p);
    }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_MINIMIZE && ui::Application().MainForm == this) {
            ui::Application().Minimize();
            return 0;
        }
        return TWindow::WndProc(msg, wp, lp);
    }
};

class MinimizeToTrayTest : public testing::Test {
protected:
    MinimizeToTrayTest() {
        ui::Application().MainForm = &form;
        icon->MinimizeToTray = true;
        ::ShowWindow(form.Handle(), SW_SHOWNORMAL);
        traytest::PumpOnce(0);
    }
    ~MinimizeToTrayTest() override {
        icon.reset();
        ui::Application().MainForm = nullptr;
        ui::Application().ShowMainForm = true;
    }
    HWND Form() const { return form.Handle(); }
    bool Visible() const { return ::IsWindowVisible(Form()) != FALSE; }
    bool Iconic() const { return ::IsIconic(Form()) != FALSE; }

    traytest::ShellRecorder shell;
    TestForm form;
    std::unique_ptr<TSysTrayIcon> icon = std::make_unique<TSysTrayIcon>(form.Handle());
};

TEST_F(MinimizeToTrayTest, MinimisingTheApplicationLeavesOnlyTheIcon) {
    ui::Application().Minimize();
    EXPECT_FALSE(Visible());  // no window, and so no taskbar button
    EXPECT_TRUE(icon->IconVisible());
    EXPECT_EQ(shell.Last().Op, static_cast<DWORD>(NIM_ADD));
    EXPECT_TRUE(ui::Application().IsMinimized());

    ui::Application().Restore();
    EXPECT_TRUE(Visible());
    EXPECT_FALSE(Iconic());
    EXPECT_TRUE(icon->IconVisible());  // the icon stays
}

TEST_F(MinimizeToTrayTest, MinimisingTheWindowItselfGoesToTheTray) {
    ::SendMessageA(Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);  // the caption's minimise box
    EXPECT_FALSE(Visible());
    EXPECT_TRUE(icon->IconVisible());

    ::ShowWindow(Form(), SW_RESTORE);
    icon->MinimizeToTray = false;
    ::SendMessageA(Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    EXPECT_TRUE(Visible());
    EXPECT_TRUE(Iconic());
}

TEST_F(MinimizeToTrayTest, AStartMinimisedWindowNeverStaysOnTheTaskbar) {
    ::ShowWindow(Form(), SW_HIDE);
    ui::Application().Minimize();  // the first show of a main window whose state is minimised
    EXPECT_FALSE(Visible());
    EXPECT_TRUE(icon->IconVisible());
    icon->ShowMainForm();
    EXPECT_TRUE(Visible());
    EXPECT_FALSE(Iconic());
}

TEST_F(MinimizeToTrayTest, TheMinimiseEventTakesTheMinimiseCommand) {
    int raised = 0;
    icon->OnMinimizeToTray = [&](TSysTrayIcon* sender) {
        EXPECT_EQ(sender, icon.get());
        ++raised;
    };
    EXPECT_EQ(::SendMessageA(Form(), WM_SYSCOMMAND, SC_MINIMIZE, 0), 1);
    EXPECT_EQ(raised, 1);
    EXPECT_FALSE(Visible());
    EXPECT_FALSE(Iconic());  // the command never reached the window
}

TEST_F(MinimizeToTrayTest, ShowAndHideTheMainWindowAndItsButton) {
    icon->HideMainForm();
    EXPECT_FALSE(Visible());
    icon->ShowTaskbarIcon();
    EXPECT_TRUE(Visible());
    icon->HideTaskbarIcon();
    EXPECT_FALSE(Visible());

    ::ShowWindow(Form(), SW_SHOWMINIMIZED);
    icon->ShowMainForm();
    EXPECT_TRUE(Visible());
    EXPECT_FALSE(Iconic());

    // The restore command to the application window shows the main window.
    icon->MinimizeToTray = false;
    ::ShowWindow(Form(), SW_HIDE);
    ::SendMessageA(ui::Application().Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(Visible());
}

TEST_F(MinimizeToTrayTest, StartupEventMayKeepTheMainWindowHidden) {
    icon->OnStartup = [](TSysTrayIcon*, bool& show) { show = false; };
    icon->Loaded();
    EXPECT_FALSE(ui::Application().ShowMainForm);
    EXPECT_FALSE(Visible());

    icon->OnStartup = [](TSysTrayIcon*, bool&) {};
    ui::Application().ShowMainForm = true;
    ::ShowWindow(Form(), SW_SHOW);
    icon->Loaded();
    EXPECT_TRUE(ui::Application().ShowMainForm);
    EXPECT_TRUE(Visible());
}

TEST_F(MinimizeToTrayTest, PopupPostsANullMessageToTheOwner) {
    std::vector<std::string> log;
    traytest::FakeMenu menu(log);
    icon->PopupMenu = &menu;
    MSG msg;
    while (::PeekMessageA(&msg, Form(), WM_NULL, WM_NULL, PM_REMOVE)) {
    }
    icon->PopupAtCursor();
    EXPECT_THAT(log, ElementsAre("popup"));
    EXPECT_TRUE(::PeekMessageA(&msg, Form(), WM_NULL, WM_NULL, PM_REMOVE));
}

TEST_F(MinimizeToTrayTest, TheHooksGoWithTheIcon) {
    icon.reset();
    shell.Calls.clear();
    ui::Application().Minimize();
    EXPECT_TRUE(Visible());  // minimised the ordinary way
    EXPECT_TRUE(Iconic());
    EXPECT_TRUE(shell.Calls.empty());
    ::ShowWindow(Form(), SW_RESTORE);
}

TEST_F(MinimizeToTrayTest, TheWindowMayGoBeforeTheIcon) {
    form.DestroyHandle();
    icon.reset();  // unhooking a window that is gone is harmless
    SUCCEED();
}

}  // namespace
