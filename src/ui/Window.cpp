/*
 * Runs every window through one dispatch path. A window of an own class attaches its object on
 * WM_NCCREATE and keeps it in a property and in its extra bytes; a system control is created first
 * and then subclassed, so only the property is set. Dispatch offers each message to Preprocess,
 * then to the virtual WndProc, inside the application's guard. On WM_NCDESTROY the property, slot
 * and subclass are undone before HandleDestroyed runs.
 */
#include "ui/Window.h"

#include <exception>

#include "ui/Application.h"
#include "ui/Screen.h"

namespace ui {
namespace {

// Set on every attached window; FromHandle reads it, because a subclassed system control has no
// slot of ours.
const char* const kSelfProp = "Horalign.TWindow";
// A window of an own class also keeps its object in its first extra bytes: the window
// procedure reads it there for every message (a property lookup is a round trip to the
// window server under Wine, the extra bytes are not).
constexpr int kSelfSlot = 0;
// Set by SetReflectTarget on a window without an object, naming the object its notifications go
// to.
const char* const kReflectProp = "Horalign.ReflectTo";

// The child window a notification to its parent comes from, if the message is one.
HWND NotificationSource(UINT msg, WPARAM, LPARAM lp) {
    switch (msg) {
        case WM_COMMAND:
        case WM_HSCROLL:
        case WM_VSCROLL:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORSCROLLBAR:
            // For these the lParam is the sending control's handle; for a menu command or the
            // window's own scroll bar it is null.
            return reinterpret_cast<HWND>(lp);
        case WM_NOTIFY:
            return lp ? reinterpret_cast<const NMHDR*>(lp)->hwndFrom : nullptr;
        case WM_DRAWITEM: {
            const auto* di = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            // Owner-drawn menu items have no window, so only control items name a source.
            return di && di->CtlType != ODT_MENU ? di->hwndItem : nullptr;
        }
        default:
            return nullptr;
    }
}

}  // namespace

TWindow::~TWindow() { DestroyHandle(); }

TWindow* TWindow::FromHandle(HWND hwnd) {
    return hwnd ? static_cast<TWindow*>(::GetPropA(hwnd, kSelfProp)) : nullptr;
}

void TWindow::DestroyHandle() {
    if (hwnd_) {
        // DestroyWindow delivers WM_NCDESTROY, whose Dispatch normally clears hwnd_; the copy lets
        // the check below see whether that happened.
        HWND h = hwnd_;
        ::DestroyWindow(h);
        // WM_NCDESTROY detaches; make sure a window destroyed elsewhere leaves no pointer.
        if (hwnd_ == h) {
            ::RemovePropA(h, kSelfProp);
            if (OwnClass(h)) ::SetWindowLongPtrA(h, kSelfSlot, 0);
            hwnd_ = nullptr;
        }
    }
}

bool TWindow::OwnClass(HWND hwnd) {
    // Own class exactly when the current procedure is StaticWndProc; a subclassed control has
    // SubclassProc instead.
    return ::GetWindowLongPtrA(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(&TWindow::StaticWndProc);
}

bool TWindow::PreTranslate(MSG&) { return false; }

bool TWindow::Reflected(UINT, WPARAM, LPARAM, LRESULT&) { return false; }

void TWindow::SetColor(COLORREF color) {
    color_ = color;
    // With CLR_DEFAULT no brush is kept, so the colour and erase cases in Preprocess fall through.
    brush_.reset(color == CLR_DEFAULT ? nullptr : ::CreateSolidBrush(color));
    if (hwnd_) ::InvalidateRect(hwnd_, nullptr, TRUE);
}

void TWindow::SetReflectTarget(HWND from, TWindow* target) {
    if (target)
        ::SetPropA(from, kReflectProp, target);
    else
        ::RemovePropA(from, kReflectProp);
}

HWND TWindow::Create(const CreateParams& p) {
    HINSTANCE inst = Application().Instance();
    WNDCLASSEXA existing{};
    existing.cbSize = sizeof existing;
    // The lookup with no instance finds system classes such as the common controls.
    const bool known = ::GetClassInfoExA(inst, p.ClassName, &existing) || ::GetClassInfoExA(nullptr, p.ClassName, &existing);
    const bool own = !known || existing.lpfnWndProc == &TWindow::StaticWndProc;
    if (!known) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = p.ClassStyle;
        wc.lpfnWndProc = &TWindow::StaticWndProc;
        wc.cbWndExtra = sizeof(TWindow*);
        wc.hInstance = inst;
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = p.Background;
        wc.lpszClassName = p.ClassName;
        wc.hIcon = p.Icon;
        wc.hIconSm = p.Icon;
        ::RegisterClassExA(&wc);
    }
    // Only an own class gets this as the creation parameter; a system control is attached after
    // creation instead.
    HWND hwnd = ::CreateWindowExA(p.ExStyle, p.ClassName, p.Text.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                                  p.Parent, p.MenuOrId, inst, own ? this : nullptr);
    if (hwnd && !own) {
        Attach(hwnd);
        // Messages sent during creation reached only the original procedure; from here on
        // SubclassProc sees them.
        original_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWindow::SubclassProc)));
    }
    return hwnd;
}

void TWindow::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    ::SetPropA(hwnd, kSelfProp, this);
    if (OwnClass(hwnd)) ::SetWindowLongPtrA(hwnd, kSelfSlot, reinterpret_cast<LONG_PTR>(this));
}

LRESULT TWindow::WndProc(UINT msg, WPARAM wp, LPARAM lp) { return DefaultProc(msg, wp, lp); }

LRESULT TWindow::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    // A subclassed control falls back to its original procedure, an own class to the system
    // default.
    if (original_) return ::CallWindowProcA(original_, hwnd_, msg, wp, lp);
    return ::DefWindowProcA(hwnd_, msg, wp, lp);
}

bool TWindow::Preprocess(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (HWND from = NotificationSource(msg, wp, lp); from && from != hwnd_) {
        TWindow* target = FromHandle(from);
        // A window with no object may name a reflect target that answers instead.
        if (!target) target = static_cast<TWindow*>(::GetPropA(from, kReflectProp));
        if (target && target != this && target->Reflected(msg, wp, lp, result)) return true;
    }
    switch (msg) {
        case WM_CLOSE:
            // A child window never closes itself: a multi-line edit answers Esc by sending
            // WM_CLOSE to its parent, and the default handling would destroy that panel and
            // everything on it while its form stays open.
            if (::GetWindowLongA(hwnd_, GWL_STYLE) & WS_CHILD) {
                result = 0;
                return true;
            }
            break;
        case WM_SETCURSOR:
            if (LOWORD(lp) == HTCLIENT && Screen().Cursor() != TCursor::crDefault) {
                ::SetCursor(Screen().CursorHandle(Screen().Cursor()));
                result = TRUE;
                return true;
            }
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            if (brush_) {
                ::SetBkColor(reinterpret_cast<HDC>(wp), color_);
                // Returning the brush paints the static or button child in this window's colour,
                // with its text background set to match.
                result = reinterpret_cast<LRESULT>(brush_.get());
                return true;
            }
            break;
        case WM_ERASEBKGND:
            if (brush_ && !original_) {
                RECT rc;
                ::GetClientRect(hwnd_, &rc);
                ::FillRect(reinterpret_cast<HDC>(wp), &rc, brush_.get());
                result = 1;
                return true;
            }
            break;
        default:
            break;
    }
    return false;
}

LRESULT TWindow::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    // Kept because hooks may clear hwnd_; the cleanup below must act on the handle this message
    // came for.
    HWND hwnd = hwnd_;
    LRESULT result = 0;
    Application().Guarded([&] {
        if (!Preprocess(msg, wp, lp, result)) result = WndProc(msg, wp, lp);
    });
    if (msg == WM_NCDESTROY && hwnd_ == hwnd) {
        ::RemovePropA(hwnd, kSelfProp);
        if (OwnClass(hwnd)) ::SetWindowLongPtrA(hwnd, kSelfSlot, 0);
        if (original_) ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        original_ = nullptr;
        hwnd_ = nullptr;
        HandleDestroyed();
    }
    return result;
}

LRESULT CALLBACK TWindow::StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // WM_NCCREATE is the first message carrying lpCreateParams; earlier ones find an empty slot
    // and get the default procedure.
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        if (auto* self = static_cast<TWindow*>(cs->lpCreateParams)) self->Attach(hwnd);
    }
    if (auto* self = reinterpret_cast<TWindow*>(::GetWindowLongPtrA(hwnd, kSelfSlot)))
        return self->Dispatch(msg, wp, lp);
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK TWindow::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (TWindow* self = FromHandle(hwnd)) return self->Dispatch(msg, wp, lp);
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace ui
