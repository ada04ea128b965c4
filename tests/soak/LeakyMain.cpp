// horalign-leaky.exe: horalign-recorded.exe with a leak put in on purpose, the positive
// control of the soak run (tests/e2e/soak.sh). It leaves one brush, one icon, one event
// handle and one (hidden) window behind where an exchange shows: each time Get Atomic Time
// tells the tray icon "Updating Date/Time", and each time Synchronize calls the clock setter
// (which this build never lets set the clock, nor records).
#include <windows.h>
#include <shellapi.h>

#include <cstring>
#include <string>
#include <vector>

#include "ClockRecorder.h"
#include "app/Program.h"
#include "app/TimeCommands.h"

namespace {

// Sized so that every measure of the run sees it within a short run: besides the handle, the
// GDI objects and the window, the icon's 256 x 256 bitmaps in the process's memory and the
// event's long name in the wineserver's.
void Leak() {
    static int serial = 0;
    ::CreateSolidBrush(RGB(1, 2, 3));
    constexpr int side = 256;
    std::vector<BYTE> andBits(side * side / 8, 0), xorBits(side * side * 4, 0x40);
    ::CreateIcon(::GetModuleHandleA(nullptr), side, side, 1, 32, andBits.data(), xorBits.data());
    std::wstring name(15000, L'x');
    name += std::to_wstring(::GetCurrentProcessId()) + L"." + std::to_wstring(++serial);
    ::CreateEventW(nullptr, FALSE, FALSE, name.c_str());
    ::CreateWindowExA(0, "STATIC", "leaked", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    // The recorder first, for its privilege calls; the guard made after it takes the clock
    // setter over: it leaks and reports success, and the clock is never set (nor recorded).
    recorded::TClockRecorder recorder("horalign-clock.log");
    sys::SeamGuard leakOnSet(sys::SetLocalTime, [](const SYSTEMTIME*) -> BOOL {
        Leak();
        return TRUE;
    });
    // Once per query: when the tip turns to "Updating Date/Time" (the icon is sent again
    // with the same tip while the query starts).
    std::string lastTip;
    sys::SeamGuard leakOnQuery(sys::Shell_NotifyIconA, [&lastTip](DWORD message, PNOTIFYICONDATAA data) -> BOOL {
        if (data && (data->uFlags & NIF_TIP)) {
            if (lastTip != app::UpdatingHint && std::strcmp(data->szTip, app::UpdatingHint) == 0) Leak();
            lastTip = data->szTip;
        }
        return ::Shell_NotifyIconA(message, data);
    });
    return app::RunProgram(instance);
}
