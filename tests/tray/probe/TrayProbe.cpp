// tray_probe.exe INDEX [SECONDS]
// Puts the program's tray icon into the notification area showing picture INDEX of the
// three (0 idle, 1 no connection, 2 updating), prints "ready INDEX PID", whether the shell's
// tooltip window was found ("shell tooltip found" or "none"), and then one line for
// each event the shell's notifications raise ("click", "down left X Y", ...). A right-button
// press, or SECONDS (default 30) passing, removes the icon and ends the program ("gone").
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "resource.h"
#include "tray/Systrayicon.h"
#include "tray/Trayiconlist.h"
#include "ui/Application.h"

namespace {

void Say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

const char* ButtonName(tray::TMouseButton b) {
    switch (b) {
        case tray::TMouseButton::mbLeft: return "left";
        case tray::TMouseButton::mbRight: return "right";
        default: return "middle";
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int index = argc > 1 ? std::atoi(argv[1]) : 0;
    const DWORD seconds = argc > 2 ? static_cast<DWORD>(std::atoi(argv[2])) : 30;
    ui::Application().Initialize();
    tray::TTrayIconList pictures(::GetModuleHandleA(nullptr), {IDI_TRAY_IDLE, IDI_TRAY_NOCONN, IDI_TRAY_UPDATING});
    {
        tray::TSysTrayIcon icon;
        icon.OnClick = [](tray::TSysTrayIcon*) { Say("click"); };
        bool quit = false;
        icon.OnMouseDown = [&quit](tray::TSysTrayIcon*, tray::TMouseButton b, tray::TShiftState, int x, int y) {
            Say(std::string("down ") + ButtonName(b) + " " + std::to_string(x) + " " + std::to_string(y));
            if (b == tray::TMouseButton::mbRight) quit = true;
        };
        icon.OnMouseUp = [](tray::TSysTrayIcon*, tray::TMouseButton b, tray::TShiftState, int, int) {
            Say(std::string("up ") + ButtonName(b));
        };
        icon.SetIconList(pictures.Handle());
        icon.SetIconIndex(index);
        icon.SetHint("Horalign");
        icon.SetIconVisible(true);
        Say("ready " + std::to_string(icon.IconIndex()) + " " + std::to_string(::GetCurrentProcessId()));
        Say(std::string("shell tooltip ") + (tray::TSysTrayIcon::GetTooltipHandle() ? "found" : "none"));

        const DWORD end = ::GetTickCount() + seconds * 1000;
        while (!quit && ::GetTickCount() < end) {
            ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            ui::Application().ProcessMessages();
        }
    }
    Say("gone");
    return 0;
}
