// The animation control: it plays the program's clip in turn on the screen while its window
// can be seen, holds its frame while hidden, and ends its playing thread whenever it stops
// or goes.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <vector>

#include "ui/Animate.h"
#include "ui/Application.h"
#include "ui/AviClip.h"
#include "ui/Exception.h"
#include "ThreadCount.h"
#include "ui/Form.h"

namespace {

class Animation : public ::testing::Test {
protected:
    void SetUp() override { ui::Application().Initialize(); }
};

void PumpFor(DWORD ms) {
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        Sleep(10);
    }
}

ui::AviClip ProgramClip() {
    HRSRC found = FindResourceA(nullptr, "MYAVI", "AVI");
    const auto* data = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
    return ui::ParseAviClip({data, SizeofResource(nullptr, found)});
}

// What the control shows on the screen, as 0x00RRGGBB, top row first.
std::vector<std::uint32_t> OnScreen(HWND control, int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof info.bmiHeader, width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HDC screen = GetDC(control);
    BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
    ReleaseDC(control, screen);
    GdiFlush();
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + width * height);
    for (auto& p : pixels) p &= 0xFFFFFF;
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return pixels;
}

TEST_F(Animation, PlaysTheClipOnTheScreenWhileItCanBeSeen) {
    const ui::AviClip clip = ProgramClip();
    ui::TForm form({.Caption = "Animation", .Width = 120, .Height = 130});
    const int idle = ThreadCount();
    {
        ui::TAnimate animate;
        animate.Create(form, {10, 10, 75, 100});
        animate.Open("MYAVI");
        EXPECT_EQ(animate.FrameCount(), 17u);
        EXPECT_EQ(animate.FrameMilliseconds(), 100u);
        animate.Play();
        EXPECT_TRUE(animate.Active());
        EXPECT_FALSE(animate.Running()) << "the form is not shown yet";

        form.Show();
        animate.FollowWindow();
        ASSERT_TRUE(animate.Running());
        EXPECT_EQ(ThreadCount(), idle + 1);
        // About ten frames a second: in 0.75 s it moves on, but not round the whole loop.
        const std::size_t first = animate.Frame();
        PumpFor(750);
        const std::size_t later = animate.Frame();
        const std::size_t moved = (later + 17 - first) % 17;
        EXPECT_GE(moved, 3u);
        EXPECT_LE(moved, 10u);

        // Stopped, it holds the frame it reached, and that frame is what the screen shows.
        animate.Stop();
        EXPECT_FALSE(animate.Running());
        EXPECT_EQ(ThreadCount(), idle);
        const std::size_t held = animate.Frame();
        PumpFor(300);
        EXPECT_EQ(animate.Frame(), held);
        EXPECT_EQ(OnScreen(animate.Handle(), 75, 100), clip.Frames[held]) << "frame " << held;
        // Covered and uncovered, it paints the same frame again.
        InvalidateRect(animate.Handle(), nullptr, TRUE);
        UpdateWindow(animate.Handle());
        EXPECT_EQ(OnScreen(animate.Handle(), 75, 100), clip.Frames[held]);

        // Hidden, nothing plays; shown again, it starts from the first frame.
        animate.Play();
        form.Hide();
        animate.FollowWindow();
        EXPECT_FALSE(animate.Running());
        EXPECT_EQ(ThreadCount(), idle);
        form.Show();
        animate.FollowWindow();
        EXPECT_TRUE(animate.Running());
        EXPECT_LE(animate.Frame(), 1u);
        PumpFor(250);
    }  // destroyed while playing: its thread ends with it
    EXPECT_EQ(ThreadCount(), idle);
}

TEST_F(Animation, AClipItCannotPlayIsTheUsualFailure) {
    ui::TForm form({.Caption = "Animation", .Width = 120, .Height = 130});
    ui::TAnimate animate;
    animate.Create(form, {10, 10, 75, 100});
    try {
        animate.Open("NOSUCHCLIP");
        ADD_FAILURE() << "opened a clip that is not there";
    } catch (const ui::Exception& e) {
        EXPECT_EQ(e.Message, "Cannot open AVI NOSUCHCLIP");
    }
    animate.Play();
    form.Show();
    animate.FollowWindow();
    EXPECT_FALSE(animate.Running()) << "nothing to play";
}

}  // namespace
