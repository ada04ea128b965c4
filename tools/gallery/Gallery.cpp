// A window showing the time entry panel in both display modes and the tab control with a
// status icon on each tab. Changing a panel writes its time below it; the button selects the
// tab whose ID is 30; the check box enables and disables both panels.
#include <windows.h>

#include <memory>
#include <string>

#include "controls/OwnedHandles.h"
#include "controls/Vrttimepanelcomponent.h"
#include "controls/Vrtttabcontrol_1.h"
#include "ui/Application.h"
#include "ui/DateTime.h"
#include "ui/Window.h"

namespace {

using controls::UniqueWindow;
using controls::VRTTimePanelComponent;
using controls::VrTTTabControl_1;

// Control IDs of the two buttons, passed to Child and matched against LOWORD(wp) in WndProc.
constexpr int kSelectId = 201;
constexpr int kEnableId = 202;

// One tab: its caption, plus its ID and status as text, in the form SetID and SetStatus take them.
struct TabRow {
    const char* caption;
    const char* id;
    const char* status;
};
// Added in this order, so the button's ID 30 names the third tab, "Network".
const TabRow kTabs[] = {
    {"Server", "10", "1"}, {"Clock", "20", "2"}, {"Network", "30", "3"},
    {"Tray", "40", "4"},   {"Options", "50", "0"}, {"Archive", "60", "5"},
};

// Formats hours and minutes with two digits each, so 9:05 becomes "09:05".
std::string TimeOfDayText(ui::TDateTime t) {
    const ui::TimeParts p = ui::DecodeTime(t);
    char s[16];
    wsprintfA(s, "%02d:%02d", p.Hour, p.Minute);
    return s;
}

class Gallery : public ui::TWindow {
public:
    Gallery() {
        ui::CreateParams p;
        p.ClassName = "HoralignGallery";
        p.Text = "Horalign controls";
        p.Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        // The 470 by 270 client area is grown by AdjustWindowRect to the outer size for this
        // style; FALSE means there is no menu bar.
        RECT r{0, 0, 470, 270};
        ::AdjustWindowRect(&r, p.Style, FALSE);
        p.Width = r.right - r.left;
        p.Height = r.bottom - r.top;
        p.X = 40;
        p.Y = 40;
        // Icon resource 1 of the application's module.
        p.Icon = ::LoadIconA(ui::Application().Instance(), MAKEINTRESOURCEA(1));
        Create(p);

        labels_[0].reset(Child("STATIC", "12-hour display", SS_LEFT, 12, 10, 140, 16));
        labels_[1].reset(Child("STATIC", "24-hour display", SS_LEFT, 170, 10, 140, 16));
        panel12_ = std::make_unique<VRTTimePanelComponent>(Handle(), 12, 30);
        panel12_->Loaded();  // 12-hour display showing the current time
        // The 24-hour panel is shown with the current time, and SetTime fills it directly.
        panel24_ = std::make_unique<VRTTimePanelComponent>(Handle(), 170, 30);
        panel24_->DisplayAs12hrs(false);
        panel24_->SetTime(ui::Now());
        changed_[0].reset(Child("STATIC", "", SS_LEFT, 12, 66, 150, 16));
        changed_[1].reset(Child("STATIC", "", SS_LEFT, 170, 66, 150, 16));
        // Each handler rewrites the label under its panel; the calls that follow fill both labels
        // once, so they show a time before any change.
        panel12_->OnChange = [this](VRTTimePanelComponent& s) { Show(changed_[0].get(), s); };
        panel24_->OnChange = [this](VRTTimePanelComponent& s) { Show(changed_[1].get(), s); };
        Show(changed_[0].get(), *panel12_);
        Show(changed_[1].get(), *panel24_);
        // The check box starts checked; WM_COMMAND reads its state on every click.
        enable_.reset(Child("BUTTON", "Panels enabled", BS_AUTOCHECKBOX | WS_TABSTOP, 320, 32, 120, 20, kEnableId));
        ::SendMessageA(enable_.get(), BM_SETCHECK, BST_CHECKED, 0);

        labels_[2].reset(Child("STATIC", "Tabs with IDs and statuses", SS_LEFT, 12, 96, 200, 16));
        tabs_ = std::make_unique<VrTTTabControl_1>(Handle(), 12, 116, 446, 110);
        for (const TabRow& row : kTabs) {
            tabs_->AddTab(row.caption);
            tabs_->SetID(tabs_->TabIDCount(), row.id);
            tabs_->SetStatus(tabs_->TabStatusCount(), row.status);
        }
        select_.reset(Child("BUTTON", "Select tab ID 30", BS_PUSHBUTTON | WS_TABSTOP, 12, 236, 130, 24, kSelectId));
        ::SetFocus(panel12_->HoursList());
    }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        switch (msg) {
            case WM_COMMAND:
                // Selects the tab whose ID is 30, not the tab at index 30.
                if (LOWORD(wp) == kSelectId && HIWORD(wp) == BN_CLICKED) tabs_->MoveToTabOnTabID(30);
                if (LOWORD(wp) == kEnableId && HIWORD(wp) == BN_CLICKED) {
                    // An auto check box has already toggled itself when BN_CLICKED arrives, so
                    // BM_GETCHECK returns the new state.
                    const bool on = ::SendMessageA(enable_.get(), BM_GETCHECK, 0, 0) == BST_CHECKED;
                    panel12_->SetEnabled(on);
                    panel24_->SetEnabled(on);
                }
                // Every WM_COMMAND is handled here and returns 0 without reaching DefaultProc.
                return 0;
            case WM_DESTROY:
                ::PostQuitMessage(0);
                return 0;
        }
        return DefaultProc(msg, wp, lp);
    }

private:
    // Creates a visible child in the default GUI font; id travels in the HMENU parameter and is
    // the control ID that WM_COMMAND reports.
    HWND Child(const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id = 0) {
        HWND c = ::CreateWindowExA(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, Handle(),
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ui::Application().Instance(),
                                   nullptr);
        ::SendMessageA(c, WM_SETFONT, reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT)), 0);
        return c;
    }
    static void Show(HWND label, VRTTimePanelComponent& panel) {
        ::SetWindowTextA(label, ("Time: " + TimeOfDayText(panel.GetTime())).c_str());
    }

    // UniqueWindow members own the child window handles they are reset with.
    UniqueWindow labels_[3], changed_[2], enable_, select_;
    std::unique_ptr<VRTTimePanelComponent> panel12_, panel24_;
    std::unique_ptr<VrTTTabControl_1> tabs_;
};

}  // namespace

// Both control classes are registered before Gallery creates its panels and tab control; a null
// handle means the window was not created, and the program exits with 1.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    ui::Application().Initialize(instance);
    ui::Application().Title = "Horalign controls";
    VRTTimePanelComponent::Register();
    VrTTTabControl_1::Register();
    Gallery gallery;
    if (!gallery.Handle()) return 1;
    ::ShowWindow(gallery.Handle(), show);
    ::UpdateWindow(gallery.Handle());
    ui::Application().Run();
    return 0;
}
