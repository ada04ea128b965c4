/*
 * Fetches the system's message text for an error number and trims its end.
 */
#include "ui/SystemErrorText.h"

#include <windows.h>

namespace ui {

std::string SystemErrorText(unsigned long error) {
    char* text = nullptr;
    const DWORD n = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error,
        0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    // The system allocates the buffer, which is freed with LocalFree; trailing CR LF and spaces
    // are dropped afterwards.
    std::string result = n && text ? std::string(text, n) : std::string();
    if (text) ::LocalFree(text);
    while (!result.empty() && static_cast<unsigned char>(result.back()) <= ' ') result.pop_back();
    return result;
}

}  // namespace ui
