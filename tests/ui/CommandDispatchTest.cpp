// Commands reach their handlers from shortcuts, menu items and toolbar buttons.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "sys/Seams.h"
#include "ui/Action.h"
#include "ui/Application.h"
#include "ui/Exception.h"
#include "ui/Form.h"
#include "ui/ImageList.h"
#include "ui/Menu.h"
#include "ui/ToolBar.h"
#include "resource.h"

namespace {

// The thread's modifier keys for the lifetime of the object.
class HeldKeys {
public:
    // Saves the whole keyboard state first, so the destructor can put back every key and not only
    // the two changed here. Then only Ctrl and Shift are set, with 0x80, the Win32 mark of a key
    // held down; Alt and all other keys keep whatever state the thread already had.
    HeldKeys(bool ctrl, bool shift) {
        ::GetKeyboardState(saved_);
        BYTE state[256];
        ::GetKeyboardState(state);
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        state[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(state);
    }
    // Restoring in the destructor means a failing expectation inside the scope still leaves the
    // thread's keys as they were found.
    ~HeldKeys() { ::SetKeyboardState(saved_); }

private:
    BYTE saved_[256];
};

// Builds the message without posting it, so a test can hand it straight to PreTranslate. With alt
// it becomes WM_SYSKEYDOWN and sets bit 29 of lParam, the Win32 context flag that says Alt is
// down.
MSG KeyDown(HWND hwnd, WORD key, bool alt = false) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
    msg.wParam = key;
    msg.lParam = alt ? (1 << 29) : 0;
    return msg;
}

// The OnExecute lambda captures this, so a copy of the object would still count into the
// original's runs.
struct CountingAction : ui::TAction {
    int runs = 0;
    CountingAction(const char* caption, ui::TShortCut sc, int image = -1) {
        Caption = caption;
        ShortCut = sc;
        ImageIndex = image;
        OnExecute = [this] { ++runs; };
    }
};

// The cases show function keys by name, Delete as "Del", Shift written before Alt, and scNone
// giving an empty text.
TEST(ShortCut, TextsAsShownInMenus) {
    struct Case {
        ui::TShortCut sc;
        const char* text;
    } cases[] = {
        {ui::ShortCut(VK_F1), "F1"},
        {ui::ShortCut(VK_F12), "F12"},
        {ui::ShortCut('S', ui::scCtrl), "Ctrl+S"},
        {ui::ShortCut(VK_DELETE, ui::scShift | ui::scAlt), "Shift+Alt+Del"},
        {ui::scNone, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ui::ShortCutToText(c.sc), c.text);
    // Of the three flags, only the second is true, and the result equals Ctrl+A, so the second
    // flag is the Ctrl one.
    EXPECT_EQ(ui::ShortCutFromKey('A', false, true, false), ui::ShortCut('A', ui::scCtrl));
}

class CommandDispatch : public ::testing::Test {
protected:
    // Application().Initialize() runs in each test before the form is made; the three actions are
    // added in the order help, settings, about.
    void SetUp() override {
        ui::Application().Initialize();
        form = std::make_unique<ui::TForm>(ui::TFormDef{"Commands", 200, 100});
        form->Actions.Add(help);
        form->Actions.Add(settings);
        form->Actions.Add(about);
    }
    std::unique_ptr<ui::TForm> form;
    // help has no image, settings uses image 4 and about image 6; the menu test relies on
    // settings' image 4.
    CountingAction help{"&Help Contents", ui::ShortCut(VK_F3)};
    CountingAction settings{"S&how Settings", ui::ShortCut('S', ui::scCtrl), 4};
    CountingAction about{"&About", ui::ShortCut('A', ui::scCtrl), 6};
};

// Each action must end with exactly one run: F3 runs help and Ctrl+S runs settings. Ctrl+A still
// runs about after it is hidden, but once it is also disabled ExecuteShortCut returns false and
// runs nothing.
TEST_F(CommandDispatch, ShortCutsRunTheirCommandsEvenWhenHiddenButNotWhenDisabled) {
    {
        HeldKeys none(false, false);
        MSG f3 = KeyDown(form->Handle(), VK_F3);
        EXPECT_TRUE(form->PreTranslate(f3));
        // The result is not checked here; settings.runs ending at 1, from Ctrl+S alone, shows that
        // plain S ran nothing.
        MSG plainS = KeyDown(form->Handle(), 'S');  // S without Ctrl is no shortcut
        form->PreTranslate(plainS);
    }
    {
        HeldKeys ctrl(true, false);
        MSG ctrlS = KeyDown(form->Handle(), 'S');
        EXPECT_TRUE(form->PreTranslate(ctrlS));
        about.Visible = false;
        MSG ctrlA = KeyDown(form->Handle(), 'A');
        EXPECT_TRUE(form->PreTranslate(ctrlA));
        about.Enabled = false;
        // This calls the action list directly with the shortcut value, so it does not depend on
        // the held-key state.
        EXPECT_FALSE(form->Actions.ExecuteShortCut(ui::ShortCut('A', ui::scCtrl)));
    }
    EXPECT_EQ(help.runs, 1);
    EXPECT_EQ(settings.runs, 1);
    EXPECT_EQ(about.runs, 1);
}

// A command run by its shortcut runs outside any window procedure. Its failure, with one of
// the program's exceptions or with anything else, shows the error box once; the key counts
// as handled and the program goes on.
TEST_F(CommandDispatch, AFailingShortCutCommandShowsTheErrorBoxAndTheLoopGoesOn) {
    std::vector<std::string> boxes;
    // For the guard's lifetime the seam replaces MessageBoxA: each box's text is recorded and IDOK
    // is returned, so nothing waits for a user.
    sys::SeamGuard guard(sys::MessageBoxA, [&](HWND, LPCSTR text, LPCSTR, UINT) {
        boxes.emplace_back(text);
        return IDOK;
    });
    int tries = 0;
    // The first run throws the program's exception and the second throws an int, so both kinds of
    // failure are exercised.
    help.OnExecute = [&] {
        if (++tries == 1) throw ui::Exception("Host not found.");
        throw 42;
    };
    HeldKeys none(false, false);
    // Posting rather than sending lets the key reach the form through ProcessMessages, the path a
    // real key press takes.
    for (int i = 0; i < 2; ++i) {
        ::PostMessageA(form->Handle(), WM_KEYDOWN, VK_F3, 0);
        ui::Application().ProcessMessages();
    }
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_NE(boxes[0].find("Host not found"), std::string::npos);
    // The int carries no message, so the second box must not repeat the first one's text.
    EXPECT_EQ(boxes[1].find("Host not found"), std::string::npos);
    // help.runs has stayed 0 because the counting OnExecute was replaced; one run now shows that
    // dispatch still works after two failures.
    help.OnExecute = [&] { ++help.runs; };
    ::PostMessageA(form->Handle(), WM_KEYDOWN, VK_F3, 0);
    ui::Application().ProcessMessages();
    EXPECT_EQ(help.runs, 1);
}

TEST_F(CommandDispatch, MenuShowsShortCutsAndImagesAndLeavesOutHiddenCommands) {
    ui::TImageList images;
    images.LoadMasked(IDB_TOOLBAR_NORMAL, 16, RGB(255, 0, 255));
    int clicks = 0;
    ui::TPopupMenu menu;
    menu.Images = &images;
    // There are five items: help, about, a separator, a plain Close item with its own shortcut and
    // handler, and settings. With about hidden, Build gives four positions: help 0, separator 1,
    // Close 2, settings 3.
    menu.Items = {{.Action = &help}, {.Action = &about}, {.Caption = "-"},
                  {.Caption = "Close", .ShortCut = ui::ShortCut('X', ui::scCtrl), .OnClick = [&] { ++clicks; }},
                  {.Action = &settings}};
    about.Visible = false;
    HMENU h = menu.Build();
    ASSERT_EQ(GetMenuItemCount(h), 4);
    char text[64];
    GetMenuStringA(h, 0, text, sizeof text, MF_BYPOSITION);
    // The menu text is the caption, a tab, then the shortcut's text.
    EXPECT_STREQ(text, "&Help Contents\tF3");
    MENUITEMINFOA mii{};
    mii.cbSize = sizeof mii;
    mii.fMask = MIIM_FTYPE | MIIM_ID | MIIM_BITMAP;
    // The same mii is reused for position 3; its mask asks for type, id and bitmap.
    GetMenuItemInfoA(h, 1, TRUE, &mii);
    EXPECT_TRUE(mii.fType & MFT_SEPARATOR);
    GetMenuStringA(h, 2, text, sizeof text, MF_BYPOSITION);
    EXPECT_STREQ(text, "Close\tCtrl+X");
    GetMenuItemInfoA(h, 3, TRUE, &mii);
    // settings sits at position 3 only because the hidden about was left out.
    EXPECT_NE(mii.hbmpItem, nullptr);  // the command's image 4

    // A choice runs the item's command or click handler.
    for (int pos = 0; pos < 4; ++pos) menu.DispatchCommand(GetMenuItemID(h, pos));
    // Dispatching the separator's id as well must run nothing; each count stays at one, and the
    // hidden about stays at zero.
    EXPECT_EQ(help.runs, 1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(settings.runs, 1);
    EXPECT_EQ(about.runs, 0);

    about.Visible = true;  // shown again, it is back in the next build
    // Five items mean the hidden item came back, and so did the separator's position count.
    EXPECT_EQ(GetMenuItemCount(menu.Build()), 5);
}

TEST_F(CommandDispatch, ToolBarButtonsRunCommandsAndShowHintsWhileEnabled) {
    ui::TImageList images;
    images.LoadMasked(IDB_TOOLBAR_NORMAL, 16, RGB(255, 0, 255));
    ui::TToolBar bar;
    bar.Create(*form, {0, 0, 200, 25}, {.Images = &images});
    // The hint is set on the action only; the tip loop below expects viaAction to show it.
    help.Hint = "Help On Horalign";
    ui::TToolButton viaAction, viaClick;
    viaAction.Action = &help;
    int clicks = 0;
    viaClick.Hint = "Okay";
    viaClick.ImageIndex = 2;
    viaClick.OnClick = [&] { ++clicks; };
    bar.AddButton(viaAction);
    // The separator counts as a button, so ButtonCount is 3 and index 1 is the separator, 10
    // pixels wide.
    bar.AddSeparator(10);
    bar.AddButton(viaClick);
    EXPECT_EQ(bar.ButtonCount(), 3);
    RECT sep{};
    SendMessageA(bar.Handle(), TB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&sep));
    EXPECT_EQ(sep.right - sep.left, 10);

    // press sends WM_COMMAND to the form with the button's id and the bar's handle, so dispatch
    // goes through the form's handling.
    auto press = [&](const ui::TToolButton& b) {
        SendMessageA(form->Handle(), WM_COMMAND, MAKEWPARAM(b.Id(), BN_CLICKED), reinterpret_cast<LPARAM>(bar.Handle()));
    };
    press(viaAction);
    press(viaClick);
    // The disabled button's press must do nothing; clicks stays 1 after the second press.
    viaClick.SetEnabled(false);
    EXPECT_FALSE(SendMessageA(bar.Handle(), TB_ISBUTTONENABLED, viaClick.Id(), 0));
    press(viaClick);
    viaClick.SetEnabled(true);
    EXPECT_TRUE(SendMessageA(bar.Handle(), TB_ISBUTTONENABLED, viaClick.Id(), 0));
    EXPECT_EQ(help.runs, 1);
    EXPECT_EQ(clicks, 1);

    // Each tip request goes to the form as a TBN_GETINFOTIPA notification; the form fills pszText
    // within cchTextMax.
    for (auto* b : {&viaAction, &viaClick}) {
        char text[80] = {};
        NMTBGETINFOTIPA tip{};
        tip.hdr = {bar.Handle(), 0, static_cast<UINT>(TBN_GETINFOTIPA)};
        tip.iItem = b->Id();
        tip.pszText = text;
        tip.cchTextMax = sizeof text;
        SendMessageA(form->Handle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&tip));
        EXPECT_EQ(std::string(text), b == &viaAction ? "Help On Horalign" : "Okay");
    }
}

}  // namespace

namespace {

TEST(CommandLine, SplitsLikeTheRuntime) {
    struct Case {
        const char* line;
        std::vector<std::string> args;
    } cases[] = {
        {"horalign.exe", {"horalign.exe"}},
        {"\"C:\\Program Files\\horalign.exe\" /VELQOR", {"C:\\Program Files\\horalign.exe", "/VELQOR"}},
        {"h.exe  a\t\"b c\"  \"\"", {"h.exe", "a", "b c", ""}},
        {"", {}},
    };
    // The cases show quotes grouping spaces, tabs and runs of spaces separating, an empty quoted
    // pair giving an empty argument, and an empty line giving no arguments.
    for (const auto& c : cases) EXPECT_EQ(ui::SplitCommandLine(c.line), c.args) << c.line;
}

}  // namespace
