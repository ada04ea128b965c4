#pragma once
// A plain container with an outer and an inner bevel and a background colour; its children
// (labels above all) are drawn on that colour.
#include "ui/Control.h"

namespace ui {

enum class TBevel { bvNone, bvLowered, bvRaised };

class TPanel : public TControl {
public:
    void Create(const TWindow& parent, const TBounds& bounds, TBevel outer = TBevel::bvRaised,
                TBevel inner = TBevel::bvNone, COLORREF color = CLR_DEFAULT);
    TBevel BevelOuter() const { return outer_; }
    TBevel BevelInner() const { return inner_; }
    // Width of the bevels together: where the inside of the panel starts.
    int BorderWidth() const;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    TBevel outer_ = TBevel::bvRaised;
    TBevel inner_ = TBevel::bvNone;
};

}  // namespace ui
