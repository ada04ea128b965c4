#pragma once
// The clock service's end of its pipe: one client at a time, each allowed one request and
// given one reply. Only this machine's interactive users may connect; nobody from the
// network. A client that says nothing, or does not take its reply, is dropped after a
// bounded wait; further clients wait in the platform's queue for the one instance (or give
// up after their own bounded wait): nothing piles up here.
#include <windows.h>

#include <functional>
#include <string>

#include "service/ClockProtocol.h"
#include "service/ServiceHandles.h"

namespace service {

struct TPipeServerLimits {
    DWORD RequestWaitMs = 2000;  // from the connection to the whole request (a long one read in whole)
    DWORD ReplyWaitMs = 2000;    // from the reply to the client's closing its end
};

// Who may open the pipe: the network logon is denied everything; interactive users may read
// and write (but not create further instances of the pipe, so none can pose as the
// service); the system and the service's own account have full access.
inline constexpr const char* PipeSecurity =
    "D:P(D;;FA;;;NU)(A;;0x12018b;;;IU)(A;;FA;;;SY)(A;;FA;;;LS)";

class TClockPipeServer {
public:
    // One exchange with the server of a table row, and the clock set from it.
    using TExchange = std::function<TClockReply(int row)>;

    TClockPipeServer(TExchange exchange, TPipeServerLimits limits = {}, std::string name = PipeName);
    TClockPipeServer(const TClockPipeServer&) = delete;
    TClockPipeServer& operator=(const TClockPipeServer&) = delete;

    // Creates the pipe: the first instance of its name, or the platform's error (another
    // process holding the name gets ERROR_ACCESS_DENIED). NO_ERROR on success.
    DWORD Open();

    // Serves clients one after another until `stop` is signalled. A stop ends a wait at once;
    // an exchange under way is finished first.
    void Serve(HANDLE stop);

private:
    enum class TWait { Done, TimedOut, Stopped };
    // A fresh overlapped record for the next I/O on the pipe.
    OVERLAPPED* Begin();
    // Ends the I/O that the call returning `started` began: at once when it did not pend,
    // else after waiting for it; on a time-out or a stop the I/O is cancelled. `error` is
    // the I/O's own result (NO_ERROR, ERROR_MORE_DATA, ERROR_BROKEN_PIPE, ...).
    TWait Complete(BOOL started, HANDLE stop, DWORD timeoutMs, DWORD& bytes, DWORD& error);
    void ServeClient(HANDLE stop);
    // The reply to a request's bytes (a refusal for a malformed one).
    TClockReply Answer(const std::string& request) const;

    TExchange exchange_;
    TPipeServerLimits limits_;
    std::string name_;
    OwnedHandle pipe_;
    OwnedHandle ioDone_;
    OVERLAPPED io_{};
};

}  // namespace service
