#pragma once
// Shared pieces of the tray icon tests: a recorder on the Shell_NotifyIconA seam that keeps
// every record sent (and which image of the test list its icon shows), a three-image list
// of plain colours, a popup menu that logs what the icon asks of it, and a way to deliver
// notifications to the icons' hidden window the way the shell does.
#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>

#include <functional>
#include <string>
#include <vector>

#include "sys/Seams.h"
#include "tray/Systrayicon.h"
#include "tray/Trayiconhandler.h"
#include "tray_test_util.h"

namespace traytest {

// Red, green, blue: image i of TestIconList has colour kImageColours[i].
inline const COLORREF kImageColours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};

// The colour an icon shows in its middle, drawn on white; white for no icon.
inline COLORREF CentreColour(HICON icon) {
    return DrawnOnWhite([&](HDC dc) {
        if (icon) ::DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
    })[8 * 16 + 8];
}

// Which image of the test list an icon shows: 0..2, or -1.
inline int ImageOf(HICON icon) {
    const COLORREF c = CentreColour(icon);
    for (int i = 0; i < 3; ++i)
        if (c == kImageColours[i]) return i;
    return -1;
}

class TestIconList {
public:
    TestIconList() {
        list_ = ImageList_Create(16, 16, ILC_COLOR24 | ILC_MASK, 3, 0);
        HDC screen = ::GetDC(nullptr);
        for (COLORREF colour : kImageColours) {
            HDC dc = ::CreateCompatibleDC(screen);
            HBITMAP bmp = ::CreateCompatibleBitmap(screen, 16, 16);
            HGDIOBJ old = ::SelectObject(dc, bmp);
            HBRUSH brush = ::CreateSolidBrush(colour);
            RECT r{0, 0, 16, 16};
            ::FillRect(dc, &r, brush);
            ::DeleteObject(brush);
            ::SelectObject(dc, old);
            ::DeleteDC(dc);
            ImageList_AddMasked(list_, bmp, RGB(255, 0, 255));
            ::DeleteObject(bmp);
        }
        ::ReleaseDC(nullptr, screen);
    }
    ~TestIconList() { ImageList_Destroy(list_); }
    HIMAGELIST Get() const { return list_; }

private:
    HIMAGELIST list_ = nullptr;
};

struct ShellCall {
    DWORD Op;
    NOTIFYICONDATAA Data;
    int Image;  // image of the test list that the record's icon shows, -1 for none
};

// Keeps every record sent to the shell while it lives; answers with `Answer`.
class ShellRecorder {
public:
    ShellRecorder()
        : guard_(sys::Shell_NotifyIconA, [this](DWORD op, PNOTIFYICONDATAA data) {
              Calls.push_back(ShellCall{op, *data, ImageOf(data->hIcon)});
              return Answer;
          }) {}
    std::vector<ShellCall> Calls;
    BOOL Answer = TRUE;

    std::vector<DWORD> Ops() const {
        std::vector<DWORD> ops;
        for (const auto& c : Calls) ops.push_back(c.Op);
        return ops;
    }
    const ShellCall& Last() const { return Calls.back(); }

private:
    sys::SeamGuard<BOOL(DWORD, PNOTIFYICONDATAA)> guard_;
};

// A popup menu that logs what the tray icon asks of it.
class FakeMenu : public tray::TTrayPopupMenu {
public:
    explicit FakeMenu(std::vector<std::string>& log) : log_(log) {}
    bool Auto = true;
    std::vector<bool> Defaults;  // one per top-level item
    tray::TSysTrayIcon* Component = nullptr;
    std::function<void()> DuringPopup;

    bool AutoPopup() const override { return Auto; }
    int ItemCount() const override { return static_cast<int>(Defaults.size()); }
    bool IsDefaultItem(int i) const override { return Defaults[i]; }
    void ClickItem(int i) override { log_.push_back("item " + std::to_string(i)); }
    void SetPopupComponent(tray::TSysTrayIcon* c) override { Component = c; }
    void Popup(int, int) override {
        log_.push_back("popup");
        if (DuringPopup) DuringPopup();
    }

private:
    std::vector<std::string>& log_;
};

// Posts a notification for `icon` to the shared hidden window, as the shell does, and
// dispatches it.
inline void Notify(const tray::TSysTrayIcon& icon, UINT notification) {
    HWND hidden = tray::TTrayIconHandler::Current()->HiddenWindow();
    ::PostMessageA(hidden, tray::TTrayIconHandler::CallbackMessage, icon.IconId(), notification);
    PumpOnce(0);
}

}  // namespace traytest
