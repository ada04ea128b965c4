// Reading an AVI clip from its bytes: the program's own animation, the pixel formats, every
// kind of damage a file can have, and random damage that must never crash; the area that
// changes between two frames.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/AviClip.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutCode(Bytes& b, const char* code) { b.insert(b.end(), code, code + 4); }
Bytes Chunk(const char* code, const Bytes& body) {
    Bytes b;
    PutCode(b, code);
    Put32(b, static_cast<std::uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
}
Bytes List(const char* type, const Bytes& children) {
    Bytes body;
    PutCode(body, type);
    body.insert(body.end(), children.begin(), children.end());
    return Chunk("LIST", body);
}
Bytes Cat(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// A small clip as a writer of such files lays it out; each field can be spoiled.
struct ClipSpec {
    int width = 3, height = 2;  // a negative height: rows top first
    int bits = 8;
    std::uint32_t compression = 0;
    std::uint32_t colours = 4;  // palette entries given (8 bits)
    std::uint32_t micros = 100000;
    const char* streamType = "vids";
    const char* frameCode = "00db";
    std::vector<Bytes> frames;  // raw frame data as stored
};

Bytes Write(const ClipSpec& s) {
    Bytes avih;
    Put32(avih, s.micros);
    for (int i = 0; i < 13; ++i) Put32(avih, 0);
    Bytes strh;
    PutCode(strh, s.streamType);
    PutCode(strh, "DIB ");
    for (int i = 0; i < 12; ++i) Put32(strh, 0);
    Bytes strf;
    Put32(strf, 40);
    Put32(strf, static_cast<std::uint32_t>(s.width));
    Put32(strf, static_cast<std::uint32_t>(s.height));
    Put16(strf, 1);
    Put16(strf, static_cast<std::uint16_t>(s.bits));
    Put32(strf, s.compression);
    Put32(strf, 0);
    Put32(strf, 0);
    Put32(strf, 0);
    Put32(strf, s.bits == 8 ? s.colours : 0);
    Put32(strf, 0);
    if (s.bits == 8)  // entry i: blue i, green 16 i, red 32 i
        for (std::uint32_t i = 0; i < s.colours; ++i) Put32(strf, i | (16 * i) << 8 | (32 * i) << 16);
    Bytes movi;
    for (const Bytes& f : s.frames) movi = Cat({movi, Chunk(s.frameCode, f)});
    Bytes body;
    PutCode(body, "AVI ");
    body = Cat({body, List("hdrl", Cat({Chunk("avih", avih), List("strl", Cat({Chunk("strh", strh),
                                                                                Chunk("strf", strf)}))})),
                Chunk("JUNK", Bytes(5, 0)), List("movi", movi)});
    return Chunk("RIFF", body);
}

// 3 x 2 pixels, 8 bits: rows padded to 4 bytes, stored bottom row first.
Bytes Frame8(std::uint8_t a, std::uint8_t b) { return {a, a, a, 0, b, b, 3, 0}; }

std::uint32_t Colour(std::uint32_t i) { return (32 * i) << 16 | (16 * i) << 8 | i; }

TEST(AviClip, TheProgramsAnimation) {
    HRSRC found = FindResourceA(nullptr, "MYAVI", "AVI");
    ASSERT_TRUE(found);
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
    const std::span<const std::uint8_t> bytes(data, SizeofResource(nullptr, found));
    const ui::AviClip clip = ui::ParseAviClip(bytes);
    EXPECT_EQ(clip.Width, 75);
    EXPECT_EQ(clip.Height, 100);
    EXPECT_EQ(clip.MicrosPerFrame, 100000u);
    ASSERT_EQ(clip.Frames.size(), 17u);
    EXPECT_EQ(clip.Frames[0][0], 0xFFFFFFu);  // the white background
    // The pendulum swings: frames differ from one to the next, round the loop, and only
    // within the picture.
    for (std::size_t i = 0; i < 17; ++i) {
        const ui::FrameChange c = ui::ChangedArea(clip, i, (i + 1) % 17);
        EXPECT_FALSE(c.Empty()) << i;
        EXPECT_LE(c.Right, 75);
        EXPECT_LE(c.Bottom, 100);
        EXPECT_LT((c.Right - c.Left) * (c.Bottom - c.Top), 75 * 100 / 2) << "the clock itself stands still";
    }
    // Cut short anywhere, the file is refused, never read past its end.
    for (std::size_t cut = 0; cut < bytes.size(); cut += 997)
        EXPECT_THROW(ui::ParseAviClip(bytes.first(cut)), std::invalid_argument) << cut;
}

TEST(AviClip, PixelFormatsAndRowOrder) {
    ClipSpec s;
    s.frames = {Frame8(1, 2), {}, Frame8(3, 0)};  // an empty chunk repeats the frame before
    ui::AviClip clip = ui::ParseAviClip(Write(s));
    EXPECT_EQ(clip.Width, 3);
    EXPECT_EQ(clip.Height, 2);
    ASSERT_EQ(clip.Frames.size(), 3u);
    // The top row is the one stored last.
    EXPECT_EQ(clip.Frames[0], (std::vector<std::uint32_t>{Colour(2), Colour(2), Colour(3), Colour(1), Colour(1),
                                                          Colour(1)}));
    EXPECT_EQ(clip.Frames[1], clip.Frames[0]);
    EXPECT_EQ(clip.Frames[2][5], Colour(3));

    s.height = -2;  // top row first
    clip = ui::ParseAviClip(Write(s));
    EXPECT_EQ(clip.Frames[0][0], Colour(1));

    ClipSpec rgb;
    rgb.bits = 24;
    rgb.width = 1;
    rgb.height = 1;
    rgb.frames = {{0x11, 0x22, 0x33, 0}};  // blue, green, red; a row padded to 4 bytes
    EXPECT_EQ(ui::ParseAviClip(Write(rgb)).Frames[0][0], 0x332211u);
    rgb.bits = 32;
    rgb.frames = {{0x11, 0x22, 0x33, 0x99}};
    EXPECT_EQ(ui::ParseAviClip(Write(rgb)).Frames[0][0], 0x332211u);
    rgb.frameCode = "00dc";  // stored as "compressed" with an uncompressed format
    EXPECT_EQ(ui::ParseAviClip(Write(rgb)).Frames.size(), 1u);

    ClipSpec small;
    small.colours = 2;  // indexes past a short palette are black
    small.frames = {Frame8(1, 3)};
    EXPECT_EQ(ui::ParseAviClip(Write(small)).Frames[0][0], 0u);
}

TEST(AviClip, DamagedFilesAreRefused) {
    struct Case {
        const char* what;
        std::function<void(ClipSpec&)> spoil;
    } cases[] = {
        {"compressed frames", [](ClipSpec& s) { s.compression = 1; }},
        {"4 bits a pixel", [](ClipSpec& s) { s.bits = 4; }},
        {"a palette of 300 colours", [](ClipSpec& s) { s.colours = 300; }},
        {"no video stream", [](ClipSpec& s) { s.streamType = "auds"; }},
        {"no frames", [](ClipSpec& s) { s.frames.clear(); }},
        {"frames of another stream only", [](ClipSpec& s) { s.frameCode = "01db"; }},
        {"a frame too short", [](ClipSpec& s) { s.frames[1].pop_back(); }},
        {"the first frame empty", [](ClipSpec& s) { s.frames[0].clear(); }},
        {"no width", [](ClipSpec& s) { s.width = 0; }},
        {"no height", [](ClipSpec& s) { s.height = 0; }},
        {"a huge width", [](ClipSpec& s) { s.width = 100000; }},
        {"a huge negative height", [](ClipSpec& s) { s.height = -100000; }},
    };
    for (const Case& c : cases) {
        ClipSpec s;
        s.frames = {Frame8(1, 2), Frame8(2, 1)};
        ASSERT_NO_THROW(ui::ParseAviClip(Write(s)));
        c.spoil(s);
        EXPECT_THROW(ui::ParseAviClip(Write(s)), std::invalid_argument) << c.what;
    }
    ClipSpec s;
    s.frames = {Frame8(1, 2)};
    Bytes good = Write(s);
    Bytes bad = good;
    std::memcpy(bad.data() + 8, "WAVE", 4);
    EXPECT_THROW(ui::ParseAviClip(bad), std::invalid_argument) << "not an AVI file";
    bad = good;
    bad[4] += 1;  // the file's size past its end
    EXPECT_THROW(ui::ParseAviClip(bad), std::invalid_argument);
    EXPECT_THROW(ui::ParseAviClip({}), std::invalid_argument);

    // Too many frames for the memory a clip may take: 16 Mi pixels at most.
    ClipSpec big;
    big.width = 4096;
    big.height = 4096;
    big.bits = 8;
    big.frames = {Bytes(4096 * 4096, 1), {}};
    EXPECT_THROW(ui::ParseAviClip(Write(big)), std::invalid_argument);
}

// Random damage: every result is either a refusal or a clip whose frames are all whole.
TEST(AviClip, RandomDamageNeverCrashes) {
    ClipSpec s;
    s.frames = {Frame8(1, 2), Frame8(2, 1), {}, Frame8(0, 3)};
    const Bytes good = Write(s);
    std::mt19937 random(20261213);
    int refused = 0;
    for (int round = 0; round < 20000; ++round) {
        Bytes b = good;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) b[random() % b.size()] = static_cast<std::uint8_t>(random());
        if (random() % 4 == 0) b.resize(random() % b.size());
        try {
            const ui::AviClip clip = ui::ParseAviClip(b);
            ASSERT_FALSE(clip.Frames.empty());
            for (const auto& f : clip.Frames)
                ASSERT_EQ(f.size(), static_cast<std::size_t>(clip.Width) * clip.Height) << round;
        } catch (const std::invalid_argument&) {
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(AviClip, ChangedAreaBoundsEveryDifferentPixel) {
    ui::AviClip clip;
    clip.Width = 4;
    clip.Height = 3;
    clip.Frames = {std::vector<std::uint32_t>(12, 7), std::vector<std::uint32_t>(12, 7),
                   std::vector<std::uint32_t>(12, 7)};
    clip.Frames[1][1 * 4 + 1] = 8;  // (1, 1)
    clip.Frames[1][2 * 4 + 2] = 9;  // (2, 2)
    clip.Frames[2][3] = 1;          // (3, 0)
    EXPECT_TRUE(ui::ChangedArea(clip, 0, 0).Empty());
    EXPECT_EQ(ui::ChangedArea(clip, 0, 1), (ui::FrameChange{1, 1, 3, 3}));
    EXPECT_EQ(ui::ChangedArea(clip, 1, 0), (ui::FrameChange{1, 1, 3, 3}));
    EXPECT_EQ(ui::ChangedArea(clip, 0, 2), (ui::FrameChange{3, 0, 4, 1}));
    EXPECT_EQ(ui::ChangedArea(clip, 1, 2), (ui::FrameChange{1, 0, 4, 3}));
}

}  // namespace
