#include "net/IdAntiFreeze.h"

#include <windows.h>

#include "ui/Application.h"

namespace net {

void TIdAntiFreeze::PumpMessages() {
    ui::TApplication& app = ui::Application();
    if (ApplicationHasPriority) {
        app.ProcessMessages();
        return;
    }
    MSG msg;
    // Take one message only when one is there: the application's one-message dispatch never
    // enters a wait of its own then.
    if (::PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) app.ProcessMessage();
}

}  // namespace net
