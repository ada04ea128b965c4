/*
 * Shared plumbing for child controls. CreateControl fills the create parameters, forces a visible
 * child and hands it the form's font. The accessors read and change text, state and place through
 * plain window calls. FillParentBackground lets a control paint its parent's background around a
 * region it draws itself.
 */
#include "ui/Control.h"

#include <vector>

#include "ui/Exception.h"
#include "ui/Font.h"

namespace ui {

HWND TControl::CreateControl(const TWindow& parent, const TBounds& b, const char* className, DWORD style,
                             DWORD exStyle, const std::string& text, UINT classStyle) {
    CreateParams p;
    p.ClassName = className;
    p.Text = text;
    p.Style = style | WS_CHILD | WS_VISIBLE;
    p.ExStyle = exStyle;
    p.ClassStyle = classStyle;
    p.X = b.Left;
    p.Y = b.Top;
    p.Width = b.Width;
    p.Height = b.Height;
    p.Parent = parent.Handle();
    HWND hwnd = Create(p);
    // A failed creation throws, so a caller never gets a control without a window; the font is
    // then set without asking for a redraw.
    if (!hwnd) throw Exception(std::string("Cannot create the control ") + className);
    ::SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(FormFont()), FALSE);
    return hwnd;
}

void TControl::FillParentBackground(HDC dc, const RECT& keep) const {
    RECT rc;
    ::GetClientRect(Handle(), &rc);
    // The parent answers WM_CTLCOLORSTATIC with the brush it uses for static children; a null
    // answer falls back to the button-face colour.
    auto brush = reinterpret_cast<HBRUSH>(::SendMessageA(::GetParent(Handle()), WM_CTLCOLORSTATIC,
                                                         reinterpret_cast<WPARAM>(dc),
                                                         reinterpret_cast<LPARAM>(Handle())));
    // Excluding `keep` changes the DC's clip region, so the DC is saved and restored around the
    // fill.
    const int saved = ::SaveDC(dc);
    if (!::IsRectEmpty(&keep)) ::ExcludeClipRect(dc, keep.left, keep.top, keep.right, keep.bottom);
    ::FillRect(dc, &rc, brush ? brush : ::GetSysColorBrush(COLOR_BTNFACE));
    ::RestoreDC(dc, saved);
}

std::string TControl::Text() const {
    const int n = ::GetWindowTextLengthA(Handle());
    // One more char is allocated for the terminator; the returned string stops at the first zero.
    std::vector<char> buf(static_cast<size_t>(n) + 1);
    ::GetWindowTextA(Handle(), buf.data(), n + 1);
    return buf.data();
}

void TControl::SetText(const std::string& text) { ::SetWindowTextA(Handle(), text.c_str()); }

bool TControl::Enabled() const { return ::IsWindowEnabled(Handle()) != FALSE; }

void TControl::SetEnabled(bool enabled) { ::EnableWindow(Handle(), enabled); }

bool TControl::Visible() const { return (::GetWindowLongA(Handle(), GWL_STYLE) & WS_VISIBLE) != 0; }

void TControl::SetVisible(bool visible) { ::ShowWindow(Handle(), visible ? SW_SHOW : SW_HIDE); }

TBounds TControl::Bounds() const {
    RECT rc;
    ::GetWindowRect(Handle(), &rc);
    ::MapWindowPoints(HWND_DESKTOP, ::GetParent(Handle()), reinterpret_cast<POINT*>(&rc), 2);
    return {rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top};
}

void TControl::SetBounds(const TBounds& b) {
    ::SetWindowPos(Handle(), nullptr, b.Left, b.Top, b.Width, b.Height, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace ui
