#pragma once
// What the options dialog does with the seven settings: reads them when it opens, refuses an
// automatic update without an interval, stores them, and applies them to the running main
// window. The dialog window only moves these values in and out of its controls.
#include <windows.h>

#include <array>
#include <string>

#include "settings/Settings.h"
#include "ui/DateTime.h"

namespace settings {

// The dialog's controls as values: list positions, check boxes, up-down positions.
struct OptionsValues {
    int DateFormat = DefaultDateFormat;
    int HostMachine = DefaultHostMachine;
    bool AutoUpdate = DefaultAutoUpdate;
    int Hours = DefaultHours;
    int Mins = DefaultMins;
    bool AutoStart = DefaultAutoStart;
    bool StartMinimized = DefaultStartMinimized;
    bool operator==(const OptionsValues&) const = default;
};

// The ranges of the interval's up-down controls.
inline constexpr int MaxHours = 48;
inline constexpr int MaxMins = 59;

// The dialog's server list: the server table's names, except that row 6 reads "Boulder".
inline constexpr std::array<const char*, ServerCount> OptionsHostItems{
    "NIST 1, Gaithersburg, Maryland",   "NIST 2, Gaithersburg, Maryland",
    "NIST 3, Bolder, Colorado",         "NIST 4, Bolder, Colorado",
    "NIST 5, Bolder, Colorado",         "University of Colorado",
    "NCAR, Boulder, Colorado",          "Microsoft, Redmond, Washington",
    "Datum, San Jose, California",      "Abovenet 1, Virginia",
    "Abovenet 2, New York City",        "Abovenet 3, San Jose, California",
    "Abovenet 4, San Jose, California", "TrueTime, AOL facility, Virginia",
};

inline constexpr const char* NoAutotimeText = "No Autotime specified";
inline constexpr const char* DateFormatChangeSuffix = " Error: (DateFormatChange) - vrt";

// The seven reads, in the dialog's order, each with its default preset. A row outside its
// list reads as row 0, and the interval parts are held to their up-down ranges, so every
// control shows a valid choice.
OptionsValues LoadOptions();

// True when automatic update is on with an interval of 0 hours 0 minutes.
bool OptionsRefused(const OptionsValues& values);

// The seven writes, in order; a failed write reports itself and the others still run.
void StoreOptions(const OptionsValues& values);

// What confirming the dialog changes in the running main window.
class IOptionsTarget {
public:
    virtual ~IOptionsTarget() = default;
    virtual void SetAutoUpdateEnabled(bool enabled) = 0;
    // The main window's seconds counter is left as it is.
    virtual void SetUpdateIntervalSecs(int secs) = 0;
    virtual void SetAutoPanelText(const std::string& text) = 0;
    // The server table's row: the SNTP client's host and the display name shown after "Used: ".
    virtual void SetServerRow(int row) = 0;
    virtual std::string HostDateText() const = 0;
    // The main window's server date label shows `date` after its caption.
    virtual void ShowHostDate(const std::string& date) = 0;
    // One exchange with the SNTP client's host: the server's time, or 0 without a usable
    // reply. May throw the program's exceptions.
    virtual ui::TDateTime QueryServerTime() = 0;
    // The server's time from the main window's last successful query (0 when none).
    virtual ui::TDateTime LastHostDateTime() const = 0;
    // The main window's computer date label shows `date` after its caption.
    virtual void ShowComputerDate(const std::string& date) = 0;
    virtual void InstallStartupShortcut() = 0;
    virtual void RemoveStartupShortcut() = 0;
    // The program's help, for the dialog's Help button.
    virtual void ShowHelp(HWND owner) = 0;
};

// Applies the values in order: automatic flag, interval, "Auto" panel, server, short date
// format, host date (only when shown), computer date, and the Startup shortcut: written when
// asked for, removed (when it is ours) when not.
void ApplyOptions(const OptionsValues& values, IOptionsTarget& target);

// The confirm step. Refused values show the "No Autotime specified" notice and give false
// (nothing stored or applied). Otherwise stores and applies inside one guard, whose failure
// is shown with DateFormatChangeSuffix, and gives true: the dialog closes with result 1.
bool ConfirmOptions(const OptionsValues& values, IOptionsTarget& target);

}  // namespace settings
