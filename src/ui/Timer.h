#pragma once
// A window timer: OnTimer runs every Interval milliseconds while the timer is enabled, on the
// thread that made it, between other messages.
#include <functional>

#include "ui/Window.h"

namespace ui {

class TTimer : public TWindow {
public:
    explicit TTimer(unsigned interval = 1000, bool enabled = false);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    unsigned Interval() const { return interval_; }
    void SetInterval(unsigned interval);
    std::function<void()> OnTimer;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void Update();
    unsigned interval_;
    bool enabled_;
};

}  // namespace ui
