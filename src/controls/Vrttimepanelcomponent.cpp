#include "controls/Vrttimepanelcomponent.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "controls/ComponentPalette.h"
#include "controls/ReportFailure.h"
#include "controls/StrToInt.h"
#include "ui/Application.h"
#include "ui/Exception.h"

namespace controls {
namespace {

const char* const kClassName = "VRTTimePanelComponent";
const char* const kConstructSuffix = " - Error: - Unable to construct Time Panel - Out of memory. vrt";
const char* const kFillSuffix = " - Error: Unable to fill CBs for Time Panel- vrt";
const char* const kFormatSuffix = " - Error: - Unable to format TimePanel times vrt";
const char* const kButtonsSuffix = " - Error: - Failed time Panel buttons. vrt";
const char* const kCalculateSuffix = " - Error: - Cannot process Time Panelvrt";

constexpr int kDropDownHeight = 200;  // the open list below the 21-pixel field

// A date-time value moved by half a day. Within non-negative values this is plain addition.
// A value below zero keeps its date in the integer part and its time of day as the absolute
// fraction (-1.25 is 06:00 on the day before the epoch), so plain addition across zero would
// give the wrong time of day (07:00 on the epoch day less 12 hours would read 05:00); such
// values go through a continuous day count instead.
ui::TDateTime ShiftHalfDay(ui::TDateTime value, int direction) {
    const double delta = 0.5 * direction;
    if (value >= 0 && value + delta >= 0) return value + delta;
    const double whole = std::trunc(value);
    const double linear = whole + std::fabs(value - whole) + delta;
    const double day = std::floor(linear);
    const double time = linear - day;
    return day >= 0 ? day + time : day - time;
}

// Sent to the panel by a list's edit field when Enter is pressed in it; lParam is the list.
constexpr UINT WM_COMMIT_TYPED = WM_APP + 0x40;

// The selected item of a drop-down list (empty without one).
std::string SelectedText(HWND list) {
    const LRESULT sel = ::SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (sel < 0) return {};
    const LRESULT len = ::SendMessageA(list, CB_GETLBTEXTLEN, sel, 0);
    if (len <= 0) return {};
    std::string text(static_cast<size_t>(len) + 1, '\0');
    ::SendMessageA(list, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<size_t>(len));
    return text;
}

// What the list's field shows: typed text or the picked item.
std::string FieldText(HWND list) {
    const int len = ::GetWindowTextLengthA(list);
    if (len <= 0) return {};
    std::string text(static_cast<size_t>(len) + 1, '\0');
    text.resize(static_cast<size_t>(::GetWindowTextA(list, text.data(), len + 1)));
    return text;
}

// The am and pm buttons are flat and take no focus: a click leaves the keyboard focus where
// it was (the platform's button takes it on the press, and would then draw its focus
// rectangle over the small caption). The focus goes back once the click is complete; taken
// away during the press it would cancel the click. `focus` holds the window that had it.
LRESULT CALLBACK FlatButtonProc(HWND button, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR focus) {
    HWND& before = *reinterpret_cast<HWND*>(focus);
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            if (::GetFocus() != button) before = ::GetFocus();
            break;
        case WM_LBUTTONUP: {
            const LRESULT result = ::DefSubclassProc(button, msg, wp, lp);
            if (::GetFocus() == button && before && ::IsWindow(before)) ::SetFocus(before);
            before = nullptr;
            return result;
        }
        case WM_NCDESTROY:
            ::RemoveWindowSubclass(button, FlatButtonProc, id);
            break;
    }
    return ::DefSubclassProc(button, msg, wp, lp);
}

// The edit field of a list: Enter hands the typed text to the panel.
LRESULT CALLBACK FieldProc(HWND edit, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id, DWORD_PTR list) {
    if (msg == WM_KEYDOWN && wp == VK_RETURN) {
        ::SendMessageA(::GetParent(reinterpret_cast<HWND>(list)), WM_COMMIT_TYPED, 0, static_cast<LPARAM>(list));
        return 0;
    }
    if (msg == WM_CHAR && wp == '\r') return 0;  // no beep for the Enter just handled
    if (msg == WM_NCDESTROY) ::RemoveWindowSubclass(edit, FieldProc, id);
    return ::DefSubclassProc(edit, msg, wp, lp);
}

void AddItem(HWND list, int number) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", number);
    const LRESULT r = ::SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (r == CB_ERR || r == CB_ERRSPACE) throw ui::Exception("Unable to add \"" + std::string(text) + "\" to the list");
}

ui::TDateTime ClockTime(int hour, int minute) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) throw ui::Exception("Invalid argument to time encode");
    return ui::EncodeTime(hour, minute, 0, 0);
}

void SetChecked(HWND button, bool down) {
    ::SendMessageA(button, BM_SETCHECK, down ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace

VRTTimePanelComponent::VRTTimePanelComponent(HWND owner, int left, int top) {
    if (!Guarded(kConstructSuffix, [&] { Construct(owner, left, top); })) {
        am_.reset();
        pm_.reset();
        hours_.reset();
        minutes_.reset();
        DestroyHandle();
    }
}

VRTTimePanelComponent::~VRTTimePanelComponent() {
    // The four children first, then (in the base) the panel.
    am_.reset();
    pm_.reset();
    hours_.reset();
    minutes_.reset();
}

void VRTTimePanelComponent::Register() { RegisterComponents(PalettePage, {kClassName}); }

void VRTTimePanelComponent::Construct(HWND owner, int left, int top) {
    ui::CreateParams p;
    p.ClassName = kClassName;
    p.Text = "";
    p.Style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
    p.ExStyle = WS_EX_CONTROLPARENT;
    p.X = left;
    p.Y = top;
    p.Width = DefaultWidth;
    p.Height = PanelHeight;
    p.Parent = owner;
    if (!Create(p))
        throw ui::Exception("Cannot create the time panel window (error " + std::to_string(::GetLastError()) + ")");

    // Small enough for the 12-pixel buttons.
    buttonFont_.reset(::CreateFontA(-9, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, "Tahoma"));

    // am and pm form one group of auto radio buttons: clicking one releases the other, and
    // clicking the one that is down leaves it down.
    const DWORD button = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON | BS_PUSHLIKE | BS_FLAT | BS_CENTER | BS_VCENTER;
    am_.reset(MakeChild("BUTTON", "am", button | WS_GROUP, AmRect, AmId));
    pm_.reset(MakeChild("BUTTON", "pm", button, PmRect, PmId));
    // Drop-down lists with an edit field: an hour or minute can be picked or typed.
    const DWORD list = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWN;
    hours_.reset(MakeChild("COMBOBOX", "", list | WS_GROUP, HoursRect, HoursId));
    minutes_.reset(MakeChild("COMBOBOX", "", list, MinutesRect, MinutesId));
    for (HWND l : {hours_.get(), minutes_.get()}) {
        COMBOBOXINFO info{sizeof info};
        if (::GetComboBoxInfo(l, &info) && info.hwndItem)
            ::SetWindowSubclass(info.hwndItem, FieldProc, 1, reinterpret_cast<DWORD_PTR>(l));
    }
    ::SetWindowLongPtrA(am_.get(), GWLP_USERDATA, AmTag);
    ::SetWindowLongPtrA(pm_.get(), GWLP_USERDATA, PmTag);
    for (HWND b : {am_.get(), pm_.get()})
        ::SetWindowSubclass(b, FlatButtonProc, 1, reinterpret_cast<DWORD_PTR>(&focusBeforeClick_));

    for (HWND b : {am_.get(), pm_.get()}) ::SendMessageA(b, WM_SETFONT, reinterpret_cast<WPARAM>(buttonFont_.get()), 0);
    const auto guiFont = reinterpret_cast<WPARAM>(::GetStockObject(DEFAULT_GUI_FONT));
    for (HWND l : {hours_.get(), minutes_.get()}) {
        ::SendMessageA(l, WM_SETFONT, guiFont, 0);
        // The field's height follows its item height; bring it to the layout's height.
        // Two rounds: the first learns how the field's frame adds to the item height.
        for (int round = 0; round < 2; ++round) {
            RECT r;
            ::GetWindowRect(l, &r);
            const LRESULT item = ::SendMessageA(l, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
            const int want = static_cast<int>(item) + (HoursRect.bottom - HoursRect.top) - (r.bottom - r.top);
            if (item > 0 && want > 0 && want != item) ::SendMessageA(l, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), want);
        }
    }
}

HWND VRTTimePanelComponent::MakeChild(const char* cls, const char* text, DWORD style, const RECT& r, int id) {
    const bool list = std::string(cls) == "COMBOBOX";
    HWND h = ::CreateWindowExA(0, cls, text, style, r.left, r.top, r.right - r.left,
                               r.bottom - r.top + (list ? kDropDownHeight : 0), Handle(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ui::Application().Instance(), nullptr);
    if (!h)
        throw ui::Exception(std::string("Cannot create the time panel's ") + (list ? "list" : "button") + " (error " +
                            std::to_string(::GetLastError()) + ")");
    return h;
}

void VRTTimePanelComponent::RequireChildren() const {
    if (!am_ || !pm_ || !hours_ || !minutes_) throw ui::Exception("The time panel has no window");
}

void VRTTimePanelComponent::DisplayAs12hrs(bool mode) {
    SetDisplayAs12hr(mode);
    MakeampmVisible();
    FillCBs();
    FormatTime();
}

void VRTTimePanelComponent::MakeampmVisible() {
    const int width = displayAs12hr_ ? Width12hr : Width24hr;
    if (Handle())
        ::SetWindowPos(Handle(), nullptr, 0, 0, width, PanelHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND b : {am_.get(), pm_.get()})
        if (b) ::ShowWindow(b, displayAs12hr_ ? SW_SHOWNA : SW_HIDE);
}

void VRTTimePanelComponent::FillCBs() {
    Guarded(kFillSuffix, [&] {
        RequireChildren();
        ::SendMessageA(hours_.get(), CB_RESETCONTENT, 0, 0);
        ::SendMessageA(minutes_.get(), CB_RESETCONTENT, 0, 0);
        if (displayAs12hr_)
            for (int h = 1; h <= 12; ++h) AddItem(hours_.get(), h);
        else
            for (int h = 0; h <= 23; ++h) AddItem(hours_.get(), h);
        for (int m = 0; m <= 59; ++m) AddItem(minutes_.get(), m);
    });
}

void VRTTimePanelComponent::FormatTime() {
    Guarded(kFormatSuffix, [&] {
        RequireChildren();
        if (!ui::IsValidDateTime(time_)) throw ui::Exception("Invalid time value");
        const ui::TimeParts t = ui::DecodeTime(time_);
        if (!displayAs12hr_) {
            ::SendMessageA(hours_.get(), CB_SETCURSEL, t.Hour, 0);
        } else {
            // Items show 01..12; 0 h is 12 am, 12 h is 12 pm.
            const bool pm = t.Hour >= 12;
            const int item = t.Hour == 0 || t.Hour == 12 ? 11 : (pm ? t.Hour - 13 : t.Hour - 1);
            ::SendMessageA(hours_.get(), CB_SETCURSEL, item, 0);
            SetChecked(am_.get(), !pm);
            SetChecked(pm_.get(), pm);
        }
        ::SendMessageA(minutes_.get(), CB_SETCURSEL, t.Minute, 0);
    });
}

void VRTTimePanelComponent::SetTime(ui::TDateTime value) {
    if (value != time_) time_ = value;
    FormatTime();
}

void VRTTimePanelComponent::SetEnabled(bool value) {
    enabled_ = value;
    for (HWND h : {am_.get(), pm_.get(), hours_.get(), minutes_.get()})
        if (h) ::EnableWindow(h, value);
}

bool VRTTimePanelComponent::GetEnabled() const {
    if (enabled_) return *enabled_;
    // Not set yet: what the children actually are.
    for (HWND h : {am_.get(), pm_.get(), hours_.get(), minutes_.get()})
        if (!h || !::IsWindowEnabled(h)) return false;
    return true;
}

void VRTTimePanelComponent::SetFocusEX() {
    if (hours_) ::SetFocus(hours_.get());
}

ui::TDateTime VRTTimePanelComponent::CalculateHours(ui::TDateTime target) {
    ui::TDateTime span = 0;
    Guarded(kCalculateSuffix, [&] {
        if (!ui::IsValidDateTime(time_) || !ui::IsValidDateTime(target)) throw ui::Exception("Invalid time value");
        // Times of day only: Time carries today's date once the panel is loaded, a target
        // may carry any date or none.
        const ui::TDateTime p = ui::TimeOfDay(time_), q = ui::TimeOfDay(target);
        if (p == q) span = 0;
        else if (p < q) span = q - p;
        else span = 1.0 - (p - q);  // the target comes round again tomorrow: a whole day less the difference
    });
    return span;
}

void VRTTimePanelComponent::Loaded() {
    if (Handle()) ::SetWindowTextA(Handle(), "");
    SetDisplayAs12hr(true);
    SetTime(ui::Now());
    MakeampmVisible();
    FillCBs();
    FormatTime();
}

void VRTTimePanelComponent::ampmButtonClick(HWND sender) {
    Guarded(kButtonsSuffix, [&] {
        const LONG_PTR tag = ::GetWindowLongPtrA(sender, GWLP_USERDATA);
        if (tag == AmTag) time_ = ShiftHalfDay(time_, -1);
        else if (tag == PmTag) time_ = ShiftHalfDay(time_, +1);
        FormatTime();
        Changed();
    });
}

std::string VRTTimePanelComponent::ListText(HWND list) const {
    // While a pick is reported the field still shows the previous text.
    return list == picked_ ? SelectedText(list) : FieldText(list);
}

// A text that is not a whole number raises the conversion error; Time stays as it was.
void VRTTimePanelComponent::OnCBChangeHrs(HWND) {
    const int h = StrToInt(ListText(hours_.get()));
    const int m = StrToInt(ListText(minutes_.get()));
    int hour = h;
    if (displayAs12hr_) {
        const bool amDown = ::SendMessageA(am_.get(), BM_GETCHECK, 0, 0) == BST_CHECKED;
        const bool pmDown = ::SendMessageA(pm_.get(), BM_GETCHECK, 0, 0) == BST_CHECKED;
        if (amDown && h == 12) hour = 0;
        else if (pmDown && h == 12) hour = 12;
        else if (pmDown) hour = h + 12;
    }
    SetTime(ClockTime(hour, m));
    Changed();
}

void VRTTimePanelComponent::OnCBChangeMins(HWND) {
    const int m = StrToInt(ListText(minutes_.get()));
    SetTime(ClockTime(ui::DecodeTime(time_).Hour, m));
    Changed();
}

void VRTTimePanelComponent::ListNotification(HWND list, UINT code) {
    switch (code) {
        case CBN_SELCHANGE: {
            // A picked item counts at once; it replaces whatever was typed.
            typed_ = nullptr;
            struct Reset {
                HWND& slot;
                ~Reset() { slot = nullptr; }
            } reset{picked_};
            picked_ = list;
            ChangeFrom(list);
            break;
        }
        case CBN_EDITCHANGE:
            typed_ = list;
            break;
        case CBN_KILLFOCUS:
            // Typed text counts once the user leaves the field (or presses Enter), so the
            // field is not rewritten under the caret while an hour is being typed.
            if (typed_ == list) CommitTyped(list);
            break;
    }
}

void VRTTimePanelComponent::CommitTyped(HWND list) {
    typed_ = nullptr;
    ChangeFrom(list);
}

void VRTTimePanelComponent::ChangeFrom(HWND list) {
    if (list == hours_.get()) OnCBChangeHrs(list);
    else OnCBChangeMins(list);
}

void VRTTimePanelComponent::Changed() {
    if (OnChange) OnChange(*this);
}

LRESULT VRTTimePanelComponent::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND: {
            const HWND from = reinterpret_cast<HWND>(lp);
            const UINT code = HIWORD(wp);
            // A disabled child takes no input, even when a click is simulated on it.
            if (from && !::IsWindowEnabled(from)) return 0;
            if (from && (from == hours_.get() || from == minutes_.get())) ListNotification(from, code);
            else if (from && (from == am_.get() || from == pm_.get()) && code == BN_CLICKED) ampmButtonClick(from);
            return 0;
        }
        case WM_COMMIT_TYPED: {
            const HWND list = reinterpret_cast<HWND>(lp);
            if (list && (list == hours_.get() || list == minutes_.get())) CommitTyped(list);
            return 0;
        }
        case WM_PAINT:
            Paint();
            return 0;
    }
    return DefaultProc(msg, wp, lp);
}

void VRTTimePanelComponent::Paint() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(Handle(), &ps);
    RECT r;
    ::GetClientRect(Handle(), &r);
    ::DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_RECT);
    ::EndPaint(Handle(), &ps);
}

void VRTTimePanelComponent::HandleDestroyed() {
    // The children went with the panel.
    (void)am_.release();
    (void)pm_.release();
    (void)hours_.release();
    (void)minutes_.release();
}

}  // namespace controls
