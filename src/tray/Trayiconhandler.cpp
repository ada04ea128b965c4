#include "tray/Trayiconhandler.h"

#include <exception>
#include <memory>

#include "tray/Systrayicon.h"
#include "ui/Application.h"

namespace tray {
namespace {

const char* const kWindowClass = "HoralignTrayIconWindow";

// The process-wide handler. One still alive when the program ends is freed with this
// holder; the application object is made first so that it outlives the holder.
std::unique_ptr<TTrayIconHandler>& HandlerSlot() {
    ui::Application();
    static std::unique_ptr<TTrayIconHandler> slot;
    return slot;
}

// Identifiers are never reused within a process, so a late notification for an icon that
// is gone cannot reach a newer one.
UINT NextIconId() {
    static UINT next = 0;
    if (++next == 0) ++next;
    return next;
}

}  // namespace

TTrayIconHandler* TTrayIconHandler::Current() { return HandlerSlot().get(); }

TTrayIconHandler& TTrayIconHandler::Acquire() {
    auto& slot = HandlerSlot();
    if (!slot) slot.reset(new TTrayIconHandler());
    return *slot;
}

void TTrayIconHandler::ReleaseIfUnused() {
    auto& slot = HandlerSlot();
    if (slot && slot->userCount_ == 0) slot.reset();
}

// A hidden top-level utility window: the shell posts the icons' notifications to it.
TTrayIconHandler::TTrayIconHandler()
    : window_({.ClassName = kWindowClass,
               .Procedure = &TTrayIconHandler::WindowProc,
               .ExStyle = WS_EX_TOOLWINDOW,
               .Style = WS_POPUP},
              this) {}

TTrayIconHandler::~TTrayIconHandler() = default;

UINT TTrayIconHandler::Attach(TSysTrayIcon* icon) {
    const UINT id = NextIconId();
    icons_[id] = icon;
    ++userCount_;
    return id;
}

void TTrayIconHandler::Detach(UINT id) {
    icons_.erase(id);
    if (userCount_ > 0) --userCount_;
}

TSysTrayIcon* TTrayIconHandler::Find(UINT id) const {
    const auto it = icons_.find(id);
    return it == icons_.end() ? nullptr : it->second;
}

// The procedure does not touch the handler after an icon's event ran: the event may free
// the last icon, and with it the handler and this window.
LRESULT CALLBACK TTrayIconHandler::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = THiddenWindow::Owner<TTrayIconHandler>(hwnd);
    switch (msg) {
        case CallbackMessage:
            if (TSysTrayIcon* icon = self ? self->Find(static_cast<UINT>(wp)) : nullptr) {
                ui::Application().Guarded([&] { icon->HandleNotification(LOWORD(lp)); });
            }
            return 0;
        case WM_DESTROY:
        case WM_CLOSE:
        case WM_QUERYENDSESSION:
        case WM_QUIT:
        case WM_ENDSESSION:
        case WM_NCDESTROY:
            return 1;
        default:
            return ::DefWindowProcA(hwnd, msg, wp, lp);
    }
}

}  // namespace tray
