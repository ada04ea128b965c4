/*
 * Defines the constructors of the network exceptions, each passing a fixed text from the resource
 * strings to its base. EIdInvalidServiceName fills its pattern with the service name.
 * EIdWS2StubError builds its message from its title and, when the Win32 error is nonzero, the
 * platform's text for that error.
 */
#include "net/IdException.h"

#include <windows.h>

#include "net/IdResourceStrings.h"
#include "ui/SystemErrorText.h"

namespace net {

namespace {

std::string StubMessage(unsigned long error, const std::string& title, const std::string& text) {
    return error ? title + ": " + text : title;
}

}  // namespace

EIdConnClosedGracefully::EIdConnClosedGracefully() : EIdSilentException(rs::ConnectionClosedGracefully) {}

EIdWaitAbandoned::EIdWaitAbandoned() : EIdSilentException(rs::WaitAbandoned) {}

EIdInvalidServiceName::EIdInvalidServiceName(const std::string& service)
    : EIdException(rs::FormatText(rs::InvalidServiceName, service.c_str())) {}

EIdInvalidSocket::EIdInvalidSocket() : EIdException(rs::CannotAllocateSocket) {}

EIdStackInitializationFailed::EIdStackInitializationFailed() : EIdStackError(rs::WinsockInitializationError) {}

EIdStackSetSizeExceeded::EIdStackSetSizeExceeded() : EIdStackError(rs::SetSizeExceeded) {}

EIdWS2StubError::EIdWS2StubError(unsigned long win32Error, const std::string& title)
    : EIdException(std::string()),
      Win32Error(win32Error),
      Win32ErrorMessage(win32Error ? ui::SystemErrorText(win32Error) : std::string()),
      Title(title) {
    // Set after the members, because StubMessage reads Win32Error and Win32ErrorMessage, which the
    // base's constructor could not see. Example: error 0 with title T gives just T.
    Message = StubMessage(Win32Error, Title, Win32ErrorMessage);
}

EIdPackageSizeTooBig::EIdPackageSizeTooBig() : EIdSocketHandleError(rs::PackageSizeTooBig) {}

EIdNotAllBytesSent::EIdNotAllBytesSent() : EIdSocketHandleError(rs::NotAllBytesSent) {}

}  // namespace net
