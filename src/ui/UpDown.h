#pragma once
// Up-down arrows bound to an edit that shows the position; range and position are integers.
#include <functional>

#include "ui/Control.h"
#include "ui/Edit.h"

namespace ui {

class TUpDown : public TControl {
public:
    // Placed at the right edge of `associate`, which it narrows to make room.
    void Create(const TWindow& parent, TEdit& associate, int min, int max, int position, bool wrap = false,
                bool thousands = false);
    int Position() const;
    void SetPosition(int position);
    int Min() const { return min_; }
    int Max() const { return max_; }
    // After the arrows changed the position.
    std::function<void()> OnClick;

protected:
    bool Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    int min_ = 0, max_ = 100;
};

}  // namespace ui
