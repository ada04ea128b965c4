#include "net/IdAntiFreezeBase.h"

#include <windows.h>

namespace net {

namespace {

// Process-wide: the anti-freeze in force, and the thread that started the program (static
// initialisation runs on it, before main).
TIdAntiFreezeBase* g_registered = nullptr;
const DWORD g_mainThreadId = ::GetCurrentThreadId();

}  // namespace

TIdAntiFreezeBase::TIdAntiFreezeBase(ui::TWindow* owner) : TIdBaseComponent(owner) { g_registered = this; }

TIdAntiFreezeBase::~TIdAntiFreezeBase() {
    // Only our own registration ends here: a later instance that replaced this one stays in
    // force, and no reference to a destroyed instance is ever left behind.
    if (g_registered == this) g_registered = nullptr;
}

TIdAntiFreezeBase* TIdAntiFreezeBase::Registered() { return g_registered; }

bool TIdAntiFreezeBase::IsInForce() {
    return g_registered && ::GetCurrentThreadId() == g_mainThreadId && g_registered->Active;
}

void TIdAntiFreezeBase::PumpIfDue(bool idle, bool force) {
    if (!IsInForce()) return;
    TIdAntiFreezeBase* af = g_registered;
    if ((idle || !af->OnlyWhenIdle || force) && af->Active) af->PumpMessages();
}

}  // namespace net
