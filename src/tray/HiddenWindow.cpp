/*
 * Makes the hidden window when the object is built, reusing the class if it is already registered,
 * and destroys the window with the object.
 */
#include "tray/HiddenWindow.h"

namespace tray {

THiddenWindow::THiddenWindow(const Params& p, void* owner) {
    HINSTANCE inst = ::GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    // When the class exists, GetClassInfoExA fills wc, so wc is cleared before registering a class
    // that sets only the procedure, instance and name.
    if (!::GetClassInfoExA(inst, p.ClassName, &wc)) {
        wc = WNDCLASSEXA{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = p.Procedure;
        wc.hInstance = inst;
        wc.lpszClassName = p.ClassName;
        ::RegisterClassExA(&wc);
    }
    handle_ = ::CreateWindowExA(p.ExStyle, p.ClassName, "", p.Style, 0, 0, 0, 0, p.Parent, nullptr, inst, nullptr);
    if (handle_) ::SetWindowLongPtrA(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
}

THiddenWindow::~THiddenWindow() {
    if (handle_) {
        // Messages sent while the window goes no longer reach the owner.
        ::SetWindowLongPtrA(handle_, GWLP_USERDATA, 0);
        ::DestroyWindow(handle_);
    }
}

}  // namespace tray
