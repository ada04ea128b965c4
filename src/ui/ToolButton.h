#pragma once
// A button of a toolbar: a command (its hint and image come from it), a click handler, or a
// main-menu heading that the button drops down. The toolbar that holds it does the drawing.
#include <functional>
#include <string>

#include "ui/Action.h"
#include "ui/Menu.h"

namespace ui {

class TToolBar;

class TToolButton {
public:
    std::string Caption;  // shown on toolbars that show captions
    std::string Hint;     // the tooltip
    int ImageIndex = -1;
    TAction* Action = nullptr;  // when set, hint and image come from it
    std::function<void()> OnClick;
    const TMenuItem* MenuItem = nullptr;  // a heading whose items drop down under the button

    TToolButton() = default;
    TToolButton(const TToolButton&) = delete;
    TToolButton& operator=(const TToolButton&) = delete;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool Visible() const { return visible_; }
    void SetVisible(bool visible);
    int Id() const { return id_; }
    std::string EffectiveHint() const { return Action ? Action->Hint : Hint; }
    int EffectiveImageIndex() const { return Action ? Action->ImageIndex : ImageIndex; }

    // What a click does: drop the menu down, or execute the command, or run OnClick.
    void Click();

private:
    friend class TToolBar;
    TToolBar* bar_ = nullptr;
    int id_ = 0;
    bool enabled_ = true;
    bool visible_ = true;
};

}  // namespace ui
