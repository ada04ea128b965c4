// One instance per session: the first holds the name, a later one finds the published
// window and asks it to show itself; once the first is gone the name is free again.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "PostedTasks.h"
#include "app/SingleInstance.h"

namespace {

// A message-only window that counts the requests to show the program.
class Receiver : public ui::TWindow {
public:
    Receiver() {
        ui::CreateParams p;
        p.ClassName = "HoralignTestShowReceiver";
        p.Style = 0;
        p.Parent = HWND_MESSAGE;
        Create(p);
    }
    int Requests = 0;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == app::ShowInstanceMessage()) {
            ++Requests;
            return 0;
        }
        return TWindow::WndProc(msg, wp, lp);
    }
};

void Pump() {
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessageA(&msg);
}

TEST(SingleInstance, ALaterInstanceShowsTheFirstsWindowAndTheNameIsFreedAfterwards) {
    const std::string name = "HoralignTest" + std::to_string(::GetCurrentProcessId());
    Receiver receiver;
    {
        app::TSingleInstance first(name);
        ASSERT_TRUE(first.First());
        app::TSingleInstance later(name);
        EXPECT_FALSE(later.First());
        // Nothing published yet: the later one gives up after its wait.
        EXPECT_FALSE(later.ActivateFirst(150));

        first.Publish(receiver.Handle());
        EXPECT_TRUE(later.ActivateFirst(150));
        Pump();
        EXPECT_EQ(receiver.Requests, 1);

        // A published window that is gone is not asked.
        first.Publish(reinterpret_cast<HWND>(static_cast<uintptr_t>(0x7fff1234)));
        EXPECT_FALSE(later.ActivateFirst(150));
    }
    app::TSingleInstance again(name);
    EXPECT_TRUE(again.First());
    EXPECT_NE(app::ShowInstanceMessage(), 0u);
}

}  // namespace
