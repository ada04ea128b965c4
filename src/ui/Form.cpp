/*
 * Builds top-level windows from a TFormDef and runs them. The constructor turns the border style
 * into window styles, makes Width and Height the client area unless OuterSize is set, sets the
 * font and icons, and places the window as Position asks. The window stays hidden until Show,
 * ShowAsMainForm or ShowModal; before the first show, SetWindowState only records how that first
 * show will appear. ShowModal disables the thread's other visible windows and pumps messages
 * through the application until ModalResult is set, which Close does for a modal form.
 * PreTranslate sees key messages before dispatch: shortcuts, page turning, Esc and toolbar access
 * keys, then dialog navigation.
 */
#include "ui/Form.h"

#include <cctype>
#include <vector>

#include "ui/Application.h"
#include "ui/Exception.h"
#include "ui/Font.h"
#include "ui/PageControl.h"
#include "ui/ToolBar.h"

namespace ui {
namespace {

// WS_CLIPCHILDREN is always set, so the form's own painting leaves its controls alone. bsNone and
// bsDialog return early, so MinimizeBox and MaximizeBox count only for bsSingle and bsSizeable.
DWORD StyleOf(const TFormDef& def) {
    DWORD style = WS_CLIPCHILDREN;
    switch (def.BorderStyle) {
        case TBorderStyle::bsNone:
            return style | WS_POPUP;
        case TBorderStyle::bsDialog:
            return style | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
        case TBorderStyle::bsSizeable:
            style |= WS_THICKFRAME;
            break;
        case TBorderStyle::bsSingle:
            break;
    }
    // Single and sizeable forms share an overlapped, captioned frame with a system menu; only the
    // sizeable one adds the thick resizing border above.
    style |= WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;
    if (def.MinimizeBox) style |= WS_MINIMIZEBOX;
    if (def.MaximizeBox) style |= WS_MAXIMIZEBOX;
    return style;
}

// Only the dialog style has an extended style; the constructor must pass this same value to
// AdjustWindowRectEx, or the client size comes out wrong.
DWORD ExStyleOf(const TFormDef& def) { return def.BorderStyle == TBorderStyle::bsDialog ? WS_EX_DLGMODALFRAME : 0; }

// Re-enables, on every way out of a modal loop, the windows it disabled.
class TDisabledWindows {
public:
    // Enumerates the thread's top-level windows and disables the visible, enabled ones other than
    // `except`. Windows that were already hidden or disabled are not collected, so the destructor
    // leaves them as they were.
    explicit TDisabledWindows(HWND except) : except_(except) {
        ::EnumThreadWindows(::GetCurrentThreadId(), &TDisabledWindows::Collect, reinterpret_cast<LPARAM>(this));
        for (HWND h : windows_) ::EnableWindow(h, FALSE);
    }
    // Only the collected windows are re-enabled, and any destroyed during the modal loop are
    // skipped.
    ~TDisabledWindows() {
        for (HWND h : windows_)
            if (::IsWindow(h)) ::EnableWindow(h, TRUE);
    }
    TDisabledWindows(const TDisabledWindows&) = delete;
    TDisabledWindows& operator=(const TDisabledWindows&) = delete;

private:
    // `self` carries the object through the enumeration; returning TRUE lets it visit every
    // window.
    static BOOL CALLBACK Collect(HWND h, LPARAM self) {
        auto* me = reinterpret_cast<TDisabledWindows*>(self);
        if (h != me->except_ && ::IsWindowVisible(h) && ::IsWindowEnabled(h)) me->windows_.push_back(h);
        return TRUE;
    }
    HWND except_;
    std::vector<HWND> windows_;
};

// EnumChildWindows visits every descendant, not only direct children; the dynamic_cast keeps only
// the toolbars.
BOOL CALLBACK CollectToolBars(HWND h, LPARAM out) {
    if (auto* bar = dynamic_cast<TToolBar*>(TWindow::FromHandle(h)))
        reinterpret_cast<std::vector<TToolBar*>*>(out)->push_back(bar);
    return TRUE;
}

BOOL CALLBACK CollectPageControls(HWND h, LPARAM out) {
    if (auto* pages = dynamic_cast<TPageControl*>(TWindow::FromHandle(h)))
        reinterpret_cast<std::vector<TPageControl*>*>(out)->push_back(pages);
    return TRUE;
}

// Whether `focus` is, or is inside, a combo box whose list is dropped down.
bool DropDownOpen(HWND focus) {
    // Walks up from the focus, which may be a combo box's own edit child, and answers from the
    // first combo box found; it stops at the first window without WS_CHILD, the top-level form.
    for (HWND h = focus; h; h = ::GetParent(h)) {
        char cls[16] = {};
        ::GetClassNameA(h, cls, sizeof cls);
        if (::lstrcmpiA(cls, "ComboBox") == 0) return ::SendMessageA(h, CB_GETDROPPEDSTATE, 0, 0) != FALSE;
        if (!(::GetWindowLongA(h, GWL_STYLE) & WS_CHILD)) break;
    }
    return false;
}

}  // namespace

TForm::TForm(const TFormDef& def, TForm* owner) : def_(def), owner_(owner) {
    const DWORD style = StyleOf(def);
    const DWORD exStyle = ExStyleOf(def);
    RECT rc{0, 0, def.Width, def.Height};
    // Grows the rectangle by the frame and caption of this style (FALSE: no menu bar), so Width
    // and Height become the client area; with OuterSize they are the window's size as given.
    if (!def.OuterSize) ::AdjustWindowRectEx(&rc, style, FALSE, exStyle);
    CreateParams p;
    p.ClassName = "TForm";
    p.Text = def.Caption;
    p.Style = style;
    p.ExStyle = exStyle;
    p.X = def.Left;
    p.Y = def.Top;
    p.Width = rc.right - rc.left;
    p.Height = rc.bottom - rc.top;
    // A top-level form's parent handle makes `owner` its owner window, not its container.
    p.Parent = owner ? owner->Handle() : nullptr;
    if (!Create(p)) throw Exception("Cannot create the window " + def.Caption);
    ::SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(FormFont()), FALSE);
    // The big icon loads at the system's size; the small one at 16x16 with LR_SHARED, so the
    // system owns it.
    if (def.IconId) {
        HINSTANCE inst = Application().Instance();
        if (HICON big = ::LoadIconA(inst, MAKEINTRESOURCEA(def.IconId)))
            ::SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
        if (HICON small = static_cast<HICON>(
                ::LoadImageA(inst, MAKEINTRESOURCEA(def.IconId), IMAGE_ICON, 16, 16, LR_SHARED)))
            ::SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    }
    // Placed last, since centring reads the final window size.
    PlaceAtStart();
}

// Centres the window on the screen or its owner. With a 1024x768 screen and a 300x200 window, x =
// (1024 - 300) / 2 = 362 and y = (768 - 200) / 2 = 284. An owner without a handle leaves the
// screen as the area.
void TForm::PlaceAtStart() {
    RECT wr;
    ::GetWindowRect(Handle(), &wr);
    const int w = wr.right - wr.left, h = wr.bottom - wr.top;
    RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
    switch (def_.Position) {
        case TPosition::poDesigned:
            return;
        case TPosition::poOwnerFormCenter:
            if (owner_ && owner_->Handle()) ::GetWindowRect(owner_->Handle(), &area);
            break;
        case TPosition::poDesktopCenter:
            break;
    }
    const int x = area.left + (area.right - area.left - w) / 2;
    const int y = area.top + (area.bottom - area.top - h) / 2;
    ::SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The caption is read into 256 bytes, so longer text comes back cut to 255 characters.
std::string TForm::Caption() const {
    char buf[256] = {};
    ::GetWindowTextA(Handle(), buf, sizeof buf);
    return buf;
}

void TForm::SetCaption(const std::string& caption) { ::SetWindowTextA(Handle(), caption.c_str()); }

// A client rectangle always starts at 0,0, so right and bottom are the width and height.
SIZE TForm::ClientSize() const {
    RECT rc;
    ::GetClientRect(Handle(), &rc);
    return {rc.right, rc.bottom};
}

bool TForm::IsMainForm() const { return Application().MainForm == this; }

TWindowState TForm::WindowState() const {
    // Before the first show, the recorded state; afterwards, the window's actual state.
    if (!shown_) return initialState_;
    if (::IsIconic(Handle())) return TWindowState::wsMinimized;
    if (::IsZoomed(Handle())) return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
    if (!shown_) {
        initialState_ = state;
        return;
    }
    ::ShowWindow(Handle(), state == TWindowState::wsMinimized   ? SW_MINIMIZE
                           : state == TWindowState::wsMaximized ? SW_MAXIMIZE
                                                                : SW_RESTORE);
}

// Only the first show applies the recorded state; later shows use SW_SHOW, which keeps a minimised
// or maximised window as it is.
void TForm::Show() {
    int cmd = SW_SHOW;
    if (!shown_) {
        cmd = initialState_ == TWindowState::wsMinimized   ? SW_SHOWMINIMIZED
              : initialState_ == TWindowState::wsMaximized ? SW_SHOWMAXIMIZED
                                                           : SW_SHOWNORMAL;
    }
    shown_ = true;
    ::ShowWindow(Handle(), cmd);
}

void TForm::Hide() { ::ShowWindow(Handle(), SW_HIDE); }

bool TForm::Visible() const { return ::IsWindowVisible(Handle()) != FALSE; }

void TForm::ShowAsMainForm() {
    // A main form that starts minimised leaves the minimising to the application; shown_ is still
    // set, so later state changes act on the window.
    if (!shown_ && initialState_ == TWindowState::wsMinimized) {
        shown_ = true;
        Application().Minimize();
        return;
    }
    Show();
}

int TForm::ShowModal() {
    if (modal_ || Visible()) throw Exception("Cannot make a visible window modal");
    ModalResult = mrNone;
    modal_ = true;
    // Clears modal_ on every way out of ShowModal, including an exception thrown from inside the
    // message loop.
    struct ModalFlag {
        bool& flag;
        ~ModalFlag() { flag = false; }
    } flag{modal_};
    {
        // Scoped so the other windows are enabled again before the form hides, and activation can
        // pass back to one of them.
        TDisabledWindows disabled(Handle());
        Show();
        ::SetActiveWindow(Handle());
        while (ModalResult == mrNone) {
            Application().HandleMessage();
            // Ending the program also ends the modal loop, with mrCancel.
            if (Application().Terminated()) ModalResult = mrCancel;
        }
    }
    Hide();
    return ModalResult;
}

void TForm::Close() {
    // A modal form only sets its result, which ends ShowModal's loop; OnClose does not run then.
    if (modal_) {
        ModalResult = mrCancel;
        return;
    }
    if (OnClose) OnClose();
    Hide();
    if (IsMainForm()) Application().Terminate();
}

bool TForm::PreTranslate(MSG& msg) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        const WORD key = static_cast<WORD>(msg.wParam);
        // Bit 29 of a key message's lParam is set while Alt is held; GetKeyState is negative while
        // a key is down.
        const bool alt = (msg.lParam & (1 << 29)) != 0;
        const bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
        const bool shift = ::GetKeyState(VK_SHIFT) < 0;
        // Shortcuts go first, so a command bound to Ctrl+Tab or Esc wins over the built-in
        // handling below.
        if (Actions.ExecuteShortCut(ShortCutFromKey(key, shift, ctrl, alt))) return true;
        // Ctrl+Tab and Ctrl+Shift+Tab turn the pages, as in the platform's property sheets;
        // the focus goes to the tabs, since the page it was on is now hidden.
        if (key == VK_TAB && ctrl && !alt) {
            std::vector<TPageControl*> pages;
            ::EnumChildWindows(Handle(), &CollectPageControls, reinterpret_cast<LPARAM>(&pages));
            // Only the first visible, enabled page control in enumeration order turns.
            for (TPageControl* p : pages) {
                if (!::IsWindowVisible(p->Handle()) || !::IsWindowEnabled(p->Handle())) continue;
                p->SelectNextPage(!shift);
                ::SetFocus(p->Handle());
                return true;
            }
        }
        // Esc anywhere in a modal form closes it as its close box does, unless it closes an
        // open drop-down list first.
        if (modal_ && key == VK_ESCAPE && !alt && !ctrl && !shift && !DropDownOpen(msg.hwnd)) {
            Close();
            return true;
        }
        // Letter and digit keys have virtual-key codes equal to their uppercase characters, so the
        // key is passed to the toolbars as the access letter; the first visible toolbar that
        // accepts it ends the search.
        if (alt && !ctrl && std::isalnum(key) && key < 0x80) {
            std::vector<TToolBar*> bars;
            ::EnumChildWindows(Handle(), &CollectToolBars, reinterpret_cast<LPARAM>(&bars));
            for (TToolBar* bar : bars)
                if (::IsWindowVisible(bar->Handle()) && bar->DropDownAccessKey(static_cast<char>(key))) return true;
        }
    }
    // IsDialogMessage gives Tab, arrow and default-button navigation among the controls, and
    // reports the message handled when it used it.
    return ::IsDialogMessageA(Handle(), &msg) != FALSE;
}

LRESULT TForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        // The close box goes through Close, so it follows the same modal and OnClose rules.
        case WM_CLOSE:
            Close();
            return 0;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are used by the system, hence the mask. The
            // main form's minimise and restore go to the application, and returning 0 keeps the
            // default handling from doing them again.
            if ((wp & 0xFFF0) == SC_MINIMIZE && IsMainForm()) {
                Application().Minimize();
                return 0;
            }
            if ((wp & 0xFFF0) == SC_RESTORE && IsMainForm() && ::IsIconic(Handle())) {
                Application().Restore();
                return 0;
            }
            break;
        case WM_ACTIVATE:
            // Keep the focus on a control of the form, or give it to the first tab stop.
            if (LOWORD(wp) != WA_INACTIVE && !::IsIconic(Handle())) {
                HWND focus = ::GetFocus();
                if (focus && ::IsChild(Handle(), focus)) return 0;
                HWND first = ::GetNextDlgTabItem(Handle(), nullptr, FALSE);
                // The first item is checked for WS_TABSTOP; without one, the default handling
                // runs.
                if (first && (::GetWindowLongA(first, GWL_STYLE) & WS_TABSTOP)) {
                    ::SetFocus(first);
                    return 0;
                }
            }
            break;
        default:
            break;
    }
    return TWindow::WndProc(msg, wp, lp);
}

}  // namespace ui
