// make_shortcut <link> <target> <description> <arguments> <icon file> <icon index> <working dir>
// Writes one shortcut with CreateShortcutLink. Boxes are printed instead of shown.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "sys/Seams.h"
#include "vrtapi/Shelllink.h"

int main(int argc, char** argv) {
    if (argc != 8) {
        std::fprintf(stderr, "usage: make_shortcut link target description arguments iconfile iconindex workdir\n");
        return 2;
    }
    sys::MessageBoxA = [](HWND, LPCSTR text, LPCSTR caption, UINT) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return IDOK;
    };
    return VRTAPI::CreateShortcutLink(argv[1], argv[2], argv[3], argv[4], argv[5], std::atoi(argv[6]), argv[7]) ? 0 : 1;
}
