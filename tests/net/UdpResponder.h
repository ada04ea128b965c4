#pragma once
// A UDP peer for the transport tests, written straight against Winsock so that it does not
// share code with what it tests. It listens on 127.0.0.1 at a free port in a thread of its
// own and answers each datagram with what its handler returns (nothing, one or more replies).
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace nettest {

class TUdpResponder {
public:
    using Handler = std::function<std::vector<std::string>(const std::string& request)>;

    struct Datagram {
        std::string Data;
        int SenderPort = 0;
    };

    explicit TUdpResponder(Handler handler);
    ~TUdpResponder();
    TUdpResponder(const TUdpResponder&) = delete;
    TUdpResponder& operator=(const TUdpResponder&) = delete;

    int Port() const { return port_; }
    std::vector<Datagram> Received();
    // Waits until `count` datagrams have arrived (false after `limitMs`; a guard against a
    // hang, not a measurement).
    bool WaitForCount(size_t count, int limitMs = 5000);
    // An unsolicited datagram to 127.0.0.1:port.
    void SendTo(int port, const std::string& data);

    static Handler Echo();
    static Handler Silent();
    static Handler Reply(std::string reply);

private:
    void Run();

    Handler handler_;
    unsigned long long socket_ = ~0ull;
    int port_ = 0;
    bool stop_ = false;
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<Datagram> received_;
    std::thread thread_;
};

// A loopback port with nobody listening (bound a moment ago and released).
int ClosedLoopbackPort();

}  // namespace nettest
