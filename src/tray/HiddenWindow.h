#pragma once
// The owner of a hidden window that only receives messages for one object (the simple
// timers' WM_TIMER, the tray icons' notifications): it registers the window class on first
// use, points the window's user data at the object, and destroys the window with itself.
#include <windows.h>

namespace tray {

class THiddenWindow {
public:
    struct Params {
        const char* ClassName;
        WNDPROC Procedure;
        DWORD ExStyle = 0;
        DWORD Style = 0;
        HWND Parent = nullptr;  // HWND_MESSAGE for a message-only window
    };

    // `owner` is what the procedure finds through Owner<T>(hwnd).
    THiddenWindow(const Params& p, void* owner);
    ~THiddenWindow();
    THiddenWindow(const THiddenWindow&) = delete;
    THiddenWindow& operator=(const THiddenWindow&) = delete;

    // Null when the window could not be made.
    HWND Handle() const { return handle_; }

    // The owner of `hwnd`, or null once its THiddenWindow is being destroyed.
    template <class T>
    static T* Owner(HWND hwnd) {
        return reinterpret_cast<T*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    }

private:
    HWND handle_ = nullptr;
};

}  // namespace tray
