/*
 * Ticks through a hidden message-only window, which is made only when the timer is first enabled.
 */
#include "ui/Timer.h"

namespace ui {
namespace {
// Each timer has its own window, so one fixed id is enough.
constexpr UINT_PTR kTimerId = 1;
}

TTimer::TTimer(unsigned interval, bool enabled) : interval_(interval), enabled_(enabled) { Update(); }

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Update();
}

void TTimer::SetInterval(unsigned interval) {
    if (interval == interval_) return;
    interval_ = interval;
    Update();
}

void TTimer::Update() {
    if (!Handle()) {
        if (!enabled_) return;
        CreateParams p;
        p.ClassName = "TTimer";
        p.Style = 0;
        p.X = p.Y = p.Width = p.Height = 0;
        p.Parent = HWND_MESSAGE;
        Create(p);
    }
    ::KillTimer(Handle(), kTimerId);
    // The old timer was killed just before, so an interval of 0 leaves the timer stopped even
    // while it is enabled.
    if (enabled_ && interval_ > 0) ::SetTimer(Handle(), kTimerId, interval_, nullptr);
}

LRESULT TTimer::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_TIMER && wp == kTimerId) {
        // A tick that arrives while the timer is disabled runs nothing.
        if (enabled_ && OnTimer) OnTimer();
        return 0;
    }
    return TWindow::WndProc(msg, wp, lp);
}

}  // namespace ui
