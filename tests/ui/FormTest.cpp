// Forms: sizes and border styles, placement, first window state, the modal loop, closing;
// the busy cursor; status bar panels.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <stdexcept>

#include "ui/Application.h"
#include "ui/BusyCursor.h"
#include "ui/Form.h"
#include "ui/StatusBar.h"
#include "ui/Timer.h"
#include "sys/Seams.h"
#include "ui/Screen.h"

namespace {

// Before each test, the fixture initializes the application so that forms can be created.
class Forms : public ::testing::Test {
protected:
    void SetUp() override { ui::Application().Initialize(); }
};

TEST_F(Forms, ClientSizeBorderStyleAndPlacement) {
    // Width and Height give the client size unless OuterSize is set. bsSingle keeps the caption
    // but drops the thick sizing frame.
    ui::TForm main({.Caption = "Horalign", .Width = 264, .Height = 196, .BorderStyle = ui::TBorderStyle::bsSingle,
                    .Position = ui::TPosition::poDesktopCenter});
    EXPECT_EQ(main.Caption(), "Horalign");
    EXPECT_EQ(main.ClientSize().cx, 264);
    EXPECT_EQ(main.ClientSize().cy, 196);
    const LONG style = GetWindowLongA(main.Handle(), GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_FALSE(style & WS_THICKFRAME);  // fixed size
    RECT wr;
    GetWindowRect(main.Handle(), &wr);
    // A tolerance of 1 allows for halving an odd difference with integer division.
    EXPECT_NEAR((wr.left + wr.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 1);
    EXPECT_NEAR((wr.top + wr.bottom) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 1);

    // The owner passed as the second argument becomes the Win32 owner window. poOwnerFormCenter
    // centres the box on main's window rectangle.
    ui::TForm box({.Caption = "About Horalign", .Width = 338, .Height = 196, .BorderStyle = ui::TBorderStyle::bsNone,
                   .Position = ui::TPosition::poOwnerFormCenter},
                  &main);
    EXPECT_FALSE(GetWindowLongA(box.Handle(), GWL_STYLE) & WS_CAPTION);
    EXPECT_EQ(box.ClientSize().cx, 338);
    EXPECT_EQ(GetWindow(box.Handle(), GW_OWNER), main.Handle());
    RECT br;
    GetWindowRect(box.Handle(), &br);
    EXPECT_NEAR((br.left + br.right) / 2, (wr.left + wr.right) / 2, 1);
    EXPECT_NEAR((br.top + br.bottom) / 2, (wr.top + wr.bottom) / 2, 1);

    // With OuterSize, Width and Height measure the whole window rectangle, frame included.
    ui::TForm dialog({.Caption = "Options", .Width = 294, .Height = 295, .OuterSize = true});
    GetWindowRect(dialog.Handle(), &wr);
    EXPECT_EQ(wr.right - wr.left, 294);
    EXPECT_EQ(wr.bottom - wr.top, 295);
}

TEST_F(Forms, MinimisedBeforeFirstShowAppearsMinimised) {
    ui::TForm form({.Caption = "Minimised", .Width = 100, .Height = 50});
    // Setting the state before the first Show keeps the form hidden but remembers the state; Show
    // then makes it iconic.
    form.SetWindowState(ui::TWindowState::wsMinimized);
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    EXPECT_EQ(form.WindowState(), ui::TWindowState::wsMinimized);
    form.Show();
    EXPECT_TRUE(IsIconic(form.Handle()));
    EXPECT_EQ(form.WindowState(), ui::TWindowState::wsMinimized);
}

TEST_F(Forms, ModalLoopRunsUntilAResultIsSetAndDisablesTheOwner) {
    ui::TForm owner({.Caption = "Owner", .Width = 100, .Height = 50});
    owner.Show();
    ui::TForm dialog({.Caption = "Dialog", .Width = 100, .Height = 50}, &owner);
    bool ownerEnabledDuring = true;
    int ticks = 0;
    // Ticks arrive without any SetEnabled(true) call, so constructing the timer with true starts
    // it running.
    ui::TTimer timer(10, true);
    timer.OnTimer = [&] {
        // This is sampled inside the loop. The owner is disabled while the dialog is modal and
        // enabled again once ShowModal returns.
        ownerEnabledDuring = IsWindowEnabled(owner.Handle());
        EXPECT_TRUE(dialog.Modal());
        // A non-zero ModalResult ends the loop on the third tick, and ShowModal returns that
        // value.
        if (++ticks == 3) dialog.ModalResult = ui::mrOk;
    };
    EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
    timer.SetEnabled(false);
    EXPECT_EQ(ticks, 3);
    EXPECT_FALSE(ownerEnabledDuring);
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    EXPECT_FALSE(dialog.Visible());
    EXPECT_FALSE(dialog.Modal());

    // The close box ends the loop with mrCancel; the form can be shown again afterwards.
    timer.OnTimer = [&] { PostMessageA(dialog.Handle(), WM_CLOSE, 0, 0); };
    timer.SetEnabled(true);
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
    timer.SetEnabled(false);
}

TEST_F(Forms, ExceptionInsideTheModalLoopIsShownAndTheLoopGoesOn) {
    ui::TForm dialog({.Caption = "Dialog", .Width = 100, .Height = 50});
    int ticks = 0;
    ui::TTimer timer(10, true);
    timer.OnTimer = [&] {
        // The first tick throws inside the modal loop; the error box appears once and the loop
        // keeps running until the second tick sets 7.
        if (++ticks == 1) throw std::runtime_error("boom");
        dialog.ModalResult = 7;
    };
    int boxes = 0;
    // The comma operator counts the box, then returns IDOK.
    sys::SeamGuard guard(sys::MessageBoxA, [&](HWND, LPCSTR, LPCSTR, UINT) { return ++boxes, IDOK; });
    EXPECT_EQ(dialog.ShowModal(), 7);
    EXPECT_EQ(boxes, 1);
}

TEST_F(Forms, CloseRunsOnCloseAndHides) {
    ui::TForm form({.Caption = "Closing", .Width = 100, .Height = 50});
    int closes = 0;
    form.OnClose = [&] { ++closes; };
    form.Show();
    // SendMessageA is synchronous, so OnClose has run and the form is hidden as soon as it
    // returns.
    SendMessageA(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(form.Visible());
}

TEST(BusyCursor, RestoresTheScreenCursorOnEveryWayOut) {
    // The test starts from crDefault and must end there again, after a nested busy cursor and an
    // exception.
    EXPECT_EQ(ui::Screen().Cursor(), ui::TCursor::crDefault);
    try {
        ui::TBusyCursor busy;
        EXPECT_EQ(ui::Screen().Cursor(), ui::TCursor::crHourGlass);
        {
            // Destroying the inner object leaves the hourglass because the outer one is still
            // alive.
            ui::TBusyCursor nested;  // a command run inside another keeps the hourglass
        }
        EXPECT_EQ(ui::Screen().Cursor(), ui::TCursor::crHourGlass);
        throw std::runtime_error("network down");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(ui::Screen().Cursor(), ui::TCursor::crDefault);
}

TEST_F(Forms, StatusBarPanelsHaveTheirWidthsAndTexts) {
    ui::TForm form({.Caption = "Status", .Width = 264, .Height = 196});
    ui::TStatusBar bar;
    // The bounds are left, top, width and height: 177 + 19 puts the bar's bottom at the form's
    // client height of 196.
    bar.Create(form, {0, 177, 264, 19},
               {{.Width = 226}, {.Width = 30, .Alignment = ui::TAlignment::taCenter}});
    bar.SetPanelText(0, "Used: NIST 1, Gaithersburg, Maryland");
    bar.SetPanelText(1, "Auto");
    EXPECT_EQ(bar.Panel(1).Text, "Auto");
    int edges[2] = {};
    // SB_GETPARTS gives each panel's right edge, so a first panel 226 wide ends at 226.
    ASSERT_EQ(SendMessageA(bar.Handle(), SB_GETPARTS, 2, reinterpret_cast<LPARAM>(edges)), 2);
    EXPECT_EQ(edges[0], 226);
    char text[128] = {};
    SendMessageA(bar.Handle(), SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, "Used: NIST 1, Gaithersburg, Maryland");
    SendMessageA(bar.Handle(), SB_GETTEXTA, 1, reinterpret_cast<LPARAM>(text));
    // A single leading tab is the Win32 status bar's way of centring a part's text.
    EXPECT_STREQ(text, "\tAuto");  // the tab centres it
    EXPECT_EQ(bar.Bounds(), (ui::TBounds{0, 177, 264, 19}));
}

}  // namespace
