#pragma once
// The one base window: holds the HWND, stores `this` on WM_NCCREATE and sends every message
// to the virtual hook WndProc. Standard controls (buttons, lists, common controls) are
// attached by subclassing, so they reach the same hook. Exceptions never leave the window
// procedure: one escaping a hook is shown by the application's exception display.
#include <windows.h>

#include <string>

namespace ui {

struct CreateParams {
    const char* ClassName = nullptr;  // an own class (registered on first use) or a system class
    std::string Text;
    DWORD Style = WS_OVERLAPPEDWINDOW;
    DWORD ExStyle = 0;
    int X = CW_USEDEFAULT, Y = CW_USEDEFAULT, Width = CW_USEDEFAULT, Height = CW_USEDEFAULT;
    HWND Parent = nullptr;
    HMENU MenuOrId = nullptr;
    UINT ClassStyle = CS_DBLCLKS;
    HBRUSH Background = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    HICON Icon = nullptr;
};

class TWindow {
public:
    TWindow() = default;
    virtual ~TWindow();
    TWindow(const TWindow&) = delete;
    TWindow& operator=(const TWindow&) = delete;

    HWND Handle() const { return hwnd_; }
    static TWindow* FromHandle(HWND hwnd);

    // Destroys the window now (the object stays; Handle() becomes null).
    void DestroyHandle();

    // Called by the application's message loop for keyboard messages aimed at this
    // top-level window or its children; true when the message was consumed.
    virtual bool PreTranslate(MSG& msg);

protected:
    // Creates a window of an own class (ClassName registered with the shared procedure) or,
    // when the class is a system class, creates it and subclasses it.
    HWND Create(const CreateParams& params);

    // The message hook. The default passes to DefaultProc.
    virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
    // The class's own procedure (DefWindowProc, or the control's original procedure).
    LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp);

    // Called after WM_NCDESTROY; the handle is gone.
    virtual void HandleDestroyed() {}

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
    void Attach(HWND hwnd);

    HWND hwnd_ = nullptr;
    WNDPROC original_ = nullptr;  // set for subclassed system controls
};

}  // namespace ui
