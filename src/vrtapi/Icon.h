#pragma once
// An icon object: owns one icon handle and knows the size of its image.
#include <windows.h>

#include "vrtapi/Export.h"

class HORALIGN_API TIcon {
public:
    TIcon() = default;
    explicit TIcon(HICON handle);  // takes ownership
    ~TIcon();
    TIcon(TIcon&& other) noexcept;
    TIcon& operator=(TIcon&& other) noexcept;
    TIcon(const TIcon&) = delete;
    TIcon& operator=(const TIcon&) = delete;

    HICON Handle() const { return handle_; }
    bool Empty() const { return handle_ == nullptr; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Gives the handle up to the caller, who destroys it.
    HICON Release();
    // Destroys the current icon and owns `handle` instead.
    void Reset(HICON handle = nullptr);

private:
    HICON handle_ = nullptr;
    int width_ = 0, height_ = 0;
};
