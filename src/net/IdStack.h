#pragma once
// The socket stack: host resolution, socket creation, the translation of failed calls into
// exceptions, and a wrapper for every platform socket call. Addresses travel as dotted text
// ("192.0.2.1") and ports as host-order integers; the stack converts them to and from the
// platform's 16-byte IPv4 address record.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "net/IdHostLookup.h"

namespace net {

class TIdSocketList;

using TIdStackSocketHandle = std::uintptr_t;  // the platform's socket handle
inline constexpr TIdStackSocketHandle Id_INVALID_SOCKET = ~TIdStackSocketHandle(0);
inline constexpr int Id_SOCKET_ERROR = -1;

// Platform numbers used by the components above the stack.
inline constexpr int Id_PF_INET = 2;
inline constexpr int Id_SOCK_STREAM = 1;
inline constexpr int Id_SOCK_DGRAM = 2;
inline constexpr int Id_IPPROTO_IP = 0;
inline constexpr int Id_SOL_SOCKET = 0xFFFF;
inline constexpr int Id_SO_BROADCAST = 32;
inline constexpr int Id_SD_Send = 1;
inline constexpr int Id_WSAEINVAL = 10022;
inline constexpr int Id_WSAEMSGSIZE = 10040;
inline constexpr int Id_WSAHOST_NOT_FOUND = 11001;
// The resolver had no answer in time ("try again").
inline constexpr int Id_WSATRY_AGAIN = 11002;
inline constexpr int Id_WSAECONNRESET = 10054;
// The socket control that switches off the report of an undeliverable datagram (an ICMP
// "port unreachable") as a failed receive on a datagram socket.
inline constexpr uint32_t Id_SIO_UDP_CONNRESET = 0x9800000C;

// Receive time-outs in milliseconds: -1 stands for the component's ReceiveTimeout, -2 for no
// limit.
inline constexpr int IdTimeoutDefault = -1;
inline constexpr int IdTimeoutInfinite = -2;

// The four address bytes in text order.
struct TIdInAddr {
    uint8_t Bytes[4] = {};
    friend bool operator==(const TIdInAddr&, const TIdInAddr&) = default;
};
static_assert(sizeof(TIdInAddr) == 4);

// The platform's IPv4 address record: family 2, port in network order, the address, eight zero
// bytes.
struct TIdSockAddrIn {
    uint16_t Family = Id_PF_INET;
    uint16_t Port = 0;  // network order
    TIdInAddr Address;
    uint8_t Zero[8] = {};
};
static_assert(sizeof(TIdSockAddrIn) == 16);

// Pure conversions. IsIPAddress: four decimal parts from 0 to 255 split at the first three
// full stops ("1.2.3.4.5" is not one: its fourth part is "4.5").
bool IdIsIPAddress(const std::string& text);
// Raises EIdException for a text that is not an address.
TIdInAddr IdTextToAddress(const std::string& text);
std::string IdAddressToText(const TIdInAddr& address);
// Raises EIdException for a port outside 0 to 65535 or an address that is not one.
TIdSockAddrIn IdMakeSockAddr(const std::string& ip, int port);
void IdReadSockAddr(const TIdSockAddrIn& record, std::string& ip, int& port);

class TIdStack {
public:
    TIdStack() = default;
    virtual ~TIdStack() = default;
    TIdStack(const TIdStack&) = delete;
    TIdStack& operator=(const TIdStack&) = delete;

    // Local addresses of this machine, gathered on first request.
    virtual void PopulateLocalAddresses() = 0;
    virtual std::string LocalAddress() = 0;
    virtual const std::vector<std::string>& LocalAddresses() = 0;

    // The wrapped platform calls: arguments and results pass unchanged, except addresses
    // (dotted text) and ports (host order).
    virtual TIdStackSocketHandle Accept(TIdStackSocketHandle s, std::string& ip, int& port) = 0;
    virtual int Bind(TIdStackSocketHandle s, const std::string& ip, int port) = 0;
    virtual int CloseSocket(TIdStackSocketHandle s) = 0;
    virtual int Connect(TIdStackSocketHandle s, const std::string& ip, int port) = 0;
    // Resolves a name to the first address of its host record; raises EIdSocketError.
    virtual std::string GetHostByName(const std::string& name) = 0;
    virtual std::string GetHostName() = 0;
    // The host name of an address; raises EIdSocketError.
    virtual std::string GetHostByAddr(const std::string& address) = 0;
    // The port of a service ("ntp" -> 123, "123" -> 123); raises EIdInvalidServiceName.
    virtual int GetServByName(const std::string& name) = 0;
    // The names of the service on a port (name first, then aliases); empty when none.
    virtual std::vector<std::string> GetServByPort(int port) = 0;
    virtual uint16_t HToNs(uint16_t value) = 0;
    virtual int Listen(TIdStackSocketHandle s, int backlog) = 0;
    virtual uint16_t NToHs(uint16_t value) = 0;
    virtual uint32_t HToNl(uint32_t value) = 0;
    virtual uint32_t NToHl(uint32_t value) = 0;
    virtual int Recv(TIdStackSocketHandle s, void* buffer, int length, int flags) = 0;
    virtual int RecvFrom(TIdStackSocketHandle s, void* buffer, int length, int flags, std::string& ip,
                         int& port) = 0;
    // Waits until a socket of the lists is ready, at most timeoutMs (-2: no limit). A list
    // of more than 64 sockets raises EIdStackSetSizeExceeded. Afterwards each list holds only
    // the sockets that are ready. Returns the platform result (count, 0 or -1).
    virtual int Select(TIdSocketList* read, TIdSocketList* write, TIdSocketList* except, int timeoutMs) = 0;
    virtual int Send(TIdStackSocketHandle s, const void* buffer, int length, int flags) = 0;
    virtual int SendTo(TIdStackSocketHandle s, const void* buffer, int length, int flags, const std::string& ip,
                       int port) = 0;
    virtual int SetSockOpt(TIdStackSocketHandle s, int level, int option, const void* value, int length) = 0;
    virtual TIdStackSocketHandle Socket(int family, int type, int protocol) = 0;
    virtual int Shutdown(TIdStackSocketHandle s, int how) = 0;
    // "Socket Error # <n>\r\n<text of the error table>".
    virtual std::string SocketErrorText(int error);
    virtual int WSGetLastError() = 0;
    virtual int GetPeerName(TIdStackSocketHandle s, std::string& ip, int& port) = 0;
    virtual int GetSockName(TIdStackSocketHandle s, std::string& ip, int& port) = 0;
    virtual int GetSockOpt(TIdStackSocketHandle s, int level, int option, void* value, int& length) = 0;
    // The platform's WSAIoctl for a control that takes a value and gives nothing back.
    virtual int IOControl(TIdStackSocketHandle s, uint32_t code, const void* value, int length) = 0;
    virtual std::string TInAddrToString(const TIdInAddr& address) = 0;
    virtual TIdInAddr TranslateStringToTInAddr(const std::string& text) = 0;

    // "LOCALHOST" in any case gives 127.0.0.1, an address is returned unchanged, anything else
    // goes to the resolver (at every call; nothing is cached). An empty name raises "Host not
    // found." without asking the resolver.
    std::string ResolveHost(const std::string& host);
    // The same, except that on the main thread with an anti-freeze in force a name goes to
    // the resolver on a thread of its own while the window is serviced, and the wait ends
    // after timeoutMs with EIdSocketError 11002 (try again), or at once with
    // EIdWaitAbandoned when the program is ending.
    std::string ResolveHost(const std::string& host, int timeoutMs);
    // The resolver as a lookup that may run on another thread and outlive this stack.
    virtual TIdHostLookup HostLookup() const = 0;
    static bool IsIPAddress(const std::string& text) { return IdIsIPAddress(text); }
    // A new IPv4 socket; raises EIdInvalidSocket when the platform refuses.
    TIdStackSocketHandle NewSocket(int type, int protocol);
    // False when result is not -1. Otherwise keeps the platform's error in LastSocketError and
    // returns true when it is tolerated, or raises EIdSocketError.
    bool CheckSocketResult(int result, std::initializer_list<int> tolerated = {});
    // Raises EIdSocketError for an error number.
    [[noreturn]] void RaiseSocketError(int error);

    int LastSocketError = 0;

protected:
    std::unique_ptr<std::vector<std::string>> localAddresses_;
};

// The stack factory: a process-wide reference to the stack class, which makes a
// TIdStackWindows unless replaced.
using TIdStackFactory = std::unique_ptr<TIdStack> (*)();
extern TIdStackFactory GStackClass;

}  // namespace net
