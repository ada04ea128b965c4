#pragma once
// The anti-freeze: while one is registered and active, blocking socket waits on the main
// thread are cut into slices of IdleTimeOut milliseconds, and the window message queue is
// serviced between slices so the windows stay responsive.
#include <cstdint>

#include "net/IdBaseComponent.h"

namespace net {

class TIdAntiFreezeBase : public TIdBaseComponent {
public:
    // Registers this instance as the anti-freeze in force, replacing any earlier one.
    explicit TIdAntiFreezeBase(ui::TWindow* owner = nullptr);
    // Ends the registration if it is this instance's.
    ~TIdAntiFreezeBase() override;

    bool Active = true;                  // the anti-freeze works at all
    bool ApplicationHasPriority = true;  // dispatch every waiting message, or only one
    int32_t IdleTimeOut = 250;           // length of one wait slice, in milliseconds
    bool OnlyWhenIdle = true;            // service the queue only after a slice without data

    // The registered instance is active and the caller is the process's main thread.
    static bool IsInForce();
    // Services the queue through the registered instance when that is due: idle = the slice
    // ended without data; force = service regardless.
    static void PumpIfDue(bool idle, bool force);
    // The registered instance, or none.
    static TIdAntiFreezeBase* Registered();

    // The program is ending: from now on every wait of this thread's network calls ends at
    // once, and an exchange whose wait ends so counts as no reply.
    void AbandonWaits() { abandoned_ = true; }
    // The registered instance has abandoned the waits, and the caller is the main thread.
    static bool WaitsAbandoned();

    virtual void PumpMessages() = 0;

private:
    bool abandoned_ = false;
};

}  // namespace net
