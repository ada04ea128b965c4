#pragma once
// Registering the clock service with the service control manager and removing it again.
// Both need an administrator; both print what they did, or why they could not, to `out`.
#include <cstdio>
#include <string>

namespace service {

inline constexpr const char* ServiceName = "HoralignClock";
inline constexpr const char* ServiceDisplayName = "Horalign Clock Service";
inline constexpr const char* ServiceDescription =
    "Sets the computer's clock from the time server chosen in Horalign when Horalign itself may not.";
// Holds the system-time privilege by default, and little else.
inline constexpr const char* ServiceAccount = "NT AUTHORITY\\LocalService";

// Exit statuses of the two commands.
inline constexpr int ControlDone = 0;
inline constexpr int ControlFailed = 1;

// Registers `exePath` as the service: its own process, started automatically with Windows,
// running as ServiceAccount, holding only the privileges it needs. An existing registration
// is left as it is and reported.
int InstallClockService(const std::string& exePath, std::FILE* out);

// Stops the service if it runs, waiting a bounded time for it, and removes it. A service
// that is not registered is reported and counts as done.
int UninstallClockService(std::FILE* out);

}  // namespace service
