/*
 * Keeps one notification-area icon in step with the shell and turns the shell's notifications into
 * events. The constructor registers the icon with the shared TTrayIconHandler, whose hidden window
 * and identifier go into the NOTIFYICONDATAA record. It also creates three tickers: one for icon
 * cycling, one for deferred single clicks and one for leave detection. Each property setter stores
 * its value and pushes the record again through InitIcon and Shell_NotifyIconA, so notifyData_ is
 * the state every shell call shares. HandleNotification and the tick procedures raise events and
 * check the alive_ token afterwards, because a handler may destroy the icon.
 */
#include "tray/Systrayicon.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstring>

#include "sys/Seams.h"
#include "tray/Trayiconhandler.h"
#include "ui/Application.h"

namespace tray {
namespace {

// Every shell call carries the callback message, the icon and the tip; ShowBalloonHint adds
// NIF_INFO only for its own call and then restores this set.
constexpr UINT kStandardFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;  // 7
// Milliseconds between checks of whether the pointer has left the icon; leaving is detected by
// polling, not by a notification.
constexpr unsigned kLeaveInterval = 20;

// Asks the already loaded comctl32 for its version; it returns 0 when the module is not loaded,
// exports no DllGetVersion, or the call fails.
DWORD ReadCommonControlsVersion() {
    HMODULE module = ::GetModuleHandleA("comctl32.dll");
    if (!module) return 0;
    auto get = reinterpret_cast<DLLGETVERSIONPROC>(reinterpret_cast<void*>(::GetProcAddress(module, "DllGetVersion")));
    DLLVERSIONINFO info{};
    info.cbSize = sizeof info;
    if (!get || FAILED(get(&info))) return 0;
    // Puts major into the high word and minor into the low word, e.g. 5.82 gives 0x50052.
    return (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF);
}

// Copies at most `limit` characters and a terminator into a fixed member.
template <std::size_t N>
void CopyText(char (&field)[N], const std::string& text, std::size_t limit) {
    std::memset(field, 0, N);
    // The count is also capped at N - 1, so the zeroed last byte always terminates; e.g. a
    // 200-character hint with limit 127 into a 128-byte szTip copies 127 characters.
    const std::size_t n = std::min({text.size(), limit, N - 1});
    std::memcpy(field, text.data(), n);
}

// GetAsyncKeyState sets its sign bit while a key is down, hence the < 0 tests.
TShiftState CurrentShiftState() {
    TShiftState s = 0;
    if (::GetAsyncKeyState(VK_SHIFT) < 0) s |= ssShift;
    if (::GetAsyncKeyState(VK_MENU) < 0) s |= ssAlt;
    if (::GetAsyncKeyState(VK_CONTROL) < 0) s |= ssCtrl;
    return s;
}

}  // namespace

DWORD TSysTrayIcon::CommonControlsVersion() {
    // Read once per process on first use; later calls return the cached value.
    static const DWORD version = ReadCommonControlsVersion();
    return version;
}

UINT TSysTrayIcon::TaskbarRestartMsg() {
    // Registered only when common controls are at least 0x40047 (major 4, minor 0x47); otherwise 0
    // is cached and HookAppProc never re-adds the icon.
    static const UINT msg = CommonControlsVersion() >= 0x40047 ? ::RegisterWindowMessageA("TaskbarCreated") : 0;
    return msg;
}

// Looked up at run time, so a user32 without the function yields null instead of a load failure.
TSysTrayIcon::MessageFilterFn TSysTrayIcon::PlatformMessageFilter() {
    HMODULE user32 = ::GetModuleHandleA("user32.dll");
    return user32 ? reinterpret_cast<MessageFilterFn>(
                        reinterpret_cast<void*>(::GetProcAddress(user32, "ChangeWindowMessageFilterEx")))
                  : nullptr;
}

bool TSysTrayIcon::AllowTaskbarRestart(HWND window, MessageFilterFn filter) {
    const UINT message = TaskbarRestartMsg();
    // Without a message, a filter or a window there is nothing to allow.
    if (!message || !filter || !window) return false;
    return filter(window, message, MSGFLT_ALLOW, nullptr) != FALSE;
}

// ---- life ----

TSysTrayIcon::TSysTrayIcon(HWND owner) : owner_(owner) {
    // Caches the restart message before the hook that compares against it is installed.
    TaskbarRestartMsg();
    ui::TApplication& app = ui::Application();
    AllowTaskbarRestart(app.Handle());  // the application window receives "TaskbarCreated"
    // Acquire yields the process-wide handler; Attach gives this icon its identifier, which the
    // destructor hands back through Detach.
    TTrayIconHandler& handler = TTrayIconHandler::Acquire();
    iconId_ = handler.Attach(this);

    notifyData_ = NOTIFYICONDATAA{};
    notifyData_.cbSize = NotifyDataSize;
    // The shell sends this icon's notifications to the shared hidden window, not to the owner.
    notifyData_.hWnd = handler.HiddenWindow();
    notifyData_.uID = iconId_;
    notifyData_.uFlags = kStandardFlags;
    notifyData_.uCallbackMessage = TTrayIconHandler::CallbackMessage;

    // The tickers call back into this object, so the destructor resets them before the handler is
    // released.
    cycleTicker_ = std::make_unique<TSimpleTimer>(TSimpleTimer::DefaultInterval, [this](TSimpleTimer*) { CycleTimerProc(); });
    clickTicker_ = std::make_unique<TSimpleTimer>(TSimpleTimer::DefaultInterval, [this](TSimpleTimer*) { ClickTimerProc(); });
    leaveTicker_ = std::make_unique<TSimpleTimer>(kLeaveInterval, [this](TSimpleTimer*) { MouseExitTimerProc(); });
    // Starts outside, so the first WM_MOUSEMOVE raises MouseEnter.
    pointerOutside_ = true;
    SetDesignPreview(designPreview_);

    // The hook sees the application window's messages: minimise, restore and taskbar restart are
    // handled in HookAppProc.
    appHookId_ = app.HookMainWindow([this](UINT msg, WPARAM wp, LPARAM lp, LRESULT&) {
        HookAppProc(msg, wp, lp);
        return false;  // the application handles the message as well
    });
    // Only an owner window can be subclassed for minimise-to-tray.
    if (OwnerIsWindow()) HookForm();
}

TSysTrayIcon::~TSysTrayIcon() {
    // Removes the icon from the shell while uID and hWnd are still valid, before Detach.
    SetIconVisible(false);
    SetDesignPreview(false);
    // After these resets no tick can call into the object.
    cycleTicker_.reset();
    clickTicker_.reset();
    leaveTicker_.reset();
    icon_.reset();
    if (appHookId_) ui::Application().UnhookMainWindow(appHookId_);
    if (OwnerIsWindow()) UnhookForm();
    // Current may be null when the handler is already gone; otherwise this icon's id is handed
    // back and ReleaseIfUnused may free the handler.
    if (TTrayIconHandler* handler = TTrayIconHandler::Current()) {
        handler->Detach(iconId_);
        TTrayIconHandler::ReleaseIfUnused();
    }
}

void TSysTrayIcon::Loaded() {
    if (OwnerIsWindow()) {
        bool showMainForm = true;
        // OnStartup may destroy the icon; the weak copy then expires and nothing else is touched.
        std::weak_ptr<int> alive = alive_;
        if (OnStartup) OnStartup(this, showMainForm);
        if (alive.expired()) return;
        if (!showMainForm) {
            // Keeps the application from showing the main window itself, and hides it and its
            // taskbar button now.
            ui::Application().ShowMainForm = false;
            HideMainForm();
        }
    }
    // Re-applies the stored properties in order: the record, visibility (NIM_ADD or NIM_DELETE),
    // cycling, leave polling and finally the notification version.
    ModifyIcon();
    SetIconVisible(iconVisible_);
    SetCycleIcons(cycleIcons_);
    SetWantEnterExitEvents(wantEnterExit_);
    SetBehavior(behavior_);
}

void TSysTrayIcon::Notification(const void* component) {
    // A null component never matches, so it is ignored.
    if (!component) return;
    // SetIconList(nullptr) also resets the index to 0.
    if (component == iconList_) SetIconList(nullptr);
    if (component == PopupMenu) PopupMenu = nullptr;
}

// The icon has no design-time preview in this program: the values are only stored.
bool TSysTrayIcon::LoadDefaultIcon() { return true; }

void TSysTrayIcon::SetDesignPreview(bool value) {
    designPreview_ = value;
    inPreviewUpdate_ = true;
    inPreviewUpdate_ = false;
}

// ---- the shell ----

bool TSysTrayIcon::InitIcon() {
    // The record only borrows the handle; icon_ keeps owning it.
    notifyData_.hIcon = icon_.get();
    // The tip is cleared when it is empty or hidden, and is otherwise capped at 127 characters.
    if (!hint_.empty() && showHint_)
        CopyText(notifyData_.szTip, hint_, 127);
    else
        std::memset(notifyData_.szTip, 0, sizeof notifyData_.szTip);
    return true;
}

bool TSysTrayIcon::ShowIcon() {
    // During a preview update the stored visibility is left unchanged.
    if (!inPreviewUpdate_) iconVisible_ = true;
    if (!InitIcon()) return false;
    return sys::Shell_NotifyIconA(NIM_ADD, &notifyData_) != FALSE;
}

bool TSysTrayIcon::HideIcon() {
    if (!inPreviewUpdate_) iconVisible_ = false;
    if (!InitIcon()) return false;
    return sys::Shell_NotifyIconA(NIM_DELETE, &notifyData_) != FALSE;
}

bool TSysTrayIcon::ModifyIcon() {
    if (!InitIcon()) return false;
    return sys::Shell_NotifyIconA(NIM_MODIFY, &notifyData_) != FALSE;
}

// ---- properties ----

void TSysTrayIcon::SetIconList(HIMAGELIST list) {
    // The list is not owned; Notification clears it when the list goes away.
    iconList_ = list;
    SetIconIndex(0);
}

void TSysTrayIcon::SetIconIndex(int index) {
    if (iconList_) {
        // Clamps the index into the list: with 3 images, 5 becomes 2 and -1 becomes 0.
        const int count = ImageList_GetImageCount(iconList_);
        if (index >= count) index = count - 1;
        if (index < 0) index = 0;  // a negative index, or an empty list, shows the first slot
        iconIndex_ = index;
        // An empty list ends with index 0 and count 0, so no image is taken and the current icon
        // stays.
        if (index < count) ReplaceIcon(ImageList_GetIcon(iconList_, index, ILD_NORMAL));
    } else {
        // Without a list the index is reset, but the icon is kept.
        iconIndex_ = 0;
    }
    ModifyIcon();
}

void TSysTrayIcon::SetIcon(HICON icon) {
    // A copy is stored, so the caller keeps its own handle; null clears the icon.
    icon_.reset(icon ? ::CopyIcon(icon) : nullptr);
    ModifyIcon();
}

void TSysTrayIcon::ReplaceIcon(HICON icon) {
    // Takes the handle without copying; used for images taken out of the list.
    icon_.reset(icon);
    ModifyIcon();
}

void TSysTrayIcon::SetHint(const std::string& hint) {
    hint_ = hint;
    ModifyIcon();
}

void TSysTrayIcon::SetShowHint(bool value) {
    showHint_ = value;
    ModifyIcon();
}

void TSysTrayIcon::SetIconVisible(bool value) {
    if (value)
        ShowIcon();
    else
        HideIcon();
}

void TSysTrayIcon::SetCycleIcons(bool on) {
    cycleIcons_ = on;
    if (on) {
        // Switching on restarts at the first image and applies the current interval.
        SetIconIndex(0);
        cycleTicker_->SetInterval(cycleInterval_);
        cycleTicker_->SetEnabled(true);
    } else {
        cycleTicker_->SetEnabled(false);
    }
}

void TSysTrayIcon::SetCycleInterval(unsigned ms) {
    // Re-running SetCycleIcons applies the new interval at once while cycling; when cycling is off
    // the value is only stored.
    cycleInterval_ = ms;
    SetCycleIcons(cycleIcons_);
}

void TSysTrayIcon::SetWantEnterExitEvents(bool value) {
    wantEnterExit_ = value;
    // The leave poll runs only while enter/exit events are wanted.
    leaveTicker_->SetEnabled(value);
}

void TSysTrayIcon::SetBehavior(TBehavior value) {
    behavior_ = value;
    // bhWin95 keeps the old notification set; otherwise the shell sends WM_CONTEXTMENU and
    // NIN_SELECT or NIN_KEYSELECT, which HandleNotification maps to the right-button MouseUp.
    notifyData_.uVersion = value == TBehavior::bhWin95 ? 0 : NOTIFYICON_VERSION;
    sys::Shell_NotifyIconA(NIM_SETVERSION, &notifyData_);
}

// ---- balloon tips ----

bool TSysTrayIcon::ShowBalloonHint(const std::string& title, const std::string& text, TBalloonHintIcon iconType,
                                   unsigned timeoutSecs) {
    // Clears any balloon that is already shown before the new one goes out.
    HideBalloonHint();
    notifyData_.uFlags |= NIF_INFO;
    CopyText(notifyData_.szInfo, text, 255);
    CopyText(notifyData_.szInfoTitle, title, 63);
    // Clamped seconds are converted to milliseconds: 5 gives 10000 and 90 gives 60000.
    notifyData_.uTimeout = std::clamp(timeoutSecs, 10u, 60u) * 1000;
    // The enum's order matches the table's.
    notifyData_.dwInfoFlags = BalloonIconFlags[static_cast<int>(iconType)];
    const bool result = ModifyIcon();
    // Drops NIF_INFO again so later ModifyIcon calls do not resend the balloon.
    notifyData_.uFlags = kStandardFlags;
    return result;
}

bool TSysTrayIcon::HideBalloonHint() {
    notifyData_.uFlags |= NIF_INFO;
    // An empty balloon text sent with NIF_INFO removes the balloon.
    std::memset(notifyData_.szInfo, 0, sizeof notifyData_.szInfo);
    return ModifyIcon();
}

// ---- events ----

void TSysTrayIcon::Click() {
    if (OnClick) OnClick(this);
}
void TSysTrayIcon::DblClick() {
    if (OnDblClick) OnDblClick(this);
}
void TSysTrayIcon::CycleIcon() {
    int next = 0;
    // The next index wraps: with 3 images, index 2 gives 0; without a list it is always 0.
    if (iconList_ && iconIndex_ < ImageList_GetImageCount(iconList_) - 1) next = iconIndex_ + 1;
    if (OnCycle) OnCycle(this, next);
}
void TSysTrayIcon::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}
void TSysTrayIcon::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}
void TSysTrayIcon::MouseMove(TShiftState shift, int x, int y) {
    if (OnMouseMove) OnMouseMove(this, shift, x, y);
}
void TSysTrayIcon::MouseEnter() {
    if (OnMouseEnter) OnMouseEnter(this);
}
void TSysTrayIcon::MouseExit() {
    if (OnMouseExit) OnMouseExit(this);
}

// One notification from the shell. Every event may free the icon (a click that closes the
// main window), so the handler stops as soon as that happened.
void TSysTrayIcon::HandleNotification(UINT notification) {
    // The cursor position and key state are read now, when the notification is handled.
    std::weak_ptr<int> alive = alive_;
    auto gone = [&] { return alive.expired(); };
    POINT pt{};
    ::GetCursorPos(&pt);
    const TShiftState shift = CurrentShiftState();
    const bool win95 = behavior_ == TBehavior::bhWin95;

    switch (notification) {
        case WM_MOUSEMOVE:
            if (!Enabled) return;
            // Enter is raised once per visit; MouseExitTimerProc sets pointerOutside_ again.
            if (wantEnterExit_ && pointerOutside_) {
                MouseEnter();
                if (gone()) return;
                pointerOutside_ = false;
            }
            MouseMove(shift, pt.x, pt.y);
            if (gone()) return;
            // The leave poll compares the cursor with this last position.
            lastPointerX_ = pt.x;
            lastPointerY_ = pt.y;
            return;
        case WM_LBUTTONDOWN:
            if (!Enabled) return;
            // With a double-click handler the single click is held back for the double-click time,
            // so a double click raises no Click.
            if (OnDblClick) {
                clickTicker_->SetInterval(::GetDoubleClickTime());
                clickTicker_->SetEnabled(true);
            }
            MouseDown(TMouseButton::mbLeft, shift | ssLeft, pt.x, pt.y);
            if (gone()) return;
            leftDownSeen_ = true;
            if (LeftPopup) PopupAtCursor();
            return;
        case WM_LBUTTONUP:
            if (!Enabled) return;
            // While the ticker still runs, the click stays pending for ClickTimerProc; otherwise
            // it is raised here at once.
            if (leftDownSeen_) clickPending_ = true;
            if (leftDownSeen_ && !clickTicker_->Enabled()) {
                leftDownSeen_ = false;
                clickPending_ = false;
                Click();
                if (gone()) return;
            }
            leftDownSeen_ = false;
            MouseUp(TMouseButton::mbLeft, shift | ssLeft, pt.x, pt.y);
            return;
        case WM_LBUTTONDBLCLK:
            if (!Enabled) return;
            // Cancels the pending click and tells ClickTimerProc to skip it.
            clickPending_ = false;
            doubleClickSeen_ = true;
            DblClick();
            if (gone()) return;
            // The default item of the menu: the one with the lowest position.
            if (PopupMenu && PopupMenu->AutoPopup() && !LeftPopup) {
                // Counting down leaves found at the smallest default index: defaults at 1 and 3
                // give 1.
                int found = -1;
                for (int i = PopupMenu->ItemCount() - 1; i >= 0; --i)
                    if (PopupMenu->IsDefaultItem(i)) found = i;
                if (found >= 0) PopupMenu->ClickItem(found);
            }
            return;
        case WM_RBUTTONDOWN:
            if (!Enabled) return;
            MouseDown(TMouseButton::mbRight, shift | ssRight, pt.x, pt.y);
            if (gone()) return;
            PopupAtCursor();
            return;
        case WM_RBUTTONUP:
            // With the newer behaviour the release comes through WM_CONTEXTMENU instead, so it is
            // ignored here.
            if (Enabled && win95) MouseUp(TMouseButton::mbRight, shift | ssRight, pt.x, pt.y);
            return;
        case WM_CONTEXTMENU:
        case NIN_SELECT:
        case NIN_KEYSELECT:
            if (Enabled && !win95) MouseUp(TMouseButton::mbRight, shift | ssRight, pt.x, pt.y);
            return;
        case WM_MBUTTONDOWN:
            if (Enabled) MouseDown(TMouseButton::mbMiddle, shift | ssMiddle, pt.x, pt.y);
            return;
        case WM_MBUTTONUP:
            if (Enabled) MouseUp(TMouseButton::mbMiddle, shift | ssMiddle, pt.x, pt.y);
            return;
        // Balloon notifications are raised even when Enabled is false.
        case NIN_BALLOONSHOW:
            if (OnBalloonHintShow) OnBalloonHintShow(this);
            return;
        case NIN_BALLOONHIDE:
            if (OnBalloonHintHide) OnBalloonHintHide(this);
            return;
        case NIN_BALLOONTIMEOUT:
            if (OnBalloonHintTimeout) OnBalloonHintTimeout(this);
            return;
        case NIN_BALLOONUSERCLICK:
            if (OnBalloonHintClick) OnBalloonHintClick(this);
            return;
        default:
            return;
    }
}

// ---- tickers ----

void TSysTrayIcon::ClickTimerProc() {
    std::weak_ptr<int> alive = alive_;
    // One-shot: disabled first, so it fires once per left press.
    clickTicker_->SetEnabled(false);
    // Raises Click only when the double-click time passed with the button released and no double
    // click.
    if (!doubleClickSeen_ && clickPending_) {
        clickPending_ = false;
        Click();
        if (alive.expired()) return;
    }
    // Reset for the next press.
    doubleClickSeen_ = false;
}

void TSysTrayIcon::CycleTimerProc() {
    if (!iconList_) return;
    std::weak_ptr<int> alive = alive_;
    const int count = ImageList_GetImageCount(iconList_);
    // Shows the current image, tells the handler the next index, then advances with wrap-around;
    // with 3 images the sequence is 0, 1, 2, 0.
    if (iconIndex_ >= 0 && iconIndex_ < count) ReplaceIcon(ImageList_GetIcon(iconList_, iconIndex_, ILD_NORMAL));
    CycleIcon();
    if (alive.expired()) return;
    // OnCycle only learns the next index; the stored index is what advances here.
    SetIconIndex(iconIndex_ < count - 1 ? iconIndex_ + 1 : 0);
}

void TSysTrayIcon::MouseExitTimerProc() {
    if (pointerOutside_) return;
    POINT pt{};
    if (!::GetCursorPos(&pt)) return;
    // Any cursor movement since the last WM_MOUSEMOVE counts as leaving, since that position is
    // only updated while notifications arrive.
    if (pt.x != lastPointerX_ || pt.y != lastPointerY_) {
        pointerOutside_ = true;
        MouseExit();
    }
}

}  // namespace tray
