#pragma once
// Runs functions from posted messages: each runs when the next message pump does, which
// inside a command is a modal loop or the anti-freeze of a network wait. Shared by the test
// programs; it lives beside their folders so that it is not a test program of its own.
#include <windows.h>

#include <deque>
#include <functional>
#include <utility>

#include "ui/Window.h"

namespace testsupport {

class PostedTasks : public ui::TWindow {
public:
    PostedTasks() {
        ui::CreateParams p;
        p.ClassName = "HoralignTestPostedTasks";
        p.Style = 0;
        p.X = p.Y = p.Width = p.Height = 0;
        p.Parent = HWND_MESSAGE;  // a message-only window: never shown
        Create(p);
    }
    void Post(std::function<void()> fn) {
        pending_.push_back(std::move(fn));
        ::PostMessageA(Handle(), WM_APP, 0, 0);
    }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_APP && !pending_.empty()) {
            std::function<void()> fn = std::move(pending_.front());
            pending_.pop_front();
            fn();
            return 0;
        }
        return TWindow::WndProc(msg, wp, lp);
    }

private:
    std::deque<std::function<void()>> pending_;
};

}  // namespace testsupport
