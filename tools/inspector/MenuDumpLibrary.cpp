// The inspector's helper library: loaded into the target process to read a menu there.
#include "MenuDump.h"

extern "C" __declspec(dllexport) DWORD WINAPI InspectorDumpMenu(void* parameter) {
    if (!parameter) return 1;
    return inspector::FillMenuDump(*static_cast<inspector::MenuDumpBlock*>(parameter)) ? 0 : 1;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
