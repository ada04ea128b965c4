#pragma once
// The forms' font: "MS Sans Serif" at 8 points, plain and bold. Created once, shared by every
// window of the program and released at exit.
#include <windows.h>

#include <string>

namespace ui {

inline constexpr const char* FormFontName = "MS Sans Serif";
inline constexpr int FormFontPoints = 8;

HFONT FormFont(bool bold = false);

// The size of `text` in `font` on the screen, measured as DrawText with DT_CALCRECT and
// `format` measures it. The default counts every character as it stands (a combo box's or a
// status bar's text); a static control's text is measured with DT_SINGLELINE alone, as an
// ampersand there marks the next letter instead of showing.
SIZE TextSize(HFONT font, const std::string& text, UINT format = DT_SINGLELINE | DT_NOPREFIX);

}  // namespace ui
