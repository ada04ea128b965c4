#pragma once
// The texts of the network components: messages of the exceptions, the socket error table and
// the status texts. Patterns hold printf conversions and are filled with FormatText.
#include <string>

namespace net::rs {

inline constexpr char SocketErrorFormat[] = "Socket Error # %d\r\n%s";
inline constexpr char HostNotFound[] = "Host not found.";
inline constexpr char ConnectionClosedGracefully[] = "Connection Closed Gracefully.";
inline constexpr char WaitAbandoned[] = "The program is ending.";
inline constexpr char InvalidServiceName[] = "%s is not a valid service.";
inline constexpr char CannotAllocateSocket[] = "Cannot allocate socket.";
inline constexpr char WinsockInitializationError[] = "Winsock Initialization Error.";
inline constexpr char SetSizeExceeded[] = "Set Size Exceeded.";
inline constexpr char WS2LoadError[] = "Error on loading Winsock2 library (%s)";
inline constexpr char WS2CallError[] = "Error on call Winsock2 library function %s";
inline constexpr char PackageSizeTooBig[] = "Package Size Too Big.";
inline constexpr char NotAllBytesSent[] = "Not all bytes sent.";
inline constexpr char OnlyOneAntiFreeze[] = "Only one TIdAntiFreeze can exist per application.";
inline constexpr char NotAnIPAddress[] = "\"%s\" is not a valid IP address.";
inline constexpr char PortOutOfRange[] = "Port %d is out of range (0 to 65535).";
inline constexpr char NoSocketStack[] = "No socket stack: no network component exists.";

// The Winsock error table; numbers not in it have an empty text.
const char* SocketErrorTableText(int error);

// printf-style formatting into a std::string.
std::string FormatText(const char* pattern, ...) __attribute__((format(printf, 1, 2)));

}  // namespace net::rs
