#include "service/ClockServiceFallback.h"

#include "settings/Settings.h"

namespace service {

bool SetClockThroughService(net::TIdSNTP& own, int row, const TClockServiceClient& service) {
    // No service: nothing to wait for.
    if (!service.ServiceListening()) return false;
    // The service asks the server this process has just asked; public servers refuse a
    // machine that asks more often than every four seconds.
    // A person who quits meanwhile gets no clock set after asking to quit.
    if (!own.WaitForRequestSpacing()) return false;
    const TServiceResult result = service.Synchronize(settings::ServerRow(row));
    return result.Answer == TServiceAnswer::Answered && result.Reply.Outcome == TOutcome::Set;
}

}  // namespace service
