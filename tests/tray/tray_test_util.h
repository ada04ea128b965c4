#pragma once
// Message pumping for the tray tests: wait for a condition while dispatching messages, with
// a generous limit that only a broken build ever reaches. And a 16 x 16 canvas to read back
// what an icon or a list image draws.
#include <windows.h>

#include <functional>
#include <vector>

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

// The 16 x 16 pixels `draw` leaves on a white canvas, row by row from the top left.
inline std::vector<COLORREF> DrawnOnWhite(const std::function<void(HDC)>& draw) {
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT r{0, 0, 16, 16};
    ::FillRect(dc, &r, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    draw(dc);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pixels.push_back(::GetPixel(dc, x, y));
    ::SelectObject(dc, old);
    ::DeleteObject(bmp);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

}  // namespace traytest
