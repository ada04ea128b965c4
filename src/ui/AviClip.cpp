/*
 * Parses an uncompressed AVI held in memory into frames of 32-bit pixels, and finds for a pair of
 * frames the smallest rectangle in which they differ. ParseAviClip walks the RIFF chunks with
 * ForEachChunk, which checks each chunk size against the bytes left. Reader takes the first video
 * stream's format from the hdrl list, then decodes that stream's frame chunks from movi, following
 * nested rec lists. Every malformed or unsupported input ends in std::invalid_argument thrown by
 * Fail. Limits on frame side, total pixels and nesting depth bound the memory and recursion for
 * any input.
 */
#include "ui/AviClip.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

namespace ui {
namespace {

// Each frame side must lie between 1 and this value.
constexpr int MaxSide = 4096;
// 16 Mi pixels, or 64 MiB as 32-bit values, counted over the whole clip.
constexpr std::size_t MaxPixels = std::size_t{16} << 20;  // all frames together
constexpr int MaxDepth = 8;                               // lists within lists
constexpr std::uint32_t BiRgb = 0;
constexpr std::size_t InfoHeaderSize = 40;  // BITMAPINFOHEADER

// Every parse error passes through here, so callers need to catch only one type.
[[noreturn]] void Fail(const std::string& what) { throw std::invalid_argument("AVI clip: " + what); }

// Little-endian. The top byte is widened before the shift by 24, so the shift stays in an unsigned
// type. Each read checks its bounds, so a short buffer fails instead of being read past its end.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    if (at + 4 > b.size()) Fail("truncated");
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t{b[at + 3]} << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    if (at + 2 > b.size()) Fail("truncated");
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}
template <std::size_t N>
bool Is(std::span<const std::uint8_t> b, std::size_t at, const char (&code)[N]) {
    // N counts the literal's terminating zero, so "LIST" compares 4 bytes. A position out of range
    // is simply no match.
    return at + N - 1 <= b.size() && std::memcmp(b.data() + at, code, N - 1) == 0;
}

// One chunk: its four-character code, its list type when it is a LIST, and its body.
struct Chunk {
    std::span<const std::uint8_t> Whole;  // from the code on, for Is()
    std::span<const std::uint8_t> Body;
    // A LIST chunk keeps its type in the four bytes after the size, at offset 8 of Whole.
    bool IsList(const char (&type)[5]) const { return Is(Whole, 0, "LIST") && Is(Whole, 8, type); }
    // A list body starts with its type and its children follow it; ForEachChunk has already
    // ensured that a list body has at least 4 bytes.
    std::span<const std::uint8_t> Children() const { return Body.subspan(4); }
};

// Calls `visit` for each chunk in `area` (sizes checked against what is there; bodies are
// padded to an even length).
template <class Visit>
void ForEachChunk(std::span<const std::uint8_t> area, Visit&& visit) {
    std::size_t at = 0;
    // Fewer than 8 trailing bytes cannot hold a chunk header, so they are ignored.
    while (at + 8 <= area.size()) {
        const std::uint32_t size = U32(area, at + 4);
        // Written as a subtraction so that a huge size cannot wrap the sum; the loop condition
        // keeps the subtraction from going below zero.
        if (size > area.size() - at - 8) Fail("a chunk runs past its end");
        const Chunk chunk{area.subspan(at), area.subspan(at + 8, size)};
        if (Is(area, at, "LIST") && size < 4) Fail("a list without a type");
        visit(chunk);
        // An odd size skips one pad byte, e.g. size 5 advances 14. If the final pad is missing,
        // the loop simply ends.
        at += 8 + size + (size & 1);
    }
}

struct Format {
    int Width = 0, Height = 0;
    bool BottomUp = true;
    int Bits = 0;
    std::vector<std::uint32_t> Palette;
    // Rows are padded to whole 32-bit words: width 3 at 24 bits is 9 bytes, rounded up to 12.
    std::size_t Stride() const { return (static_cast<std::size_t>(Width) * Bits + 31) / 32 * 4; }
};

Format ReadFormat(std::span<const std::uint8_t> strf) {
    if (strf.size() < InfoHeaderSize) Fail("the video format is too short");
    const std::uint32_t headerSize = U32(strf, 0);
    // The header size says where the palette starts, so longer header versions are accepted.
    if (headerSize < InfoHeaderSize || headerSize > strf.size()) Fail("the video format is malformed");
    Format f;
    const auto width = static_cast<std::int32_t>(U32(strf, 4));
    const auto height = static_cast<std::int32_t>(U32(strf, 8));
    // A negative height marks rows stored top-down. A height of zero, or any side beyond MaxSide,
    // is refused.
    if (width < 1 || width > MaxSide || height == 0 || height < -MaxSide || height > MaxSide)
        Fail("the frame size is out of range");
    f.Width = width;
    f.Height = height < 0 ? -height : height;
    f.BottomUp = height > 0;
    f.Bits = U16(strf, 14);
    if (U32(strf, 16) != BiRgb) Fail("the frames are compressed");
    if (f.Bits != 8 && f.Bits != 24 && f.Bits != 32) Fail("unsupported bits per pixel " + std::to_string(f.Bits));
    if (f.Bits == 8) {
        // A value of 0 in the colours-used field means the full 256 colours.
        const std::uint32_t used = U32(strf, 32);
        const std::uint32_t colours = used ? used : 256;
        if (colours > 256 || headerSize + colours * 4 > strf.size()) Fail("the palette is missing or too long");
        // Only the RGB bytes are kept; the fourth byte of each entry is masked off.
        for (std::uint32_t i = 0; i < colours; ++i) f.Palette.push_back(U32(strf, headerSize + i * 4) & 0xFFFFFF);
        f.Palette.resize(256, 0);  // indexes past the palette's end are black
    }
    return f;
}

std::vector<std::uint32_t> Decode(const Format& f, std::span<const std::uint8_t> data) {
    const std::size_t stride = f.Stride();
    // Only the first stride * Height bytes of a frame are read; any extra bytes are ignored.
    if (data.size() < stride * f.Height) Fail("a frame is shorter than its format");
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(f.Width) * f.Height);
    for (int y = 0; y < f.Height; ++y) {
        // Output is always top row first, so bottom-up data is read starting from its last row.
        const std::uint8_t* row = data.data() + stride * (f.BottomUp ? f.Height - 1 - y : y);
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y) * f.Width;
        for (int x = 0; x < f.Width; ++x) {
            if (f.Bits == 8) {
                out[x] = f.Palette[row[x]];
            } else {
                const std::uint8_t* p = row + x * (f.Bits / 8);
                // Stored bytes are blue, green, red; keeping that order in the low three bytes
                // gives the 32-bit BI_RGB layout. The fourth byte of a 32-bit pixel is dropped.
                out[x] = p[0] | p[1] << 8 | std::uint32_t{p[2]} << 16;
            }
        }
    }
    return pixels;
}

struct Reader {
    AviClip clip;
    std::optional<Format> format;
    int videoStream = -1;
    int streams = 0;

    void Header(std::span<const std::uint8_t> hdrl) {
        ForEachChunk(hdrl, [&](const Chunk& c) {
            // The frame duration comes from the main header; an avih body shorter than 4 bytes
            // fails as truncated.
            if (Is(c.Whole, 0, "avih")) clip.MicrosPerFrame = U32(c.Body, 0);
            if (!c.IsList("strl")) return;
            // Streams of every kind are counted in order, because frame chunk ids carry this
            // number.
            const int stream = streams++;
            // Later strl lists are still counted but not read.
            if (format) return;  // the first video stream plays
            std::span<const std::uint8_t> strh, strf;
            ForEachChunk(c.Children(), [&](const Chunk& s) {
                if (Is(s.Whole, 0, "strh")) strh = s.Body;
                if (Is(s.Whole, 0, "strf")) strf = s.Body;
            });
            // A missing strh or strf leaves an empty span, which fails either this test or
            // ReadFormat.
            if (!Is(strh, 0, "vids")) return;
            // Chunk ids carry the stream number in two decimal digits, so 99 is the highest number
            // that can be matched.
            if (stream > 99) Fail("too many streams");
            format = ReadFormat(strf);
            videoStream = stream;
            clip.Width = format->Width;
            clip.Height = format->Height;
        });
    }

    bool IsFrame(const Chunk& c) const {
        // Stream 3 gives "03", which is matched against ids such as "03db" or "03dc".
        const char id[2] = {static_cast<char>('0' + videoStream / 10), static_cast<char>('0' + videoStream % 10)};
        return std::memcmp(c.Whole.data(), id, 2) == 0 && (Is(c.Whole, 2, "db") || Is(c.Whole, 2, "dc"));
    }

    void Movie(std::span<const std::uint8_t> movi, int depth) {
        if (depth > MaxDepth) Fail("lists nested too deep");
        ForEachChunk(movi, [&](const Chunk& c) {
            // Depth counts nested rec lists, so the recursion stops past MaxDepth.
            if (c.IsList("rec ")) return Movie(c.Children(), depth + 1);
            if (!IsFrame(c)) return;
            const std::size_t frameSize = static_cast<std::size_t>(clip.Width) * clip.Height;
            // Checked before each frame is added. At 320 x 240 (76,800 pixels), 218 frames fit and
            // the 219th fails.
            if ((clip.Frames.size() + 1) * frameSize > MaxPixels) Fail("too many frames");
            if (c.Body.empty()) {  // an empty chunk repeats the frame before it
                if (clip.Frames.empty()) Fail("the first frame is empty");
                clip.Frames.push_back(clip.Frames.back());
                return;
            }
            // Decoded with the first video stream's format, which is always set before Movie runs.
            clip.Frames.push_back(Decode(*format, c.Body));
        });
    }
};

}  // namespace

AviClip ParseAviClip(std::span<const std::uint8_t> bytes) {
    // The RIFF size counts everything from offset 8: the form type and all that follows it.
    if (!Is(bytes, 0, "RIFF") || !Is(bytes, 8, "AVI ")) Fail("not an AVI file");
    const std::uint32_t size = U32(bytes, 4);
    // Bytes past the RIFF size are ignored.
    if (size < 4 || size > bytes.size() - 8) Fail("truncated");
    Reader r;
    // hdrl has to come before movi, because frames are matched by the stream number that hdrl
    // sets.
    ForEachChunk(bytes.subspan(12, size - 4), [&](const Chunk& c) {
        if (c.IsList("hdrl")) r.Header(c.Children());
        if (c.IsList("movi")) {
            if (!r.format) Fail("no video stream before the frames");
            r.Movie(c.Children(), 0);
        }
    });
    if (!r.format) Fail("no video stream");
    if (r.clip.Frames.empty()) Fail("no frames");
    return std::move(r.clip);
}

FrameChange ChangedArea(const AviClip& clip, std::size_t from, std::size_t to) {
    // at() throws std::out_of_range for an index past the last frame.
    const auto& a = clip.Frames.at(from);
    const auto& b = clip.Frames.at(to);
    // Starts inverted (Left at the width, Right at 0) so the first differing pixel sets all four
    // sides; a single change at (5,2) gives 5, 2, 6, 3.
    FrameChange c{clip.Width, clip.Height, 0, 0};
    for (int y = 0; y < clip.Height; ++y) {
        for (int x = 0; x < clip.Width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * clip.Width + x;
            if (a[i] == b[i]) continue;
            c.Left = std::min(c.Left, x);
            c.Top = std::min(c.Top, y);
            c.Right = std::max(c.Right, x + 1);
            c.Bottom = std::max(c.Bottom, y + 1);
        }
    }
    // Identical frames leave the box inverted, so they are returned as a default FrameChange
    // instead.
    return c.Empty() ? FrameChange{} : c;
}

}  // namespace ui
