#pragma once
// The platform's animation control playing an AVI resource of the program in a loop.
#include <string>

#include "ui/Control.h"

namespace ui {

class TAnimate : public TControl {
public:
    void Create(const TWindow& parent, const TBounds& bounds);
    // Opens the AVI resource `name` (throws ui::Exception when it cannot be opened).
    void Open(const std::string& name);
    void Play();  // from the first frame to the last, repeated forever
    void Stop();
    bool Active() const { return active_; }

private:
    bool active_ = false;
};

}  // namespace ui
