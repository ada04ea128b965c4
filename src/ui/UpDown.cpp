/*
 * Creates the common up-down control bound to an edit, sets its 32-bit range and start position,
 * and turns each scroll notification it sends into an OnClick call.
 */
#include "ui/UpDown.h"

#include <commctrl.h>

namespace ui {

void TUpDown::Create(const TWindow& parent, TEdit& associate, int min, int max, int position, bool wrap,
                     bool thousands) {
    min_ = min;
    max_ = max;
    DWORD style = UDS_ALIGNRIGHT | UDS_SETBUDDYINT | UDS_ARROWKEYS;
    if (wrap) style |= UDS_WRAP;
    if (!thousands) style |= UDS_NOTHOUSANDS;
    // Zero bounds are enough: with UDS_ALIGNRIGHT, setting the buddy below sizes and places the
    // arrows against the edit.
    CreateControl(parent, {0, 0, 0, 0}, UPDOWN_CLASSA, style);
    ::SendMessageA(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(associate.Handle()), 0);
    ::SendMessageA(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(min), static_cast<LPARAM>(max));
    SetPosition(position);
}

int TUpDown::Position() const {
    BOOL failed = FALSE;
    const LRESULT pos = ::SendMessageA(Handle(), UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed));
    return static_cast<int>(pos);
}

void TUpDown::SetPosition(int position) { ::SendMessageA(Handle(), UDM_SETPOS32, 0, position); }

bool TUpDown::Reflected(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg != WM_VSCROLL && msg != WM_HSCROLL) return false;
    // SB_ENDSCROLL marks the end of a press, not a change of position, so it does not fire
    // OnClick.
    if (LOWORD(wp) == SB_ENDSCROLL) return false;
    if (OnClick) OnClick();
    result = 0;
    return true;
}

}  // namespace ui
