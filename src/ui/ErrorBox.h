#pragma once
// The error box and the "Messenger" notices. Every box goes through the message-box seam.
#include <windows.h>

#include <string>

namespace ui {

// Text of the error box: the message followed by the handler's suffix, with a full stop
// added when the last character's code is above that of ".".
std::string ErrorBoxText(const std::string& message, const std::string& suffix);

// Stop icon, OK button, the application title as caption.
void ShowErrorBox(const std::string& message, const std::string& suffix = {});

// Notices that are not errors: caption "Messenger", top-most; icon is MB_ICONINFORMATION
// or MB_ICONSTOP.
constexpr UINT MessengerStopFlags = MB_OK | MB_ICONSTOP | MB_TOPMOST;         // 0x40010
constexpr UINT MessengerInfoFlags = MB_OK | MB_ICONINFORMATION | MB_TOPMOST;  // 0x40040
int ShowMessenger(const std::string& text, UINT flags);

}  // namespace ui
