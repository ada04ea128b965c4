/*
 * Forwards enabled and visible changes to the owning toolbar, and routes a click to the menu
 * drop-down, the command or the handler.
 */
#include "ui/ToolButton.h"

#include "ui/ToolBar.h"

namespace ui {

void TToolButton::SetEnabled(bool enabled) {
    enabled_ = enabled;
    if (bar_) bar_->UpdateButton(*this);
}

void TToolButton::SetVisible(bool visible) {
    visible_ = visible;
    if (bar_) bar_->UpdateButton(*this);
}

void TToolButton::Click() {
    // A disabled button ignores every click, menu drop-downs included.
    if (!enabled_) return;
    if (MenuItem) {
        if (bar_) bar_->DropDown(*this);
    } else if (Action) {
        Action->Execute();
    } else if (OnClick) {
        OnClick();
    }
}

}  // namespace ui
