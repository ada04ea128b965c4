/*
 * Implements the application object: command-line splitting, lazy creation of the hidden
 * application window, and the message loops. Run and ProcessMessage both pass messages through
 * Dispatch. Dispatch offers key messages to the top-level window's PreTranslate under Guarded,
 * before translating and dispatching them. ProcessMessage re-posts WM_QUIT so that a nested loop
 * leaves the quit for Run. Minimize and Restore act on MainForm, call the callbacks, and then send
 * private messages to the hidden window, whose procedure passes each message to the hooks in id
 * order until one handles it.
 */
#include "ui/Application.h"

#include <commctrl.h>

#include <vector>

#include "ui/ErrorBox.h"
#include "ui/Exception.h"
#include "ui/Window.h"

namespace ui {

// A quote toggles a mode in which blanks belong to the argument, so a"b c"d yields the single
// argument ab cd. Backslashes are plain characters.
std::vector<std::string> SplitCommandLine(const char* commandLine) {
    std::vector<std::string> args;
    const char* p = commandLine ? commandLine : "";
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        std::string arg;
        bool quoted = false;
        for (; *p && (quoted || (*p != ' ' && *p != '\t')); ++p) {
            if (*p == '"')
                quoted = !quoted;
            else
                arg += *p;
        }
        // An argument made only of quotes, such as "", is kept as an empty string.
        args.push_back(arg);
    }
    return args;
}

TApplication& Application() {
    // A function-local static: it is constructed on the first call and destroyed after statics
    // that were constructed later.
    static TApplication app;
    return app;
}

void TApplication::Initialize(HINSTANCE instance) {
    // A null instance falls back to the executable's own module.
    instance_ = instance ? instance : ::GetModuleHandleA(nullptr);
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_WIN95_CLASSES | ICC_BAR_CLASSES | ICC_TAB_CLASSES |
                                             ICC_UPDOWN_CLASS | ICC_ANIMATE_CLASS | ICC_STANDARD_CLASSES};
    ::InitCommonControlsEx(&icc);
}

HWND TApplication::Handle() {
    if (!handle_) {
        // Initialize runs first if nobody called it, so the class is registered with a module
        // handle.
        if (!instance_) Initialize();
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &TApplication::AppWndProc;
        wc.hInstance = instance_;
        wc.lpszClassName = "HoralignApplication";
        ::RegisterClassExA(&wc);
        // A zero-size popup tool window that is never shown; it exists to carry AppWndProc and,
        // through it, the hooks.
        handle_ = ::CreateWindowExA(WS_EX_TOOLWINDOW, wc.lpszClassName, Title.c_str(), WS_POPUP, 0, 0, 0, 0,
                                    nullptr, nullptr, instance_, nullptr);
    }
    return handle_;
}

std::string TApplication::ExeName() const {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

std::string TApplication::ExeFolder() const {
    std::string path = ExeName();
    const auto slash = path.find_last_of("\\/");
    // Both separators are accepted and the trailing one is kept, e.g. C:\App\x.exe gives C:\App\.
    // A path with no separator gives an empty string.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::vector<std::string> TApplication::Params() const {
    std::vector<std::string> args = SplitCommandLine(::GetCommandLineA());
    // The first item is the program path.
    if (!args.empty()) args.erase(args.begin());
    return args;
}

bool TApplication::Dispatch(MSG& msg) {
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        return true;
    }
    // Only key messages that target a window are offered, and they go to the top-level window
    // containing that target.
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST && msg.hwnd) {
        HWND root = ::GetAncestor(msg.hwnd, GA_ROOT);
        // A command run by its shortcut may fail outside any window procedure: its failure
        // is shown as a window procedure would show it, and the key counts as handled.
        bool handled = true;
        Guarded([&] {
            TWindow* w = TWindow::FromHandle(root);
            // If no window is registered for the handle, or PreTranslate declines, the message
            // goes on to be translated and dispatched.
            handled = w && w->PreTranslate(msg);
        });
        if (handled) return true;
    }
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
    return true;
}

bool TApplication::ProcessMessage() {
    MSG msg;
    // Does not block: an empty queue returns false at once.
    if (!::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    if (msg.message == WM_QUIT) {
        terminated_ = true;
        // Keep the quit request for the outermost loop.
        ::PostQuitMessage(static_cast<int>(msg.wParam));
        return false;
    }
    return Dispatch(msg);
}

void TApplication::ProcessMessages() {
    while (ProcessMessage()) {
    }
}

void TApplication::HandleMessage() {
    // Does not wait once terminated, so a caller looping on HandleMessage until Terminated does
    // not block.
    if (!ProcessMessage() && !terminated_) ::WaitMessage();
}

void TApplication::Run() {
    // Reset so that a second Run starts clear. GetMessage returns 0 for WM_QUIT and -1 on error;
    // either ends the loop.
    terminated_ = false;
    MSG msg;
    while (::GetMessageA(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
    terminated_ = true;
}

// Terminated stays false until a loop fetches the posted WM_QUIT.
void TApplication::Terminate() { ::PostQuitMessage(0); }

void TApplication::Minimize() {
    if (MainForm && MainForm->Handle()) ::ShowWindow(MainForm->Handle(), SW_MINIMIZE);
    // The callback runs after the form has changed state, and the hooks hear of it last, through
    // the hidden window.
    if (OnMinimize) OnMinimize();
    ::SendMessageA(Handle(), WM_APP_MINIMIZED, 0, 0);
}

void TApplication::Restore() {
    if (MainForm && MainForm->Handle()) {
        HWND h = MainForm->Handle();
        // IsMinimized counts a hidden main form as minimised, so a restore must show the form as
        // well as un-minimise it.
        if (!::IsWindowVisible(h)) ::ShowWindow(h, SW_SHOW);
        ::ShowWindow(h, SW_RESTORE);
        ::SetForegroundWindow(h);
    }
    if (OnRestore) OnRestore();
    ::SendMessageA(Handle(), WM_APP_RESTORED, 0, 0);
}

bool TApplication::IsMinimized() const {
    if (!MainForm || !MainForm->Handle()) return false;
    HWND h = MainForm->Handle();
    return ::IsIconic(h) || !::IsWindowVisible(h);
}

int TApplication::HookMainWindow(MessageHook hook) {
    // Ids count up from 1 and are not reused, so a stale id given to UnhookMainWindow removes
    // nothing; an unknown id is ignored.
    const int id = nextHook_++;
    hooks_.emplace(id, std::move(hook));
    return id;
}

void TApplication::UnhookMainWindow(int id) { hooks_.erase(id); }

void TApplication::ShowException(const std::exception& e) {
    const auto* own = dynamic_cast<const Exception*>(&e);
    // Any exception other than the program's own shows an empty message.
    ShowErrorBox(own ? own->Message : std::string());
}

HWND TApplication::ActiveWindowForBox() const { return ::GetActiveWindow(); }

LRESULT CALLBACK TApplication::AppWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    TApplication& app = Application();
    // Copy: a hook may unhook itself while it runs.
    std::vector<MessageHook> hooks;
    // std::map iterates in id order, so hooks registered earlier see each message first.
    for (auto& [id, hook] : app.hooks_) hooks.push_back(hook);
    for (auto& hook : hooks) {
        LRESULT result = 0;
        bool handled = false;
        // If a hook throws, its failure is shown and the message ends there with 0; later hooks
        // and DefWindowProc never see it.
        if (!app.Guarded([&] { handled = hook(msg, wp, lp, result); })) return 0;
        if (handled) return result;
    }
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace ui
