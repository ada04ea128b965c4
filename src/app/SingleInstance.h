#pragma once
// One Horalign per user session: the first instance holds a named mutex in the session's
// namespace and publishes the window that answers a later start; a later instance asks that
// window to bring the program to the front, and then ends.
#include <windows.h>

#include <string>

#include "ui/Handles.h"

namespace app {

// The message a later instance posts to the published window: show the main window, out of
// the notification area if hidden, and bring it to the front.
UINT ShowInstanceMessage();

class TSingleInstance {
public:
    // `name` names the session-wide objects ("Local\" is put in front).
    explicit TSingleInstance(const std::string& name = "Horalign");
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // Whether this is the first instance in the session. An instance that could not make
    // the mutex at all counts as first: better two windows than none.
    bool First() const { return first_; }

    // The first instance: the window that receives ShowInstanceMessage.
    void Publish(HWND window);

    // A later instance: posts ShowInstanceMessage to the first's published window, waiting
    // up to `waitMs` for it to be published (the first may still be starting). False when
    // no window was published in time.
    bool ActivateFirst(DWORD waitMs = 5000) const;

private:
    std::string name_;
    ui::OwnedKernelHandle mutex_;
    ui::OwnedKernelHandle mapping_;
    ui::OwnedView view_;
    bool first_ = true;
};

}  // namespace app
