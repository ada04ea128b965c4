#pragma once
// An animation control: plays an AVI resource of the program in a loop, from the first frame
// to the last and round again, at the clip's own frame rate.
//
// The clip is decoded once when it is opened, every frame into one bitmap. While it plays, a
// thread of the control wakes once a frame and copies to the window only the part of the
// picture that differs from the frame before; it needs nothing from the window's thread, so
// a frame wakes no message loop (under Wine a timer message costs several round trips to
// the window server, ten times a second). The window's DC is the control's own (CS_OWNDC),
// shared by that thread and WM_PAINT under one lock.
//
// An active animation runs only while the control can be seen: the window it is on tells it
// when that window was shown, hidden, minimised or restored (FollowWindow); hidden, the
// thread ends and the control holds its frame, and shown again it starts from the first.
#include <windows.h>

#include <cstddef>
#include <string>
#include <vector>

#include "ui/AviClip.h"
#include "ui/Control.h"
#include "ui/Handles.h"

namespace ui {

class TAnimate : public TControl {
public:
    TAnimate() = default;
    ~TAnimate() override;

    void Create(const TWindow& parent, const TBounds& bounds);
    // Opens the AVI resource `name` (resource type "AVI"); throws ui::Exception when it is
    // missing or not a clip this control can play.
    void Open(const std::string& name);
    void Play();  // from the first frame to the last, repeated forever, while it can be seen
    void Stop();
    // Asked to play (by Play, until Stop).
    bool Active() const { return active_; }
    // The frames are running now: active, and the control can be seen.
    bool Running() const { return static_cast<bool>(player_); }
    // The top-level window was shown, hidden, minimised or restored: runs or holds the
    // frames to match.
    void FollowWindow();

    std::size_t FrameCount() const { return changes_.size(); }
    std::size_t Frame() const;  // the frame on show
    unsigned FrameMilliseconds() const { return interval_; }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    // Locks the frames, the frame number and the control's DC.
    class Lock {
    public:
        explicit Lock(SRWLOCK& lock) : lock_(lock) { ::AcquireSRWLockExclusive(&lock_); }
        ~Lock() { ::ReleaseSRWLockExclusive(&lock_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        SRWLOCK& lock_;
    };

    static DWORD WINAPI Player(void* self);
    void StartPlaying();
    void StopPlaying();
    void NextFrame();  // on the playing thread, under the lock
    bool Copy(HDC dc, const FrameChange& area) const;
    void Paint();

    OwnedBitmap frames_;  // every frame, one under the other
    OwnedDC memory_;      // holds frames_
    int width_ = 0, height_ = 0;
    unsigned interval_ = 100;
    std::vector<FrameChange> changes_;  // changes_[i]: what differs from frame i to the next
    std::size_t frame_ = 0;
    bool active_ = false;

    OwnedKernelHandle player_;  // the playing thread
    mutable SRWLOCK lock_ = SRWLOCK_INIT;
    CONDITION_VARIABLE wake_ = CONDITION_VARIABLE_INIT;  // tells the thread to end
    bool ending_ = false;
};

}  // namespace ui
