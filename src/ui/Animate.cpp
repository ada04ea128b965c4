#include "ui/Animate.h"

#include <commctrl.h>

#include "ui/Application.h"
#include "ui/Exception.h"

namespace ui {

void TAnimate::Create(const TWindow& parent, const TBounds& bounds) {
    CreateControl(parent, bounds, ANIMATE_CLASSA, 0);
}

void TAnimate::Open(const std::string& name) {
    if (!::SendMessageA(Handle(), ACM_OPENA, reinterpret_cast<WPARAM>(Application().Instance()),
                        reinterpret_cast<LPARAM>(name.c_str())))
        throw Exception("Cannot open AVI " + name);
}

void TAnimate::Play() {
    // Repeat forever (-1), from frame 0 to the last frame (0xFFFF).
    active_ = ::SendMessageA(Handle(), ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF)) != 0;
}

void TAnimate::Stop() {
    ::SendMessageA(Handle(), ACM_STOP, 0, 0);
    active_ = false;
}

}  // namespace ui
