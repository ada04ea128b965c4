/*
 * Reads the first field of an edit mask, the characters before the first ';', and sets up the edit
 * from it: a length limit of one character per mask character and, when every one is '0' or '9',
 * digits-only input.
 */
#include "ui/MaskEdit.h"

namespace ui {
namespace {

// Without ';' the whole mask counts: "99999;0; " gives "99999", a length of 5 and digits only.
std::string MaskCharacters(const std::string& editMask) { return editMask.substr(0, editMask.find(';')); }

}  // namespace

int TMaskEdit::MaskLength(const std::string& editMask) { return static_cast<int>(MaskCharacters(editMask).size()); }

bool TMaskEdit::DigitsOnly(const std::string& editMask) {
    const std::string chars = MaskCharacters(editMask);
    // An empty mask does not make the field digits-only.
    if (chars.empty()) return false;
    for (char c : chars)
        if (c != '0' && c != '9') return false;
    return true;
}

void TMaskEdit::Create(const TWindow& parent, const TBounds& bounds, const std::string& editMask,
                       const std::string& text) {
    mask_ = editMask;
    CreateEdit(parent, bounds, text, DigitsOnly(editMask) ? ES_NUMBER : 0, MaskLength(editMask));
}

}  // namespace ui
