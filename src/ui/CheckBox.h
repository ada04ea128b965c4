#pragma once
// A check box; its caption may stand left of the box.
#include <functional>
#include <string>

#include "ui/Control.h"

namespace ui {

class TCheckBox : public TControl {
public:
    void Create(const TWindow& parent, const TBounds& bounds, const std::string& caption, bool captionLeft = false);
    bool Checked() const;
    // Sets the state without running OnClick.
    void SetChecked(bool checked);
    // After the user toggled the box.
    std::function<void()> OnClick;

protected:
    bool Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

}  // namespace ui
