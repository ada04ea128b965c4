// The main window's tray icon: in the notification area from construction, the three
// pictures, the tray menu behind it, minimise to tray, restore on a click, and gone when
// the window closes (through the close handler, the tray menu or the toolbar's button).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "app/Timesyncunit.h"
#include "tray_icon_fixture.h"
#include "ui/Application.h"

namespace {

using testing::Contains;
using testing::ElementsAre;

class MainWindowTray : public testing::Test {
protected:
    MainWindowTray() {
        ui::Application().Initialize();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Horalix\\G_r");
    }
    ~MainWindowTray() override {
        ui::Application().MainForm = nullptr;
        MSG msg;  // a close ends the program with a quit message; this test goes on
        while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
        }
    }
    traytest::ShellRecorder shell;
};

TEST_F(MainWindowTray, TheIconComesWithTheWindowAndGoesWithItsClose) {
    app::THoralix horalix(std::vector<std::string>{});
    tray::TSysTrayIcon& icon = horalix.SysTrayIcon1;
    ASSERT_THAT(shell.Ops(), Contains(static_cast<DWORD>(NIM_ADD)));
    EXPECT_TRUE(icon.IconVisible());
    EXPECT_EQ(icon.IconList(), horalix.TrayIcon.Handle());
    EXPECT_EQ(horalix.TrayIcon.Count(), 3);
    EXPECT_EQ(icon.IconIndex(), 0);
    EXPECT_NE(shell.Last().Data.hIcon, nullptr);
    EXPECT_EQ(shell.Last().Data.uID, icon.IconId());
    EXPECT_EQ(icon.CycleInterval(), 0u);
    EXPECT_FALSE(icon.CycleIcons());
    EXPECT_TRUE(icon.MinimizeToTray);
    EXPECT_EQ(icon.PopupMenu, &horalix.TrayMenuLink);
    EXPECT_EQ(&horalix.TrayMenuLink.Menu(), &horalix.TrayMenu);
    EXPECT_EQ(icon.Hint(), "");

    shell.Calls.clear();
    horalix.FormClose();
    EXPECT_THAT(shell.Ops(), ElementsAre(NIM_DELETE));
    EXPECT_FALSE(icon.IconVisible());
}

TEST_F(MainWindowTray, MinimisedToTheTrayAndRestoredByAClick) {
    app::THoralix horalix(std::vector<std::string>{});
    ui::Application().MainForm = &horalix;
    horalix.Show();
    HWND w = horalix.Handle();

    horalix.Restore1Click();  // not minimised: nothing happens
    EXPECT_TRUE(::IsWindowVisible(w));

    ::SendMessageA(w, WM_SYSCOMMAND, SC_MINIMIZE, 0);  // the caption's minimise box
    EXPECT_FALSE(::IsWindowVisible(w));
    EXPECT_TRUE(horalix.SysTrayIcon1.IconVisible());

    traytest::Notify(horalix.SysTrayIcon1, WM_LBUTTONDOWN);
    traytest::Notify(horalix.SysTrayIcon1, WM_LBUTTONUP);
    EXPECT_TRUE(::IsWindowVisible(w));
    EXPECT_FALSE(::IsIconic(w));
    EXPECT_TRUE(horalix.SysTrayIcon1.IconVisible());  // the icon stays

    // The tray menu's "Close Horalign" closes without asking; the icon goes.
    shell.Calls.clear();
    horalix.TrayMenuLink.ClickItem(2);
    EXPECT_FALSE(::IsWindowVisible(w));
    EXPECT_THAT(shell.Ops(), ElementsAre(NIM_DELETE));
}

TEST_F(MainWindowTray, TheToolbarsCloseButtonTakesTheIconAway) {
    app::THoralix horalix(std::vector<std::string>{});
    ui::Application().MainForm = &horalix;
    shell.Calls.clear();
    horalix.ToolButton3Click();
    EXPECT_THAT(shell.Ops(), ElementsAre(NIM_DELETE));
    EXPECT_FALSE(horalix.SysTrayIcon1.IconVisible());
}

}  // namespace
