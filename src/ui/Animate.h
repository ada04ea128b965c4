#pragma once
// The platform's animation control playing an AVI resource of the program in a loop.
//
// The control draws its frames from a thread of its own, whether or not anyone can see
// them. So an active animation runs only while the control can be seen: the window it is
// on tells it when that window was shown, hidden, minimised or restored (FollowWindow), and
// it holds its frames while hidden and starts again from the first frame when shown.
#include <string>

#include "ui/Control.h"

namespace ui {

class TAnimate : public TControl {
public:
    void Create(const TWindow& parent, const TBounds& bounds);
    // Opens the AVI resource `name` (throws ui::Exception when it cannot be opened).
    void Open(const std::string& name);
    void Play();  // from the first frame to the last, repeated forever, while it can be seen
    void Stop();
    // Asked to play (by Play, until Stop).
    bool Active() const { return active_; }
    // The frames are running now: active, and the control can be seen.
    bool Running() const { return running_; }
    // The top-level window was shown, hidden, minimised or restored: runs or holds the
    // frames to match.
    void FollowWindow();

private:
    bool active_ = false;
    bool running_ = false;
};

}  // namespace ui
