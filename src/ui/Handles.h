#pragma once
// RAII owners for the GDI and user handles the toolkit creates: one owner per handle, moved
// never copied, released with the right function when the owner goes.
#include <windows.h>
#include <commctrl.h>

#include <utility>

namespace ui {

template <class H, class Release>
class Owned {
public:
    Owned() = default;
    explicit Owned(H h) : h_(h) {}
    ~Owned() { reset(); }
    Owned(Owned&& other) noexcept : h_(std::exchange(other.h_, H{})) {}
    Owned& operator=(Owned&& other) noexcept {
        if (this != &other) reset(std::exchange(other.h_, H{}));
        return *this;
    }
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;

    H get() const { return h_; }
    explicit operator bool() const { return h_ != H{}; }
    void reset(H h = H{}) {
        if (h_ != H{} && h_ != h) Release{}(h_);
        h_ = h;
    }
    H release() { return std::exchange(h_, H{}); }

private:
    H h_{};
};

struct DeleteGdiObject {
    void operator()(HGDIOBJ h) const { ::DeleteObject(h); }
};
struct DestroyMenuHandle {
    void operator()(HMENU h) const { ::DestroyMenu(h); }
};
struct DestroyImageList {
    void operator()(HIMAGELIST h) const { ::ImageList_Destroy(h); }
};
struct CloseKernelHandle {
    void operator()(HANDLE h) const { ::CloseHandle(h); }
};
struct UnmapView {
    void operator()(void* view) const { ::UnmapViewOfFile(view); }
};
struct DeleteDeviceContext {
    void operator()(HDC h) const { ::DeleteDC(h); }
};
struct DestroyIconHandle {
    void operator()(HICON h) const { ::DestroyIcon(h); }
};

using OwnedFont = Owned<HFONT, DeleteGdiObject>;
using OwnedBitmap = Owned<HBITMAP, DeleteGdiObject>;
using OwnedBrush = Owned<HBRUSH, DeleteGdiObject>;
using OwnedMenu = Owned<HMENU, DestroyMenuHandle>;
using OwnedImageList = Owned<HIMAGELIST, DestroyImageList>;
using OwnedIcon = Owned<HICON, DestroyIconHandle>;
using OwnedKernelHandle = Owned<HANDLE, CloseKernelHandle>;  // null, never INVALID_HANDLE_VALUE
using OwnedView = Owned<void*, UnmapView>;
using OwnedDC = Owned<HDC, DeleteDeviceContext>;  // a memory DC (CreateCompatibleDC)

// The device context of a window's client area for drawing outside WM_PAINT.
class WindowDC {
public:
    explicit WindowDC(HWND hwnd) : hwnd_(hwnd), dc_(::GetDC(hwnd)) {}
    ~WindowDC() {
        if (dc_) ::ReleaseDC(hwnd_, dc_);
    }
    WindowDC(const WindowDC&) = delete;
    WindowDC& operator=(const WindowDC&) = delete;
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

}  // namespace ui
