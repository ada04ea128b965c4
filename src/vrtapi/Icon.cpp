#include "vrtapi/Icon.h"

#include <utility>

namespace {

// The image size of an icon, from its colour bitmap (or, for a monochrome icon, its mask,
// which holds the AND and XOR halves one above the other).
void MeasureIcon(HICON icon, int& width, int& height) {
    width = height = 0;
    ICONINFO info{};
    if (!icon || !::GetIconInfo(icon, &info)) return;
    BITMAP bm{};
    if (info.hbmColor && ::GetObjectA(info.hbmColor, sizeof bm, &bm)) {
        width = bm.bmWidth;
        height = bm.bmHeight;
    } else if (info.hbmMask && ::GetObjectA(info.hbmMask, sizeof bm, &bm)) {
        width = bm.bmWidth;
        height = bm.bmHeight / 2;
    }
    if (info.hbmColor) ::DeleteObject(info.hbmColor);
    if (info.hbmMask) ::DeleteObject(info.hbmMask);
}

}  // namespace

TIcon::TIcon(HICON handle) { Reset(handle); }

TIcon::~TIcon() { Reset(); }

TIcon::TIcon(TIcon&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      width_(std::exchange(other.width_, 0)),
      height_(std::exchange(other.height_, 0)) {}

TIcon& TIcon::operator=(TIcon&& other) noexcept {
    if (this != &other) {
        Reset();
        handle_ = std::exchange(other.handle_, nullptr);
        width_ = std::exchange(other.width_, 0);
        height_ = std::exchange(other.height_, 0);
    }
    return *this;
}

HICON TIcon::Release() {
    width_ = height_ = 0;
    return std::exchange(handle_, nullptr);
}

void TIcon::Reset(HICON handle) {
    if (handle_ && handle_ != handle) ::DestroyIcon(handle_);
    handle_ = handle;
    MeasureIcon(handle_, width_, height_);
}
