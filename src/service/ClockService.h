#pragma once
// The clock service as the service control manager runs it: the dispatcher, the service's
// main routine with its status reports, and the control handler that answers stop and
// shutdown at once.
#include <windows.h>

namespace service {

// Connects the process to the service control manager and runs the service until it
// stops. False, with the platform's error in `error`, when the process was not started by
// the manager (ERROR_FAILED_SERVICE_CONTROLLER_CONNECT) or the connection failed.
bool RunAsService(DWORD& error);

}  // namespace service
