#include "ui/Animate.h"

#include <algorithm>
#include <stdexcept>

#include "ui/Application.h"
#include "ui/Exception.h"

namespace ui {
namespace {

std::span<const std::uint8_t> ResourceBytes(const std::string& name) {
    HINSTANCE instance = Application().Instance();
    HRSRC found = ::FindResourceA(instance, name.c_str(), "AVI");
    HGLOBAL loaded = found ? ::LoadResource(instance, found) : nullptr;
    const void* data = loaded ? ::LockResource(loaded) : nullptr;
    if (!data) return {};
    return {static_cast<const std::uint8_t*>(data), ::SizeofResource(instance, found)};
}

}  // namespace

TAnimate::~TAnimate() {
    // The thread must not outlive the object; the window goes later, in the base.
    StopPlaying();
}

void TAnimate::Create(const TWindow& parent, const TBounds& bounds) {
    CreateControl(parent, bounds, "TAnimate", WS_CLIPSIBLINGS, 0, {}, CS_OWNDC);
}

void TAnimate::Open(const std::string& name) {
    AviClip clip;
    try {
        clip = ParseAviClip(ResourceBytes(name));
    } catch (const std::invalid_argument&) {
        throw Exception("Cannot open AVI " + name);
    }
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = clip.Width;
    info.bmiHeader.biHeight = -static_cast<LONG>(clip.Height * clip.Frames.size());  // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    OwnedBitmap frames(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    OwnedDC memory(::CreateCompatibleDC(nullptr));
    if (!frames || !memory || !bits) throw Exception("Cannot open AVI " + name);
    auto* out = static_cast<std::uint32_t*>(bits);
    for (const auto& frame : clip.Frames) out = std::copy(frame.begin(), frame.end(), out);
    ::SelectObject(memory.get(), frames.get());

    std::vector<FrameChange> changes;
    for (std::size_t i = 0; i < clip.Frames.size(); ++i)
        changes.push_back(ChangedArea(clip, i, (i + 1) % clip.Frames.size()));

    StopPlaying();
    memory_ = std::move(memory);  // the old DC goes before the bitmap it holds
    frames_ = std::move(frames);
    width_ = clip.Width;
    height_ = clip.Height;
    interval_ = clip.MicrosPerFrame ? std::max(10u, (clip.MicrosPerFrame + 500) / 1000) : 100;
    changes_ = std::move(changes);
    frame_ = 0;
    if (Handle()) ::InvalidateRect(Handle(), nullptr, FALSE);
    FollowWindow();
}

void TAnimate::Play() {
    active_ = true;
    FollowWindow();
}

void TAnimate::Stop() {
    active_ = false;
    FollowWindow();
}

std::size_t TAnimate::Frame() const {
    Lock lock(lock_);
    return frame_;
}

void TAnimate::FollowWindow() {
    // IsWindowVisible is false when the control or any window it is in is hidden; a
    // minimised window shows its caption at most.
    HWND self = Handle();
    const bool seen = self && ::IsWindowVisible(self) && !::IsIconic(::GetAncestor(self, GA_ROOT));
    const bool run = active_ && seen && !changes_.empty();
    if (run == Running()) return;
    if (run) {
        if (frame_ != 0) {
            frame_ = 0;
            ::InvalidateRect(self, nullptr, FALSE);
        }
        StartPlaying();
    } else {
        StopPlaying();
    }
}

DWORD WINAPI TAnimate::Player(void* param) {
    auto* self = static_cast<TAnimate*>(param);
    Lock lock(self->lock_);
    // Woken early only to end; a time-out is the next frame.
    while (!self->ending_) {
        if (!::SleepConditionVariableSRW(&self->wake_, &self->lock_, self->interval_, 0) && !self->ending_)
            self->NextFrame();
    }
    return 0;
}

void TAnimate::StartPlaying() {
    ending_ = false;
    player_.reset(::CreateThread(nullptr, 0, &TAnimate::Player, this, 0, nullptr));
}

void TAnimate::StopPlaying() {
    if (!player_) return;
    {
        Lock lock(lock_);
        ending_ = true;
        ::WakeConditionVariable(&wake_);
    }
    ::WaitForSingleObject(player_.get(), INFINITE);
    player_.reset();
}

void TAnimate::NextFrame() {
    const FrameChange change = changes_[frame_];
    frame_ = (frame_ + 1) % changes_.size();
    if (change.Empty()) return;  // the same picture: nothing to draw
    // The DC is the window's own: the window's thread may be using it for a moment outside
    // WM_PAINT (the system erasing or framing the window), and then drawing fails. A change
    // not drawn would stay on the screen, so the whole frame is painted afresh instead.
    WindowDC dc(Handle());
    if (!dc.get() || !Copy(dc.get(), change)) ::InvalidateRect(Handle(), nullptr, FALSE);
}

bool TAnimate::Copy(HDC dc, const FrameChange& area) const {
    return ::BitBlt(dc, area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top, memory_.get(),
                    area.Left, static_cast<int>(frame_) * height_ + area.Top, SRCCOPY) != FALSE;
}

void TAnimate::Paint() {
    Lock lock(lock_);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(Handle(), &ps);
    // Beside the picture (and before a clip is open) the parent's background shows.
    FillParentBackground(dc, frames_ ? RECT{0, 0, width_, height_} : RECT{});
    if (frames_) Copy(dc, {0, 0, width_, height_});
    ::EndPaint(Handle(), &ps);
}

LRESULT TAnimate::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1;  // painted whole in WM_PAINT
    case WM_PAINT:
        Paint();
        return 0;
    case WM_NCPAINT: {
        // The frame is drawn on the window's own DC too: not while a frame is being copied.
        Lock lock(lock_);
        return TControl::WndProc(msg, wp, lp);
    }
    case WM_DESTROY:
        StopPlaying();
        break;
    }
    return TControl::WndProc(msg, wp, lp);
}

}  // namespace ui
