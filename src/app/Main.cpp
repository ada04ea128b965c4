// Program entry.
#include <windows.h>

#include "ui/Application.h"
#include "ui/Window.h"

namespace {

// A bare top-level window that posts the quit message when it is destroyed, so closing it ends the
// application's Run loop.
class TBootWindow : public ui::TWindow {
public:
    void Show() {
        ui::CreateParams p;
        p.ClassName = "THoralix";
        p.Text = ui::Application().Title;
        // No thick frame and no maximize box, so the window keeps its fixed 270 by 230 size.
        p.Style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
        p.Width = 270;
        p.Height = 230;
        Create(p);
        ::ShowWindow(Handle(), SW_SHOW);
    }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        if (msg == WM_DESTROY) ::PostQuitMessage(0);
        return TWindow::WndProc(msg, wp, lp);
    }
};

}  // namespace

// The help file path here stays relative and is not joined to the executable's folder; the
// function returns 0 whatever happens in the loop.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ui::TApplication& app = ui::Application();
    app.Initialize(instance);
    app.Title = "Horalign";
    app.HelpFile = "Help\\HORALIGN.HLP";
    TBootWindow main;
    app.MainForm = &main;
    main.Show();
    app.Run();
    return 0;
}
