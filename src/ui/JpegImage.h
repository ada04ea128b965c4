#pragma once
// JPEG pictures: decoded with libjpeg into a top-down 24-bit picture, then made into a
// device-independent bitmap. Broken data raises ui::Exception with libjpeg's own reason.
#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ui {

struct RgbImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Rgb;  // Width * Height * 3 bytes, rows top-down, R G B
};

// Pictures larger than this in either direction are refused rather than allocated.
constexpr int MaxJpegDimension = 8192;

RgbImage DecodeJpeg(const uint8_t* data, size_t size);

// A 24-bit DIB section holding the picture; the caller owns it (DeleteObject).
HBITMAP CreateBitmapFromImage(const RgbImage& image);

// Decodes a JPEG stored as a resource of the given type (RT_RCDATA by default).
HBITMAP LoadJpegResource(HINSTANCE instance, LPCSTR name, LPCSTR type = MAKEINTRESOURCEA(10));

}  // namespace ui
