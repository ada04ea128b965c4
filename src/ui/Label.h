#pragma once
// A text label. It sizes itself to its text (the place gives its top-left corner) and takes
// the background of its parent.
#include <string>

#include "ui/Control.h"

namespace ui {

class TLabel : public TControl {
public:
    void Create(const TWindow& parent, int left, int top, const std::string& text, bool bold = false);
    void SetText(const std::string& text) override;
    bool Bold() const { return bold_; }

private:
    void FitToText();
    bool bold_ = false;
};

}  // namespace ui
