/*
 * Tests the JPEG decoder on the banner stored as an RCDATA resource (type 10). Both the raw RGB
 * decode and the bitmap loader must give 300 x 73. Broken data must raise ui::Exception. Randomly
 * damaged copies must either raise or decode to a size that matches their pixel buffer.
 */
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "resource.h"
#include "ui/Exception.h"
#include "ui/JpegImage.h"

namespace {

// Copies the resource bytes out of the module, so tests can cut or change the copy.
std::vector<uint8_t> BannerBytes() {
    HINSTANCE inst = ::GetModuleHandleA(nullptr);
    HRSRC res = ::FindResourceA(inst, MAKEINTRESOURCEA(IDR_BANNER), MAKEINTRESOURCEA(10));
    const auto* p = static_cast<const uint8_t*>(::LockResource(::LoadResource(inst, res)));
    return {p, p + ::SizeofResource(inst, res)};
}

TEST(JpegImage, DecodesTheBannerResource) {
    const std::vector<uint8_t> jpeg = BannerBytes();
    ASSERT_GT(jpeg.size(), 100u);
    const ui::RgbImage image = ui::DecodeJpeg(jpeg.data(), jpeg.size());
    EXPECT_EQ(image.Width, 300);
    EXPECT_EQ(image.Height, 73);
    HBITMAP bmp = ui::LoadJpegResource(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_BANNER));
    BITMAP info{};
    ASSERT_TRUE(::GetObjectA(bmp, sizeof info, &info));
    EXPECT_EQ(info.bmWidth, 300);
    EXPECT_EQ(info.bmHeight, 73);
    ::DeleteObject(bmp);
}

TEST(JpegImage, BrokenDataRaisesInsteadOfCrashing) {
    const std::vector<uint8_t> jpeg = BannerBytes();
    std::vector<std::vector<uint8_t>> broken = {
        {},                                                  // nothing
        {0xFF, 0xD8},                                        // start marker only
        std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 40),  // header cut short
        std::vector<uint8_t>(500, 0x00),                     // not a JPEG at all
    };
    for (const auto& data : broken) {
        EXPECT_THROW(ui::DecodeJpeg(data.data(), data.size()), ui::Exception) << data.size();
    }
    // Randomly damaged copies either decode to the right size or raise; never crash.
    std::mt19937 rng(1234);
    for (int i = 0; i < 200; ++i) {
        std::vector<uint8_t> damaged = jpeg;
        // Lengths run from 2 to the full size. Eight random bytes are then inverted; the same byte
        // can be picked twice and restored.
        damaged.resize(std::uniform_int_distribution<size_t>(2, jpeg.size())(rng));
        for (int k = 0; k < 8; ++k)
            damaged[std::uniform_int_distribution<size_t>(0, damaged.size() - 1)(rng)] ^= 0xFF;
        try {
            const ui::RgbImage img = ui::DecodeJpeg(damaged.data(), damaged.size());
            EXPECT_LE(img.Width, ui::MaxJpegDimension);
            // Three bytes per pixel: red, green and blue.
            EXPECT_EQ(img.Rgb.size(), size_t(img.Width) * img.Height * 3);
        } catch (const ui::Exception& e) {
            // Each refusal must carry a message, not just an exception.
            EXPECT_FALSE(e.Message.empty());
        }
    }
}

}  // namespace
