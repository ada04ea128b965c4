#pragma once
// The SNTP client: one request and one reply over UDP, the four timestamps of the exchange,
// the round-trip delay and the clock offset, and the setting of the local clock.
#include <cstdint>
#include <string>

#include "net/IdUDPClient.h"
#include "net/SntpMessage.h"
#include "ui/DateTime.h"

namespace net {

class TIdSNTP : public TIdUDPClient {
public:
    // Port 123, StratumCheck on.
    explicit TIdSNTP(ui::TWindow* owner = nullptr);

    // One exchange: the server's transmit time as a local date-time value, or 0 when no
    // usable reply came within ReceiveTimeout. A rejected reply still fills the six
    // timestamp fields; no reply leaves them as they were. Socket and time-zone failures
    // raise EIdException and its descendants.
    double GetDateTime();
    // The clock offset of the last reply taken in; no exchange.
    double GetAdjustmentTime() const { return ClockOffset; }
    // A fresh exchange, then the local clock set to OriginateTime + ClockOffset +
    // RoundTripTime. True only when the clock was set.
    bool SyncTime();

    // All in days; 0 until the first reply, then the values of the last reply taken in.
    double DestinationTime = 0;    // T4: the local clock when the reply was taken in
    double ClockOffset = 0;        // ((T2 - T1) + (T3 - T4)) / 2
    double OriginateTime = 0;      // T1: the request's transmit time echoed by the server
    double ServerReceiveTime = 0;  // T2
    double RoundTripTime = 0;      // (T4 - T1) - (T3 - T2)
    double ServerTransmitTime = 0; // T3
    bool StratumCheck = true;      // reject stratum 0 and above 15

    // Public time servers refuse a client that asks more often than this.
    static constexpr uint32_t MinimumRequestIntervalMs = 4000;
    // The name lookup of an exchange run beside the window gives up after this: a name
    // server that has not answered by then is as good as no connection.
    static constexpr int DefaultResolveTimeoutMs = 5000;

    // Why the last GetDateTime returned 0, for the console tool and diagnostics.
    enum class TReplyState { None, Accepted, NoReply, Rejected };
    TReplyState LastReplyState() const { return lastState_; }
    // The last reply taken in (valid when LastReplyState is Accepted or Rejected).
    const TSntpMessage& LastReply() const { return lastReply_; }

    // The clock-setting step of SyncTime: the value rounded to whole milliseconds, set with
    // the system-time privilege enabled for the call on NT-family platforms; set twice, so
    // that a time across a change of daylight saving comes out right. `error` receives
    // why the clock was not set (NO_ERROR when it was): the failing call's system error, and
    // ERROR_NOT_ALL_ASSIGNED when the account does not hold the privilege.
    static bool SetLocalClock(ui::TDateTime value);
    static bool SetLocalClock(ui::TDateTime value, unsigned long& error);

    // Why the last SyncTime did not set the clock from a usable reply; NO_ERROR when it set
    // the clock, had no usable reply, or raised.
    unsigned long LastClockError() const { return lastClockError_; }
    // The clock was not set because this process may not set it: the account lacks the
    // system-time privilege.
    bool ClockPrivilegeMissing() const;

    // Waits, servicing the window as the reply wait does, until the last request this client
    // sent is MinimumRequestIntervalMs old, so that another client may ask the same server.
    // False when the waits were abandoned meanwhile: the program is ending.
    bool WaitForRequestSpacing() { return WaitForRequestInterval(lastAddress_); }

protected:
    bool ReplyRejected(const TSntpMessage& reply) const;

private:
    // Waits, servicing the window if an anti-freeze is in force, until the last request to
    // this address is at least MinimumRequestIntervalMs old. False when the waits were
    // abandoned meanwhile: the program is ending.
    bool WaitForRequestInterval(const std::string& address);
    // Takes in datagrams until one from address:port answers the request, or the time-out
    // ends. Returns false when none came.
    // destination receives the local clock when the reply was taken in.
    bool ReceiveReply(const std::string& address, int port, const TSntpMessage& request, TSntpMessage& reply,
                      double& destination);

    std::string lastAddress_;
    uint64_t lastRequestMs_ = 0;
    bool requested_ = false;
    TReplyState lastState_ = TReplyState::None;
    unsigned long lastClockError_ = 0;
    TSntpMessage lastReply_{};
};

}  // namespace net
