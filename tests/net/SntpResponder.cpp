#include <winsock2.h>
#include <ws2tcpip.h>

#include "SntpResponder.h"

#include <cmath>
#include <cstring>
#include <stdexcept>
#include <type_traits>

namespace sntptest {
namespace {

// The few Winsock calls the responder needs, loaded once from WS2_32.DLL.
struct Winsock {
    decltype(&::WSAStartup) startup;
    decltype(&::socket) socket;
    decltype(&::bind) bind;
    decltype(&::getsockname) getsockname;
    decltype(&::recvfrom) recvfrom;
    decltype(&::sendto) sendto;
    decltype(&::select) select;
    decltype(&::closesocket) closesocket;
    decltype(&::inet_ntop) ntop;
    decltype(&::inet_pton) pton;
    decltype(&::htons) htons;
    decltype(&::ntohs) ntohs;
};

// The function-local static is built once, even with several threads calling. If the lambda
// throws, the next call tries again. Every entry is resolved before WSAStartup, so a missing name
// throws before any start-up.
const Winsock& Api() {
    static const Winsock api = [] {
        HMODULE dll = ::LoadLibraryA("ws2_32.dll");
        if (!dll) throw std::runtime_error("ws2_32.dll not loaded");
        auto get = [dll](const char* name) {
            FARPROC p = ::GetProcAddress(dll, name);
            if (!p) throw std::runtime_error(std::string("ws2_32 lacks ") + name);
            return reinterpret_cast<void*>(p);
        };
        // fn is a reference to a struct field, so its referenced type is the exact
        // function-pointer type the address is cast to.
        auto load = [&get](auto& fn, const char* name) { fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(get(name)); };
        Winsock w;
        load(w.startup, "WSAStartup");
        load(w.socket, "socket");
        load(w.bind, "bind");
        load(w.getsockname, "getsockname");
        load(w.recvfrom, "recvfrom");
        load(w.sendto, "sendto");
        load(w.select, "select");
        load(w.closesocket, "closesocket");
        load(w.ntop, "inet_ntop");
        load(w.pton, "inet_pton");
        load(w.htons, "htons");
        load(w.ntohs, "ntohs");
        WSADATA data;
        if (w.startup(MAKEWORD(2, 2), &data) != 0) throw std::runtime_error("WSAStartup failed");
        return w;
    }();
    return api;
}

// sin_port stays 0 from the value-initialised record, so bind picks a free port and getsockname
// reads it back. port may be null when the caller does not need it.
SOCKET OpenLoopbackSocket(uint16_t* port) {
    const Winsock& w = Api();
    SOCKET s = w.socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s == INVALID_SOCKET) throw std::runtime_error("socket failed");
    sockaddr_in a{};
    a.sin_family = AF_INET;
    w.pton(AF_INET, "127.0.0.1", &a.sin_addr);
    if (w.bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) throw std::runtime_error("bind failed");
    int len = sizeof a;
    w.getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    if (port) *port = w.ntohs(a.sin_port);
    return s;
}

void SendFrom(SOCKET s, const Request& to, const std::string& bytes) {
    const Winsock& w = Api();
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = w.htons(to.FromPort);
    w.pton(AF_INET, to.FromIp.c_str(), &a.sin_addr);
    w.sendto(s, bytes.data(), static_cast<int>(bytes.size()), 0, reinterpret_cast<sockaddr*>(&a), sizeof a);
}

using PreciseFn = VOID(WINAPI*)(LPFILETIME);

}  // namespace

// The socket is opened before the thread starts, because Run reads socket_ without a lock.
SntpResponder::SntpResponder() {
    socket_ = OpenLoopbackSocket(&port_);
    thread_ = std::thread([this] { Run(); });
}

// Run checks stop_ at least every 20 ms, but a handler that is sleeping delays the join. The
// sockets are closed only after the join, so Run never uses a closed handle.
SntpResponder::~SntpResponder() {
    stop_ = true;
    thread_.join();
    Api().closesocket(socket_);
    if (other_ != INVALID_SOCKET) Api().closesocket(other_);
}

// Run copies handler_ under the same lock and calls the copy outside it. A handler can therefore
// call SetHandler without deadlock, and a replaced handler still finishes its current call.
void SntpResponder::SetHandler(Handler handler) {
    std::lock_guard lock(mutex_);
    handler_ = std::move(handler);
}

void SntpResponder::SendTo(const Request& to, const std::string& bytes) { SendFrom(socket_, to, bytes); }

// The second socket is opened on first use and kept until destruction, so every reply from it
// comes from the same port.
void SntpResponder::SendFromOtherPort(const Request& to, const std::string& bytes) {
    if (other_ == INVALID_SOCKET) other_ = OpenLoopbackSocket(nullptr);
    SendFrom(other_, to, bytes);
}

void SntpResponder::Run() {
    const Winsock& w = Api();
    while (!stop_) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(socket_, &readable);
        timeval tv{0, 20000};
        // Winsock ignores the first argument. A timeout (0) or an error (-1) both loop back to
        // check stop_.
        if (w.select(0, &readable, nullptr, nullptr, &tv) != 1) continue;
        char buf[2048];
        sockaddr_in from{};
        int fromLen = sizeof from;
        const int n = w.recvfrom(socket_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
        if (n < 0) continue;  // e.g. an earlier reply reported undeliverable
        Request r;
        // The stamp is taken straight after recvfrom, before any copying, so that it is as close
        // to arrival as possible.
        r.ArrivedAt = PreciseNow();
        r.Bytes.assign(buf, n);
        char ip[INET_ADDRSTRLEN] = {};
        w.ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
        r.FromIp = ip;
        r.FromPort = w.ntohs(from.sin_port);
        ++received_;
        Handler h;
        {
            std::lock_guard lock(mutex_);
            h = handler_;
        }
        // With no handler the datagram is dropped, but it has already been counted in received_.
        if (h) h(*this, r);
    }
}

// GetSystemTimePreciseAsFileTime is used when kernel32 exports it, and GetSystemTimeAsFileTime
// otherwise; the choice is made once. A FILETIME counts 100 ns ticks since 1601, so dividing by
// 1e7 gives seconds. Subtracting k1601To1900 moves the origin to 1900; for example,
// 94354848000000000 ticks gives 0.
long double SntpResponder::PreciseNow() {
    static const PreciseFn precise = [] {
        auto p = reinterpret_cast<PreciseFn>(reinterpret_cast<void*>(
            ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "GetSystemTimePreciseAsFileTime")));
        return p ? p : &::GetSystemTimeAsFileTime;
    }();
    FILETIME ft;
    precise(&ft);
    const unsigned long long ticks = (static_cast<unsigned long long>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
    constexpr unsigned long long k1601To1900 = 9435484800ull;  // seconds
    return static_cast<long double>(ticks) / 1e7L - static_cast<long double>(k1601To1900);
}

net::TNtpTimestamp SntpResponder::ToNtp(long double s) {
    const long double whole = std::floor(s);
    const unsigned long long w = static_cast<unsigned long long>(whole);
    const long double frac = (s - whole) * 4294967296.0L;
    return {static_cast<uint32_t>(w & 0xFFFFFFFFull), static_cast<uint32_t>(static_cast<unsigned long long>(frac))};
}

net::TSntpMessage SntpResponder::Reply(const Request& request, net::TNtpTimestamp receive,
                                       net::TNtpTimestamp transmit, int leap, int stratum) {
    net::TSntpMessage m;
    // Leap goes in the top two bits, version 4 in bits 3 to 5 and mode 4 (server) in the low bits.
    // Leap 0 gives 0x24, and leap 3 gives 0xE4.
    m.LiVnMode = static_cast<uint8_t>(leap << 6 | 4 << 3 | 4);
    m.Stratum = static_cast<uint8_t>(stratum);
    m.Poll = 6;
    // As a signed log2 this is 2^-20 s, stored as the byte 0xEC.
    m.Precision = static_cast<uint8_t>(-20);
    m.ReferenceId[0] = 'T';
    m.ReferenceId[1] = 'E';
    m.ReferenceId[2] = 'S';
    m.ReferenceId[3] = 'T';
    net::WriteTimestamp(m.ReferenceTimestamp, receive);
    // Bytes 40 to 47 of the request are its transmit stamp, copied unchanged. A request shorter
    // than 48 bytes leaves the originate field unwritten here.
    if (request.Bytes.size() >= 48)
        std::memcpy(m.OriginateTimestamp, request.Bytes.data() + 40, 8);
    net::WriteTimestamp(m.ReceiveTimestamp, receive);
    net::WriteTimestamp(m.TransmitTimestamp, transmit);
    return m;
}

SntpResponder::Handler SntpResponder::Answering(Answer a, std::atomic<double>* heldSeconds) {
    return [a, heldSeconds](SntpResponder& self, const Request& r) {
        const long double received = r.ArrivedAt;
        if (a.HoldMs > 0) ::Sleep(a.HoldMs);
        const long double transmitted = PreciseNow();
        // This is the real time from arrival to the transmit stamp: the Sleep plus any time before
        // the handler ran.
        if (heldSeconds) *heldSeconds = static_cast<double>(transmitted - received);
        std::string bytes = net::ToBytes(Reply(r, ToNtp(received + a.OffsetSeconds),
                                               ToNtp(transmitted + a.OffsetSeconds), a.Leap, a.Stratum));
        bytes.resize(a.Length, '\0');
        // This sleep comes after the transmit stamp, so the reply arrives later than its stamp
        // claims. It blocks the responder thread, so no other datagram is read meanwhile.
        if (a.LateMs > 0) ::Sleep(a.LateMs);
        self.SendTo(r, bytes);
    };
}

}  // namespace sntptest
