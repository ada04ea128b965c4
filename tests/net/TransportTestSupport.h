#pragma once
// Helpers shared by the transport tests: a stack that counts and records what the components
// ask of it (installed through the stack factory), an anti-freeze that counts its pumps, and
// a hidden window that counts the messages dispatched to it.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "net/IdAntiFreeze.h"
#include "net/IdComponent.h"
#include "net/IdStackWindows.h"

namespace nettest {

// The real stack, with a record of the waits and resolver calls and a way to shorten sends.
class TCountingStack : public net::TIdStackWindows {
public:
    TCountingStack() { ++Created; }
    ~TCountingStack() override { ++Freed; }

    int Select(net::TIdSocketList* read, net::TIdSocketList* write, net::TIdSocketList* except,
               int timeoutMs) override {
        Waits.push_back(timeoutMs);
        return TIdStackWindows::Select(read, write, except, timeoutMs);
    }
    std::string GetHostByName(const std::string& name) override {
        Resolved.push_back(name);
        return TIdStackWindows::GetHostByName(name);
    }
    int SendTo(net::TIdStackSocketHandle s, const void* buffer, int length, int flags, const std::string& ip,
               int port) override {
        const int sent = TIdStackWindows::SendTo(s, buffer, length, flags, ip, port);
        return ShortenSends && sent > 0 ? sent - 1 : sent;
    }

    std::vector<int> Waits;
    std::vector<std::string> Resolved;
    bool ShortenSends = false;

    static inline int Created = 0;
    static inline int Freed = 0;
};

// Installs a stack factory for its lifetime. Only valid while no network component exists,
// since the shared stack is made by the first one.
class TStackClassGuard {
public:
    explicit TStackClassGuard(net::TIdStackFactory factory) : saved_(net::GStackClass) {
        net::GStackClass = factory;
    }
    ~TStackClassGuard() { net::GStackClass = saved_; }
    TStackClassGuard(const TStackClassGuard&) = delete;
    TStackClassGuard& operator=(const TStackClassGuard&) = delete;

private:
    net::TIdStackFactory saved_;
};

inline std::unique_ptr<net::TIdStack> MakeCountingStack() { return std::make_unique<TCountingStack>(); }

// The shared stack as the counting stack (null when another class made it).
inline TCountingStack* CountingStack() { return dynamic_cast<TCountingStack*>(net::SharedSocketStack()); }

// The anti-freeze, counting the times it services the message queue.
struct TCountingAntiFreeze : net::TIdAntiFreeze {
    void PumpMessages() override {
        ++Pumps;
        TIdAntiFreeze::PumpMessages();
    }
    int Pumps = 0;
};

// A message-only window that counts what is dispatched to it.
class TCountingWindow {
public:
    static constexpr UINT WM_PROBE = WM_APP + 7;

    TCountingWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = &TCountingWindow::Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "HoralignNetTestCounter";
        ::RegisterClassA(&wc);
        hwnd_ = ::CreateWindowExA(0, wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, wc.hInstance,
                                  nullptr);
        ::SetWindowLongPtrA(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~TCountingWindow() {
        ::KillTimer(hwnd_, 1);
        ::DestroyWindow(hwnd_);
        Drain();
    }
    TCountingWindow(const TCountingWindow&) = delete;
    TCountingWindow& operator=(const TCountingWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    void Post(int count = 1) {
        for (int i = 0; i < count; ++i) ::PostMessageA(hwnd_, WM_PROBE, 0, 0);
    }
    void StartTimer(UINT ms) { ::SetTimer(hwnd_, 1, ms, nullptr); }

    int Probes = 0;
    int Timers = 0;
    std::function<void()> OnTimer;  // runs at each counted timer message

    // Throws away whatever is still queued for this thread, without counting it.
    static void Drain() {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        auto* self = reinterpret_cast<TCountingWindow*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        if (self && msg == WM_PROBE) {
            ++self->Probes;
            return 0;
        }
        if (self && msg == WM_TIMER) {
            ++self->Timers;
            if (self->OnTimer) self->OnTimer();
            return 0;
        }
        return ::DefWindowProcA(hwnd, msg, wp, lp);
    }

    HWND hwnd_ = nullptr;
};

}  // namespace nettest
