// horalign-soak.exe PROGRAM: drives a running Horalign from outside and counts what it
// holds, for the soak run (tests/e2e/soak.sh). PROGRAM is the image name of the running
// Horalign (horalign-recorded.exe). Reads one command a line from standard input and
// answers each with one line, "ok ..." or "error ...":
//   f1, f2     presses the key in the main window (posted to it: no focus needed)
//   options    opens the options dialog (Ctrl+S) and confirms it with its Okay button
//   about      opens the about box (Ctrl+A) and closes it with Esc
//   counts     what the process holds: handles, GDI objects, windows, and what the
//              platform's own counters say (GetProcessHandleCount, GetGuiResources,
//              GetProcessMemoryInfo), as name=value pairs
//   quit
// The counters that Wine does not keep (GetGuiResources, GetProcessHandleCount and the
// private usage of GetProcessMemoryInfo answer 0 there) are printed all the same; the
// script decides what it can trust. Handles are counted in the system's handle table
// (NtQuerySystemInformation, SystemHandleInformation) and GDI objects in the process's GDI
// handle table, which its process environment block points to.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---- the target ----

DWORD FindProcess(const std::string& image) {
    DWORD pid = 0;
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return 0;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = ::Process32First(snap, &entry); more; more = ::Process32Next(snap, &entry))
        if (::lstrcmpiA(entry.szExeFile, image.c_str()) == 0) pid = entry.th32ProcessID;
    ::CloseHandle(snap);
    return pid;
}

struct WindowSearch {
    DWORD pid;
    const char* caption;
    HWND found = nullptr;
    int count = 0;
};

BOOL CALLBACK CountChild(HWND, LPARAM search) {
    ++reinterpret_cast<WindowSearch*>(search)->count;
    return TRUE;
}

BOOL CALLBACK Visit(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<WindowSearch*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid != search->pid) return TRUE;
    ++search->count;
    ::EnumChildWindows(hwnd, &CountChild, param);
    if (search->caption && !search->found) {
        char text[128] = {};
        ::GetWindowTextA(hwnd, text, sizeof text);
        if (std::strcmp(text, search->caption) == 0) search->found = hwnd;
    }
    return TRUE;
}

HWND TopWindow(DWORD pid, const char* caption) {
    WindowSearch search{pid, caption};
    ::EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

int WindowCount(DWORD pid) {
    WindowSearch search{pid, nullptr};
    ::EnumWindows(&Visit, reinterpret_cast<LPARAM>(&search));
    return search.count;
}

// Waits until the top-level window `caption` of the process is visible (or, with
// `visible` false, until no such visible window is left).
HWND WaitWindow(DWORD pid, const char* caption, bool visible, DWORD ms) {
    const ULONGLONG end = ::GetTickCount64() + ms;
    for (;;) {
        HWND w = TopWindow(pid, caption);
        const bool shown = w && ::IsWindowVisible(w);
        if (shown == visible) return visible ? w : reinterpret_cast<HWND>(1);
        if (::GetTickCount64() >= end) return nullptr;
        ::Sleep(50);
    }
}

// ---- input ----

void PostKey(HWND window, WORD key) {
    const UINT scan = ::MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    ::PostMessageA(window, WM_KEYDOWN, key, 1 | (scan << 16));
    ::PostMessageA(window, WM_KEYUP, key, 1 | (scan << 16) | 0xC0000000u);
}

// Ctrl+key as typed: the program reads the Ctrl key's state, which only real input sets.
void CtrlKey(HWND window, WORD key) {
    ::SetForegroundWindow(window);
    INPUT in[4] = {};
    const WORD keys[4] = {VK_CONTROL, key, key, VK_CONTROL};
    for (int i = 0; i < 4; ++i) {
        in[i].type = INPUT_KEYBOARD;
        in[i].ki.wVk = keys[i];
        in[i].ki.dwFlags = i >= 2 ? KEYEVENTF_KEYUP : 0;
    }
    ::SendInput(4, in, sizeof in[0]);
}

// A click in the middle of the first button of the window's first toolbar.
bool ClickFirstToolButton(HWND form, int buttonWidth) {
    HWND bar = ::FindWindowExA(form, nullptr, TOOLBARCLASSNAMEA, nullptr);
    if (!bar) return false;
    RECT rc{};
    ::GetClientRect(bar, &rc);
    const LPARAM at = MAKELPARAM(buttonWidth / 2 + 2, (rc.bottom - rc.top) / 2);
    ::PostMessageA(bar, WM_MOUSEMOVE, 0, at);
    ::PostMessageA(bar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::PostMessageA(bar, WM_LBUTTONUP, 0, at);
    return true;
}

// ---- counts ----

using QuerySystemInformation = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
using QueryInformationProcess = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);

struct HandleEntry {  // SYSTEM_HANDLE_TABLE_ENTRY_INFO
    USHORT ProcessId;
    USHORT CreatorBackTraceIndex;
    UCHAR ObjectTypeIndex;
    UCHAR HandleAttributes;
    USHORT HandleValue;
    PVOID Object;
    ULONG GrantedAccess;
};

struct GdiEntry {  // one entry of the GDI handle table
    UINT64 Object;
    ULONG Owner;
    USHORT Unique;
    UCHAR Type;
    UCHAR Flags;
    UINT64 UserPointer;
};
constexpr size_t GdiTableEntries = 0x10000;
constexpr size_t PebGdiTableOffset = 0xF8;  // GdiSharedHandleTable in the 64-bit PEB

template <class Fn>
Fn Ntdll(const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), name)));
}

long HandleCount(DWORD pid) {
    auto query = Ntdll<QuerySystemInformation>("NtQuerySystemInformation");
    if (!query) return -1;
    std::vector<char> buffer(1 << 20);
    for (;;) {
        ULONG length = 0;
        const NTSTATUS status = query(16 /* SystemHandleInformation */, buffer.data(),
                                      static_cast<ULONG>(buffer.size()), &length);
        if (status == static_cast<NTSTATUS>(0xC0000004L) /* length mismatch */ && buffer.size() < (1u << 28)) {
            buffer.resize(std::max<size_t>(buffer.size() * 2, length + 4096));
            continue;
        }
        if (status != 0) return -1;
        break;
    }
    const ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
    const auto* entries = reinterpret_cast<const HandleEntry*>(buffer.data() + sizeof(ULONG_PTR));
    long mine = 0;
    for (ULONG i = 0; i < count; ++i) mine += entries[i].ProcessId == static_cast<USHORT>(pid);
    return mine;
}

long GdiObjectCount(HANDLE process) {
    auto query = Ntdll<QueryInformationProcess>("NtQueryInformationProcess");
    if (!query) return -1;
    PROCESS_BASIC_INFORMATION basic{};
    if (query(process, 0 /* ProcessBasicInformation */, &basic, sizeof basic, nullptr) != 0) return -1;
    UINT64 table = 0;
    SIZE_T read = 0;
    if (!::ReadProcessMemory(process, reinterpret_cast<const char*>(basic.PebBaseAddress) + PebGdiTableOffset, &table,
                             sizeof table, &read) ||
        !table)
        return -1;
    std::vector<GdiEntry> entries(GdiTableEntries);
    if (!::ReadProcessMemory(process, reinterpret_cast<const void*>(table), entries.data(),
                             entries.size() * sizeof(GdiEntry), &read))
        return -1;
    long used = 0;
    for (const GdiEntry& e : entries) used += e.Type != 0;
    return used;
}

std::string Counts(DWORD pid) {
    HANDLE process = ::OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, pid);
    if (!process) return "error cannot open the process";
    DWORD handleCount = 0;
    ::GetProcessHandleCount(process, &handleCount);
    PROCESS_MEMORY_COUNTERS_EX memory{};
    memory.cb = sizeof memory;
    ::GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory), sizeof memory);
    char line[512];
    std::snprintf(line, sizeof line,
                  "ok handles=%ld gdi=%ld windows=%d GetProcessHandleCount=%lu GetGuiResources.gdi=%lu "
                  "GetGuiResources.user=%lu PrivateUsage=%llu WorkingSetSize=%llu",
                  HandleCount(pid), GdiObjectCount(process), WindowCount(pid), handleCount,
                  ::GetGuiResources(process, GR_GDIOBJECTS), ::GetGuiResources(process, GR_USEROBJECTS),
                  static_cast<unsigned long long>(memory.PrivateUsage),
                  static_cast<unsigned long long>(memory.WorkingSetSize));
    ::CloseHandle(process);
    return line;
}

// ---- commands ----

constexpr int OptionsButtonWidth = 23;

// Opens a modal window of the program with Ctrl+key, ends it with `end`, and waits until it
// is gone again.
std::string OpenAndEnd(HWND main, DWORD pid, WORD key, const char* caption, bool (*end)(HWND)) {
    CtrlKey(main, key);
    HWND form = WaitWindow(pid, caption, true, 10000);
    if (!form) return std::string("error ") + caption + " did not open";
    ::Sleep(100);
    if (!end(form)) return std::string("error ") + caption + " cannot be ended";
    // Ending the options may run an exchange to redraw the server's date.
    if (!WaitWindow(pid, caption, false, 15000)) return std::string("error ") + caption + " did not close";
    return "ok";
}

std::string Run(const std::string& command, DWORD pid) {
    HWND main = TopWindow(pid, "Horalign");
    if (command == "counts") return Counts(pid);
    if (!main) return "error no main window";
    if (command == "f1" || command == "f2") {
        PostKey(main, command == "f1" ? VK_F1 : VK_F2);
        return "ok";
    }
    if (command == "options")  // confirmed with the Okay button
        return OpenAndEnd(main, pid, 'S', "Options", [](HWND form) { return ClickFirstToolButton(form, OptionsButtonWidth); });
    if (command == "about")
        return OpenAndEnd(main, pid, 'A', "About Horalign", [](HWND box) {
            PostKey(box, VK_ESCAPE);
            return true;
        });
    return "error unknown command " + command;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: horalign-soak.exe PROGRAM.exe  (commands on standard input)\n");
        return 2;
    }
    const DWORD pid = FindProcess(argv[1]);
    if (!pid) {
        std::printf("error no process %s\n", argv[1]);
        return 1;
    }
    std::printf("ok pid=%lu\n", pid);
    std::fflush(stdout);
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, stdin)) {
        std::string command(buffer);
        while (!command.empty() && (command.back() == '\n' || command.back() == '\r' || command.back() == ' '))
            command.pop_back();
        if (command == "quit") break;
        if (command.empty()) continue;
        std::printf("%s\n", Run(command, pid).c_str());
        std::fflush(stdout);
    }
    return 0;
}
