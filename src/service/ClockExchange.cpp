/*
 * Runs one SNTP exchange with the server of a table row and turns the client's reply state into a
 * reply record. Socket errors and other client exceptions become a network-error outcome instead
 * of escaping.
 */
#include "service/ClockExchange.h"

#include <windows.h>

#include "net/IdException.h"
#include "settings/Settings.h"

namespace service {

TClockExchange::TClockExchange(int port) {
    sntp_.Port = port;
    sntp_.ReceiveTimeout = ExchangeReceiveTimeoutMs;
}

TClockReply TClockExchange::Synchronize(int row) {
    TClockReply reply;
    sntp_.Host = settings::Servers[settings::ServerRow(row)].Host;
    try {
        const bool set = sntp_.SyncTime();
        using State = net::TIdSNTP::TReplyState;
        switch (sntp_.LastReplyState()) {
            case State::Accepted:
                // SyncTime's result only separates Set from NotSet, and Detail then carries the
                // client's last clock error.
                reply.Outcome = set ? TOutcome::Set : TOutcome::NotSet;
                reply.Detail = static_cast<uint32_t>(sntp_.LastClockError());
                break;
            case State::Rejected: reply.Outcome = TOutcome::Rejected; break;
            default: reply.Outcome = TOutcome::NoReply; return reply;  // no figures without a reply
        }
        reply.OffsetUs = DaysToMicroseconds(sntp_.GetAdjustmentTime());
        reply.DelayUs = DaysToMicroseconds(sntp_.RoundTripTime);
    } catch (const net::EIdSocketError& e) {
        // The remaining members fall back to their defaults, so offset and delay are zero here.
        reply = {TOutcome::NetworkError, static_cast<uint32_t>(e.ErrorCode)};
    } catch (const ui::Exception&) {
        reply = {TOutcome::NetworkError, 0};
    }
    return reply;
}

}  // namespace service
