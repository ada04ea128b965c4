#include "ui/Window.h"

#include <exception>

#include "ui/Application.h"

namespace ui {
namespace {

const char* const kSelfProp = "Horalign.TWindow";

}  // namespace

TWindow::~TWindow() { DestroyHandle(); }

TWindow* TWindow::FromHandle(HWND hwnd) {
    return hwnd ? static_cast<TWindow*>(::GetPropA(hwnd, kSelfProp)) : nullptr;
}

void TWindow::DestroyHandle() {
    if (hwnd_) {
        HWND h = hwnd_;
        ::DestroyWindow(h);
        // WM_NCDESTROY detaches; make sure a window destroyed elsewhere leaves no pointer.
        if (hwnd_ == h) {
            ::RemovePropA(h, kSelfProp);
            hwnd_ = nullptr;
        }
    }
}

bool TWindow::PreTranslate(MSG&) { return false; }

HWND TWindow::Create(const CreateParams& p) {
    HINSTANCE inst = Application().Instance();
    WNDCLASSEXA existing{sizeof existing};
    const bool known = ::GetClassInfoExA(inst, p.ClassName, &existing) || ::GetClassInfoExA(nullptr, p.ClassName, &existing);
    const bool own = !known || existing.lpfnWndProc == &TWindow::StaticWndProc;
    if (!known) {
        WNDCLASSEXA wc{sizeof wc};
        wc.style = p.ClassStyle;
        wc.lpfnWndProc = &TWindow::StaticWndProc;
        wc.hInstance = inst;
        wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
        wc.hbrBackground = p.Background;
        wc.lpszClassName = p.ClassName;
        wc.hIcon = p.Icon;
        wc.hIconSm = p.Icon;
        ::RegisterClassExA(&wc);
    }
    HWND hwnd = ::CreateWindowExA(p.ExStyle, p.ClassName, p.Text.c_str(), p.Style, p.X, p.Y, p.Width, p.Height,
                                  p.Parent, p.MenuOrId, inst, own ? this : nullptr);
    if (hwnd && !own) {
        Attach(hwnd);
        original_ = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TWindow::SubclassProc)));
    }
    return hwnd;
}

void TWindow::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    ::SetPropA(hwnd, kSelfProp, this);
}

LRESULT TWindow::WndProc(UINT msg, WPARAM wp, LPARAM lp) { return DefaultProc(msg, wp, lp); }

LRESULT TWindow::DefaultProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (original_) return ::CallWindowProcA(original_, hwnd_, msg, wp, lp);
    return ::DefWindowProcA(hwnd_, msg, wp, lp);
}

LRESULT TWindow::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    HWND hwnd = hwnd_;
    LRESULT result = 0;
    try {
        result = WndProc(msg, wp, lp);
    } catch (const std::exception& e) {
        Application().ShowException(e);
    } catch (...) {
        Application().ShowException(std::exception());
    }
    if (msg == WM_NCDESTROY && hwnd_ == hwnd) {
        ::RemovePropA(hwnd, kSelfProp);
        if (original_) ::SetWindowLongPtrA(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original_));
        original_ = nullptr;
        hwnd_ = nullptr;
        HandleDestroyed();
    }
    return result;
}

LRESULT CALLBACK TWindow::StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTA*>(lp);
        if (auto* self = static_cast<TWindow*>(cs->lpCreateParams)) self->Attach(hwnd);
    }
    if (TWindow* self = FromHandle(hwnd)) return self->Dispatch(msg, wp, lp);
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}

LRESULT CALLBACK TWindow::SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (TWindow* self = FromHandle(hwnd)) return self->Dispatch(msg, wp, lp);
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace ui
