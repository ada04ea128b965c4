#pragma once
// An edit with an input mask. The mask is "characters;keep literals;blank character"; of
// the mask characters this knows "0" (a digit that must be there) and "9" (a digit that may
// be there), which is what a numeric field such as a port number needs: the field takes
// digits only, at most one per mask character.
#include <string>

#include "ui/Edit.h"

namespace ui {

class TMaskEdit : public TEdit {
public:
    void Create(const TWindow& parent, const TBounds& bounds, const std::string& editMask, const std::string& text);
    const std::string& EditMask() const { return mask_; }
    // The number of characters the mask allows.
    static int MaskLength(const std::string& editMask);
    static bool DigitsOnly(const std::string& editMask);

private:
    std::string mask_;
};

}  // namespace ui
