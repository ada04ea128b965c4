#pragma once
// The clock service's own exchange: the program's SNTP client asks the server of a table
// row, with the program's checks, reply wait and request spacing, and sets the clock from a
// usable reply. The outcome goes back to the caller as a reply record.
#include "net/IdSNTP.h"
#include "service/ClockProtocol.h"

namespace service {

// The reply wait of the main window's client.
inline constexpr int ExchangeReceiveTimeoutMs = 500;

class TClockExchange {
public:
    // `port`: the servers' port (123; a test's own server listens elsewhere).
    explicit TClockExchange(int port = 123);
    TClockExchange(const TClockExchange&) = delete;
    TClockExchange& operator=(const TClockExchange&) = delete;

    // `row` must be a row of the server table (ParseRequest has checked it).
    TClockReply Synchronize(int row);

private:
    // One client for the service's life, so that its spacing of requests to one server holds
    // from one caller's request to the next.
    net::TIdSNTP sntp_;
};

}  // namespace service
