#pragma once
// A group frame with an optional caption set into its top edge; it holds its controls as
// children, on its own background.
#include <string>

#include "ui/Control.h"

namespace ui {

class TGroupBox : public TControl {
public:
    void Create(const TWindow& parent, const TBounds& bounds, const std::string& caption = {});

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
};

}  // namespace ui
