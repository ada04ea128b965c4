/*
 * Builds the error box text, then shows it and the Messenger notices through the message-box seam,
 * owned by the application's active window.
 */
#include "ui/ErrorBox.h"

#include "sys/Seams.h"
#include "ui/Application.h"

namespace ui {

std::string ErrorBoxText(const std::string& message, const std::string& suffix) {
    std::string text = message + suffix;
    // The check compares character codes: "Disk full" gains a stop, while "Done!" stays as it is,
    // since '!' is below '.'; an empty text stays empty.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}

void ShowErrorBox(const std::string& message, const std::string& suffix) {
    const std::string text = ErrorBoxText(message, suffix);
    sys::MessageBoxA(Application().ActiveWindowForBox(), text.c_str(), Application().Title.c_str(),
                     MB_OK | MB_ICONSTOP);
}

int ShowMessenger(const std::string& text, UINT flags) {
    return sys::MessageBoxA(Application().ActiveWindowForBox(), text.c_str(), "Messenger", flags);
}

}  // namespace ui
