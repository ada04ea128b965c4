#pragma once
// The frames of an AVI clip, read from its bytes: a RIFF 'AVI ' file with one video stream of
// uncompressed DIB frames (BI_RGB, 8 bits with a palette, 24 or 32 bits), the kind an
// animation resource holds. Pure functions over bytes; the animation control decodes the
// whole clip once and then only copies pixels.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ui {

struct AviClip {
    int Width = 0, Height = 0;
    unsigned MicrosPerFrame = 0;  // from the main header; 0 when the file names none
    // Each frame Width * Height pixels, top row first, as 0x00RRGGBB.
    std::vector<std::vector<std::uint32_t>> Frames;
};

// Reads the clip; throws std::invalid_argument naming what is wrong when the bytes are not
// such a file (truncated chunks, no video stream, a compressed or unknown pixel format, a
// frame shorter than the format needs, absurd sizes).
AviClip ParseAviClip(std::span<const std::uint8_t> bytes);

// The smallest rectangle holding every pixel that differs between two frames of one clip,
// as [Left, Right) x [Top, Bottom); empty (Left == Right) when they are the same.
struct FrameChange {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Empty() const { return Left >= Right || Top >= Bottom; }
    bool operator==(const FrameChange&) const = default;
};
FrameChange ChangedArea(const AviClip& clip, std::size_t from, std::size_t to);

}  // namespace ui
