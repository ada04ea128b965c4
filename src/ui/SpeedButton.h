#pragma once
// A flat picture button: a glyph on its parent's colour, with no frame until the mouse rests
// on it (raised) or presses it (sunken). At rest only the glyph's own pixels belong to the
// window, so whatever lies beneath the rest of it (a picture, say) shows through. It takes no
// part in keyboard navigation.
#include <functional>

#include "ui/Control.h"
#include "ui/ImageList.h"

namespace ui {

class TSpeedButton : public TControl {
public:
    void Create(const TWindow& parent, const TBounds& bounds);
    // The glyph: bitmap resource `id`, `width` pixels wide; pixels of `mask` are transparent.
    void LoadGlyph(int id, int width = 16, COLORREF mask = RGB(255, 0, 255));
    const TImageList& Glyph() const { return glyph_; }
    bool Hot() const { return hot_; }

    // Runs after a click.
    std::function<void()> OnClick;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    bool Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;

private:
    void Draw(const DRAWITEMSTRUCT& item) const;
    void SetHot(bool hot);
    // At rest the window is cut to the glyph's opaque pixels; while hot it is whole.
    void UpdateShape();

    TImageList glyph_;
    bool hot_ = false;
};

}  // namespace ui
