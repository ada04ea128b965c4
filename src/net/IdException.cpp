#include "net/IdException.h"

#include <windows.h>

#include "net/IdResourceStrings.h"

namespace net {

namespace {

// The platform's own text for an error number, without the trailing line break.
std::string PlatformErrorText(unsigned long error) {
    char* text = nullptr;
    const DWORD n = ::FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, 0, reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string result;
    if (n && text) result.assign(text, n);
    if (text) ::LocalFree(text);
    while (!result.empty() && (result.back() == '\r' || result.back() == '\n' || result.back() == ' '))
        result.pop_back();
    return result;
}

std::string StubMessage(unsigned long error, const std::string& title, const std::string& text) {
    return error ? title + ": " + text : title;
}

}  // namespace

EIdConnClosedGracefully::EIdConnClosedGracefully() : EIdSilentException(rs::ConnectionClosedGracefully) {}

EIdInvalidServiceName::EIdInvalidServiceName(const std::string& service)
    : EIdException(rs::FormatText(rs::InvalidServiceName, service.c_str())) {}

EIdInvalidSocket::EIdInvalidSocket() : EIdException(rs::CannotAllocateSocket) {}

EIdStackInitializationFailed::EIdStackInitializationFailed() : EIdStackError(rs::WinsockInitializationError) {}

EIdStackSetSizeExceeded::EIdStackSetSizeExceeded() : EIdStackError(rs::SetSizeExceeded) {}

EIdWS2StubError::EIdWS2StubError(unsigned long win32Error, const std::string& title)
    : EIdException(std::string()),
      Win32Error(win32Error),
      Win32ErrorMessage(win32Error ? PlatformErrorText(win32Error) : std::string()),
      Title(title) {
    Message = StubMessage(Win32Error, Title, Win32ErrorMessage);
}

EIdPackageSizeTooBig::EIdPackageSizeTooBig() : EIdSocketHandleError(rs::PackageSizeTooBig) {}

EIdNotAllBytesSent::EIdNotAllBytesSent() : EIdSocketHandleError(rs::NotAllBytesSent) {}

}  // namespace net
