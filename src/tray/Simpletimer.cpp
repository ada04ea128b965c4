#include "tray/Simpletimer.h"

#include <exception>
#include <memory>

#include "ui/Application.h"

namespace tray {
namespace {

const char* const kWindowClass = "HoralignSimpleTimerWindow";

// The process-wide handler reference. A handler still alive when the program ends is freed
// with this holder. The application object is made first so that it outlives the holder.
std::unique_ptr<TSimpleTimerHandler>& HandlerSlot() {
    ui::Application();
    static std::unique_ptr<TSimpleTimerHandler> slot;
    return slot;
}

}  // namespace

unsigned GetSimpleTimerCount() {
    const TSimpleTimerHandler* h = TSimpleTimerHandler::Current();
    return h ? h->TimerCount() : 0;
}

unsigned GetSimpleTimerActiveCount() {
    const TSimpleTimerHandler* h = TSimpleTimerHandler::Current();
    return h ? h->ActiveCount() : 0;
}

// ---- handler ----

TSimpleTimerHandler* TSimpleTimerHandler::Current() { return HandlerSlot().get(); }

TSimpleTimerHandler& TSimpleTimerHandler::Acquire() {
    auto& slot = HandlerSlot();
    if (!slot) slot.reset(new TSimpleTimerHandler());
    return *slot;
}

void TSimpleTimerHandler::ReleaseIfUnused() {
    auto& slot = HandlerSlot();
    if (slot && slot->timerCount_ == 0) slot.reset();
}

// A message-only window: it needs timer messages and nothing else.
TSimpleTimerHandler::TSimpleTimerHandler()
    : window_({.ClassName = kWindowClass, .Procedure = &TSimpleTimerHandler::WindowProc, .Parent = HWND_MESSAGE},
              this) {}

TSimpleTimerHandler::~TSimpleTimerHandler() = default;

// The procedure touches the handler only before the callback runs: a callback may destroy
// its own timer and with it the last timer, which frees the handler and its window.
LRESULT CALLBACK TSimpleTimerHandler::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = THiddenWindow::Owner<TSimpleTimerHandler>(hwnd);
    if (msg != WM_TIMER || !self) return ::DefWindowProcA(hwnd, msg, wp, lp);
    auto* timer = reinterpret_cast<TSimpleTimer*>(wp);
    if (!self->timers_.contains(timer) || !timer->running_) return 0;
    ui::Application().Guarded([&] { timer->Fire(); });
    return 0;
}

// ---- timer ----

TSimpleTimer::TSimpleTimer() : TSimpleTimer(DefaultInterval, nullptr) {}

TSimpleTimer::TSimpleTimer(unsigned interval, TSimpleTimerEvent callback) {
    Initialize(interval, std::move(callback));
}

TSimpleTimer::~TSimpleTimer() {
    if (enabled_ || running_) Stop(true);
    if (!setUp_) return;
    if (TSimpleTimerHandler* h = TSimpleTimerHandler::Current()) {
        h->timers_.erase(this);
        if (h->timerCount_ > 0) --h->timerCount_;
        TSimpleTimerHandler::ReleaseIfUnused();
    }
}

void TSimpleTimer::Initialize(unsigned interval, TSimpleTimerEvent callback) {
    if (running_) Stop(true);
    timerId_ = reinterpret_cast<UINT_PTR>(this);
    OneShot = false;
    enabled_ = false;
    interval_ = interval;
    SetOnTimer(std::move(callback));
    if (!setUp_) {
        TSimpleTimerHandler& h = TSimpleTimerHandler::Acquire();
        h.timers_.insert(this);
        ++h.timerCount_;
        setUp_ = true;
    }
}

bool TSimpleTimer::Start() {
    if (interval_ == 0) return false;
    if (enabled_) Stop(true);
    TSimpleTimerHandler* h = TSimpleTimerHandler::Current();
    if (!h || !h->window_.Handle()) return false;
    if (!::SetTimer(h->window_.Handle(), timerId_, interval_, nullptr)) return false;
    enabled_ = true;
    running_ = true;
    ++h->activeCount_;
    return true;
}

bool TSimpleTimer::Stop(bool disable) {
    if (disable) enabled_ = false;
    TSimpleTimerHandler* h = TSimpleTimerHandler::Current();
    if (!h || !h->window_.Handle()) return false;
    const bool killed = ::KillTimer(h->window_.Handle(), timerId_) != FALSE;
    running_ = false;
    if (killed && h->activeCount_ > 0) --h->activeCount_;
    return killed;
}

void TSimpleTimer::SetEnabled(bool value) {
    if (value)
        Start();
    else
        Stop(true);
}

void TSimpleTimer::SetInterval(unsigned value) {
    if (value == interval_) return;
    interval_ = value;
    if (!enabled_) return;
    if (value != 0)
        Start();
    else
        Stop(false);
}

void TSimpleTimer::SetOnTimer(TSimpleTimerEvent callback) {
    onTimer_ = std::move(callback);
    if (!onTimer_ && enabled_) Stop(false);
}

void TSimpleTimer::Fire() {
    if (OneShot) Stop(true);
    if (onTimer_) {
        // A copy: the callback may replace itself or destroy this timer.
        TSimpleTimerEvent callback = onTimer_;
        callback(this);
    }
}

}  // namespace tray
