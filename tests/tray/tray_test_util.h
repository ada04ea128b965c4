#pragma once
// Message pumping for the tray tests: wait for a condition while dispatching messages, with
// a generous limit that only a broken build ever reaches.
#include <windows.h>

#include <functional>

namespace traytest {

inline void PumpOnce(DWORD waitMs) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
}

// Dispatches messages until `done` holds; false when it did not within limitMs.
inline bool PumpUntil(const std::function<bool()>& done, DWORD limitMs = 10000) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > limitMs) return false;
        PumpOnce(10);
    }
    return true;
}

// Dispatches messages for about `ms` milliseconds.
inline void PumpFor(DWORD ms) {
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < ms) PumpOnce(10);
}

}  // namespace traytest
