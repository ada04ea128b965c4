#pragma once
// Icon routines: extract one icon from a file, count a file's icons, draw one icon over
// another.
#include <windows.h>

#include <string>

#include "vrtapi/Export.h"
#include "vrtapi/Icon.h"

// Which icon FetchIconEx asks for first.
enum : BYTE { IconSmall = 0, IconLarge = 1, IconAssociated = 2 };

// Icon `index` of `file` at the selected size: a small icon, else a large one, else (and for
// any other size) the icon associated with the file, which is the file's own first icon or
// that of the program registered for its type. A plain icon handle that the caller destroys
// (DestroyIcon), so that any program can use it; 0 when there is none.
HORALIGN_API HICON FetchIconEx(HINSTANCE instance, const std::string& file, WORD index, BYTE size);

// How many icons `file` holds; 0 for a file without icons or one that cannot be read.
HORALIGN_API int GetNumOfIcons(const std::string& file);

// `overlay` drawn over `base` on a bitmap of base's size filled with `background`; pixels of
// exactly the background colour come out transparent. The new icon belongs to the caller; it
// is empty when the merge failed before the icon was made.
HORALIGN_API TIcon MergeIcons(const TIcon& base, const TIcon& overlay, COLORREF background);
