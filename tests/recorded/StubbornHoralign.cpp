// stubborn-horalign.exe: a top-level window of Horalign's main window class and title that
// refuses to close. The setup program's test starts it to see the setup say that Horalign
// did not close and stop. It ends by itself after the seconds given (default 60), or as
// soon as the file given second exists:  stubborn-horalign.exe [seconds [stop-file]]
#include <windows.h>

#include <cstdlib>
#include <string>

namespace {

constexpr UINT_PTR LifetimeTimer = 1, StopFileTimer = 2;

// The stop file's path, kept with the window (empty: none).
const std::string& StopFile(HWND hwnd) {
    return *reinterpret_cast<const std::string*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

LRESULT CALLBACK StubbornProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CLOSE:
            return 0;  // asked to close: stays
        case WM_TIMER:
            if (wParam == LifetimeTimer ||
                (!StopFile(hwnd).empty() && ::GetFileAttributesA(StopFile(hwnd).c_str()) != INVALID_FILE_ATTRIBUTES))
                ::DestroyWindow(hwnd);
            return 0;
        case WM_DESTROY:
            ::PostQuitMessage(0);
            return 0;
        default:
            return ::DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    const int seconds = __argc > 1 ? std::atoi(__argv[1]) : 60;
    const std::string stopFile = __argc > 2 ? __argv[2] : "";
    WNDCLASSA cls{};
    cls.lpfnWndProc = StubbornProc;
    cls.hInstance = instance;
    cls.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    cls.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    cls.lpszClassName = "TForm";  // the toolkit's form class
    if (!::RegisterClassA(&cls)) return 1;
    HWND hwnd = ::CreateWindowA("TForm", "Horalign", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, 270, 200, nullptr,
                                nullptr, instance, nullptr);
    if (!hwnd) return 1;
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&stopFile));
    ::SetTimer(hwnd, LifetimeTimer, static_cast<UINT>(seconds > 0 ? seconds : 60) * 1000u, nullptr);
    ::SetTimer(hwnd, StopFileTimer, 200, nullptr);
    MSG m;
    while (::GetMessageA(&m, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&m);
        ::DispatchMessageA(&m);
    }
    return 0;
}
