#pragma once
// One platform socket with its local and peer addresses: opens and closes it, sends a
// datagram, waits for readability with a time-out (cut into anti-freeze slices on the main
// thread) and receives a datagram with its sender.
#include <cstdint>
#include <string>

#include "net/IdStack.h"

namespace net {

class TIdSocketHandle {
public:
    TIdSocketHandle();
    // Closes the socket.
    virtual ~TIdSocketHandle();
    TIdSocketHandle(const TIdSocketHandle&) = delete;
    TIdSocketHandle& operator=(const TIdSocketHandle&) = delete;

    TIdStackSocketHandle Handle() const { return handle_; }
    bool HandleAllocated() const { return allocated_; }

    std::string IP;      // local address
    std::string PeerIP;  // peer address
    int Port = 0;        // local port
    int PeerPort = 0;
    int ClientPortMin = 0;
    int ClientPortMax = 0;

    // Closes any open socket, then opens a new IPv4 socket of the type and protocol.
    void OpenSocket(int type = Id_SOCK_DGRAM, int protocol = Id_IPPROTO_IP);
    // Shuts down the sending side and closes the socket, ignoring the platform's results.
    virtual void CloseSocket();
    // Connects the socket to PeerIP:PeerPort.
    virtual void Connect();
    // One datagram to ip:port. Raises EIdPackageSizeTooBig for a datagram too long for the
    // transport, EIdSocketError for another failure (10022 for a negative length),
    // EIdNotAllBytesSent for a short send.
    void SendDatagram(const std::string& ip, int port, const void* buffer, int length);
    // True when a datagram can be read within timeoutMs (-2: no limit; another negative
    // value: do not wait). Raises EIdConnClosedGracefully when no socket is open.
    bool WaitReadable(int timeoutMs);
    // The longest the window's messages held the thread after a slice of the last
    // WaitReadable, in milliseconds: a datagram that came meanwhile was read that much late.
    uint32_t LastWaitDispatchMs() const { return lastWaitDispatchMs_; }
    // The platform recvfrom: the byte count, or -1. The sender's address and port are set
    // when a datagram was read.
    virtual int ReceiveDatagram(void* buffer, int length, int flags, std::string& peerIP, int& peerPort);
    // The platform setsockopt; raises EIdSocketError.
    void SetSockOpt(int level, int option, const void* value, int length);
    // Local address and port the platform gave the socket (after its first send).
    void UpdateBindingLocal();
    // No socket (closing an open one), no peer; with resetLocal also no local address.
    void Reset(bool resetLocal = true);

private:
    // One select for readability of this socket; a failed wait counts as not readable.
    bool SelectReadable(int timeoutMs);

    TIdStackSocketHandle handle_ = Id_INVALID_SOCKET;
    bool allocated_ = false;
    uint32_t lastWaitDispatchMs_ = 0;
};

}  // namespace net
