#pragma once
// An image list of equal-sized images cut from one bitmap strip, with a mask colour.
#include <windows.h>

#include "ui/Handles.h"

namespace ui {

class TImageList {
public:
    // Loads the strip bitmap resource `id`, cutting it into images `width` pixels wide;
    // pixels of `mask` are transparent. Throws ui::Exception when the resource is missing.
    void LoadMasked(int id, int width, COLORREF mask);
    HIMAGELIST Handle() const { return list_.get(); }
    int Count() const;
    int Width() const { return width_; }
    // Draws image `index` transparently at (x, y).
    void Draw(HDC dc, int index, int x, int y) const;

private:
    OwnedImageList list_;
    int width_ = 0;
};

}  // namespace ui
