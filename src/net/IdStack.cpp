#include "net/IdStack.h"

#include <algorithm>
#include <cctype>

#include "net/IdAntiFreezeBase.h"
#include "net/IdException.h"
#include "net/IdResourceStrings.h"

namespace net {

namespace {

// Takes the text up to the first "." out of `rest` (all of it when there is none).
std::string FetchPart(std::string& rest) {
    const auto dot = rest.find('.');
    std::string part;
    if (dot == std::string::npos) {
        part = rest;
        rest.clear();
    } else {
        part = rest.substr(0, dot);
        rest.erase(0, dot + 1);
    }
    return part;
}

// A decimal number (capped at 256, which is out of range anyway), or -1 when the part is not
// one.
int PartValue(const std::string& part) {
    if (part.empty()) return -1;
    int value = 0;
    for (char c : part) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
        value = std::min(value * 10 + (c - '0'), 256);
    }
    return value;
}

bool SplitAddress(const std::string& text, int (&parts)[4]) {
    std::string rest = text;
    for (int i = 0; i < 3; ++i) parts[i] = PartValue(FetchPart(rest));
    parts[3] = PartValue(rest);
    for (int v : parts)
        if (v < 0 || v > 255) return false;
    return true;
}

bool EqualsNoCase(const std::string& a, const char* b) {
    size_t i = 0;
    for (; i < a.size() && b[i]; ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return i == a.size() && !b[i];
}

}  // namespace

bool IdIsIPAddress(const std::string& text) {
    int parts[4];
    return SplitAddress(text, parts);
}

TIdInAddr IdTextToAddress(const std::string& text) {
    int parts[4];
    if (!SplitAddress(text, parts)) throw EIdException(rs::FormatText(rs::NotAnIPAddress, text.c_str()));
    TIdInAddr a;
    for (int i = 0; i < 4; ++i) a.Bytes[i] = static_cast<uint8_t>(parts[i]);
    return a;
}

std::string IdAddressToText(const TIdInAddr& address) {
    std::string text;
    for (int i = 0; i < 4; ++i) {
        if (i) text += '.';
        text += std::to_string(address.Bytes[i]);
    }
    return text;
}

TIdSockAddrIn IdMakeSockAddr(const std::string& ip, int port) {
    if (port < 0 || port > 65535) throw EIdException(rs::FormatText(rs::PortOutOfRange, port));
    TIdSockAddrIn record;
    record.Family = Id_PF_INET;
    record.Port = static_cast<uint16_t>(((port & 0xFF) << 8) | ((port >> 8) & 0xFF));
    record.Address = IdTextToAddress(ip);
    return record;
}

void IdReadSockAddr(const TIdSockAddrIn& record, std::string& ip, int& port) {
    ip = IdAddressToText(record.Address);
    port = ((record.Port & 0xFF) << 8) | ((record.Port >> 8) & 0xFF);
}

std::string TIdStack::SocketErrorText(int error) {
    return rs::FormatText(rs::SocketErrorFormat, error, rs::SocketErrorTableText(error));
}

std::string TIdStack::ResolveHost(const std::string& host) { return ResolveHost(host, IdTimeoutInfinite); }

std::string TIdStack::ResolveHost(const std::string& host, int timeoutMs) {
    if (EqualsNoCase(host, "LOCALHOST")) return "127.0.0.1";
    if (IsIPAddress(host)) return host;
    // The platform takes an empty name for this machine's own; a destination that was never
    // given is not found.
    if (host.empty()) RaiseSocketError(Id_WSAHOST_NOT_FOUND);
    if (timeoutMs == IdTimeoutInfinite || !TIdAntiFreezeBase::IsInForce()) return GetHostByName(host);
    // A resolver that does not answer (a slow or unreachable name server) would hold the
    // window for as long as it takes, ten seconds and more: it runs beside the window instead.
    const TIdLookupOutcome outcome = IdLookupWhileServicing(HostLookup(), host, timeoutMs);
    switch (outcome.End) {
        case TIdLookupEnd::Found: return outcome.Result.Address;
        case TIdLookupEnd::Failed:
            LastSocketError = outcome.Result.Error;
            RaiseSocketError(outcome.Result.Error);
        case TIdLookupEnd::TimedOut: RaiseSocketError(Id_WSATRY_AGAIN);
        case TIdLookupEnd::Abandoned: throw EIdWaitAbandoned();
    }
    RaiseSocketError(Id_WSAHOST_NOT_FOUND);
}

TIdStackSocketHandle TIdStack::NewSocket(int type, int protocol) {
    const TIdStackSocketHandle s = Socket(Id_PF_INET, type, protocol);
    if (s == Id_INVALID_SOCKET) throw EIdInvalidSocket();
    return s;
}

bool TIdStack::CheckSocketResult(int result, std::initializer_list<int> tolerated) {
    if (result != Id_SOCKET_ERROR) return false;
    LastSocketError = WSGetLastError();
    for (int e : tolerated)
        if (e == LastSocketError) return true;
    RaiseSocketError(LastSocketError);
}

void TIdStack::RaiseSocketError(int error) { throw EIdSocketError(error, SocketErrorText(error)); }

}  // namespace net
