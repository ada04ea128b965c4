// The main window built in-process: its layout and commands, the settings it reads from the
// current user's registry, the command-line switch, the tick with its countdown, the three
// guards and the mended faults.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "BoxRecorder.h"
#include "ThreadCount.h"
#include "app/Timesyncunit.h"
#include "settings/Settings.h"
#include "tray/Simpletimer.h"
#include "ui/DateTime.h"
#include "ui/Exception.h"

namespace {

using app::THoralix;
// An empty command line, so no switch is given.
const std::vector<std::string> kNoParams;

// Counts the commands' handlers and lets the tick read a clock the test sets.
class CountingHoralix : public THoralix {
public:
    using THoralix::THoralix;
    // The names of the overridden handlers, in the order they ran.
    std::vector<std::string> runs;
    // Called from inside ActionGetTimeExecute, so a test can make the tick re-enter or throw while
    // the cycle is in its get-time step.
    std::function<void()> duringGetTime;
    // Any non-zero value is returned by CurrentTime as the tick's current time.
    ui::TDateTime clock = 0;  // 0: the real clock

    // The overrides replace the real handlers, so no network query, clock change or dialog
    // happens; each one only records its name.
    void ActionGetTimeExecute() override {
        runs.push_back("GetTime");
        if (duringGetTime) duringGetTime();
    }
    void ActionSynchronizeExecute() override { runs.push_back("Synchronize"); }
    void ActionAboutExecute() override { runs.push_back("About"); }
    void ActionHelpExecute() override { runs.push_back("Help"); }
    // How many times the named handler has run.
    int Count(const std::string& name) const { return static_cast<int>(std::count(runs.begin(), runs.end(), name)); }

protected:
    ui::TDateTime CurrentTime() const override { return clock != 0 ? clock : ui::Now(); }
};

// Every box the window shows is recorded in `Boxes`.
class Horalix : public ::testing::Test, protected testsupport::BoxRecorder {
protected:
    // The key under HKEY_CURRENT_USER from which the window reads its settings. It is deleted
    // before and after each test, so no test sees values left by another.
    static constexpr const char* kKey = "Software\\Horalix\\G_r";

    void SetUp() override {
        ui::Application().Initialize();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey);
    }
    void TearDown() override { ::RegDeleteTreeA(HKEY_CURRENT_USER, kKey); }

    // Writes one DWORD value under kKey, creating the key if needed. A failed write records a
    // fatal failure and returns from the helper.
    static void Store(const char* name, DWORD value) {
        ASSERT_EQ(::RegSetKeyValueA(HKEY_CURRENT_USER, kKey, name, REG_DWORD, &value, sizeof value), ERROR_SUCCESS);
    }
    // True when kKey can be opened for reading; the handle is closed right away.
    static bool KeyExists() {
        HKEY key;
        if (::RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        ::RegCloseKey(key);
        return true;
    }
    // Runs the tick `n` times.
    static void Tick(THoralix& h, int n = 1) {
        // Calls the timer handler directly, so ticks are counted without waiting for real seconds.
        for (int i = 0; i < n; ++i) h.Timer1Timer();
    }
};

// With the key absent, every setting takes its default and no box is shown.
TEST_F(Horalix, DefaultsWithNoStoredSettings) {
    THoralix h(kNoParams);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_FALSE(KeyExists()) << "reading the settings must not create the key";
    EXPECT_EQ(ui::ShortDateFormat(), "dd/mm/yy");
    EXPECT_EQ(h.ServerDisplayName, "NIST 1, Gaithersburg, Maryland");
    // Row 0 of the server table is the default.
    EXPECT_EQ(h.ServerHost, settings::Servers[0].Host);
    EXPECT_FALSE(h.AutoUpdateEnabled);
    EXPECT_EQ(h.StatusBar1.Panel(1).Text, "");
    EXPECT_EQ(h.UpdateIntervalSecs, 3600);
    EXPECT_EQ(h.SecondsCounter, 0);
    EXPECT_FALSE(h.Synchronized);
    // There is no server time before a query.
    EXPECT_EQ(h.HostDateTime, 0.0);
    for (const ui::TLabel* l : {&h.HostTime, &h.HostDate, &h.RoundTripDelay, &h.AdjustmentTime})
        EXPECT_EQ(l->Text(), "");
    EXPECT_EQ(h.ActualDate.Text(), "Computer Date: " + ui::DateText(ui::Today()));
    EXPECT_EQ(h.ActualTime.Text().rfind("Computer Time: ", 0), 0u);
    // A one-second timer drives both the countdown and the clock labels.
    EXPECT_TRUE(h.Timer1.Enabled());
    EXPECT_EQ(h.Timer1.Interval(), 1000u);
    EXPECT_TRUE(h.Animate1.Active());
    EXPECT_EQ(h.WindowState(), ui::TWindowState::wsNormal);
    EXPECT_TRUE(h.ActionAbout.Visible);
    EXPECT_TRUE(h.ActionAboutVRT.Visible);
}

// With the widest texts the labels can show in the user's formats (here Wine's 12-hour
// en-US times) and the longest date pattern, no label reaches under the animation, and the
// longest server name fits its status panel; the window grows only as much as that needs.
TEST_F(Horalix, NoTextIsCutOffInTheUsersFormats) {
    THoralix h(kNoParams);
    // Chosen for wide text: a two-digit day and month, and a late-evening time that shows PM in a
    // 12-hour format.
    const ui::TDateTime widest = ui::EncodeDateTime(2088, 12, 28, 22, 58, 58, 0);
    int rightmost = 0;
    // Each stored date pattern is tried on both date labels, and the rightmost edge over all of
    // them is kept.
    for (const char* pattern : settings::DateFormats) {
        ui::ShortDateFormat() = pattern;
        h.ActualDate.SetText("Computer Date: " + ui::DateText(widest));
        h.HostDate.SetText("Host Date: " + ui::DateText(widest));
        for (const ui::TLabel* label : {&h.ActualDate, &h.HostDate})
            rightmost = std::max(rightmost, label->Bounds().Left + label->Bounds().Width);
    }
    // Restores the default pattern for the rest of the test.
    ui::ShortDateFormat() = "dd/mm/yy";
    h.ActualTime.SetText("Computer Time: " + ui::TimeText(widest));
    h.HostTime.SetText("Host Time: " + ui::TimeText(widest));
    // A duration of almost a full day gives long texts for the two delay labels.
    h.RoundTripDelay.SetText("Approx. Round trip delay " + ui::DurationText(ui::EncodeTime(23, 58, 58, 0)));
    h.AdjustmentTime.SetText("Adjustment Time: " + ui::DurationText(ui::EncodeTime(23, 58, 58, 0)));
    // Ensures the widest time really carries an AM/PM suffix; without it, the width being checked
    // would be too small.
    EXPECT_NE(h.ActualTime.Text().find("PM"), std::string::npos) << "expected a 12-hour format under test";
    for (const ui::TLabel* label : {&h.ActualTime, &h.HostTime, &h.RoundTripDelay, &h.AdjustmentTime})
        rightmost = std::max(rightmost, label->Bounds().Left + label->Bounds().Width);
    const int clockLeft = h.Animate1.Bounds().Left;
    // Every label must end to the left of the animation.
    EXPECT_LT(rightmost, clockLeft);
    // The gap is checked only when the window has grown beyond its designed 264 pixels. Any growth
    // may leave at most 6 pixels between the widest label and the animation.
    if (h.ClientSize().cx > 264) {
        EXPECT_LE(clockLeft - rightmost, 6) << "wider than the texts need";
    }

    // The longest display name after "Used: " in panel 0, measured in the bar's own font.
    HDC dc = ::GetDC(h.StatusBar1.Handle());
    // The status bar's own font must be selected into its DC; otherwise the text would be measured
    // in the DC's default font.
    const HGDIOBJ old = ::SelectObject(dc, reinterpret_cast<HGDIOBJ>(::SendMessageA(h.StatusBar1.Handle(), WM_GETFONT, 0, 0)));
    int longest = 0;
    for (const auto& server : settings::Servers) {
        const std::string text = std::string("Used: ") + server.DisplayName;
        SIZE size{};
        ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
        longest = std::max<int>(longest, size.cx);
    }
    ::SelectObject(dc, old);
    ::ReleaseDC(h.StatusBar1.Handle(), dc);
    // SB_GETRECT for part 0 gives the first panel's rectangle, and 4 pixels are left for its
    // borders.
    RECT panel{};
    ::SendMessageA(h.StatusBar1.Handle(), SB_GETRECT, 0, reinterpret_cast<LPARAM>(&panel));
    EXPECT_LT(longest, panel.right - panel.left - 4) << "\"Used: <longest name>\" runs into the next panel";
}

// The layout is fixed in pixels. Widths and the positions to the right of the logo and the
// animation shift by extra, the amount the window grew for the user's formats.
TEST_F(Horalix, WindowLayoutInPixels) {
    THoralix h(kNoParams);
    EXPECT_EQ(h.Caption(), "Horalign");
    // 264 wide as designed, or wider by just what the user's formats need (see below).
    const int extra = h.ClientSize().cx - 264;
    EXPECT_GE(extra, 0);
    EXPECT_EQ(h.ClientSize().cy, 196);
    EXPECT_EQ(h.BorderStyle(), ui::TBorderStyle::bsSingle);
    struct Place {
        const ui::TControl& control;
        ui::TBounds bounds;
    } places[] = {
        {h.TopBand, {0, 0, 264 + extra, 27}},   {h.LogoPanel, {182 + extra, 0, 82, 27}},
        {h.Logo, {1, 1, 79, 24}},               {h.ToolBar1, {0, 27, 264 + extra, 25}},
        {h.Panel1, {0, 52, 264 + extra, 125}},  {h.Animate1, {178 + extra, 11, 75, 100}},
        {h.StatusBar1, {0, 177, 264 + extra, 19}},
    };
    // The top-left corner is streamed with any failure, so the broken entry can be found.
    for (const auto& p : places) EXPECT_EQ(p.control.Bounds(), p.bounds) << p.bounds.Left << "," << p.bounds.Top;
    // Each label's top; all labels start 10 pixels from the left.
    const std::pair<const ui::TLabel*, int> labels[] = {{&h.ActualDate, 7}, {&h.ActualTime, 23},
                                                        {&h.HostDate, 48},  {&h.HostTime, 64},
                                                        {&h.RoundTripDelay, 87}, {&h.AdjustmentTime, 103}};
    for (const auto& [label, top] : labels) {
        EXPECT_EQ(label->Bounds().Left, 10);
        EXPECT_EQ(label->Bounds().Top, top);
    }
    EXPECT_TRUE(h.ActualDate.Bold());
    EXPECT_TRUE(h.ActualTime.Bold());
    EXPECT_FALSE(h.HostTime.Bold());
    EXPECT_EQ(h.Logo.Bounds().Width, 79);

    // Menu headings: caption buttons 49 x 21.
    RECT rc{};
    // TB_GETRECT, looked up by command id, gives each menu heading button's rectangle.
    for (const ui::TToolButton* b : {&h.ActionsButton, &h.OptionsButton, &h.HelpButton}) {
        SendMessageA(h.MenuBar.Handle(), TB_GETRECT, b->Id(), reinterpret_cast<LPARAM>(&rc));
        EXPECT_EQ(rc.right - rc.left, 49);
        EXPECT_EQ(rc.bottom - rc.top, 21);
    }
    // Command bar: Upload, separator 10, SyncButton, separator 10, ToolButton3, ToolButton2.
    ASSERT_EQ(h.ToolBar1.ButtonCount(), 6);
    for (int sep : {1, 3}) {
        SendMessageA(h.ToolBar1.Handle(), TB_GETITEMRECT, sep, reinterpret_cast<LPARAM>(&rc));
        EXPECT_EQ(rc.right - rc.left, 10);
    }
    struct ButtonCase {
        const ui::TToolButton& button;
        const char* hint;
        int image;
    } buttons[] = {{h.Upload, "Get Atomic Time", 0},
                   {h.SyncButton, "Update your PC Time and Date", 1},
                   {h.ToolButton3, "Okay", 2},
                   {h.ToolButton2, "Help", 3}};
    // The image the button reports and the image the toolbar control holds, read with
    // TB_GETBUTTONINFOA and TBIF_IMAGE, must both match.
    for (const auto& b : buttons) {
        EXPECT_EQ(b.button.EffectiveHint(), b.hint);
        EXPECT_EQ(b.button.EffectiveImageIndex(), b.image);
        TBBUTTONINFOA info{};
        info.cbSize = sizeof info;
        info.dwMask = TBIF_IMAGE;
        SendMessageA(h.ToolBar1.Handle(), TB_GETBUTTONINFOA, b.button.Id(), reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.iImage, b.image);
    }
    EXPECT_EQ(h.StatusBar1.PanelCount(), 2);
    EXPECT_EQ(h.StatusBar1.Panel(0).Width, 226);
    EXPECT_EQ(h.StatusBar1.Panel(1).Width, 30);
    EXPECT_EQ(h.StatusBar1.Panel(1).Alignment, ui::TAlignment::taCenter);
}

// Checks the captions, hints, images and shortcuts of every command, and the texts of the three
// main menus and the tray menu.
TEST_F(Horalix, CommandsAndMenus) {
    THoralix h(kNoParams);
    struct CommandCase {
        const ui::TAction& action;
        const char* caption;
        const char* hint;
        int image;
        const char* shortCut;
    } commands[] = {
        {h.ActionGetTime, "&Get Atomic Time", "Get Atomic Time", 0, "F1"},
        {h.ActionSynchronize, "&Synchronize", "Update your PC Time and Date", 1, "F2"},
        {h.ActionShowSettings, "S&how Settings", "Show Settings", 4, "Ctrl+S"},
        {h.ActionHelp, "&Help Contents", "Help On Horalign", -1, "F3"},
        {h.ActionAbout, "&About Horalign", "", 6, "Ctrl+A"},
        {h.ActionAboutVRT, "About VRT Technology", "", 7, "Ctrl+M"},
        {h.ActionCheckForUpdates, "Check for Updates", "", -1, "F12"},
        {h.ActionFeedback, "Feedback", "Tell us what you think.", -1, "Ctrl+F"},
    };
    for (const auto& c : commands) {
        EXPECT_EQ(c.action.Caption, c.caption);
        EXPECT_EQ(c.action.Hint, c.hint) << c.caption;
        EXPECT_EQ(c.action.ImageIndex, c.image) << c.caption;
        EXPECT_EQ(ui::ShortCutToText(c.action.ShortCut), c.shortCut);
        EXPECT_TRUE(c.action.Enabled);
    }
    // Builds a real Windows menu from the items and reads back each entry's text, including the
    // tab and the shortcut shown on the right. An empty text marks a separator and becomes "-".
    auto texts = [](const std::vector<ui::TMenuItem>& items) {
        ui::TPopupMenu menu;
        menu.Items = items;
        HMENU h = menu.Build();
        std::vector<std::string> out;
        for (int i = 0; i < GetMenuItemCount(h); ++i) {
            char text[80] = {};
            GetMenuStringA(h, i, text, sizeof text, MF_BYPOSITION);
            out.push_back(text[0] ? text : "-");
        }
        return out;
    };
    ASSERT_EQ(h.MainMenu1.Items.size(), 3u);
    EXPECT_EQ(h.MainMenu1.Items[0].Caption, "&Actions");
    EXPECT_EQ(h.MainMenu1.Items[1].Caption, "&Options");
    EXPECT_EQ(h.MainMenu1.Items[2].Caption, "&Help");
    EXPECT_EQ(texts(h.MainMenu1.Items[0].Items),
              (std::vector<std::string>{"&Get Atomic Time\tF1", "&Synchronize\tF2"}));
    EXPECT_EQ(texts(h.MainMenu1.Items[1].Items), (std::vector<std::string>{"S&how Settings\tCtrl+S"}));
    EXPECT_EQ(texts(h.MainMenu1.Items[2].Items),
              (std::vector<std::string>{"&Help Contents\tF3", "&About Horalign\tCtrl+A", "Check for Updates\tF12", "-",
                                        "About VRT Technology\tCtrl+M", "Feedback\tCtrl+F"}));
    EXPECT_EQ(texts(h.TrayMenu.Items), (std::vector<std::string>{"Restore\tCtrl+R", "-", "Close Horalign\tCtrl+X"}));
    EXPECT_EQ(h.TrayMenu.Items[2].ImageIndex, 2);
    // The tray menu's shortcuts are shown only: they are no commands of the window.
    EXPECT_FALSE(h.Actions.ExecuteShortCut(ui::ShortCut('X', ui::scCtrl)));
    EXPECT_FALSE(h.Actions.ExecuteShortCut(ui::ShortCut('R', ui::scCtrl)));
}

// Every route reaches the same handler. F1, Upload and the menu item give 3 get-time runs. Two F2
// presses and the one enabled button click give 3 synchronize runs, and the disabled click adds
// nothing.
TEST_F(Horalix, CommandsRunFromShortCutsToolbarAndMenus) {
    CountingHoralix h(kNoParams);
    h.Actions.ExecuteShortCut(ui::ShortCut(VK_F1));
    h.Actions.ExecuteShortCut(ui::ShortCut(VK_F2));
    h.Upload.Click();
    h.SyncButton.Click();
    h.SyncButton.SetEnabled(false);  // disabling the button leaves the command and F2 alone
    h.SyncButton.Click();
    h.Actions.ExecuteShortCut(ui::ShortCut(VK_F2));
    h.ToolButton2.Click();  // the toolbar's help button opens the help
    h.MainMenu1.Items[0].Items[0].Click();
    EXPECT_EQ(h.Count("GetTime"), 3);
    EXPECT_EQ(h.Count("Synchronize"), 3);
    EXPECT_EQ(h.Count("Help"), 1);
}

// Each stored value selects a row or a flag: date format 5 gives "yyyy/mm/dd", server row 7 is
// used, auto update turns on with "Auto" in panel 1, and 2 h 30 min give 9000 seconds.
TEST_F(Horalix, EachStoredSettingIsRead) {
    Store(settings::DateFormatValue, 5);
    Store(settings::HostMachineValue, 7);
    Store(settings::AutoUpdateValue, 1);
    Store(settings::HoursValue, 2);
    Store(settings::MinsValue, 30);
    Store(settings::StartMinimizedValue, 1);
    THoralix h(kNoParams);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(ui::ShortDateFormat(), "yyyy/mm/dd");
    EXPECT_EQ(h.ActualDate.Text(), "Computer Date: " + ui::DateText(ui::Today()));
    EXPECT_EQ(h.ServerDisplayName, "Microsoft, Redmond, Washington");
    EXPECT_EQ(h.ServerHost, "time.windows.com");
    EXPECT_TRUE(h.AutoUpdateEnabled);
    EXPECT_EQ(h.StatusBar1.Panel(1).Text, "Auto");
    EXPECT_EQ(h.UpdateIntervalSecs, 2 * 3600 + 30 * 60);
    EXPECT_EQ(h.WindowState(), ui::TWindowState::wsMinimized);
}

// With start-minimised set, ShowAsMainForm must minimise the application and deliver the
// application's minimised message exactly once.
TEST_F(Horalix, StartMinimizedMinimisesTheApplicationAndRestoreBringsItBack) {
    Store(settings::StartMinimizedValue, 1);
    THoralix h(kNoParams);
    int minimised = 0;
    // The hook only counts WM_APP_MINIMIZED and returns false, so the message is still handled
    // normally.
    const int hook = ui::Application().HookMainWindow([&](UINT msg, WPARAM, LPARAM, LRESULT&) {
        minimised += msg == ui::TApplication::WM_APP_MINIMIZED;
        return false;
    });
    ui::Application().MainForm = &h;
    h.ShowAsMainForm();
    EXPECT_TRUE(IsIconic(h.Handle()));
    EXPECT_EQ(minimised, 1);  // what the tray icon listens for
    // Restore1Click undoes the minimising and shows the window again.
    h.Restore1Click();
    EXPECT_FALSE(IsIconic(h.Handle()));
    EXPECT_TRUE(h.Visible());
    h.Restore1Click();  // not minimised: nothing happens
    EXPECT_FALSE(IsIconic(h.Handle()));
    // The main form is cleared and the hook removed, so later tests start without them.
    ui::Application().MainForm = nullptr;
    ui::Application().UnhookMainWindow(hook);
}

// Hidden in the tray or minimised, nothing animates: the frames stop (the drawing thread
// ends) and start again when the window is shown.
TEST_F(Horalix, AnimationRunsOnlyWhileTheWindowCanBeSeen) {
    // Runs twice, once started shown and once started minimised.
    for (const bool startMinimized : {false, true}) {
        SCOPED_TRACE(startMinimized ? "started minimised" : "started shown");
        Store(settings::StartMinimizedValue, startMinimized);
        THoralix h(kNoParams);
        ui::Application().MainForm = &h;
        // The thread count before showing; a running animation adds exactly one thread.
        const int idle = ThreadCount();
        EXPECT_TRUE(h.Animate1.Active());
        EXPECT_FALSE(h.Animate1.Running()) << "not yet shown";

        h.ShowAsMainForm();
        // Shown normally, the animation runs at once; started minimised, it waits for the first
        // restore.
        EXPECT_EQ(h.Animate1.Running(), !startMinimized);
        EXPECT_EQ(ThreadCount(), idle + (startMinimized ? 0 : 1));

        struct Step {
            const char* what;
            std::function<void()> act;
            bool running;
        };
        // The animation follows each visibility change in turn. When started minimised, only the
        // first step, a restore, is taken.
        const Step steps[] = {
            {"restored", [&] { h.Restore1Click(); }, true},
            {"minimised into the tray", [] { ui::Application().Minimize(); }, false},
            {"restored from the tray", [&] { h.Restore1Click(); }, true},
            {"hidden", [&] { h.Hide(); }, false},
            {"shown", [&] { h.Show(); }, true},
            {"minimised only", [&] { ShowWindow(h.Handle(), SW_MINIMIZE); }, false},
            {"restored again", [&] { ShowWindow(h.Handle(), SW_RESTORE); }, true},
        };
        for (const Step& step : steps) {
            step.act();
            EXPECT_EQ(h.Animate1.Running(), step.running) << step.what;
            EXPECT_EQ(ThreadCount(), idle + (step.running ? 1 : 0)) << step.what;
            EXPECT_TRUE(h.Animate1.Active()) << step.what;
            // Besides the one-second tick nothing runs: none of the tray icon's timers.
            EXPECT_TRUE(h.Timer1.Enabled()) << step.what;
            EXPECT_EQ(tray::GetSimpleTimerActiveCount(), 0u) << step.what;
            if (startMinimized) break;  // the rest is the same road
        }
        // An explicit Stop is remembered, so a later minimise and restore does not start the
        // animation again.
        h.Animate1.Stop();  // stopped while shown: stays stopped
        EXPECT_FALSE(h.Animate1.Running());
        EXPECT_EQ(ThreadCount(), idle);
        ShowWindow(h.Handle(), SW_MINIMIZE);
        ShowWindow(h.Handle(), SW_RESTORE);
        EXPECT_FALSE(h.Animate1.Running());
        ui::Application().MainForm = nullptr;
    }
}

// Date-format and server rows outside the tables fall back to row 0, and an interval of zero or
// below falls back to 3600 seconds. For example, -1 h plus 30 min is -3600 + 1800 = -1800, which
// is negative. Rows 11 and 13 and 0 h 1 min (60 seconds) are accepted.
TEST_F(Horalix, StoredValuesOutsideTheirRangesUseSafeDefaults) {
    struct Case {
        int dateFormat, hostMachine, hours, mins;
        const char* format;
        int row, interval;
    } cases[] = {
        {12, 14, 0, 0, "dd/mm/yy", 0, 3600},     // past the tables' ends; no interval at all
        {-1, -5, -1, 30, "dd/mm/yy", 0, 3600},   // negative rows; a negative sum
        {11, 13, 0, 1, "mm/dd/yyyy", 13, 60},    // the last rows; one minute is allowed
        {0, 0, 0, 0, "dd/mm/yy", 0, 3600},
    };
    for (const auto& c : cases) {
        // Negative values are stored as their two's-complement DWORD, so the reader sees them
        // either as negative or as very large.
        Store(settings::DateFormatValue, static_cast<DWORD>(c.dateFormat));
        Store(settings::HostMachineValue, static_cast<DWORD>(c.hostMachine));
        Store(settings::HoursValue, static_cast<DWORD>(c.hours));
        Store(settings::MinsValue, static_cast<DWORD>(c.mins));
        THoralix h(kNoParams);
        EXPECT_EQ(ui::ShortDateFormat(), c.format) << c.dateFormat;
        // Indexes the table with the expected row to get that row's name.
        EXPECT_EQ(h.ServerDisplayName, settings::Servers[static_cast<size_t>(c.row)].DisplayName) << c.hostMachine;
        EXPECT_EQ(h.UpdateIntervalSecs, c.interval) << c.hours << " h " << c.mins << " min";
    }
    EXPECT_TRUE(Boxes.empty());
}

// The switch is matched regardless of letter case and in any position, but only as a whole
// argument with a leading slash.
TEST_F(Horalix, SwitchHidesBothAboutCommandsInAnyCase) {
    struct Case {
        std::vector<std::string> params;
        bool hidden;
    } cases[] = {
        {{}, false},
        {{"/velqor"}, true},
        {{"/VELQOR"}, true},
        {{"/VeLqOr"}, true},
        {{"other", "/Velqor"}, true},  // every argument is examined
        {{"velqor"}, false},           // no slash
        {{"/velqorx"}, false},
        {{"x/velqor"}, false},
    };
    for (const auto& c : cases) {
        CountingHoralix h(c.params);
        // The last argument labels any failure.
        EXPECT_EQ(h.ActionAbout.Visible, !c.hidden) << (c.params.empty() ? "" : c.params.back());
        EXPECT_EQ(h.ActionAboutVRT.Visible, !c.hidden);
        ui::TPopupMenu help;
        help.Items = h.MainMenu1.Items[2].Items;
        // Hiding both about entries leaves 4 of the 6 Help menu entries.
        EXPECT_EQ(GetMenuItemCount(help.Build()), c.hidden ? 4 : 6);
        // Hidden, the command still runs on its shortcut.
        EXPECT_TRUE(h.Actions.ExecuteShortCut(ui::ShortCut('A', ui::scCtrl)));
        EXPECT_EQ(h.Count("About"), 1);
    }
}

// With a 5400-second interval the counter reaches 5400 without a cycle. Tick 5401 runs get-time
// and then synchronize, leaving the counter at 1, and the next cycle comes 5400 ticks later.
TEST_F(Horalix, CountdownRunsTheCycleOnTickIntervalPlusOne) {
    Store(settings::AutoUpdateValue, 1);
    Store(settings::HoursValue, 1);
    Store(settings::MinsValue, 30);
    CountingHoralix h(kNoParams);
    // 1 h 30 min is 3600 + 1800 = 5400 seconds.
    ASSERT_EQ(h.UpdateIntervalSecs, 5400);
    Tick(h, 5400);
    EXPECT_TRUE(h.runs.empty());
    EXPECT_EQ(h.SecondsCounter, 5400);
    Tick(h);  // tick 5401
    EXPECT_EQ(h.runs, (std::vector<std::string>{"GetTime", "Synchronize"}));
    EXPECT_EQ(h.SecondsCounter, 1);
    Tick(h, 5399);
    EXPECT_EQ(h.runs.size(), 2u);
    Tick(h);  // 5400 ticks after the first cycle
    EXPECT_EQ(h.runs.size(), 4u);
}

TEST_F(Horalix, CounterHoldsWhileAutoUpdateIsOffAndANestedTickStartsNoSecondCycle) {
    Store(settings::AutoUpdateValue, 1);
    Store(settings::MinsValue, 1);
    Store(settings::HoursValue, 0);
    CountingHoralix h(kNoParams);
    ASSERT_EQ(h.UpdateIntervalSecs, 60);
    Tick(h, 30);
    // The counter holds at 30 through the next 100 ticks.
    h.AutoUpdateEnabled = false;
    Tick(h, 100);
    EXPECT_EQ(h.SecondsCounter, 30);
    h.AutoUpdateEnabled = true;
    // A tick that runs while the query waits for the network counts from 0.
    bool nested = false;
    // The first get-time call runs one nested tick, as a message loop running during a network
    // wait would. std::exchange lets only that first call nest.
    h.duringGetTime = [&] {
        if (!std::exchange(nested, true)) h.Timer1Timer();
    };
    // Starting from 30, the 31st tick passes the 60-second interval and starts the cycle.
    Tick(h, 31);
    EXPECT_EQ(h.runs, (std::vector<std::string>{"GetTime", "Synchronize"}));
    EXPECT_EQ(h.SecondsCounter, 2);  // the nested tick's count, then the outer tick's
    // An interval set at or below the counter runs the cycle on the next tick.
    h.duringGetTime = nullptr;
    // The counter is 2 and the interval 1, so the next tick runs the cycle and runs grows from 2
    // to 4.
    h.UpdateIntervalSecs = 1;
    Tick(h);
    EXPECT_EQ(h.runs.size(), 4u);
}

TEST_F(Horalix, TickShowsTheClocks) {
    CountingHoralix h(kNoParams);
    // 10:20:30 moved onto today's date by adding the date difference, so this test has no date
    // rollover.
    h.clock = ui::EncodeDateTime(2024, 3, 5, 10, 20, 30, 0) + ui::Today() - ui::EncodeDate(2024, 3, 5);
    Tick(h);
    EXPECT_EQ(h.ActualTime.Text(), "Computer Time: " + ui::TimeText(h.clock));
    EXPECT_EQ(h.HostTime.Text(), "");  // nothing of the server before a query
    EXPECT_EQ(h.HostDateTime, 0.0);

    const ui::TDateTime server = ui::EncodeDateTime(2024, 3, 5, 8, 0, 0, 0);
    h.HostDateTime = server;
    h.HostTime.SetText("Host Time: " + ui::TimeText(server));
    // Without synchronisation, each tick adds one second to HostDateTime: 8:00:00 becomes 8:00:03
    // after three ticks.
    Tick(h, 3);
    EXPECT_DOUBLE_EQ(h.HostDateTime, server + 3 * ui::EncodeTime(0, 0, 1, 0));
    EXPECT_EQ(h.HostTime.Text(), "Host Time: " + ui::TimeText(ui::EncodeTime(8, 0, 3, 0)));

    h.Synchronized = true;  // after a synchronisation the computer's clock stands for the server's
    // Once synchronised, the host label shows the computer's clock and HostDateTime stops
    // advancing.
    Tick(h);
    EXPECT_EQ(h.HostTime.Text(), "Host Time: " + ui::TimeText(h.clock));
    EXPECT_DOUBLE_EQ(h.HostDateTime, server + 3 * ui::EncodeTime(0, 0, 1, 0));
}

// The date labels are rewritten only when a clock crosses into a new day.
TEST_F(Horalix, DatesFollowTheClocksPastMidnight) {
    CountingHoralix h(kNoParams);
    // The server's time passes midnight.
    h.HostDateTime = ui::EncodeDateTime(2024, 1, 1, 23, 59, 59, 500);
    h.HostDate.SetText("Host Date: " + ui::DateText(h.HostDateTime));
    h.HostTime.SetText("Host Time: " + ui::TimeText(h.HostDateTime));
    Tick(h);
    EXPECT_EQ(h.HostDate.Text(), "Host Date: 02/01/24");

    // The computer's clock passes midnight.
    const ui::TDateTime tomorrow = ui::Today() + 1;
    // One second into tomorrow, so the tick sees a new computer date.
    h.clock = tomorrow + ui::EncodeTime(0, 0, 1, 0);
    h.Synchronized = true;
    Tick(h);
    EXPECT_EQ(h.ActualDate.Text(), "Computer Date: " + ui::DateText(tomorrow));
    EXPECT_EQ(h.HostDate.Text(), "Host Date: " + ui::DateText(tomorrow));
    // A second tick on the same day leaves the date labels unchanged.
    h.HostDate.SetText("Host Date: kept");  // within the day the labels are left alone
    Tick(h);
    EXPECT_EQ(h.HostDate.Text(), "Host Date: kept");
}

TEST_F(Horalix, ConstructorGuardShowsTheBoxAndTheWindowIsMadeAllTheSame) {
    // The hook throws at the "Constructor" step. The guard shows one stop box with the message,
    // the step name and a suffix, and the window still gets a handle.
    CountingHoralix h(kNoParams, [](const std::string& step) {
        if (step == "Constructor") throw ui::Exception("Out of resources");
    });
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Out of resources Error: (Constructor) - vrt.");
    EXPECT_EQ(Boxes[0].Caption, "Horalign");
    EXPECT_EQ(Boxes[0].Flags, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_NE(h.Handle(), nullptr);
    EXPECT_FALSE(h.Animate1.Active());  // the later steps were skipped
    EXPECT_EQ(h.HostTime.Text(), "");   // the earlier ones ran
    EXPECT_EQ(h.ActualTime.Text().rfind("Computer Time: ", 0), 0u);  // the create step still ran
}

TEST_F(Horalix, CreateGuardSkipsTheRemainingSteps) {
    Store(settings::AutoUpdateValue, 1);
    // A failure at "FormCreate" shows a box naming OnCreate and skips what follows. The switch has
    // already hidden the about commands, but auto update and the interval are never read.
    CountingHoralix h({"/velqor"}, [](const std::string& step) {
        if (step == "FormCreate") throw ui::Exception("Bad switch");
    });
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Bad switch Error: (OnCreate) - vrt.");
    EXPECT_FALSE(h.ActionAbout.Visible);  // the step before the failure ran
    // The label keeps its design text, because the step that writes the computer time was skipped.
    EXPECT_EQ(h.ActualTime.Text(), "ActualTime");
    EXPECT_FALSE(h.AutoUpdateEnabled);
    EXPECT_EQ(h.UpdateIntervalSecs, 0);
}

TEST_F(Horalix, TickGuardStopsTheTimer) {
    // A throw in get-time during the 61st tick is caught by the tick guard. It shows one box
    // naming Timer1Timer, stops the timer, and synchronize never runs.
    Store(settings::AutoUpdateValue, 1);
    Store(settings::HoursValue, 0);
    Store(settings::MinsValue, 1);
    CountingHoralix h(kNoParams);
    h.duringGetTime = [] { throw ui::Exception("Socket Error # 10065"); };
    Tick(h, 61);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Socket Error # 10065 Error: (Timer1Timer) - vrt.");
    EXPECT_FALSE(h.Timer1.Enabled());
    EXPECT_EQ(h.SecondsCounter, 0);  // cleared for the cycle, not advanced after the failure
    EXPECT_EQ(h.Count("Synchronize"), 0);
}

// The Okay toolbar button and the tray menu's third item each run OnClose exactly once and hide
// the window.
TEST_F(Horalix, OkayButtonAndTrayCloseCloseTheWindow) {
    for (int way = 0; way < 2; ++way) {
        CountingHoralix h(kNoParams);
        int closes = 0;
        // The previous handler is kept and chained, so the window's own close behaviour still
        // runs.
        auto previous = h.OnClose;
        h.OnClose = [&] {
            ++closes;
            previous();
        };
        if (way == 0)
            h.ToolButton3.Click();
        else
            h.TrayMenu.Items[2].Click();
        EXPECT_EQ(closes, 1);
        EXPECT_FALSE(h.Visible());
    }
}

}  // namespace
