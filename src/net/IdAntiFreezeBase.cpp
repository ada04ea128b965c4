#include "net/IdAntiFreezeBase.h"

#include <windows.h>

#include <atomic>

namespace net {

namespace {

// Process-wide: the anti-freeze in force, and the thread that started the program (static
// initialisation runs on it, before main).
std::atomic<TIdAntiFreezeBase*> g_registered{nullptr};
const DWORD g_mainThreadId = ::GetCurrentThreadId();

}  // namespace

TIdAntiFreezeBase::TIdAntiFreezeBase(ui::TWindow* owner) : TIdBaseComponent(owner) { g_registered = this; }

TIdAntiFreezeBase::~TIdAntiFreezeBase() {
    // Only our own registration ends here: a later instance that replaced this one stays in
    // force, and no reference to a destroyed instance is ever left behind.
    TIdAntiFreezeBase* self = this;
    g_registered.compare_exchange_strong(self, nullptr);
}

TIdAntiFreezeBase* TIdAntiFreezeBase::Registered() { return g_registered; }

bool TIdAntiFreezeBase::IsInForce() {
    TIdAntiFreezeBase* af = g_registered.load();
    return af && ::GetCurrentThreadId() == g_mainThreadId && af->Active;
}

bool TIdAntiFreezeBase::WaitsAbandoned() {
    TIdAntiFreezeBase* af = g_registered.load();
    return af && ::GetCurrentThreadId() == g_mainThreadId && af->abandoned_;
}

void TIdAntiFreezeBase::PumpIfDue(bool idle, bool force) {
    if (!IsInForce()) return;
    TIdAntiFreezeBase* af = g_registered.load();
    if (af && (idle || !af->OnlyWhenIdle || force) && af->Active) af->PumpMessages();
}

}  // namespace net
