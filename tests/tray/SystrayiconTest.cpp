// The tray icon through the Shell_NotifyIconA seam: the records it sends, and the events it
// raises for notifications fed to its hidden window the way the shell sends them.
#include "tray/Systrayicon.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tray_icon_fixture.h"
#include "ui/Application.h"

namespace {

using testing::ElementsAre;
using tray::TBehavior;
using tray::TSysTrayIcon;
using traytest::FakeMenu;
using traytest::Notify;
using traytest::PumpFor;
using traytest::PumpUntil;

// The recorder is declared first so it is built before the icon and destroyed after it. `log`
// gathers event names in the order they are raised.
class TrayIconTest : public testing::Test {
protected:
    // Logs every event of `icon`.
    void Watch(TSysTrayIcon& icon) {
        icon.OnClick = [this](TSysTrayIcon* s) { Log(s, "click"); };
        icon.OnMouseDown = [this](TSysTrayIcon* s, tray::TMouseButton b, tray::TShiftState shift, int, int) {
            Log(s, "down " + Button(b, shift));
        };
        icon.OnMouseUp = [this](TSysTrayIcon* s, tray::TMouseButton b, tray::TShiftState shift, int, int) {
            Log(s, "up " + Button(b, shift));
        };
        icon.OnMouseMove = [this](TSysTrayIcon* s, tray::TShiftState, int, int) { Log(s, "move"); };
        icon.OnMouseEnter = [this](TSysTrayIcon* s) { Log(s, "enter"); };
        icon.OnBalloonHintShow = [this](TSysTrayIcon* s) { Log(s, "balloon show"); };
        icon.OnBalloonHintHide = [this](TSysTrayIcon* s) { Log(s, "balloon hide"); };
        icon.OnBalloonHintTimeout = [this](TSysTrayIcon* s) { Log(s, "balloon timeout"); };
        icon.OnBalloonHintClick = [this](TSysTrayIcon* s) { Log(s, "balloon click"); };
    }
    // Events whose sender is not the fixture's icon get a marked entry, so a wrong sender fails
    // the ElementsAre checks.
    void Log(TSysTrayIcon* sender, const std::string& what) {
        log.push_back(sender == icon.get() ? what : what + " (wrong sender)");
    }
    // Adds "?" when the shift state lacks the flag for the pressed button, so a down or up that
    // reports the wrong button state shows up in the log.
    static std::string Button(tray::TMouseButton b, tray::TShiftState shift) {
        switch (b) {
            case tray::TMouseButton::mbLeft: return (shift & tray::ssLeft) ? "left" : "left?";
            case tray::TMouseButton::mbRight: return (shift & tray::ssRight) ? "right" : "right?";
            default: return (shift & tray::ssMiddle) ? "middle" : "middle?";
        }
    }

    traytest::ShellRecorder shell;  // outlives the icon, which sends NIM_DELETE when it goes
    traytest::TestIconList list;
    std::vector<std::string> log;
    // The icon is held by pointer so a test can destroy it midway, or let an event free it, and
    // watch the NIM_DELETE that follows.
    std::unique_ptr<TSysTrayIcon> icon = std::make_unique<TSysTrayIcon>();
};

TEST_F(TrayIconTest, SendsAddModifyDeleteAndSetVersionWithItsRecord) {
    icon->SetIconList(list.Get());
    icon->SetHint("Horalign");
    shell.Calls.clear();

    // Showing adds the icon, changing the index sends two NIM_MODIFY records (the later one
    // carries image 1), each behaviour change sends NIM_SETVERSION, and hiding deletes.
    icon->SetIconVisible(true);
    icon->SetIconIndex(1);
    icon->SetBehavior(TBehavior::bhWin2000);
    icon->SetBehavior(TBehavior::bhWin95);
    icon->SetIconVisible(false);
    EXPECT_THAT(shell.Ops(), ElementsAre(NIM_ADD, NIM_MODIFY, NIM_MODIFY, NIM_SETVERSION, NIM_SETVERSION, NIM_DELETE));

    const NOTIFYICONDATAA& add = shell.Calls[0].Data;
    EXPECT_EQ(add.cbSize, tray::NotifyDataSize);
    EXPECT_EQ(add.cbSize, sizeof(void*) == 8 ? 504u : 488u);
    // Every icon is registered on the shared handler's hidden window, and uID is what tells the
    // icons apart there.
    EXPECT_EQ(add.hWnd, tray::TTrayIconHandler::Current()->HiddenWindow());
    EXPECT_EQ(add.uID, icon->IconId());
    EXPECT_EQ(add.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(add.uCallbackMessage, 2048u);
    EXPECT_STREQ(add.szTip, "Horalign");
    EXPECT_EQ(shell.Calls[0].Image, 0);
    EXPECT_EQ(shell.Calls[2].Image, 1);
    // bhWin2000 asks for the newer notification version, and bhWin95 sends 0.
    EXPECT_EQ(shell.Calls[3].Data.uVersion, static_cast<UINT>(NOTIFYICON_VERSION));
    EXPECT_EQ(shell.Calls[4].Data.uVersion, 0u);
    EXPECT_EQ(shell.Calls[5].Data.uID, icon->IconId());
    EXPECT_FALSE(icon->IconVisible());

    // A refused add keeps the wish; destruction takes the icon away.
    shell.Answer = FALSE;
    // The shell refuses the add, so ShowIcon returns false. IconVisible still records that the
    // icon should be shown.
    EXPECT_FALSE(icon->ShowIcon());
    EXPECT_TRUE(icon->IconVisible());
    shell.Calls.clear();
    // Destroying the icon sends NIM_DELETE even though the last add was refused.
    icon.reset();
    EXPECT_THAT(shell.Ops(), ElementsAre(NIM_DELETE));
}

// Run elevated, the program would not receive the shell's "TaskbarCreated" without the
// per-window filter letting it through; before Windows 7 there is no filter to ask.
TEST(TrayRestartMessage, TheFilterLetsTaskbarCreatedThroughToTheWindow) {
    // These are static because the filter is a captureless lambda turned into a function pointer,
    // and such a lambda can reach only statics.
    static std::vector<std::pair<UINT, DWORD>> calls;
    static HWND seen = nullptr;
    calls.clear();
    const auto filter = [](HWND window, UINT message, DWORD action, PCHANGEFILTERSTRUCT) -> BOOL {
        seen = window;
        calls.emplace_back(message, action);
        return TRUE;
    };
    HWND window = ui::Application().Handle();
    ASSERT_NE(tray::TSysTrayIcon::TaskbarRestartMsg(), 0u);
    EXPECT_TRUE(tray::TSysTrayIcon::AllowTaskbarRestart(window, filter));
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(seen, window);
    // The filter is asked to allow exactly the registered "TaskbarCreated" message on the given
    // window.
    EXPECT_EQ(calls[0].first, ::RegisterWindowMessageA("TaskbarCreated"));
    EXPECT_EQ(calls[0].second, DWORD(MSGFLT_ALLOW));
    // With no filter function, AllowTaskbarRestart reports false instead of calling anything.
    EXPECT_FALSE(tray::TSysTrayIcon::AllowTaskbarRestart(window, nullptr));
    // The platform's own filter is found, and accepts the call.
    ASSERT_NE(tray::TSysTrayIcon::PlatformMessageFilter(), nullptr);
    // Without a second argument the call uses the function returned by PlatformMessageFilter.
    EXPECT_TRUE(tray::TSysTrayIcon::AllowTaskbarRestart(window));
}

// Both icons send the same hidden window in their records. The handler maps each identifier back
// to its icon and counts its users.
TEST_F(TrayIconTest, EachInstanceHasItsOwnIdentifierOnTheSharedWindow) {
    TSysTrayIcon other;
    EXPECT_NE(other.IconId(), icon->IconId());
    EXPECT_EQ(other.NotifyData().hWnd, icon->NotifyData().hWnd);
    EXPECT_EQ(tray::TTrayIconHandler::Current()->Find(other.IconId()), &other);
    EXPECT_EQ(tray::TTrayIconHandler::Current()->UserCount(), 2u);
}

// Destroying the last icon destroys the handler together with its hidden window and its timers.
// The next icon builds them all anew.
TEST_F(TrayIconTest, HandlerGoesWithTheLastIcon) {
    HWND hidden = tray::TTrayIconHandler::Current()->HiddenWindow();
    icon.reset();
    EXPECT_EQ(tray::TTrayIconHandler::Current(), nullptr);
    EXPECT_FALSE(::IsWindow(hidden));
    EXPECT_EQ(tray::GetSimpleTimerCount(), 0u);  // the three tickers went too
    icon = std::make_unique<TSysTrayIcon>();
    EXPECT_TRUE(::IsWindow(tray::TTrayIconHandler::Current()->HiddenWindow()));
}

TEST_F(TrayIconTest, TipTexts) {
    struct Case {
        std::string hint;
        bool showHint;
        std::string tip;
    };
    // szTip holds 128 characters including the terminator. So a 128-character hint is cut to 127,
    // and a 127-character hint fits whole.
    const std::string long128(128, 'h');
    const Case cases[] = {
        {long128, true, std::string(127, 'h')},
        {std::string(127, 'k'), true, std::string(127, 'k')},
        {"Updating Date/Time", true, "Updating Date/Time"},
        {"Updating Date/Time", false, ""},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        icon->SetShowHint(c.showHint);
        icon->SetHint(c.hint);
        const NOTIFYICONDATAA& sent = shell.Last().Data;
        EXPECT_EQ(shell.Last().Op, static_cast<DWORD>(NIM_MODIFY));
        EXPECT_EQ(std::string(sent.szTip), c.tip) << c.hint.size() << " characters, ShowHint " << c.showHint;
        EXPECT_TRUE(sent.uFlags & NIF_TIP);  // an empty tip is sent, which removes the tooltip
        if (c.tip.empty()) {
            // The whole buffer is zero, not only its first byte, so no text from an earlier tip
            // remains after the terminator.
            EXPECT_EQ(std::string(sent.szTip, sizeof sent.szTip), std::string(128, '\0'));
        }
    }
}

TEST_F(TrayIconTest, IconIndexIsClampedToTheList) {
    // Without a list the index stays 0 whatever is asked.
    icon->SetIconIndex(3);  // no list: always 0
    EXPECT_EQ(icon->IconIndex(), 0);

    icon->SetIconList(list.Get());
    EXPECT_EQ(shell.Last().Image, 0);
    icon->SetIconIndex(5);
    // With the test list, 5 is clamped to 2, the last image, and -4 is clamped to 0. The record
    // sent and the icon's own HICON both follow the clamped index.
    EXPECT_EQ(icon->IconIndex(), 2);
    EXPECT_EQ(shell.Last().Image, 2);
    EXPECT_EQ(traytest::ImageOf(icon->Icon()), 2);
    icon->SetIconIndex(-4);
    EXPECT_EQ(icon->IconIndex(), 0);
    EXPECT_EQ(shell.Last().Image, 0);

    // The list going away leaves the icon without one.
    icon->Notification(list.Get());
    EXPECT_EQ(icon->IconList(), nullptr);
    EXPECT_EQ(icon->IconIndex(), 0);
}

TEST_F(TrayIconTest, SetIconSendsACopy) {
    icon->SetIconList(list.Get());
    icon->SetIconIndex(2);
    HICON mine = ImageList_GetIcon(list.Get(), 1, ILD_NORMAL);
    shell.Calls.clear();
    // The caller's icon replaces the image at index 2. The caller then destroys its handle, yet
    // both the record and Icon() still show image 1.
    icon->SetIcon(mine);
    ::DestroyIcon(mine);  // the icon keeps its own copy
    ASSERT_EQ(shell.Calls.size(), 1u);
    EXPECT_EQ(shell.Calls[0].Image, 1);
    EXPECT_EQ(traytest::ImageOf(icon->Icon()), 1);
}

// With no double-click handler, release raises click at once, and click comes before the mouse-up
// event.
TEST_F(TrayIconTest, LeftClickWithoutDoubleClickHandlerClicksOnRelease) {
    Watch(*icon);
    Notify(*icon, WM_LBUTTONDOWN);
    EXPECT_THAT(log, ElementsAre("down left"));
    Notify(*icon, WM_LBUTTONUP);
    EXPECT_THAT(log, ElementsAre("down left", "click", "up left"));
}

// With a double-click handler the first release raises no click. Pumping past the double-click
// time shows the pending click was cancelled by the double-click.
TEST_F(TrayIconTest, DoubleClickWithHandlerRaisesOnlyTheDoubleClick) {
    Watch(*icon);
    icon->OnDblClick = [this](TSysTrayIcon*) { log.push_back("dblclick"); };
    for (UINT n : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}) Notify(*icon, n);
    PumpFor(::GetDoubleClickTime() + 300);  // the click ticker has run out
    EXPECT_THAT(log, ElementsAre("down left", "up left", "dblclick", "up left"));
}

// The click held back after a lone release comes from the click ticker once the double-click time
// has run out.
TEST_F(TrayIconTest, SingleClickWithDoubleClickHandlerWaitsForTheDoubleClickTime) {
    Watch(*icon);
    icon->OnDblClick = [this](TSysTrayIcon*) { log.push_back("dblclick"); };
    Notify(*icon, WM_LBUTTONDOWN);
    Notify(*icon, WM_LBUTTONUP);
    EXPECT_THAT(log, ElementsAre("down left", "up left"));
    ASSERT_TRUE(PumpUntil([&] { return log.size() == 3; }));
    EXPECT_EQ(log.back(), "click");
}

// Right button down raises the mouse-down event, then pops the menu up with the icon as its
// component.
TEST_F(TrayIconTest, RightButtonRaisesMouseDownThenPopsTheMenuUp) {
    Watch(*icon);
    FakeMenu menu(log);
    icon->PopupMenu = &menu;
    Notify(*icon, WM_RBUTTONDOWN);
    EXPECT_THAT(log, ElementsAre("down right", "popup"));
    EXPECT_EQ(menu.Component, icon.get());

    log.clear();
    icon->LeftPopup = true;  // the left button pops it up too
    Notify(*icon, WM_LBUTTONDOWN);
    EXPECT_THAT(log, ElementsAre("down left", "popup"));
    icon->LeftPopup = false;
    // The left press is released after LeftPopup is cleared, so it ends as an ordinary up.
    Notify(*icon, WM_LBUTTONUP);

    log = {"down right", "popup"};
    // The fake menu's Auto flag is off, so the menu does not pop up and only the mouse-down event
    // is logged.
    menu.Auto = false;  // no automatic pop-up: only the event
    Notify(*icon, WM_RBUTTONDOWN);
    EXPECT_THAT(log, ElementsAre("down right", "popup", "down right"));
    // This is the notice that the menu is being freed, and it clears PopupMenu.
    icon->Notification(&menu);
    EXPECT_EQ(icon->PopupMenu, nullptr);
}

// Which notification counts as the right button's release depends on behaviour. Under bhWin95 it
// is WM_RBUTTONUP. Under bhWin2000 it is WM_CONTEXTMENU, NIN_SELECT or NIN_KEYSELECT.
TEST_F(TrayIconTest, RightButtonReleaseDependsOnBehavior) {
    Watch(*icon);
    struct Case {
        TBehavior behavior;
        UINT notification;
        bool raisesUp;
    };
    const Case cases[] = {
        {TBehavior::bhWin95, WM_RBUTTONUP, true},       {TBehavior::bhWin95, WM_CONTEXTMENU, false},
        {TBehavior::bhWin95, NIN_SELECT, false},        {TBehavior::bhWin2000, WM_RBUTTONUP, false},
        {TBehavior::bhWin2000, WM_CONTEXTMENU, true},   {TBehavior::bhWin2000, NIN_SELECT, true},
        {TBehavior::bhWin2000, NIN_KEYSELECT, true},
    };
    for (const Case& c : cases) {
        icon->SetBehavior(c.behavior);
        log.clear();
        Notify(*icon, c.notification);
        EXPECT_EQ(log.size(), c.raisesUp ? 1u : 0u) << "notification " << c.notification;
        if (c.raisesUp) {
            EXPECT_EQ(log[0], "up right");
        }
    }
}

TEST_F(TrayIconTest, MiddleButtonMovesAndBalloons) {
    Watch(*icon);
    // With enter and exit events on, the first move raises enter before move, and later moves
    // raise only move.
    icon->SetWantEnterExitEvents(true);
    for (UINT n : {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MOUSEMOVE, WM_MOUSEMOVE, NIN_BALLOONSHOW, NIN_BALLOONHIDE,
                   NIN_BALLOONTIMEOUT, NIN_BALLOONUSERCLICK})
        Notify(*icon, n);
    EXPECT_THAT(log, ElementsAre("down middle", "up middle", "enter", "move", "move", "balloon show",
                                 "balloon hide", "balloon timeout", "balloon click"));

    // Disabled: the mouse is ignored, the balloon still reports.
    log.clear();
    // A disabled icon drops mouse notifications but still reports balloon ones.
    icon->Enabled = false;
    for (UINT n : {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_MOUSEMOVE, NIN_BALLOONSHOW}) Notify(*icon, n);
    EXPECT_THAT(log, ElementsAre("balloon show"));
}

TEST_F(TrayIconTest, PointerLeavingIsSeenByTheLeaveTicker) {
    icon->SetWantEnterExitEvents(true);
    int exits = 0;
    icon->OnMouseExit = [&](TSysTrayIcon*) { ++exits; };
    POINT pt;
    ::GetCursorPos(&pt);
    // The move records where the pointer is. The leave ticker then polls the pointer and raises
    // exit once it is somewhere else.
    Notify(*icon, WM_MOUSEMOVE);
    PumpFor(100);
    EXPECT_EQ(exits, 0);  // the pointer has not moved
    ::SetCursorPos(pt.x + 5, pt.y + 5);
    ASSERT_TRUE(PumpUntil([&] { return exits == 1; }));
    PumpFor(100);
    EXPECT_EQ(exits, 1);  // once, until the pointer comes back
    ::SetCursorPos(pt.x, pt.y);
}

TEST_F(TrayIconTest, DoubleClickClicksTheFirstDefaultItem) {
    FakeMenu menu(log);
    // Double-click clicks the first item marked default, which is index 1, not 3.
    menu.Defaults = {false, true, false, true};
    icon->PopupMenu = &menu;
    Notify(*icon, WM_LBUTTONDBLCLK);
    EXPECT_THAT(log, ElementsAre("item 1"));

    log.clear();
    // With LeftPopup set, or with no default item, a double-click clicks nothing.
    icon->LeftPopup = true;  // then the left button is the menu's, and no item is clicked
    Notify(*icon, WM_LBUTTONDBLCLK);
    icon->LeftPopup = false;
    menu.Defaults = {false, false};
    Notify(*icon, WM_LBUTTONDBLCLK);
    EXPECT_TRUE(log.empty());
}

TEST_F(TrayIconTest, AnEventMayFreeTheIcon) {
    // Click comes before mouse-up on release, so OnMouseUp must not run on the icon freed here.
    // Its NIM_DELETE must still be sent.
    icon->OnClick = [this](TSysTrayIcon*) { icon.reset(); };
    icon->OnMouseUp = [this](TSysTrayIcon*, tray::TMouseButton, tray::TShiftState, int, int) {
        log.push_back("up after free");
    };
    Notify(*icon, WM_LBUTTONDOWN);
    Notify(*icon, WM_LBUTTONUP);
    EXPECT_EQ(icon, nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(shell.Last().Op, static_cast<DWORD>(NIM_DELETE));
}

TEST_F(TrayIconTest, HiddenWindowIgnoresStrangersAndRefusesToClose) {
    Watch(*icon);
    HWND hidden = tray::TTrayIconHandler::Current()->HiddenWindow();
    ::PostMessageA(hidden, tray::TTrayIconHandler::CallbackMessage, icon->IconId() + 1000, WM_LBUTTONDOWN);
    traytest::PumpOnce(0);
    EXPECT_TRUE(log.empty());
    // The hidden window answers 1 to close and end-session messages and stays alive, so the icons
    // keep their window.
    for (UINT msg : {WM_CLOSE, WM_QUERYENDSESSION, WM_ENDSESSION})
        EXPECT_EQ(::SendMessageA(hidden, msg, 0, 0), 1) << msg;
    EXPECT_TRUE(::IsWindow(hidden));
}

TEST_F(TrayIconTest, CyclesThroughTheListReportingTheNextImage) {
    icon->SetIconList(list.Get());
    std::vector<int> next;
    icon->OnCycle = [&](TSysTrayIcon*, int n) { next.push_back(n); };
    // Each 10 ms tick moves to the next image and reports it. Starting from 0 with three images
    // this gives 1, 2, 0.
    icon->SetCycleInterval(10);
    shell.Calls.clear();
    icon->SetCycleIcons(true);
    ASSERT_TRUE(PumpUntil([&] { return next.size() >= 3; }));
    icon->SetCycleIcons(false);
    // More ticks can arrive before cycling stops, so only the first three reports are checked.
    next.resize(3);
    EXPECT_THAT(next, ElementsAre(1, 2, 0));

    std::vector<int> shown;  // the images sent, each run of one image counted once
    for (const auto& c : shell.Calls)
        if (shown.empty() || shown.back() != c.Image) shown.push_back(c.Image);
    shown.resize(4);
    EXPECT_THAT(shown, ElementsAre(0, 1, 2, 0));

    // Cycling with interval 0 never starts.
    next.clear();
    // A zero interval stops cycling from ever starting, even with SetCycleIcons(true).
    icon->SetCycleInterval(0);
    icon->SetCycleIcons(true);
    PumpFor(100);
    EXPECT_TRUE(next.empty());
}

TEST_F(TrayIconTest, BalloonHints) {
    shell.Calls.clear();
    EXPECT_TRUE(icon->ShowBalloonHint(std::string(70, 't'), std::string(300, 'x'), tray::TBalloonHintIcon::bitWarning, 5));
    ASSERT_EQ(shell.Calls.size(), 2u);
    // ShowBalloonHint first sends a record with NIF_INFO and empty text, to clear any balloon
    // still showing.
    const NOTIFYICONDATAA& hide = shell.Calls[0].Data;  // the old balloon goes first
    EXPECT_TRUE(hide.uFlags & NIF_INFO);
    EXPECT_STREQ(hide.szInfo, "");
    const NOTIFYICONDATAA& show = shell.Calls[1].Data;
    EXPECT_EQ(show.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_INFO));
    // The text is cut to 255 characters and the title to 63, each leaving room for a terminator.
    EXPECT_EQ(std::string(show.szInfo), std::string(255, 'x'));
    EXPECT_EQ(std::string(show.szInfoTitle), std::string(63, 't'));
    // The timeout is given in seconds and sent in milliseconds, with 5 raised to the 10-second
    // minimum. 30 stays 30000.
    EXPECT_EQ(show.uTimeout, 10000u);  // at least ten seconds
    EXPECT_EQ(show.dwInfoFlags, static_cast<DWORD>(NIIF_WARNING));

    icon->SetHint("after");
    // After a balloon has been shown, an ordinary update drops NIF_INFO, so it does not show the
    // balloon again.
    EXPECT_EQ(shell.Last().Data.uFlags, static_cast<UINT>(NIF_MESSAGE | NIF_ICON | NIF_TIP));

    icon->ShowBalloonHint("T", "text", tray::TBalloonHintIcon::bitInfo, 30);
    EXPECT_EQ(shell.Last().Data.uTimeout, 30000u);
    EXPECT_EQ(shell.Last().Data.dwInfoFlags, static_cast<DWORD>(NIIF_INFO));

    // Hiding keeps NIF_INFO, so later updates send the empty balloon text.
    EXPECT_TRUE(icon->HideBalloonHint());
    icon->SetHint("later");
    EXPECT_TRUE(shell.Last().Data.uFlags & NIF_INFO);
    EXPECT_STREQ(shell.Last().Data.szInfo, "");
}

TEST_F(TrayIconTest, TaskbarCreatedPutsAVisibleIconBack) {
    ASSERT_NE(TSysTrayIcon::TaskbarRestartMsg(), 0u);
    EXPECT_GE(TSysTrayIcon::CommonControlsVersion(), 0x40047u);
    HWND app = ui::Application().Handle();

    shell.Calls.clear();
    ::SendMessageA(app, TSysTrayIcon::TaskbarRestartMsg(), 0, 0);
    // TaskbarCreated reaches the icon through the application window, and it adds back only an
    // icon whose IconVisible is true.
    EXPECT_TRUE(shell.Calls.empty());  // not visible: stays away

    icon->SetIconVisible(true);
    shell.Calls.clear();
    ::SendMessageA(app, TSysTrayIcon::TaskbarRestartMsg(), 0, 0);
    EXPECT_THAT(shell.Ops(), ElementsAre(NIM_ADD));
    EXPECT_EQ(shell.Last().Data.uID, icon->IconId());
}

TEST_F(TrayIconTest, LoadedPushesTheStoredState) {
    icon->SetIconList(list.Get());
    icon->SetHint("tip");
    icon->SetIconVisible(true);
    shell.Calls.clear();
    icon->Loaded();  // no owner: no start-up question
    // Loaded pushes the stored hint and image, then adds the icon because it is meant to be
    // visible, then sets the version.
    EXPECT_THAT(shell.Ops(), ElementsAre(NIM_MODIFY, NIM_ADD, NIM_SETVERSION));
    EXPECT_STREQ(shell.Last().Data.szTip, "tip");
}

TEST(TrayIconHelpers, BitmapToIconMakesTheMaskColourTransparent) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT all{0, 0, 16, 16}, middle{4, 4, 12, 12};
    // The bitmap is magenta all over with an 8×8 blue centre, and magenta is then named as the
    // mask colour.
    HBRUSH magenta = ::CreateSolidBrush(RGB(255, 0, 255)), blue = ::CreateSolidBrush(RGB(0, 0, 255));
    ::FillRect(dc, &all, magenta);
    ::FillRect(dc, &middle, blue);
    ::SelectObject(dc, old);
    ::DeleteObject(magenta);
    ::DeleteObject(blue);

    // The bitmap was taken out of the memory DC first, because a bitmap can be selected into only
    // one DC at a time.
    ui::OwnedIcon made;
    EXPECT_TRUE(TSysTrayIcon::BitmapToIcon(bmp, made, RGB(255, 0, 255)));
    ASSERT_NE(made.get(), nullptr);
    EXPECT_EQ(traytest::CentreColour(made.get()), RGB(0, 0, 255));

    // The corner shows the background it is drawn on.
    HBITMAP canvas = ::CreateCompatibleBitmap(screen, 16, 16);
    old = ::SelectObject(dc, canvas);
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::DrawIconEx(dc, 0, 0, made.get(), 16, 16, 0, nullptr, DI_NORMAL);
    // Drawn over white, the magenta corner shows white, so the mask colour became transparent.
    EXPECT_EQ(::GetPixel(dc, 0, 0), RGB(255, 255, 255));
    ::SelectObject(dc, old);
    ::DeleteObject(canvas);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
}

}  // namespace
