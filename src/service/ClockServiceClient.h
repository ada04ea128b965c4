#pragma once
// The program's end of the clock service's pipe: asks the service to synchronise the clock
// from a row of the server table and waits for its outcome. Every wait is bounded, and on
// the main thread with an anti-freeze in force the window's messages are dispatched while
// it lasts, as during the SNTP client's own wait.
#include <windows.h>

#include <string>

#include "service/ClockProtocol.h"

namespace service {

enum class TServiceAnswer {
    Answered,   // Reply holds the service's outcome
    NoService,  // no service holds the pipe (not installed, not running), or it may not be opened
    Busy,       // the service served others for the whole connect wait
    NoAnswer,   // connected, but no reply, a broken one, or the connection ended
};

struct TServiceResult {
    TServiceAnswer Answer = TServiceAnswer::NoService;
    TClockReply Reply;    // when Answered
    std::string Problem;  // why not Answered, in words
};

struct TClientLimits {
    DWORD ConnectWaitMs = 10000;  // for the service to be free of other callers
    DWORD ReplyWaitMs = 30000;    // for the service's exchange: request spacing, name lookup, reply wait
};

class TClockServiceClient {
public:
    explicit TClockServiceClient(TClientLimits limits = {}, std::string name = PipeName);

    // A service holds the pipe, free or busy; nothing is sent.
    bool ServiceListening() const;
    // Asks for one exchange with the row's server and the clock set from it.
    TServiceResult Synchronize(int row) const;
    // Sends `request` as it is, one message, and reads the reply (the way Synchronize does).
    TServiceResult Send(const std::string& request) const;

private:
    TClientLimits limits_;
    std::string name_;
};

// The service's outcome in words, for the console ("set: offset +1.234 ms, delay 0.456 ms").
std::string ResultText(const TServiceResult& result);

}  // namespace service
