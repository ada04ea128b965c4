// A small window for the inspector's test: a label, buttons (one disabled, one hidden), a
// toolbar with tooltips supplied on request, a status bar with three panels, an owned tool
// window, and a popup menu that opens when the window receives WM_APP + 1 (or at once with
// the argument --menu).
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

// The test posts WM_APP + 1 to the main window directly instead of using this name, so the two
// values must stay equal.
constexpr UINT OpenMenuMessage = WM_APP + 1;
constexpr const char* MainClass = "InspectorFixtureMain";
constexpr const char* ToolClass = "InspectorFixtureTool";

// The toolbar reads the tooltip text through the pointer placed in lpszText after MainProc
// returns, so the text must outlive the handler. Each request overwrites the text that was there
// before.
std::string hintText;

HWND MakeToolBar(HWND parent) {
    HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "",
                               WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_LIST | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0,
                               0, 0, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // A zero bitmap size, together with I_IMAGENONE on each button, leaves the buttons showing
    // only their text.
    SendMessageA(bar, TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
    // Static storage keeps these string pointers valid for as long as the program runs, whenever
    // the toolbar reads them.
    static const char* texts[] = {"Get Time", "Synchronize", "Hidden", "Close \"it\""};
    constexpr BYTE textStyle = BTNS_BUTTON | BTNS_AUTOSIZE | BTNS_SHOWTEXT;
    // Five entries, in the order the test expects: 101 enabled, a separator with id 0, 102
    // disabled because its state lacks TBSTATE_ENABLED, 103 enabled but hidden, and 104 with
    // quotes in its text.
    TBBUTTON buttons[] = {
        {I_IMAGENONE, 101, TBSTATE_ENABLED, textStyle, {}, 0, reinterpret_cast<INT_PTR>(texts[0])},
        {0, 0, 0, BTNS_SEP, {}, 0, 0},
        {I_IMAGENONE, 102, 0, textStyle, {}, 0, reinterpret_cast<INT_PTR>(texts[1])},
        {I_IMAGENONE, 103, TBSTATE_ENABLED | TBSTATE_HIDDEN, textStyle, {}, 0, reinterpret_cast<INT_PTR>(texts[2])},
        {I_IMAGENONE, 104, TBSTATE_ENABLED, textStyle, {}, 0, reinterpret_cast<INT_PTR>(texts[3])},
    };
    SendMessageA(bar, TB_ADDBUTTONSA, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
    // TB_AUTOSIZE runs after the buttons are added, so the bar's size fits their text.
    SendMessageA(bar, TB_AUTOSIZE, 0, 0);
    return bar;
}

HWND MakeStatusBar(HWND parent) {
    HWND bar = CreateWindowExA(0, STATUSCLASSNAMEA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    // These are the right edges of the panels in client coordinates, and -1 runs the last panel to
    // the window's edge. That gives panels spanning 0–150, 150–350 and 350 to the end.
    int edges[] = {150, 350, -1};
    SendMessageA(bar, SB_SETPARTS, std::size(edges), reinterpret_cast<LPARAM>(edges));
    SendMessageA(bar, SB_SETTEXTA, 0, reinterpret_cast<LPARAM>("Ready"));
    // The quotes in this panel and the backslashes in the next test the inspector's escaping. The
    // test compares the parsed values with these literal strings.
    SendMessageA(bar, SB_SETTEXTA, 1, reinterpret_cast<LPARAM>("Used: \"NIST 1\""));
    SendMessageA(bar, SB_SETTEXTA, 2, reinterpret_cast<LPARAM>("C:\\path\\file"));
    return bar;
}

void OpenPopupMenu(HWND owner) {
    // The submenu is built first so that it can be appended as the MF_POPUP item "More". Its own
    // item "Inner" belongs to a separate menu.
    HMENU more = CreatePopupMenu();
    AppendMenuA(more, MF_STRING, 211, "Inner");
    HMENU menu = CreatePopupMenu();
    AppendMenuA(menu, MF_STRING, 201, "&Open\tCtrl+O");
    AppendMenuA(menu, MF_STRING | MF_GRAYED, 202, "Disabled");
    AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(menu, MF_STRING | MF_CHECKED, 203, "Checked");
    AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), "More");
    // The owner is brought to the foreground first because a popup menu tracked for a background
    // window does not dismiss normally.
    SetForegroundWindow(owner);
    // With TPM_RETURNCMD the chosen command is returned instead of being sent as WM_COMMAND. The
    // result is ignored, so picking an item has no effect. The call blocks in the menu's modal
    // loop until the menu closes.
    TrackPopupMenuEx(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN, 160, 160, owner, nullptr);
    // Destroying the menu also destroys the submenu attached to it, so `more` is freed here as
    // well.
    DestroyMenu(menu);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_NOTIFY: {
        // The cast is only relied on after the notification code is checked. For TTN_GETDISPINFOA
        // from the TBSTYLE_TOOLTIPS toolbar, idFrom is the button's command id, so button 102 gets
        // "Hint for 102".
        auto* info = reinterpret_cast<NMTTDISPINFOA*>(lp);
        if (info->hdr.code == TTN_GETDISPINFOA) {
            hintText = "Hint for " + std::to_string(info->hdr.idFrom);
            info->lpszText = hintText.data();
            return 0;
        }
        break;
    }
    case OpenMenuMessage:
        OpenPopupMenu(hwnd);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Registers a window class with the button-face background. A failed registration is not detected
// here, and the later CreateWindowExA would then return null.
void Register(const char* name, WNDPROC proc) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    RegisterClassExA(&wc);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
    // ICC_BAR_CLASSES registers the toolbar and status bar classes. This must happen before
    // MakeToolBar and MakeStatusBar create those controls.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_BAR_CLASSES};
    InitCommonControlsEx(&icc);
    Register(MainClass, MainProc);
    Register(ToolClass, DefWindowProcA);

    HWND main = CreateWindowExA(0, MainClass, "Inspector Fixture", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 520,
                                320, nullptr, nullptr, instance, nullptr);
    MakeToolBar(main);
    CreateWindowExA(0, "STATIC", "Label \"quoted\"\tand tab", WS_CHILD | WS_VISIBLE, 10, 60, 200, 20, main, nullptr,
                    instance, nullptr);
    // Id 301. The button is created visible and then disabled, so the test sees enabled=0 and
    // visible=1.
    HWND disabled = CreateWindowExA(0, "BUTTON", "Disabled", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 90, 100, 24,
                                    main, reinterpret_cast<HMENU>(301), instance, nullptr);
    EnableWindow(disabled, FALSE);
    // WS_VISIBLE is left out, so this button stays hidden but enabled (visible=0, enabled=1).
    CreateWindowExA(0, "BUTTON", "Hidden", WS_CHILD | BS_PUSHBUTTON, 120, 90, 100, 24, main,
                    reinterpret_cast<HMENU>(302), instance, nullptr);
    MakeStatusBar(main);
    // A WS_POPUP window given `main` as its parent is owned by it, not a child of it. The test
    // expects parent to equal the main window and the rect to be 650,100,200,120.
    HWND tool = CreateWindowExA(WS_EX_TOOLWINDOW, ToolClass, "Fixture Tool", WS_POPUP | WS_CAPTION | WS_VISIBLE, 650,
                                100, 200, 120, main, nullptr, instance, nullptr);
    CreateWindowExA(0, "BUTTON", "OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24, tool,
                    reinterpret_cast<HMENU>(IDOK), instance, nullptr);

    // This is a substring match, so any argument containing "--menu" opens the menu. The message
    // is posted rather than sent, so the menu opens only once the loop below is running.
    if (commandLine && std::string(commandLine).find("--menu") != std::string::npos)
        PostMessageA(main, OpenMenuMessage, 0, 0);

    MSG msg;
    // GetMessageA returns -1 on error and 0 on WM_QUIT, and both end the loop.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
