// window_probe.exe: messages to a window from outside, for the end-to-end tests. Run in the
// same Wine desktop as the window:
//     window_probe <class> <caption> ping <seconds>
//         sends the window WM_NULL every 20 ms for that long and waits for each answer
//         (SendMessageTimeout, up to 60 s): one line "ping <ms since start> <ms to answer>"
//         for each, and at the end "max <ms>", the longest wait for an answer;
//     window_probe <class> <caption> post <message> <wparam> <lparam>
//         posts that message (numbers, decimal or 0x hexadecimal) and prints "posted".
// Either way the top-level window of that class and caption is looked for up to 30 s and
// "ready" printed once it is found. Exit status 0; 1 when the window was not found, stopped
// answering or the post failed; 2 for bad arguments.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

ULONGLONG NowMs() { return ::GetTickCount64(); }

int Usage() {
    std::fprintf(stderr,
                 "usage: window_probe <class> <caption> ping <seconds>\n"
                 "       window_probe <class> <caption> post <message> <wparam> <lparam>\n");
    return 2;
}

int Ping(HWND window, int seconds) {
    const ULONGLONG start = NowMs();
    const ULONGLONG end = start + static_cast<ULONGLONG>(seconds) * 1000;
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

}  // namespace

int main(int argc, char** argv) {
    const bool ping = argc == 5 && std::strcmp(argv[3], "ping") == 0;
    const bool post = argc == 7 && std::strcmp(argv[3], "post") == 0;
    if (!ping && !post) return Usage();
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
    if (ping) return Ping(window, std::atoi(argv[4]));
    const auto number = [](const char* text) { return std::strtoull(text, nullptr, 0); };
    if (!::PostMessageA(window, static_cast<UINT>(number(argv[4])), static_cast<WPARAM>(number(argv[5])),
                        static_cast<LPARAM>(number(argv[6])))) {
        std::printf("post failed (error %lu)\n", ::GetLastError());
        return 1;
    }
    std::printf("posted\n");
    return 0;
}
