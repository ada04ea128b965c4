// inspector.exe [--menus] [--all] [TITLE]
// Prints the window tree of the top-level windows captioned TITLE (default "Horalign") and
// of the top-level windows they own, one record per line; see README.md for the format.
// Exit status: 0 when a window with that caption was found, 1 when not, 2 on bad usage.
#include <windows.h>
#include <commctrl.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "ControlReader.h"
#include "InspectorText.h"
#include "MenuReader.h"

namespace {

using namespace inspector;

// Title stays "Horalign" unless a non-option argument replaces it.
struct Options {
    bool Menus = false, All = false;
    std::string Title = "Horalign";
};

// stdout is in binary mode, so each line ends in "\n" alone.
void Emit(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

class Printer {
public:
    // One window, its control records, then its children in z-order, depth first.
    void Tree(HWND window, HWND shownParent, int depth = 0) {
        // insert fails for a window already printed, so no window appears twice even when it is
        // reached both as a child and through ownership; depths past 64 stop the walk.
        if (!printed_.insert(window).second || depth > 64) return;
        const WindowRecord record = ReadWindow(window, shownParent);
        Emit(WindowLine(record));
        // Class names are compared without regard to case.
        if (lstrcmpiA(record.Class.c_str(), STATUSCLASSNAMEA) == 0) {
            const auto panels = ReadStatusPanels(window);
            for (size_t i = 0; i < panels.size(); ++i) Emit(StatusPanelLine(window, static_cast<int>(i), panels[i]));
        } else if (lstrcmpiA(record.Class.c_str(), TOOLBARCLASSNAMEA) == 0) {
            for (const ButtonRecord& b : ReadToolButtons(window)) Emit(ToolButtonLine(window, b));
        }
        for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
            Tree(child, window, depth + 1);
    }
    // Prints just the window's own line, showing its owner as its parent, with no children.
    void Single(HWND window) {
        if (printed_.insert(window).second) Emit(WindowLine(ReadWindow(window, GetWindow(window, GW_OWNER))));
    }
    bool Printed(HWND window) const { return printed_.count(window) != 0; }

private:
    std::set<HWND> printed_;
};

// Returning TRUE keeps EnumWindows going until every top-level window is collected.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    return TRUE;
}

// Follows the owner chain for up to 64 hops, so a window owned by an owned window still counts.
bool OwnedBy(HWND window, HWND owner) {
    int hops = 0;
    for (HWND o = GetWindow(window, GW_OWNER); o && hops < 64; o = GetWindow(o, GW_OWNER), ++hops)
        if (o == owner) return true;
    return false;
}

// Returns the folder with its trailing separator, or an empty string when the path has no
// separator.
std::string ExeFolder() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    const size_t slash = folder.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
}

void PrintMenus(const std::vector<HWND>& topLevel) {
    const std::string folder = ExeFolder();
    for (HWND w : topLevel) {
        // Only visible windows of the standard popup-menu class "#32768" are read.
        if (!IsWindowVisible(w) || WindowClass(w) != "#32768") continue;
        const MenuRead read = ReadPopupMenu(w, folder);
        if (!read.Error.empty())
            std::fprintf(stderr, "inspector: menu window %s: %s\n", Hex(w).c_str(), read.Error.c_str());
        for (const MenuItemRecord& item : read.Items) Emit(MenuItemLine(read.Menu, item));
    }
}

int Usage() {
    std::fprintf(stderr, "usage: inspector.exe [--menus] [--all] [TITLE]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    _setmode(_fileno(stdout), _O_BINARY);  // lines end in "\n" alone
    Options options;
    bool titleGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--menus")
            options.Menus = true;
        else if (arg == "--all")
            options.All = true;
        else if (arg == "--help" || arg == "-h" || arg == "/?")
            return Usage();
        else if (arg.rfind("--", 0) == 0 || titleGiven)
            return Usage();
        else
            options.Title = arg, titleGiven = true;
    }

    std::vector<HWND> topLevel;
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&topLevel));

    // Captions must match the title exactly, letter case included.
    std::vector<HWND> matches;
    for (HWND w : topLevel)
        if (WindowText(w) == options.Title) matches.push_back(w);

    Printer printer;
    for (HWND match : matches) {
        // Each match is printed with its owner as parent, followed by every top-level window it
        // owns directly or indirectly that has not already been printed.
        printer.Tree(match, GetWindow(match, GW_OWNER));
        for (HWND w : topLevel)
            if (!printer.Printed(w) && OwnedBy(w, match)) printer.Tree(w, GetWindow(w, GW_OWNER));
    }
    // --all adds one line for each top-level window not yet printed.
    if (options.All)
        for (HWND w : topLevel) printer.Single(w);
    if (options.Menus) PrintMenus(topLevel);
    std::fflush(stdout);
    // The exit status depends only on matches, even when --all printed other windows.
    return matches.empty() ? 1 : 0;
}
