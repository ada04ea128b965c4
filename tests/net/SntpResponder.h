#pragma once
// A time server of the tests' own on 127.0.0.1, run on a thread of the test program. It
// answers the way a test tells it to, including the ways no real server answers: wrong
// lengths, unsynchronised or out-of-range strata, zero stamps, late replies, datagrams
// from another port, garbage. Its clock is the machine's precise clock plus a chosen offset.
// It talks to Winsock directly (loaded at run time), not through the code under test.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "net/SntpMessage.h"

namespace sntptest {

struct Request {
    std::string Bytes;
    std::string FromIp;
    uint16_t FromPort = 0;
    // The responder's precise clock (UTC seconds since 1900, no offset) when it arrived.
    long double ArrivedAt = 0;
};

class SntpResponder {
public:
    using Handler = std::function<void(SntpResponder&, const Request&)>;

    SntpResponder();
    ~SntpResponder();
    SntpResponder(const SntpResponder&) = delete;
    SntpResponder& operator=(const SntpResponder&) = delete;

    uint16_t Port() const { return port_; }

    // What to do with every datagram that arrives; none set: keep silent.
    void SetHandler(Handler handler);
    int Received() const { return received_; }

    // Usable from a handler: send from the responder's own port, or from a second socket.
    void SendTo(const Request& to, const std::string& bytes);
    void SendFromOtherPort(const Request& to, const std::string& bytes);

    // The machine's precise UTC clock in seconds since 1900.
    static long double PreciseNow();
    static net::TNtpTimestamp ToNtp(long double secondsSince1900);

    // A well-formed server reply to a request: version 4, mode 4, the request's transmit
    // stamp as originate.
    static net::TSntpMessage Reply(const Request& request, net::TNtpTimestamp receive, net::TNtpTimestamp transmit,
                                   int leap = 0, int stratum = 2);

    // The usual handler: a server whose clock runs offsetSeconds ahead of the machine's,
    // holding each request holdMs between its receive and transmit stamps, and sending the
    // reply lateMs after its transmit stamp. It records the real holding time it achieved.
    struct Answer {
        double OffsetSeconds = 0;
        int HoldMs = 0;
        int LateMs = 0;
        int Leap = 0;
        int Stratum = 2;
        size_t Length = 48;  // shorter cuts the reply, longer pads it with zeros
    };
    static Handler Answering(Answer answer, std::atomic<double>* heldSeconds = nullptr);

private:
    void Run();

    uintptr_t socket_ = ~uintptr_t(0);
    uintptr_t other_ = ~uintptr_t(0);
    uint16_t port_ = 0;
    std::mutex mutex_;
    Handler handler_;
    std::atomic<int> received_{0};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace sntptest
