// The options dialog's window: its layout loaded from the settings, the interval controls
// following the Auto Update box, the refusal, confirming through the Okay button, and the
// close box that stores nothing.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "OptionsTestSupport.h"
#include "PostedTasks.h"
#include "resource.h"
#include "settings/Options.h"
#include "sys/Seams.h"
#include "ui/Application.h"
#include "ui/Timer.h"

namespace {

using options_test::RecordingTarget;

// Builds on OptionsTest, adding an initialized application, the three toolbar image lists and an
// owner form. Make builds the dialog over these, and target_ records what the dialog asks of the
// main window.
class OptionsForm : public options_test::OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        ui::Application().Initialize();
        // The bitmaps are cut into 16-pixel images, with magenta used as the transparent mask
        // colour.
        normal_.LoadMasked(IDB_TOOLBAR_NORMAL, 16, RGB(255, 0, 255));
        hot_.LoadMasked(IDB_TOOLBAR_HOT, 16, RGB(255, 0, 255));
        disabled_.LoadMasked(IDB_TOOLBAR_DISABLED, 16, RGB(255, 0, 255));
        owner_ = std::make_unique<ui::TForm>(ui::TFormDef{.Caption = "Horalign", .Width = 264, .Height = 196});
    }
    // The owner form is destroyed before the base fixture's own cleanup runs.
    void TearDown() override {
        owner_.reset();
        OptionsTest::TearDown();
    }
    // The dialog keeps the fixture's image lists and target_, so it must be destroyed before the
    // fixture; each test holds it in a local unique_ptr.
    std::unique_ptr<settings::TOptionsForm> Make() {
        return std::make_unique<settings::TOptionsForm>(*owner_, settings::ToolbarImages{&normal_, &hot_, &disabled_},
                                                        target_);
    }
    // Clicks a toolbar button the way the platform reports it.
    static void PostClick(const ui::TToolBar& bar, const ui::TToolButton& button) {
        ::PostMessageA(::GetParent(bar.Handle()), WM_COMMAND, MAKEWPARAM(button.Id(), BN_CLICKED),
                       reinterpret_cast<LPARAM>(bar.Handle()));
    }
    static std::string Selected(const ui::TComboBox& box) { return box.Items().at(box.ItemIndex()); }

    ui::TImageList normal_, hot_, disabled_;
    std::unique_ptr<ui::TForm> owner_;
    // Every call the dialog makes on the main window is appended to target_.Calls, in order.
    RecordingTarget target_;
};

// With no stored settings, the dialog must show its defaults, be owned by the owner form, keep the
// interval controls disabled because Auto Update is off, and create no settings key just by
// opening.
TEST_F(OptionsForm, OpensWithTheDefaultsOnTheSettingsPage) {
    auto form = Make();
    EXPECT_EQ(form->Caption(), "Options");
    RECT r;
    ::GetWindowRect(form->Handle(), &r);
    EXPECT_EQ(r.right - r.left, 294);
    EXPECT_EQ(r.bottom - r.top, 295);
    EXPECT_EQ(::GetWindow(form->Handle(), GW_OWNER), owner_->Handle());

    EXPECT_EQ(Selected(form->DateFormat), "dd/mm/yy");
    EXPECT_EQ(form->DateFormat.Count(), 12);
    EXPECT_EQ(Selected(form->Host), "NIST 1, Gaithersburg, Maryland");
    EXPECT_EQ(form->Host.Items().at(6), "NCAR, Boulder, Colorado");
    EXPECT_EQ(form->MaskEdit1.Text(), "123");
    EXPECT_FALSE(form->AutoUpdate.Checked());
    EXPECT_EQ(form->EHours.Text(), "1");
    EXPECT_EQ(form->MinText.Text(), "0");
    // The hours and minutes edits are read-only, so they change only through their up-down
    // controls.
    EXPECT_TRUE(form->EHours.ReadOnly() && form->MinText.ReadOnly());
    for (ui::TControl* c : {static_cast<ui::TControl*>(&form->HrsLabel), static_cast<ui::TControl*>(&form->EHours),
                            static_cast<ui::TControl*>(&form->MIUpDownHours), static_cast<ui::TControl*>(&form->Label3),
                            static_cast<ui::TControl*>(&form->MinText), static_cast<ui::TControl*>(&form->MinUpDown),
                            static_cast<ui::TControl*>(&form->Label5)})
        EXPECT_FALSE(c->Enabled()) << c->Text();
    EXPECT_FALSE(form->AutoStart.Checked());
    EXPECT_TRUE(form->AutoStart.Enabled());
    EXPECT_FALSE(form->StartMinimized.Checked());
    EXPECT_TRUE(form->StartMinimized.Enabled());
    EXPECT_EQ(form->PageControl1.ActivePage(), &form->TabSheet1);
    EXPECT_EQ(form->PageControl1.TabText(0), "Settings");
    EXPECT_EQ(form->PageControl1.TabText(1), "Auto Update");
    EXPECT_FALSE(options_test::SettingsKeyExists());
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// The line under the server list names the host the chosen row really asks, and follows a
// person's choice in the list.
TEST_F(OptionsForm, TheHostLineNamesTheHostTheChosenRowAsks) {
    // Stored row 6 is selected on opening. SetItemIndex sends no notification, so the test then
    // sends CBN_SELCHANGE to the parent the way a user's choice in the list would.
    options_test::StoreDword("HostMachine", 6);
    auto form = Make();
    EXPECT_EQ(form->HostName.Text(), std::string("Asks: ") + settings::Servers[6].Host);
    EXPECT_TRUE(form->HostName.Visible());
    form->Host.SetItemIndex(9);
    const int id = ::GetDlgCtrlID(form->Host.Handle());
    ::SendMessageA(::GetParent(form->Host.Handle()), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(form->Host.Handle()));
    EXPECT_EQ(form->HostName.Text(), std::string("Asks: ") + settings::Servers[9].Host);
    // Inside its group box, clear of the list.
    RECT label, group, list;
    ::GetWindowRect(form->HostName.Handle(), &label);
    ::GetWindowRect(form->GroupBox1.Handle(), &group);
    ::GetWindowRect(form->Host.Handle(), &list);
    EXPECT_GE(label.top, list.bottom);
    EXPECT_LE(label.bottom, group.bottom);
    EXPECT_LE(label.right, group.right);

    // Every server name shows whole in the list, and in the closed box as far as the port
    // leaves room; the port stays inside the group, clear of the box.
    const int wanted = form->Host.WidthForItems();
    EXPECT_GE(static_cast<int>(::SendMessageA(form->Host.Handle(), CB_GETDROPPEDWIDTH, 0, 0)), wanted);
    RECT port;
    ::GetWindowRect(form->MaskEdit1.Handle(), &port);
    EXPECT_LE(port.right, group.right - 2);
    EXPECT_GT(port.left, list.right);
    EXPECT_TRUE(list.right - list.left >= wanted || port.right >= group.right - 12)
        << "the box could be wider: " << (list.right - list.left) << " < " << wanted;
}

// Stored indexes 5 and 6 pick the "yyyy/mm/dd" format and the NCAR row. SetChecked below fires no
// handler, so AutoUpdateClick is called directly to update the interval controls.
TEST_F(OptionsForm, LoadsStoredSettingsAndTheIntervalControlsFollowTheBox) {
    options_test::StoreDword("DateFormat", 5);
    options_test::StoreDword("HostMachine", 6);
    options_test::StoreDword("AutoUpdate", 1);
    options_test::StoreDword("Hours", 2);
    options_test::StoreDword("Mins", 45);
    options_test::StoreDword("AutoStart", 1);
    auto form = Make();
    EXPECT_EQ(Selected(form->DateFormat), "yyyy/mm/dd");
    EXPECT_EQ(Selected(form->Host), "NCAR, Boulder, Colorado");
    EXPECT_TRUE(form->AutoUpdate.Checked());
    EXPECT_EQ(form->EHours.Text(), "2");
    EXPECT_EQ(form->MinText.Text(), "45");
    EXPECT_TRUE(form->AutoStart.Checked());
    EXPECT_TRUE(form->EHours.Enabled() && form->MinUpDown.Enabled() && form->Label5.Enabled());

    form->AutoUpdate.SetChecked(false);
    form->AutoUpdateClick();
    EXPECT_FALSE(form->EHours.Enabled() || form->MinUpDown.Enabled() || form->Label5.Enabled());
}

// The form is shown so that focus can move; GetFocus at the end depends on it. With Auto Update on
// and a 0 h 0 min interval, Okay is refused: ModalResult stays mrNone, the Auto Update page comes
// to the front, and nothing is stored or applied.
TEST_F(OptionsForm, RefusalStaysOpenOnTheAutoUpdatePageWithTheFocusOnTheHours) {
    auto form = Make();
    form->Show();
    form->AutoUpdate.SetChecked(true);
    form->AutoUpdateClick();
    form->MIUpDownHours.SetPosition(0);
    form->MinUpDown.SetPosition(0);
    form->OkayButtonClick();
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    EXPECT_EQ(boxes_.Boxes[0].Text, "No Autotime specified");
    EXPECT_EQ(form->ModalResult, ui::mrNone);
    EXPECT_EQ(form->PageControl1.ActivePage(), &form->TabSheet2);
    EXPECT_EQ(::GetFocus(), form->EHours.Handle());
    EXPECT_FALSE(options_test::SettingsKeyExists());
    EXPECT_TRUE(target_.Calls.empty());
}

// The click is posted before ShowModal so that it is handled inside the modal loop, which then
// ends with mrOk.
TEST_F(OptionsForm, OkayStoresAppliesAndClosesWithResultOne) {
    auto form = Make();
    form->DateFormat.SetItemIndex(10);
    form->Host.SetItemIndex(6);
    form->AutoUpdate.SetChecked(true);
    form->MIUpDownHours.SetPosition(1);
    form->MinUpDown.SetPosition(30);
    form->StartMinimized.SetChecked(true);
    form->MaskEdit1.SetText("999");  // shown only: never stored or used
    PostClick(form->ToolBar1, form->OkayButton);
    EXPECT_EQ(form->ShowModal(), ui::mrOk);

    // Date format 10 is stored as 0xa and 30 minutes as 0x1e. AutoStart was never checked, so it
    // is stored as 0.
    const std::map<std::string, std::string> expected{
        {"DateFormat", "REG_DWORD 0xa"}, {"HostMachine", "REG_DWORD 0x6"}, {"AutoUpdate", "REG_DWORD 0x1"},
        {"Hours", "REG_DWORD 0x1"},      {"Mins", "REG_DWORD 0x1e"},       {"AutoStart", "REG_DWORD 0x0"},
        {"StartMinimized", "REG_DWORD 0x1"},
    };
    EXPECT_EQ(options_test::RegQuerySettings(), expected);
    // 1 h 30 min is 3600 + 1800 = 5400 seconds. Format 10, "mm/dd/yy", becomes the global short
    // date format.
    EXPECT_EQ(target_.Calls.at(1), "interval 5400");
    EXPECT_EQ(target_.Calls.at(3), "server 6");
    EXPECT_EQ(ui::ShortDateFormat(), "mm/dd/yy");
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// The posted WM_CLOSE ends the modal loop with mrCancel, and the changed controls are thrown away.
// The short date format keeps its "dd/mm/yy" default.
TEST_F(OptionsForm, TheCloseBoxStoresAndAppliesNothing) {
    auto form = Make();
    form->AutoUpdate.SetChecked(true);
    form->Host.SetItemIndex(3);
    ::PostMessageA(form->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(form->ShowModal(), ui::mrCancel);
    EXPECT_FALSE(options_test::SettingsKeyExists());
    EXPECT_TRUE(target_.Calls.empty());
    EXPECT_EQ(ui::ShortDateFormat(), "dd/mm/yy");
}

// From the keyboard: Tab reaches the page tabs, Ctrl+Tab and Ctrl+Shift+Tab turn the pages,
// the unused port field refuses typing, and Esc closes the dialog as its close box does.
TEST_F(OptionsForm, KeyboardTabsPagesPortAndEsc) {
    auto form = Make();
    // Each step runs as a posted task inside ShowModal's loop, in the chain tabs, back, esc, then
    // stuck.
    testsupport::PostedTasks tasks;
    // The Ctrl and Shift bits are set in the thread's key state before the key is posted, because
    // the handlers read modifiers through GetKeyState. The lParam of 1 is a repeat count of one.
    const auto key = [](HWND to, WORD vk, bool ctrl, bool shift) {
        BYTE state[256] = {};
        ::GetKeyboardState(state);
        state[VK_CONTROL] = ctrl ? 0x80 : 0;
        state[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(state);  // what GetKeyState answers while the key is handled
        ::PostMessageA(to, WM_KEYDOWN, vk, 1);
    };
    // Each step posts the next behind the key it sent, so that the key is handled first.
    std::function<void()> tabs, back, esc, stuck;
    // This runs only if Esc left the loop running, and it closes the form so that ShowModal cannot
    // hang.
    stuck = [&] {
        ADD_FAILURE() << "Esc did not close the dialog";
        form->Close();
    };
    // A server is chosen before Esc, so the empty key and empty calls at the end show that Esc
    // stores nothing.
    esc = [&] {
        EXPECT_EQ(form->PageControl1.ActivePage(), &form->TabSheet1) << "Ctrl+Shift+Tab";
        form->Host.SetItemIndex(3);
        ::SetFocus(form->Host.Handle());
        key(form->Host.Handle(), VK_ESCAPE, false, false);
        tasks.Post(stuck);
    };
    back = [&] {
        EXPECT_EQ(form->PageControl1.ActivePage(), &form->TabSheet2) << "Ctrl+Tab";
        EXPECT_TRUE(form->TabSheet2.Visible());
        EXPECT_FALSE(form->TabSheet1.Visible());
        key(::GetFocus(), VK_TAB, true, true);
        tasks.Post(esc);
    };
    tabs = [&] {
        std::vector<HWND> stops;
        HWND first = ::GetNextDlgTabItem(form->Handle(), nullptr, FALSE);
        // The walk stops when the cycle returns to its first stop, or after 40 stops in case it
        // never does.
        for (HWND h = first; h && stops.size() < 40;) {
            stops.push_back(h);
            h = ::GetNextDlgTabItem(form->Handle(), h, FALSE);
            if (h == first) break;
        }
        EXPECT_NE(std::find(stops.begin(), stops.end(), form->PageControl1.Handle()), stops.end())
            << "Tab never reaches the page tabs";
        EXPECT_NE(std::find(stops.begin(), stops.end(), form->Host.Handle()), stops.end());

        // The port field is read-only, so a typed '7' leaves its text at "123".
        EXPECT_TRUE(form->MaskEdit1.ReadOnly());
        ::SetFocus(form->MaskEdit1.Handle());
        ::SendMessageA(form->MaskEdit1.Handle(), WM_CHAR, '7', 1);
        EXPECT_EQ(form->MaskEdit1.Text(), "123");

        key(::GetFocus(), VK_TAB, true, false);
        tasks.Post(back);
    };
    tasks.Post(tabs);
    EXPECT_EQ(form->ShowModal(), ui::mrCancel);
    // Ctrl and Shift are released in the key state so that later tests do not run as if they were
    // held.
    BYTE state[256] = {};
    ::GetKeyboardState(state);
    state[VK_CONTROL] = state[VK_SHIFT] = 0;
    ::SetKeyboardState(state);
    EXPECT_FALSE(options_test::SettingsKeyExists());
    EXPECT_TRUE(target_.Calls.empty());
}

// The Help button makes exactly one call on the target and nothing else.
TEST_F(OptionsForm, TheHelpButtonAsksTheMainWindowForItsHelp) {
    auto form = Make();
    form->HelpButton.Click();
    EXPECT_EQ(target_.Calls, std::vector<std::string>{"help"});
}

// ShowSettingsGuarded runs the body and turns whatever it throws into one box. A ui::Exception
// gives its message, " Error: () - vrt." and the application title; std::bad_alloc gives "Out of
// Memory"; any other exception, even a non-class one, gives "Unexpected Error".
TEST(ShowSettingsGuard, EachKindOfFailureHasItsBox) {
    ui::Application().Title = "Horalign";
    struct Case {
        std::function<void()> body;
        testsupport::Box box;
    } cases[] = {
        {[] { throw ui::Exception("Cannot create window"); },
         {"Cannot create window Error: () - vrt.", "Horalign", MB_OK | MB_ICONSTOP}},
        {[] { throw std::bad_alloc(); }, {"Out of Memory", "Messenger", 0x40010}},
        {[] { throw std::runtime_error("other"); }, {"Unexpected Error", "Messenger", 0x40010}},
        {[] { throw 42; }, {"Unexpected Error", "Messenger", 0x40010}},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each case makes each case account for its own single box.
        testsupport::BoxRecorder boxes;
        settings::ShowSettingsGuarded(c.body);
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, c.box.Text);
        EXPECT_EQ(boxes.Boxes[0].Caption, c.box.Caption);
        EXPECT_EQ(boxes.Boxes[0].Flags, c.box.Flags);
    }
    testsupport::BoxRecorder none;
    bool ran = false;
    // A body that throws nothing is run and shows no box.
    settings::ShowSettingsGuarded([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(none.Boxes.empty());
}

}  // namespace
