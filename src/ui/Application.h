#pragma once
// The process-wide application object: title, help file, executable path, the message loop
// with keyboard pre-translation, process-messages, the main window, minimise and restore,
// hooks on the application's own hidden window, and the exception display.
#include <windows.h>

#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ui {

// Splits a command line into the program path and its arguments: blanks separate them,
// double quotes group blanks into an argument and are dropped.
std::vector<std::string> SplitCommandLine(const char* commandLine);

class TWindow;

class TApplication {
public:
    // Sees every message sent to the application's hidden window; returns true when it
    // handled the message (its result is then in `result`).
    using MessageHook = std::function<bool(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result)>;

    // Sent to the application window after the application was minimised or restored, so
    // hooks see both transitions.
    static constexpr UINT WM_APP_MINIMIZED = WM_APP + 0x100;
    static constexpr UINT WM_APP_RESTORED = WM_APP + 0x101;

    void Initialize(HINSTANCE instance = nullptr);
    HINSTANCE Instance() const { return instance_; }
    HWND Handle();  // the hidden application window (created on first use)

    std::string Title = "Horalign";
    std::string HelpFile;
    std::string ExeName() const;  // full path of the running executable
    std::string ExeFolder() const;  // its folder, ending in a backslash
    // The command-line arguments after the program path.
    std::vector<std::string> Params() const;

    // The main window: the first form registered; closing it ends the message loop.
    TWindow* MainForm = nullptr;
    bool ShowMainForm = true;

    // Runs the message loop until WM_QUIT.
    void Run();
    // Dispatches every message waiting in the queue, then returns.
    void ProcessMessages();
    // Waits for one message (unless one is waiting) and dispatches it.
    void HandleMessage();
    // Dispatches one message if one is waiting; false when the queue was empty.
    bool ProcessMessage();
    void Terminate();
    bool Terminated() const { return terminated_; }

    void Minimize();
    void Restore();
    bool IsMinimized() const;
    std::function<void()> OnMinimize;
    std::function<void()> OnRestore;

    int HookMainWindow(MessageHook hook);
    void UnhookMainWindow(int id);

    // The exception display: the error box with the message alone (empty for a failure
    // that is not one of the program's exceptions).
    void ShowException(const std::exception& e);

    // Runs `f` as a window procedure runs a handler: a failure of any kind goes to the
    // exception display instead of leaving. True when `f` ended normally.
    template <class F>
    bool Guarded(F&& f) {
        try {
            f();
            return true;
        } catch (const std::exception& e) {
            ShowException(e);
        } catch (...) {
            ShowException(std::exception());
        }
        return false;
    }

    // Owner for message boxes: the active window of this thread, if any.
    HWND ActiveWindowForBox() const;

private:
    static LRESULT CALLBACK AppWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    bool Dispatch(MSG& msg);

    HINSTANCE instance_ = nullptr;
    HWND handle_ = nullptr;
    bool terminated_ = false;
    int nextHook_ = 1;
    std::map<int, MessageHook> hooks_;
};

TApplication& Application();

}  // namespace ui
