#pragma once
// Owners for the window-system handles the controls create: child windows, fonts and
// image lists are released with the object that made them.
#include <windows.h>
#include <commctrl.h>

#include <memory>
#include <type_traits>

namespace controls {

struct WindowDestroyer {
    void operator()(HWND h) const {
        if (::IsWindow(h)) ::DestroyWindow(h);
    }
};
using UniqueWindow = std::unique_ptr<std::remove_pointer_t<HWND>, WindowDestroyer>;

struct GdiObjectDeleter {
    void operator()(HGDIOBJ h) const { ::DeleteObject(h); }
};
using UniqueFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using UniqueBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;

struct ImageListDestroyer {
    void operator()(HIMAGELIST h) const { ::ImageList_Destroy(h); }
};
using UniqueImageList = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, ImageListDestroyer>;

}  // namespace controls
