#pragma once
// The program's settings: the registry key, the seven value names with their defaults, the
// server table and the date-format table that the stored numbers index.
#include <array>

namespace settings {

// Under HKEY_CURRENT_USER; the leading backslash makes the path absolute.
inline constexpr const char* Key = "\\Software\\Horalix\\G_r";

inline constexpr const char* DateFormatValue = "DateFormat";
inline constexpr const char* HostMachineValue = "HostMachine";
inline constexpr const char* AutoUpdateValue = "AutoUpdate";
inline constexpr const char* HoursValue = "Hours";
inline constexpr const char* MinsValue = "Mins";
inline constexpr const char* AutoStartValue = "AutoStart";
inline constexpr const char* StartMinimizedValue = "StartMinimized";

inline constexpr int DefaultDateFormat = 0;
inline constexpr int DefaultHostMachine = 0;
inline constexpr bool DefaultAutoUpdate = false;
inline constexpr int DefaultHours = 1;
inline constexpr int DefaultMins = 0;
inline constexpr bool DefaultAutoStart = false;
inline constexpr bool DefaultStartMinimized = false;

struct Server {
    const char* DisplayName;
    const char* Host;
};

inline constexpr int ServerCount = 14;
inline constexpr std::array<Server, ServerCount> Servers{{
    {"NIST 1, Gaithersburg, Maryland", "time-a-g.nist.gov"},
    {"NIST 2, Gaithersburg, Maryland", "time-b-g.nist.gov"},
    {"NIST 3, Bolder, Colorado", "time-a-b.nist.gov"},
    {"NIST 4, Bolder, Colorado", "time-b-b.nist.gov"},
    {"NIST 5, Bolder, Colorado", "time-c-b.nist.gov"},
    {"University of Colorado", "utcnist.colorado.edu"},
    // NCAR runs no public server now; NIST's own server in Boulder stands in.
    {"NCAR, Bolder, Colorado", "time-d-b.nist.gov"},
    {"Microsoft, Redmond, Washington", "time.windows.com"},
    // Datum's service is gone; a public server in the San Jose area stands in.
    {"Datum, San Jose, California", "time.apple.com"},
    // Abovenet runs no public servers now; public servers near each named place stand in.
    {"Abovenet 1, Virginia", "tick.usno.navy.mil"},
    {"Abovenet 2, New York City", "time.cloudflare.com"},
    {"Abovenet 3, San Jose, California", "time1.google.com"},
    {"Abovenet 4, San Jose, California", "time2.google.com"},
    // The TrueTime service is gone; the Naval Observatory's second server stands in.
    {"TrueTime, AOL facility, Virginia", "tock.usno.navy.mil"},
}};

// The SNTP client's own default host, before the stored row is applied.
inline constexpr int DefaultClientHostRow = 5;

inline constexpr int DateFormatCount = 12;
inline constexpr std::array<const char*, DateFormatCount> DateFormats{
    "dd/mm/yy", "dd/mm/yyyy", "dd/yy/mm", "dd/yyyy/mm", "yy/mm/dd", "yyyy/mm/dd",
    "yy/dd/mm", "yyyy/dd/mm", "mm/yy/dd", "mm/yyyy/dd", "mm/dd/yy", "mm/dd/yyyy",
};

// A stored row outside its table (the registry can be edited by hand) uses row 0.
constexpr int ServerRow(int stored) { return stored >= 0 && stored < ServerCount ? stored : 0; }
constexpr int DateFormatRow(int stored) { return stored >= 0 && stored < DateFormatCount ? stored : 0; }

// The automatic interval in seconds. Public servers refuse clients that ask too often, so a
// stored interval below a minute (only reachable by editing the registry) means an hour.
inline constexpr int MinimumIntervalSecs = 60;
inline constexpr int DefaultIntervalSecs = 3600;
constexpr int IntervalSecs(int hours, int mins) {
    const long long secs = static_cast<long long>(hours) * 3600 + static_cast<long long>(mins) * 60;
    return secs < MinimumIntervalSecs || secs > 0x7fffffff ? DefaultIntervalSecs : static_cast<int>(secs);
}

}  // namespace settings
