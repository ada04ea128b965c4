// The settings key, value names, defaults and the two tables, and the guards that keep a
// hand-edited registry from reading outside a table or asking a server on every tick.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>

#include "settings/Settings.h"

namespace {

// The key keeps its leading backslash, unlike the relative key the options tests delete. The
// defaults give an interval of one hour and no minutes, with the first row of each table.
TEST(Settings, KeyValueNamesAndDefaults) {
    EXPECT_STREQ(settings::Key, "\\Software\\Horalix\\G_r");
    EXPECT_STREQ(settings::DateFormatValue, "DateFormat");
    EXPECT_STREQ(settings::HostMachineValue, "HostMachine");
    EXPECT_STREQ(settings::AutoUpdateValue, "AutoUpdate");
    EXPECT_STREQ(settings::HoursValue, "Hours");
    EXPECT_STREQ(settings::MinsValue, "Mins");
    EXPECT_STREQ(settings::AutoStartValue, "AutoStart");
    EXPECT_STREQ(settings::StartMinimizedValue, "StartMinimized");
    EXPECT_EQ(settings::DefaultDateFormat, 0);
    EXPECT_EQ(settings::DefaultHostMachine, 0);
    EXPECT_FALSE(settings::DefaultAutoUpdate);
    EXPECT_EQ(settings::DefaultHours, 1);
    EXPECT_EQ(settings::DefaultMins, 0);
    EXPECT_FALSE(settings::DefaultAutoStart);
    EXPECT_FALSE(settings::DefaultStartMinimized);
}

// The server table has fourteen rows in this order, and the options tests depend on row 6 being
// NCAR.
TEST(Settings, ServerTableNamesInOrderWithAHostEach) {
    const char* names[] = {
        "NIST 1, Gaithersburg, Maryland",   "NIST 2, Gaithersburg, Maryland",
        "NIST 3, Bolder, Colorado",         "NIST 4, Bolder, Colorado",
        "NIST 5, Bolder, Colorado",         "University of Colorado",
        "NCAR, Bolder, Colorado",           "Microsoft, Redmond, Washington",
        "Datum, San Jose, California",      "Abovenet 1, Virginia",
        "Abovenet 2, New York City",        "Abovenet 3, San Jose, California",
        "Abovenet 4, San Jose, California", "TrueTime, AOL facility, Virginia",
    };
    // Checking the size first keeps the indexed loop inside both arrays.
    ASSERT_EQ(settings::Servers.size(), std::size(names));
    std::set<std::string> hosts;
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_STREQ(settings::Servers[i].DisplayName, names[i]) << i;
        const std::string host = settings::Servers[i].Host;
        EXPECT_FALSE(host.empty()) << i;
        // A host must be a bare name: no spaces, no path separators and no colon for a port.
        EXPECT_EQ(host.find_first_of(" /:\\"), std::string::npos) << host;
        hosts.insert(host);
    }
    // The set is only as large as the table when no two rows share a host.
    EXPECT_EQ(hosts.size(), std::size(names)) << "each row asks its own server";
    EXPECT_STREQ(settings::Servers[0].Host, "time-a-g.nist.gov");
    EXPECT_STREQ(settings::Servers[7].Host, "time.windows.com");
}

// There are twelve patterns, and a row's index selects its pattern. Row 5 is "yyyy/mm/dd", which
// Ncar() in the options tests relies on.
TEST(Settings, DateFormatTableInOrder) {
    const char* patterns[] = {"dd/mm/yy",   "dd/mm/yyyy", "dd/yy/mm",   "dd/yyyy/mm", "yy/mm/dd",   "yyyy/mm/dd",
                              "yy/dd/mm",   "yyyy/dd/mm", "mm/yy/dd",   "mm/yyyy/dd", "mm/dd/yy",   "mm/dd/yyyy"};
    ASSERT_EQ(settings::DateFormats.size(), std::size(patterns));
    for (size_t i = 0; i < std::size(patterns); ++i) EXPECT_STREQ(settings::DateFormats[i], patterns[i]) << i;
}

// ServerRow keeps 0 to 13 and DateFormatRow keeps 0 to 11, and any other stored value falls back
// to row 0. For example, 12 is a valid server row but date format row 0, and 14 is row 0 in both
// tables.
TEST(Settings, StoredRowsOutsideTheTablesUseRowZero) {
    struct {
        int stored, server, dateFormat;
    } cases[] = {
        {0, 0, 0}, {5, 5, 5}, {11, 11, 11}, {12, 12, 0}, {13, 13, 0},
        {14, 0, 0}, {-1, 0, 0}, {INT_MIN, 0, 0}, {INT_MAX, 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(settings::ServerRow(c.stored), c.server) << c.stored;
        EXPECT_EQ(settings::DateFormatRow(c.stored), c.dateFormat) << c.stored;
    }
}

// The result is hours*3600 + mins*60. A negative part, a zero total or an overflow gives 3600
// instead. For example, 1:30 is 5400 and 2:-60 is 3600, not 7200 - 3600. 596523 hours is
// 2147482800 seconds, which still fits under INT_MAX, while INT_MAX hours or INT_MAX minutes
// overflow and give 3600.
TEST(Settings, IntervalBelowAMinuteOrOutOfRangeIsAnHour) {
    struct {
        int hours, mins, secs;
    } cases[] = {
        {1, 0, 3600},      {0, 1, 60},      {48, 59, 48 * 3600 + 59 * 60}, {1, 30, 5400},
        {0, 0, 3600},      {-1, 0, 3600},   {0, -5, 3600},                  {2, -60, 3600},
        {INT_MAX, 0, 3600}, {INT_MIN, INT_MIN, 3600}, {0, INT_MAX, 3600},  {596523, 0, 596523 * 3600},
    };
    for (const auto& c : cases) EXPECT_EQ(settings::IntervalSecs(c.hours, c.mins), c.secs) << c.hours << ":" << c.mins;
}

}  // namespace
