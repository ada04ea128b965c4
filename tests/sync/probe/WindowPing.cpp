// window_ping.exe: how long a window takes to answer a message. For the end-to-end tests,
// run in the same Wine desktop as the window:
//     window_ping <class> <caption> <seconds>
// finds the top-level window of that class and caption, then for the given time sends it
// WM_NULL every 20 ms and waits for the answer (SendMessageTimeout, up to 60 s). Each answer
// is one line "ping <ms since start> <ms to answer>"; the last line is "max <ms>", the
// longest wait for an answer. "ready" comes once the window was found. Exit status 0, or 1
// when the window was not found within 30 s or stopped answering.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

ULONGLONG NowMs() { return ::GetTickCount64(); }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_ping <class> <caption> <seconds>\n");
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    HWND window = nullptr;
    for (int i = 0; i < 300 && !window; ++i) {
        window = ::FindWindowA(argv[1], argv[2]);
        if (!window) ::Sleep(100);
    }
    if (!window) {
        std::printf("no window\n");
        return 1;
    }
    std::printf("ready\n");
    const ULONGLONG start = NowMs();
    const ULONGLONG end = start + static_cast<ULONGLONG>(std::atoi(argv[3])) * 1000;
    ULONGLONG longest = 0;
    while (NowMs() < end) {
        const ULONGLONG sent = NowMs();
        DWORD_PTR result = 0;
        if (!::SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &result)) {
            std::printf("no answer (error %lu)\n", ::GetLastError());
            return 1;
        }
        const ULONGLONG took = NowMs() - sent;
        if (took > longest) longest = took;
        std::printf("ping %llu %llu\n", sent - start, took);
        ::Sleep(20);
    }
    std::printf("max %llu\n", longest);
    return 0;
}
