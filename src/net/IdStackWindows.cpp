/*
 * Carries the stack over Winsock: each wrapper is one ws2 call, with dotted text and host-order
 * ports converted through TIdSockAddrIn, which is passed as a sockaddr only because the asserts
 * below pin the two layouts together. Select copies each socket list into an fd_set and back, name
 * and service lookups go to the platform's databases, and GStackClass makes this class unless
 * replaced.
 */
#include "net/IdWinsock.h"  // first: the socket types of <windows.h>

#include "net/IdStackWindows.h"

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "net/IdException.h"
#include "net/IdResourceStrings.h"
#include "net/IdSocketList.h"

namespace net {

// These checks stop the build when the platform's handle, error value, address record or constants
// differ from the stack's own, since the casts and copies below pass them through unchanged.
static_assert(std::is_same_v<SOCKET, TIdStackSocketHandle>);
static_assert(INVALID_SOCKET == Id_INVALID_SOCKET && SOCKET_ERROR == Id_SOCKET_ERROR);
static_assert(sizeof(sockaddr_in) == sizeof(TIdSockAddrIn));
static_assert(offsetof(sockaddr_in, sin_port) == offsetof(TIdSockAddrIn, Port));
static_assert(offsetof(sockaddr_in, sin_addr) == offsetof(TIdSockAddrIn, Address));
static_assert(PF_INET == Id_PF_INET && SOCK_DGRAM == Id_SOCK_DGRAM && SOCK_STREAM == Id_SOCK_STREAM);
static_assert(SOL_SOCKET == Id_SOL_SOCKET && SO_BROADCAST == Id_SO_BROADCAST);
static_assert(WSAEINVAL == Id_WSAEINVAL && WSAEMSGSIZE == Id_WSAEMSGSIZE && WSAHOST_NOT_FOUND == Id_WSAHOST_NOT_FOUND);
static_assert(WSAECONNRESET == Id_WSAECONNRESET && WSATRY_AGAIN == Id_WSATRY_AGAIN);
// FillSet and ReadSet copy straight between fd_array and a list, so the list's cap must equal the
// set's.
static_assert(FD_SETSIZE == TIdSocketList::MaxSockets);

TIdStackFactory GStackClass = []() -> std::unique_ptr<TIdStack> { return std::make_unique<TIdStackWindows>(); };

namespace {

// The record seen as the platform's sockaddr; this view rests on the layout checked above.
sockaddr* AsSockAddr(TIdSockAddrIn& record) { return reinterpret_cast<sockaddr*>(&record); }
const sockaddr* AsSockAddr(const TIdSockAddrIn& record) { return reinterpret_cast<const sockaddr*>(&record); }

// Copies four bytes of the first address; the caller must first check for an IPv4 record with a
// first entry, as GetHostByName does.
std::string FirstAddressText(const hostent* host) {
    TIdInAddr a;
    std::memcpy(a.Bytes, host->h_addr_list[0], 4);
    return IdAddressToText(a);
}

// Fills an fd_set from a list (at most 64 sockets).
void FillSet(fd_set& set, const TIdSocketList* list) {
    // Emptied first, so no sockets from an earlier call remain; for a missing list Select passes
    // no set at all.
    set.fd_count = 0;
    if (!list) return;
    // Checked before any copy: a list over 64 would write past fd_array.
    if (list->Count() > FD_SETSIZE) throw EIdStackSetSizeExceeded();
    for (int i = 0; i < list->Count(); ++i) set.fd_array[set.fd_count++] = list->Item(i);
}

// The list afterwards holds only the sockets the platform left in the set.
void ReadSet(const fd_set& set, TIdSocketList* list) {
    if (!list) return;
    // Cleared first so that a socket that is not ready drops out; Add skips repeats, and the
    // second bound keeps the copy inside fd_array.
    list->Clear();
    for (u_int i = 0; i < set.fd_count && i < FD_SETSIZE; ++i) list->Add(set.fd_array[i]);
}

}  // namespace

TIdStackWindows::TIdStackWindows() { StartWinsockOnce(); }

void TIdStackWindows::PopulateLocalAddresses() {
    // The list is made before the lookup, so a failed lookup, or a GetHostName that raises, still
    // leaves an empty list, which LocalAddresses then returns without asking again.
    localAddresses_ = std::make_unique<std::vector<std::string>>();
    const std::string name = GetHostName();
    hostent* host = ws2::gethostbyname(name.c_str());
    // A name without a four-byte IPv4 record gives no local addresses.
    if (!host || host->h_addrtype != AF_INET || host->h_length != 4) return;
    for (char** p = host->h_addr_list; *p; ++p) {
        TIdInAddr a;
        std::memcpy(a.Bytes, *p, 4);
        localAddresses_->push_back(IdAddressToText(a));
    }
}

std::string TIdStackWindows::LocalAddress() {
    const auto& list = LocalAddresses();
    return list.empty() ? std::string() : list.front();
}

const std::vector<std::string>& TIdStackWindows::LocalAddresses() {
    if (!localAddresses_) PopulateLocalAddresses();
    return *localAddresses_;
}

TIdStackSocketHandle TIdStackWindows::Accept(TIdStackSocketHandle s, std::string& ip, int& port) {
    TIdSockAddrIn record;
    int size = sizeof record;
    const SOCKET result = ws2::accept(s, AsSockAddr(record), &size);
    // ip and port are written only for an accepted connection; otherwise they keep their values.
    if (result != INVALID_SOCKET) IdReadSockAddr(record, ip, port);
    return result;
}

int TIdStackWindows::Bind(TIdStackSocketHandle s, const std::string& ip, int port) {
    // An empty address binds to every local interface.
    const TIdSockAddrIn record = IdMakeSockAddr(ip.empty() ? std::string("0.0.0.0") : ip, port);
    return ws2::bind(s, AsSockAddr(record), sizeof record);
}

int TIdStackWindows::CloseSocket(TIdStackSocketHandle s) { return ws2::closesocket(s); }

int TIdStackWindows::Connect(TIdStackSocketHandle s, const std::string& ip, int port) {
    const TIdSockAddrIn record = IdMakeSockAddr(ip, port);
    return ws2::connect(s, AsSockAddr(record), sizeof record);
}

std::string TIdStackWindows::GetHostByName(const std::string& name) {
    hostent* host = ws2::gethostbyname(name.c_str());
    if (!host) {
        CheckSocketResult(Id_SOCKET_ERROR);  // raises with the resolver's error
        return std::string();
    }
    if (host->h_addrtype != AF_INET || host->h_length != 4 || !host->h_addr_list || !host->h_addr_list[0])
        RaiseSocketError(Id_WSAHOST_NOT_FOUND);  // a record without an IPv4 address
    return FirstAddressText(host);
}

std::string TIdStackWindows::GetHostName() {
    char name[256] = {};
    // One byte short of the buffer, so the zeroed last byte ends the name even when the platform
    // fills the rest.
    CheckSocketResult(ws2::gethostname(name, sizeof name - 1));
    return name;
}

std::string TIdStackWindows::GetHostByAddr(const std::string& address) {
    const TIdInAddr a = IdTextToAddress(address);
    // The four bytes in text order, which is network order, are the address argument.
    hostent* host = ws2::gethostbyaddr(reinterpret_cast<const char*>(a.Bytes), 4, AF_INET);
    if (!host) {
        CheckSocketResult(Id_SOCKET_ERROR);  // raises with the resolver's error
        return std::string();
    }
    return host->h_name ? host->h_name : "";
}

int TIdStackWindows::GetServByName(const std::string& name) {
    // At most five digits, so stoi cannot overflow: "123" gives 123, while "70000" fails the 65535
    // test and goes on to getservbyname, which raises EIdInvalidServiceName unless a service has
    // that name.
    bool numeric = !name.empty() && name.size() <= 5;
    for (char c : name) numeric = numeric && c >= '0' && c <= '9';
    if (numeric) {
        const int port = std::stoi(name);
        if (port <= 65535) return port;
    }
    servent* service = ws2::getservbyname(name.c_str(), nullptr);
    if (!service) throw EIdInvalidServiceName(name);
    // s_port is in network order; NToHs gives the host-order port.
    return NToHs(static_cast<uint16_t>(service->s_port));
}

std::vector<std::string> TIdStackWindows::GetServByPort(int port) {
    std::vector<std::string> names;
    if (port < 0 || port > 65535) return names;
    // getservbyport takes the port in network order.
    servent* service = ws2::getservbyport(HToNs(static_cast<uint16_t>(port)), nullptr);
    if (!service) return names;
    if (service->s_name) names.emplace_back(service->s_name);
    for (char** alias = service->s_aliases; alias && *alias; ++alias) names.emplace_back(*alias);
    return names;
}

uint16_t TIdStackWindows::HToNs(uint16_t value) { return ws2::htons(value); }
int TIdStackWindows::Listen(TIdStackSocketHandle s, int backlog) { return ws2::listen(s, backlog); }
uint16_t TIdStackWindows::NToHs(uint16_t value) { return ws2::ntohs(value); }
uint32_t TIdStackWindows::HToNl(uint32_t value) { return ws2::htonl(value); }
uint32_t TIdStackWindows::NToHl(uint32_t value) { return ws2::ntohl(value); }

int TIdStackWindows::Recv(TIdStackSocketHandle s, void* buffer, int length, int flags) {
    return ws2::recv(s, static_cast<char*>(buffer), length, flags);
}

int TIdStackWindows::RecvFrom(TIdStackSocketHandle s, void* buffer, int length, int flags, std::string& ip,
                              int& port) {
    TIdSockAddrIn record;
    int size = sizeof record;
    const int result = ws2::recvfrom(s, static_cast<char*>(buffer), length, flags, AsSockAddr(record), &size);
    if (result != SOCKET_ERROR) IdReadSockAddr(record, ip, port);
    return result;
}

int TIdStackWindows::Select(TIdSocketList* read, TIdSocketList* write, TIdSocketList* except, int timeoutMs) {
    fd_set r, w, e;
    FillSet(r, read);
    FillSet(w, write);
    FillSet(e, except);
    timeval limit{};
    const timeval* time = nullptr;
    // -2 passes no timeval, so select waits without limit; any other negative value becomes 0, a
    // poll; 2500 becomes 2 seconds and 500000 microseconds.
    if (timeoutMs != IdTimeoutInfinite) {
        const int t = timeoutMs < 0 ? 0 : timeoutMs;
        limit.tv_sec = t / 1000;
        limit.tv_usec = (t % 1000) * 1000;
        time = &limit;
    }
    // Winsock ignores the first argument; a null list passes no set, so that kind of readiness is
    // not watched.
    const int result = ws2::select(0, read ? &r : nullptr, write ? &w : nullptr, except ? &e : nullptr, time);
    // After a failure the lists keep their sockets and the caller sees -1.
    if (result != SOCKET_ERROR) {
        ReadSet(r, read);
        ReadSet(w, write);
        ReadSet(e, except);
    }
    return result;
}

int TIdStackWindows::Send(TIdStackSocketHandle s, const void* buffer, int length, int flags) {
    return ws2::send(s, static_cast<const char*>(buffer), length, flags);
}

int TIdStackWindows::SendTo(TIdStackSocketHandle s, const void* buffer, int length, int flags, const std::string& ip,
                            int port) {
    const TIdSockAddrIn record = IdMakeSockAddr(ip, port);
    // IdMakeSockAddr raises for an out-of-range port or address before anything is sent.
    return ws2::sendto(s, static_cast<const char*>(buffer), length, flags, AsSockAddr(record), sizeof record);
}

int TIdStackWindows::SetSockOpt(TIdStackSocketHandle s, int level, int option, const void* value, int length) {
    return ws2::setsockopt(s, level, option, static_cast<const char*>(value), length);
}

TIdStackSocketHandle TIdStackWindows::Socket(int family, int type, int protocol) {
    return ws2::socket(family, type, protocol);
}

int TIdStackWindows::Shutdown(TIdStackSocketHandle s, int how) { return ws2::shutdown(s, how); }

std::string TIdStackWindows::SocketErrorText(int error) {
    // Host not found gets its own message instead of the error table's text.
    if (error == WSAHOST_NOT_FOUND) return rs::FormatText(rs::SocketErrorFormat, error, rs::HostNotFound);
    return TIdStack::SocketErrorText(error);
}

int TIdStackWindows::WSGetLastError() { return ws2::WSAGetLastError(); }

int TIdStackWindows::GetPeerName(TIdStackSocketHandle s, std::string& ip, int& port) {
    TIdSockAddrIn record;
    int size = sizeof record;
    const int result = ws2::getpeername(s, AsSockAddr(record), &size);
    if (result != SOCKET_ERROR) IdReadSockAddr(record, ip, port);
    return result;
}

int TIdStackWindows::GetSockName(TIdStackSocketHandle s, std::string& ip, int& port) {
    TIdSockAddrIn record;
    int size = sizeof record;
    const int result = ws2::getsockname(s, AsSockAddr(record), &size);
    if (result != SOCKET_ERROR) IdReadSockAddr(record, ip, port);
    return result;
}

int TIdStackWindows::GetSockOpt(TIdStackSocketHandle s, int level, int option, void* value, int& length) {
    return ws2::getsockopt(s, level, option, static_cast<char*>(value), &length);
}

int TIdStackWindows::IOControl(TIdStackSocketHandle s, uint32_t code, const void* value, int length) {
    DWORD returned = 0;
    // No output buffer: the byte count in returned is dropped, and the value loses const only
    // because WSAIoctl takes a non-const input pointer.
    return ws2::WSAIoctl(s, code, const_cast<void*>(value), static_cast<DWORD>(length), nullptr, 0, &returned, nullptr,
                         nullptr);
}

std::string TIdStackWindows::TInAddrToString(const TIdInAddr& address) { return IdAddressToText(address); }

TIdInAddr TIdStackWindows::TranslateStringToTInAddr(const std::string& text) { return IdTextToAddress(text); }

// A plain function with no tie to this object, so a lookup thread may outlive the stack.
TIdHostLookup TIdStackWindows::HostLookup() const { return &IdLookupHostByName; }

}  // namespace net
