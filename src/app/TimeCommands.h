#pragma once
// The texts of the main window's two time commands, Get Atomic Time and Synchronize, and of
// the SNTP client's status event (THoralix::ActionGetTimeExecute, ActionSynchronizeExecute
// and IdSNTP1Status, in TimeCommands.cpp).

namespace app {

// Status panel 0.
inline constexpr const char* UsedPrefix = "Used: ";
inline constexpr const char* NoWebConnectionText = "No Web Connection";
inline constexpr const char* AdjustmentCompleteText = "Time Adjustment complete";
inline constexpr const char* AdjustmentFailedText = "Time Adjustment failed";

// The tray icon's hint and images (of 0 idle, 1 no connection, 2 updating) while and after
// a query runs.
inline constexpr const char* UpdatingHint = "Updating Date/Time";
inline constexpr const char* NoWebConnectionHint = "Horalign - No Web Connection";
inline constexpr const char* AdjustmentFailedHint = "Horalign - Time Adjustment failed";
inline constexpr int TrayImageIdle = 0;
inline constexpr int TrayImageNoConnection = 1;
inline constexpr int TrayImageUpdating = 2;

// The labels of the white panel: the server's side, then the computer's.
inline constexpr const char* HostTimePrefix = "Host Time: ";
inline constexpr const char* HostDatePrefix = "Host Date: ";
inline constexpr const char* RoundTripDelayPrefix = "Approx. Round trip delay ";
inline constexpr const char* AdjustmentTimePrefix = "Adjustment Time: ";
inline constexpr const char* ComputerDatePrefix = "Computer Date: ";
inline constexpr const char* ComputerTimePrefix = "Computer Time: ";

// The error box of a failed Synchronize that a person asked for.
inline constexpr const char* SyncButtonClickSuffix = " Error: (SyncButtonClick) - vrt";

// The SNTP client's endpoint and wait.
inline constexpr int SntpPort = 123;
inline constexpr int SntpReceiveTimeoutMs = 500;

}  // namespace app
