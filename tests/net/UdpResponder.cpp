/*
 * Runs the test peer on a thread of its own: the constructor binds a datagram socket to a free
 * loopback port and starts Run, which polls the socket every 20 ms, passes each datagram to the
 * handler, sends back every reply the handler returns and then appends the datagram to a list
 * guarded by the mutex. Received, WaitForCount and the destructor share that mutex; the destructor
 * sets stop_ and joins the thread before it closes the socket. ClosedLoopbackPort reuses the same
 * binding helper.
 */
#include <winsock2.h>

#include "UdpResponder.h"

#include <stdexcept>

namespace nettest {

namespace {

// Winsock for the peer itself, started once for the test program.
void StartPeerWinsock() {
    // The lambda runs once per process on first use; later calls see the same result and throw
    // again without retrying.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    if (!started) throw std::runtime_error("WSAStartup failed for the test peer");
}

sockaddr_in Loopback(int port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = ::htons(static_cast<u_short>(port));
    // Port and address go in network byte order; port 0 lets bind choose a free port.
    a.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    return a;
}

SOCKET BoundSocket(int& port) {
    StartPeerWinsock();
    SOCKET s = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (s == INVALID_SOCKET) throw std::runtime_error("test peer: no socket");
    sockaddr_in a = Loopback(0);
    if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("test peer: bind");
    int size = sizeof a;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &size);
    port = ::ntohs(a.sin_port);
    return s;
}

}  // namespace

TUdpResponder::TUdpResponder(Handler handler) : handler_(std::move(handler)) {
    socket_ = BoundSocket(port_);
    thread_ = std::thread([this] { Run(); });
}

TUdpResponder::~TUdpResponder() {
    {
        std::lock_guard lock(mutex_);
        // stop_ is set under the lock that Run takes at each pass, so Run sees it within one 20 ms
        // poll and join returns.
        stop_ = true;
    }
    thread_.join();
    ::closesocket(static_cast<SOCKET>(socket_));
}

void TUdpResponder::Run() {
    const SOCKET s = static_cast<SOCKET>(socket_);
    std::vector<char> buffer(65536);
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stop_) return;
        }
        fd_set read;
        FD_ZERO(&read);
        FD_SET(s, &read);
        timeval poll{0, 20000};
        // The socket is the only one in the set, so 1 means it is readable; a time-out or an error
        // loops back to the stop check.
        if (::select(0, &read, nullptr, nullptr, &poll) != 1) continue;
        sockaddr_in from{};
        int size = sizeof from;
        const int n = ::recvfrom(s, buffer.data(), static_cast<int>(buffer.size()), 0,
                                 reinterpret_cast<sockaddr*>(&from), &size);
        if (n < 0) continue;  // an ICMP report about an earlier reply of ours
        Datagram d{std::string(buffer.data(), static_cast<size_t>(n)), ::ntohs(from.sin_port)};
        // Every reply goes to the address the datagram came from; Silent returns none, so nothing
        // is sent.
        for (const std::string& reply : handler_(d.Data))
            ::sendto(s, reply.data(), static_cast<int>(reply.size()), 0, reinterpret_cast<sockaddr*>(&from), size);
        {
            std::lock_guard lock(mutex_);
            received_.push_back(std::move(d));
        }
        arrived_.notify_all();
    }
}

std::vector<TUdpResponder::Datagram> TUdpResponder::Received() {
    std::lock_guard lock(mutex_);
    // Returns a copy, so the caller reads it without holding the lock.
    return received_;
}

bool TUdpResponder::WaitForCount(size_t count, int limitMs) {
    std::unique_lock lock(mutex_);
    // The predicate covers spurious wakeups and returns true at once when enough datagrams have
    // already arrived.
    return arrived_.wait_for(lock, std::chrono::milliseconds(limitMs), [&] { return received_.size() >= count; });
}

void TUdpResponder::SendTo(int port, const std::string& data) {
    sockaddr_in to = Loopback(port);
    ::sendto(static_cast<SOCKET>(socket_), data.data(), static_cast<int>(data.size()), 0,
             reinterpret_cast<sockaddr*>(&to), sizeof to);
}

TUdpResponder::Handler TUdpResponder::Echo() {
    return [](const std::string& request) { return std::vector<std::string>{request}; };
}

TUdpResponder::Handler TUdpResponder::Silent() {
    return [](const std::string&) { return std::vector<std::string>{}; };
}

TUdpResponder::Handler TUdpResponder::Reply(std::string reply) {
    return [reply](const std::string&) { return std::vector<std::string>{reply}; };
}

int ClosedLoopbackPort() {
    int port = 0;
    // Binding to port 0 and closing at once leaves a port number the system just handed out, with
    // no socket on it.
    SOCKET s = BoundSocket(port);
    ::closesocket(s);
    return port;
}

}  // namespace nettest
