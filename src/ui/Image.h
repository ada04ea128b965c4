#pragma once
// A picture: shows one bitmap that it owns at its top-left corner.
#include "ui/Control.h"
#include "ui/Handles.h"

namespace ui {

class TImage : public TControl {
public:
    void Create(const TWindow& parent, const TBounds& bounds);
    // Loads a bitmap resource of the program (throws ui::Exception when it is missing).
    void LoadFromResource(int id);
    // Takes ownership of `bitmap` (a decoded JPEG, for example).
    void SetBitmap(HBITMAP bitmap);
    HBITMAP Bitmap() const { return bitmap_.get(); }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    OwnedBitmap bitmap_;
};

}  // namespace ui
