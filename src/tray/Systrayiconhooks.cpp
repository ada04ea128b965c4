// The tray icon's dealings with windows: minimise to tray through the application hook and
// the owner window's hook, showing and hiding the main window and its taskbar button, the
// popup menu, and the helpers that look at the shell's windows.
#include "tray/Systrayicon.h"

#include <windows.h>
#include <commctrl.h>

#include "ui/Application.h"
#include "ui/Window.h"

namespace tray {
namespace {

// Null while the application has no main window.
HWND MainFormHandle() {
    ui::TWindow* main = ui::Application().MainForm;
    return main ? main->Handle() : nullptr;
}

// The window that carries the application's taskbar button: the application window, unless
// it is a tool window (which never has a button); then the main window carries its own.
HWND TaskbarButtonWindow() {
    HWND app = ui::Application().Handle();
    // A tool-window application window falls through to the main window.
    if (app && !(::GetWindowLongPtrA(app, GWL_EXSTYLE) & WS_EX_TOOLWINDOW)) return app;
    return MainFormHandle();
}

// An MDI frame has a child window of the MDIClient class.
bool IsMdiFrame(HWND hwnd) { return ::FindWindowExA(hwnd, nullptr, "MDIClient", nullptr) != nullptr; }

// Searches the top-level tooltip windows of the taskbar's process; the style bit 0x02 separates
// the two kinds, and balloon chooses which kind is returned. Null when the taskbar or a matching
// window is missing.
HWND FindShellTooltip(bool balloon) {
    HWND tray = ::FindWindowA("Shell_TrayWnd", nullptr);
    if (!tray) return nullptr;
    DWORD shellProcess = 0;
    ::GetWindowThreadProcessId(tray, &shellProcess);
    for (HWND w = ::FindWindowExA(nullptr, nullptr, "tooltips_class32", nullptr); w;
         w = ::FindWindowExA(nullptr, w, "tooltips_class32", nullptr)) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(w, &process);
        // Skips tooltips that belong to other processes.
        if (process != shellProcess) continue;
        const bool hasBit = (::GetWindowLongPtrA(w, GWL_STYLE) & 0x02) != 0;
        if (hasBit == balloon) return w;
    }
    return nullptr;
}

}  // namespace

// ---- hooks ----

void TSysTrayIcon::HookAppProc(UINT msg, WPARAM wp, LPARAM lp) {
    (void)lp;
    std::weak_ptr<int> alive = alive_;
    // Either the application window was minimised or the application's own minimise message
    // arrived.
    if ((msg == WM_SIZE && wp == SIZE_MINIMIZED) || msg == ui::TApplication::WM_APP_MINIMIZED) {
        if (MinimizeToTray) DoMinimizeToTray();
    } else if (msg == WM_WINDOWPOSCHANGED) {
        HWND main = MainFormHandle();
        // Runs once, on the first position change with a main window: an MDI main window gets
        // OnStartup here and hides its taskbar button if told not to show.
        if (mdiCheckPending_ && main) {
            if (IsMdiFrame(main)) {
                bool showMainForm = true;
                if (OnStartup) OnStartup(this, showMainForm);
                if (alive.expired()) return;
                if (!showMainForm) HideTaskbarIcon();
            }
            // Cleared for non-MDI windows too, so the check never repeats.
            mdiCheckPending_ = false;
        }
    } else if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_RESTORE) {
        // A restore command shows a main window that HideMainForm hid.
        if (HWND main = MainFormHandle()) ::ShowWindow(main, SW_SHOW);
    }
    // An event above may have destroyed the icon.
    if (alive.expired()) return;
    // When the taskbar is re-created, a visible icon is added again.
    if (const UINT restart = TaskbarRestartMsg(); restart != 0 && msg == restart && iconVisible_) ShowIcon();
}

void TSysTrayIcon::HookForm() {
    if (!owner_ || formHooked_) return;
    // The icon id doubles as the subclass id, so icons that share an owner get separate
    // subclasses.
    formHooked_ = ::SetWindowSubclass(owner_, &TSysTrayIcon::FormSubclassProc, iconId_,
                                      reinterpret_cast<DWORD_PTR>(this)) != FALSE;
}

void TSysTrayIcon::UnhookForm() {
    if (!formHooked_) return;
    // The window may already be gone, in which case FormSubclassProc removed the subclass on
    // WM_NCDESTROY.
    if (::IsWindow(owner_)) ::RemoveWindowSubclass(owner_, &TSysTrayIcon::FormSubclassProc, iconId_);
    formHooked_ = false;
}

LRESULT CALLBACK TSysTrayIcon::FormSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                                DWORD_PTR self) {
    // Removing the subclass and clearing formHooked_ here makes a later UnhookForm do nothing.
    if (msg == WM_NCDESTROY) {
        // The window goes first: nothing left to unhook later.
        auto* icon = reinterpret_cast<TSysTrayIcon*>(self);
        ::RemoveWindowSubclass(hwnd, &TSysTrayIcon::FormSubclassProc, id);
        icon->formHooked_ = false;
        return ::DefSubclassProc(hwnd, msg, wp, lp);
    }
    LRESULT result = 0;
    // All other messages go through the application's Guarded call.
    ui::Application().Guarded([&] { result = reinterpret_cast<TSysTrayIcon*>(self)->HookFormProc(hwnd, msg, wp, lp); });
    return result;
}

LRESULT TSysTrayIcon::HookFormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    ui::TApplication& app = ui::Application();
    // A plain ShowWindow that shows the owner brings the application window forward first, then
    // the owner.
    if (msg == WM_SHOWWINDOW && wp && lp == 0) {
        ::SetForegroundWindow(app.Handle());
        ::SetForegroundWindow(owner_);
        return ::DefSubclassProc(hwnd, msg, wp, lp);
    }
    // The parent closing while the application keeps running, or the minimise command, both count
    // as minimising.
    const bool minimising = (msg == WM_SHOWWINDOW && !wp && lp == SW_PARENTCLOSING && !app.Terminated()) ||
                            (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_MINIMIZE);
    if (minimising && MinimizeToTray && OnMinimizeToTray) {
        std::weak_ptr<int> alive = alive_;
        OnMinimizeToTray(this);
        if (!alive.expired()) DoMinimizeToTray();
        // Returning 1 without DefSubclassProc keeps the default minimise or hide from happening.
        return 1;
    }
    return ::DefSubclassProc(hwnd, msg, wp, lp);
}

// ---- main window and taskbar button ----

void TSysTrayIcon::DoMinimizeToTray() {
    // Hides the window and its taskbar button, then makes sure the icon is in the tray.
    HideMainForm();
    SetIconVisible(true);
}

void TSysTrayIcon::HideMainForm() {
    HWND main = MainFormHandle();
    // Does nothing without an owner window or a main window.
    if (!OwnerIsWindow() || !main) return;
    ::ShowWindow(main, SW_HIDE);
    HideTaskbarIcon();
}

void TSysTrayIcon::ShowMainForm() {
    HWND main = MainFormHandle();
    if (!OwnerIsWindow() || !main) return;
    // Restores the application first, then un-minimises and shows the window as needed.
    ui::Application().Restore();
    if (::IsIconic(main)) ::ShowWindow(main, SW_RESTORE);
    if (!::IsWindowVisible(main)) ::ShowWindow(main, SW_SHOW);
    // The application's visible window is the main window.
    ::SetForegroundWindow(main);
}

void TSysTrayIcon::HideTaskbarIcon() {
    HWND w = TaskbarButtonWindow();
    // The visibility check skips a window that is already hidden.
    if (w && ::IsWindowVisible(w)) ::ShowWindow(w, SW_HIDE);
}

void TSysTrayIcon::ShowTaskbarIcon() {
    HWND w = TaskbarButtonWindow();
    // SW_SHOWNA shows the button's window without activating it.
    if (w && !::IsWindowVisible(w)) ::ShowWindow(w, SW_SHOWNA);
}

// ---- popup menu ----

void TSysTrayIcon::PopupAtCursor() {
    // Needs a menu with AutoPopup set.
    if (!PopupMenu || !PopupMenu->AutoPopup()) return;
    POINT pt{};
    if (!::GetCursorPos(&pt)) return;
    std::weak_ptr<int> alive = alive_;
    ui::TApplication& app = ui::Application();
    ::SetForegroundWindow(app.Handle());
    app.ProcessMessages();
    if (alive.expired() || !PopupMenu) return;
    PopupMenu->SetPopupComponent(this);
    PopupMenu->Popup(pt.x, pt.y);
    if (alive.expired()) return;
    // Lets the menu close normally when the user clicks elsewhere.
    if (OwnerIsWindow()) ::PostMessageA(owner_, WM_NULL, 0, 0);
}

// ---- helpers ----

bool TSysTrayIcon::BitmapToIcon(HBITMAP bitmap, ui::OwnedIcon& icon, COLORREF maskColor) {
    // A 16 x 16 masked list lets AddMasked make maskColor transparent.
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 1, 0);
    // If the list cannot be created, icon is left untouched and the result is still true.
    if (!list) return true;
    ImageList_AddMasked(list, bitmap, maskColor);
    icon.reset(ImageList_GetIcon(list, 0, ILD_NORMAL));
    ImageList_Destroy(list);
    return true;
}

POINT TSysTrayIcon::GetClientIconPos(int x, int y) const {
    // The cell follows the caption height: with a 23-pixel caption h is 20 and the cell 22, so
    // client x 50 gives 50 % 22 - 1 = 5.
    const int h = ::GetSystemMetrics(SM_CYCAPTION) - 3;
    // Keeps the modulo away from a zero or negative cell.
    const int cell = h + 2 > 0 ? h + 2 : 1;
    POINT pt{x, y};
    // The point becomes client-relative to whatever window lies under it, or stays in screen
    // coordinates if there is none.
    if (HWND w = ::WindowFromPoint(pt)) ::ScreenToClient(w, &pt);
    return POINT{pt.x % cell - 1, pt.y % cell - 1};
}

HWND TSysTrayIcon::GetTooltipHandle() { return FindShellTooltip(false); }

HWND TSysTrayIcon::GetBalloonHintHandle() { return FindShellTooltip(true); }

}  // namespace tray
