#include "net/IdComponent.h"

#include <windows.h>

#include <memory>

#include "net/IdException.h"
#include "net/IdResourceStrings.h"
#include "net/IdStack.h"

namespace net {

namespace {

// Owner of a critical section.
class TCriticalSection {
public:
    TCriticalSection() { ::InitializeCriticalSection(&cs_); }
    ~TCriticalSection() { ::DeleteCriticalSection(&cs_); }
    TCriticalSection(const TCriticalSection&) = delete;
    TCriticalSection& operator=(const TCriticalSection&) = delete;
    void Enter() { ::EnterCriticalSection(&cs_); }
    void Leave() { ::LeaveCriticalSection(&cs_); }

private:
    CRITICAL_SECTION cs_;
};

// Holds a critical section for one scope, also when the scope is left by an exception.
class TLockHolder {
public:
    explicit TLockHolder(TCriticalSection& cs) : cs_(cs) { cs_.Enter(); }
    ~TLockHolder() { cs_.Leave(); }
    TLockHolder(const TLockHolder&) = delete;
    TLockHolder& operator=(const TLockHolder&) = delete;

private:
    TCriticalSection& cs_;
};

// Process-wide: the lock, the count of live components and the stack they share. The lock
// is made on first use, which is before any component can exist.
TCriticalSection& StackLock() {
    static TCriticalSection lock;
    return lock;
}
int32_t g_componentCount = 0;
std::unique_ptr<TIdStack> g_sharedStack;

constexpr const char* StatusTexts[] = {
    "Resolving hostname %s.", "Connecting to %s.", "Connected.", "Disconnecting.", "Disconnected.",
    "%s", "%s", "%s", "%s",
};

}  // namespace

const char* IdStatusText(TIdStatus status) {
    const auto i = static_cast<size_t>(status);
    return i < std::size(StatusTexts) ? StatusTexts[i] : "";
}

TIdComponent::TIdComponent(ui::TWindow* owner) : TIdBaseComponent(owner) {
    TLockHolder hold(StackLock());
    ++g_componentCount;
    if (g_componentCount == 1 && !g_sharedStack) {
        try {
            g_sharedStack = GStackClass();
        } catch (...) {
            // Give the count back, so that the next component tries again.
            --g_componentCount;
            throw;
        }
    }
}

TIdComponent::~TIdComponent() {
    TLockHolder hold(StackLock());
    if (--g_componentCount == 0) g_sharedStack.reset();
}

int32_t TIdComponent::ComponentCount() {
    TLockHolder hold(StackLock());
    return g_componentCount;
}

TIdStack* SharedSocketStack() {
    TLockHolder hold(StackLock());
    return g_sharedStack.get();
}

TIdStack& RequireSocketStack() {
    TIdStack* stack = SharedSocketStack();
    if (!stack) throw EIdException(rs::NoSocketStack);
    return *stack;
}

void TIdComponent::StartWork(TIdWorkMode mode, int32_t size) {
    TIdWorkInfo& w = work_[static_cast<int>(mode)];
    if (++w.Depth == 1) {
        w.Size = size;
        w.Position = 0;
        if (OnWorkStart) OnWorkStart(this, mode, size);
    }
}

void TIdComponent::ReportWork(TIdWorkMode mode, int32_t count) {
    TIdWorkInfo& w = work_[static_cast<int>(mode)];
    if (w.Depth > 0) {
        w.Position += count;
        if (OnWorkProgress) OnWorkProgress(this, mode, w.Position);
    }
}

void TIdComponent::FinishWork(TIdWorkMode mode) {
    TIdWorkInfo& w = work_[static_cast<int>(mode)];
    if (w.Depth == 1 && OnWorkFinish) OnWorkFinish(this, mode);
    // An unmatched finish must not leave the depth below zero, or every later start would
    // be taken for a nested one.
    if (w.Depth > 0) --w.Depth;
}

}  // namespace net
