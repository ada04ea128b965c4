#pragma once
// The forms' font: "MS Sans Serif" at 8 points, plain and bold. Created once, shared by every
// window of the program and released at exit.
#include <windows.h>

namespace ui {

inline constexpr const char* FormFontName = "MS Sans Serif";
inline constexpr int FormFontPoints = 8;

HFONT FormFont(bool bold = false);

}  // namespace ui
