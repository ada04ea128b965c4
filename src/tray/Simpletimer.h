#pragma once
// A lightweight periodic timer. It is a plain object, owned and freed by whoever creates it,
// that calls its callback every Interval milliseconds. All timers of the process share one
// hidden window (owned by the process-wide TSimpleTimerHandler) that receives the system's
// WM_TIMER messages; a timer's identifier towards the system is the object's own address, so
// each message names the timer it belongs to.
//
// States: Idle (not Enabled, no system timer), Running (Enabled, system timer set) and Held
// (Enabled, but the system timer was killed because the interval became 0 or the callback
// was removed). Everything runs on the thread that created the first timer.
#include <windows.h>

#include <functional>
#include <unordered_set>

#include "tray/HiddenWindow.h"

#include "vrtapi/Export.h"

namespace tray {

class TSimpleTimer;
using TSimpleTimerEvent = std::function<void(TSimpleTimer* sender)>;

// Number of timers set up and not yet destroyed (0 when no handler exists).
unsigned GetSimpleTimerCount();
// Number of timers whose system timer is running (0 when no handler exists).
unsigned GetSimpleTimerActiveCount();

class HORALIGN_API TSimpleTimer {
public:
    static constexpr unsigned DefaultInterval = 1000;

    TSimpleTimer();  // DefaultInterval, no callback
    TSimpleTimer(unsigned interval, TSimpleTimerEvent callback);
    ~TSimpleTimer();
    TSimpleTimer(const TSimpleTimer&) = delete;
    TSimpleTimer& operator=(const TSimpleTimer&) = delete;

    // Sets the timer up afresh (Idle, OneShot false) with the given interval and callback.
    // The constructors call it; calling it again on a live timer stops it first.
    void Initialize(unsigned interval, TSimpleTimerEvent callback);

    // Starts (or restarts from now) the system timer; false when Interval is 0 or the
    // system refused the timer.
    bool Start();
    // Kills the system timer; `disable` also clears Enabled. True if a running system
    // timer was killed.
    bool Stop(bool disable);

    void SetEnabled(bool value);  // true: Start; false: Stop(true)
    // A new interval restarts a timer that is Enabled from now; 0 holds it.
    void SetInterval(unsigned value);
    // Unassigning the callback holds an Enabled timer; assigning one does not restart it.
    void SetOnTimer(TSimpleTimerEvent callback);

    bool Enabled() const { return enabled_; }
    unsigned Interval() const { return interval_; }
    const TSimpleTimerEvent& OnTimer() const { return onTimer_; }
    // The identifier the system timer carries: the object's address.
    UINT_PTR TimerId() const { return timerId_; }

    // While true, the timer disables itself before each callback.
    bool OneShot = false;

private:
    friend class TSimpleTimerHandler;
    void Fire();  // one WM_TIMER for this timer

    UINT_PTR timerId_ = 0;
    bool enabled_ = false;
    bool running_ = false;  // a system timer is set for this object
    bool setUp_ = false;    // counted in the handler's TimerCount
    unsigned interval_ = DefaultInterval;
    TSimpleTimerEvent onTimer_;
};

// The process-wide owner of the hidden window that receives every timer's WM_TIMER. It
// exists from the first timer's set-up to the destruction of the last timer.
class TSimpleTimerHandler {
public:
    // The handler in force, or null when no timer exists.
    static TSimpleTimerHandler* Current();

    unsigned TimerCount() const { return timerCount_; }
    unsigned ActiveCount() const { return activeCount_; }
    HWND WindowHandle() const { return window_.Handle(); }

    ~TSimpleTimerHandler();
    TSimpleTimerHandler(const TSimpleTimerHandler&) = delete;
    TSimpleTimerHandler& operator=(const TSimpleTimerHandler&) = delete;

private:
    friend class TSimpleTimer;
    TSimpleTimerHandler();
    static TSimpleTimerHandler& Acquire();  // the current handler, created on demand
    static void ReleaseIfUnused();         // frees the handler once no timer is left
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    unsigned timerCount_ = 0;
    unsigned activeCount_ = 0;
    THiddenWindow window_;
    // The timers set up on this handler: a WM_TIMER that names anything else (a timer
    // destroyed while its message was already queued) is dropped.
    std::unordered_set<const TSimpleTimer*> timers_;
};

}  // namespace tray
