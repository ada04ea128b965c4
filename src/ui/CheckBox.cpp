/*
 * A check box over the BUTTON class: its state goes through button messages, and a click reaches
 * OnClick through the reflected WM_COMMAND.
 */
#include "ui/CheckBox.h"

namespace ui {

void TCheckBox::Create(const TWindow& parent, const TBounds& bounds, const std::string& caption, bool captionLeft) {
    CreateControl(parent, bounds, "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP | (captionLeft ? BS_LEFTTEXT : 0), 0,
                  caption);
}

bool TCheckBox::Checked() const { return ::SendMessageA(Handle(), BM_GETCHECK, 0, 0) == BST_CHECKED; }

void TCheckBox::SetChecked(bool checked) {
    ::SendMessageA(Handle(), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool TCheckBox::Reflected(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg != WM_COMMAND || HIWORD(wp) != BN_CLICKED) return false;
    // BS_AUTOCHECKBOX has already toggled the box, so OnClick sees the new state.
    if (OnClick) OnClick();
    result = 0;
    return true;
}

}  // namespace ui
