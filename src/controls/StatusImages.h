#pragma once
// The tab control's status glyphs, drawn in code: 16x16 coloured discs with a mark, one per
// status number.
#include "controls/OwnedHandles.h"

namespace controls {

// 0 grey (no status), 1 green with a tick (good), 2 amber with a dot (waiting), 3 red with
// a cross (failed), 4 blue with an "i" (information), 5 dark grey with a bar (off).
inline constexpr int StatusImageCount = 6;
inline constexpr int StatusImageSize = 16;

UniqueImageList MakeStatusImages();

}  // namespace controls
