/*
 * Keeps one shared cursor setting, made on the first call of Screen(), and applies each change at
 * once.
 */
#include "ui/Screen.h"

namespace ui {

TScreen& Screen() {
    static TScreen screen;
    return screen;
}

HCURSOR TScreen::CursorHandle(TCursor cursor) {
    // Anything but the hourglass, crDefault included, maps to the arrow.
    return ::LoadCursorA(nullptr, cursor == TCursor::crHourGlass ? IDC_WAIT : IDC_ARROW);
}

void TScreen::SetCursor(TCursor cursor) {
    if (cursor == cursor_) return;
    cursor_ = cursor;
    if (cursor != TCursor::crDefault) {
        ::SetCursor(CursorHandle(cursor));
        return;
    }
    // Let the window under the mouse choose its own cursor again.
    POINT pt;
    if (!::GetCursorPos(&pt)) return;
    HWND under = ::WindowFromPoint(pt);
    // Only windows of this thread are asked, and the hit-test code lets WM_SETCURSOR pick the
    // cursor for that part of the window.
    if (!under || ::GetWindowThreadProcessId(under, nullptr) != ::GetCurrentThreadId()) return;
    const LRESULT hit = ::SendMessageA(under, WM_NCHITTEST, 0, MAKELPARAM(pt.x, pt.y));
    ::SendMessageA(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under), MAKELPARAM(hit, WM_MOUSEMOVE));
}

}  // namespace ui
