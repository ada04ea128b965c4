#pragma once
// Synchronize's way out when this process may not set the clock: the clock service, which
// may, is asked to make its own exchange with the same server and set the clock.
#include "net/IdSNTP.h"
#include "service/ClockServiceClient.h"

namespace service {

// After `own` found the privilege missing: asks the service for the server of table row
// `row`, once `own`'s last request to that server is old enough for another one. True only
// when the service set the clock; false without a service, as without the privilege.
bool SetClockThroughService(net::TIdSNTP& own, int row, const TClockServiceClient& service);

}  // namespace service
