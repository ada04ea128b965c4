#pragma once
// The process-wide hidden window that receives the shell's notifications for every tray
// icon of the process. Each attached icon gets a per-process number, which is the 32-bit
// identifier the shell sends back with each notification; the handler maps it to the icon.
#include <windows.h>

#include <map>

#include "tray/HiddenWindow.h"

namespace tray {

class TSysTrayIcon;

class TTrayIconHandler {
public:
    // The callback message of every icon: WM_USER + 1024.
    static constexpr UINT CallbackMessage = WM_USER + 1024;

    // The handler in force (null before the first icon and after the last).
    static TTrayIconHandler* Current();
    // The handler in force, created on demand.
    static TTrayIconHandler& Acquire();
    // Frees the handler when no icon is attached any more.
    static void ReleaseIfUnused();

    ~TTrayIconHandler();
    TTrayIconHandler(const TTrayIconHandler&) = delete;
    TTrayIconHandler& operator=(const TTrayIconHandler&) = delete;

    HWND HiddenWindow() const { return window_.Handle(); }
    unsigned UserCount() const { return userCount_; }

    // Attach returns the icon's identifier; Detach forgets it.
    UINT Attach(TSysTrayIcon* icon);
    void Detach(UINT id);
    TSysTrayIcon* Find(UINT id) const;

private:
    TTrayIconHandler();
    static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);

    unsigned userCount_ = 0;
    THiddenWindow window_;
    std::map<UINT, TSysTrayIcon*> icons_;
};

}  // namespace tray
