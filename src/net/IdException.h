#pragma once
// The exception family of the network components. Everything raised by the socket stack, the
// socket handle, the UDP client and the SNTP client derives from EIdException, which is the
// program's general exception type, so command handlers can show any of them alike.
#include <string>

#include "ui/Exception.h"

namespace net {

class EIdException : public ui::Exception {
public:
    using ui::Exception::Exception;
};

// Base of quiet failures.
class EIdSilentException : public EIdException {
public:
    using EIdException::EIdException;
};

// A wait was asked of a socket handle that has no open socket.
class EIdConnClosedGracefully : public EIdSilentException {
public:
    EIdConnClosedGracefully();
};

// The program is ending: a wait gave up at once, and nothing it waited for counts.
class EIdWaitAbandoned : public EIdSilentException {
public:
    EIdWaitAbandoned();
};

// A service name the stack cannot look up.
class EIdInvalidServiceName : public EIdException {
public:
    explicit EIdInvalidServiceName(const std::string& service);
};

// The platform refused to create a socket.
class EIdInvalidSocket : public EIdException {
public:
    EIdInvalidSocket();
};

// A failed platform socket call: the Winsock error number and its translated text.
class EIdSocketError : public EIdException {
public:
    EIdSocketError(int errorCode, std::string message)
        : EIdException(std::move(message)), ErrorCode(errorCode) {}

    int ErrorCode;
};

class EIdStackError : public EIdException {
public:
    using EIdException::EIdException;
};

// The socket platform's start-up failed.
class EIdStackInitializationFailed : public EIdStackError {
public:
    EIdStackInitializationFailed();
};

// More than 64 sockets in one wait set, or a socket-list index out of range.
class EIdStackSetSizeExceeded : public EIdStackError {
public:
    EIdStackSetSizeExceeded();
};

// The socket library could not be loaded, or one of its entry points could not be reached.
// The message is Title, followed by ": " and the platform's text when Win32Error is not 0.
class EIdWS2StubError : public EIdException {
public:
    EIdWS2StubError(unsigned long win32Error, const std::string& title);

    unsigned long Win32Error;
    std::string Win32ErrorMessage;
    std::string Title;
};

class EIdSocketHandleError : public EIdException {
public:
    using EIdException::EIdException;
};

// A datagram too long for the transport (error 10040 from the send).
class EIdPackageSizeTooBig : public EIdSocketHandleError {
public:
    EIdPackageSizeTooBig();
};

// The platform accepted fewer bytes than were given.
class EIdNotAllBytesSent : public EIdSocketHandleError {
public:
    EIdNotAllBytesSent();
};

}  // namespace net
