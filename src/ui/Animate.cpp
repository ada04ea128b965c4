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
    active_ = true;
    FollowWindow();
}

void TAnimate::Stop() {
    active_ = false;
    FollowWindow();
}

void TAnimate::FollowWindow() {
    // IsWindowVisible is false when the control or any window it is in is hidden; a
    // minimised window shows its caption at most.
    HWND self = Handle();
    const bool seen = self && ::IsWindowVisible(self) && !::IsIconic(::GetAncestor(self, GA_ROOT));
    const bool run = active_ && seen;
    if (run == running_) return;
    if (run) {
        // Repeat forever (-1), from frame 0 to the last frame (0xFFFF).
        running_ = ::SendMessageA(self, ACM_PLAY, static_cast<WPARAM>(-1), MAKELPARAM(0, 0xFFFF)) != 0;
    } else {
        ::SendMessageA(self, ACM_STOP, 0, 0);
        running_ = false;
    }
}

}  // namespace ui
