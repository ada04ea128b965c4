#pragma once
// The one base window: holds the HWND, stores `this` on WM_NCCREATE and sends every message
// to the virtual hook WndProc. Standard controls (buttons, lists, common controls) are
// attached by subclassing, so they reach the same hook. Exceptions never leave the window
// procedure: one escaping a hook is shown by the application's exception display.
//
// Notifications that a child control sends to its parent (WM_COMMAND, WM_NOTIFY, scrolling,
// WM_CTLCOLOR...) are first offered to the child's own object (Reflected), so each control
// handles its own events. A window with a background colour of its own paints it and hands
// it to its static children.
#include <windows.h>

#include <string>

#include "ui/Handles.h"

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

    // Background colour of this window and of the static children drawn on it;
    // CLR_DEFAULT is the system's button face.
    void SetColor(COLORREF color);
    COLORREF Color() const { return color_; }

    // Lets notifications from a window that has no object of its own (a control's tooltip
    // window, say) reach `target`'s Reflected.
    static void SetReflectTarget(HWND from, TWindow* target);

protected:
    // Creates a window of an own class (ClassName registered with the shared procedure) or,
    // when the class is a system class, creates it and subclasses it.
    HWND Create(const CreateParams& params);

    // The message hook. The default passes to DefaultProc.
    virtual LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp);
    // The class's own procedure (DefWindowProc, or the control's original procedure).
    LRESULT DefaultProc(UINT msg, WPARAM wp, LPARAM lp);

    // A notification this window sent to its parent; true when handled (result set).
    virtual bool Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);

    // Called after WM_NCDESTROY; the handle is gone.
    virtual void HandleDestroyed() {}

private:
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    // A window of a class registered here (its procedure is StaticWndProc).
    static bool OwnClass(HWND hwnd);
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
    bool Preprocess(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result);
    void Attach(HWND hwnd);

    HWND hwnd_ = nullptr;
    WNDPROC original_ = nullptr;  // set for subclassed system controls
    COLORREF color_ = CLR_DEFAULT;
    OwnedBrush brush_;
};

}  // namespace ui
