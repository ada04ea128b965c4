/*
 * Checks the program's date-time value, a double counting days from 30 December 1899 with the time
 * of day as its fraction. It encodes and decodes calendar dates, and decodes times after rounding
 * to the whole millisecond. Dates are formatted with each day, month and year pattern, and
 * durations are shown as unsigned spans with a day count.
 */
#include <gtest/gtest.h>

#include "ui/DateTime.h"

#include <cmath>
#include <limits>

namespace {

using namespace ui;

TEST(DateTime, EncodesAndDecodesCalendarDates) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0.0);
    // 1 January 1900 is two days after day zero, so it encodes as 2.
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2.0);
    EXPECT_EQ(EncodeDate(2003, 6, 15), 37787.0);
    EXPECT_EQ(EncodeDate(2036, 2, 7), 49712.0);
    // The .5 is half a day of time; date decoding ignores it and gives 15 June.
    const DateParts d = DecodeDate(37787.5);
    EXPECT_EQ(d.Year, 2003);
    EXPECT_EQ(d.Month, 6);
    EXPECT_EQ(d.Day, 15);
    // DayOfWeek returns 0 for a Sunday.
    EXPECT_EQ(DayOfWeek(EncodeDate(2003, 6, 15)), 0);  // a Sunday
}

TEST(DateTime, DecodesTimeFromWholeMilliseconds) {
    const TimeParts t = DecodeTime(EncodeTime(12, 0, 5, 19));
    EXPECT_EQ(t.Hour, 12);
    EXPECT_EQ(t.Second, 5);
    EXPECT_EQ(t.Millisecond, 19);
    // A negative difference loses its sign: -2.4 s reads as 2 s.
    const TimeParts n = DecodeTime(-2.4 / 86400.0);
    EXPECT_EQ(n.Second, 2);
    EXPECT_EQ(n.Millisecond, 400);
    // 999.6 ms rounds up to the next second.
    EXPECT_EQ(DecodeTime(0.9996 / 86400.0).Second, 1);
}

TEST(DateTime, FormatsDatesWithEveryPatternOfTheTable) {
    const TDateTime v = EncodeDate(2007, 3, 4);
    struct Case {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"dd/mm/yy", "04-03-07"},     {"dd/mm/yyyy", "04-03-2007"}, {"dd/yy/mm", "04-07-03"},
        {"dd/yyyy/mm", "04-2007-03"}, {"yy/mm/dd", "07-03-04"},     {"yyyy/mm/dd", "2007-03-04"},
        {"yy/dd/mm", "07-04-03"},     {"yyyy/dd/mm", "2007-04-03"}, {"mm/yy/dd", "03-07-04"},
        {"mm/yyyy/dd", "03-2007-04"}, {"mm/dd/yy", "03-04-07"},     {"mm/dd/yyyy", "03-04-2007"},
    };
    // The slashes in the pattern are replaced by the given separator, "yy" gives the last two year
    // digits, and the field order follows the pattern.
    for (const auto& c : cases) EXPECT_EQ(FormatDate(c.pattern, v, "-"), c.expected) << c.pattern;
    EXPECT_EQ(FormatDate("dd/mm/yy", 0.0, "/"), "30/12/99");
}

TEST(DateTime, TimeTextTruncatesSeconds) {
    // The 999 ms are dropped rather than rounded, so both texts match. Only the two-digit minutes
    // and seconds are checked, not the whole layout.
    const std::string a = TimeText(EncodeTime(13, 5, 9, 999));
    const std::string b = TimeText(EncodeTime(13, 5, 9, 0));
    EXPECT_EQ(a, b);
    EXPECT_NE(a.find("05"), std::string::npos);
    EXPECT_NE(a.find("09"), std::string::npos);
}

TEST(DateTime, DurationsAreSpansNotClockTimes) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        TDateTime span;
        const char* expected;
    } cases[] = {
        {0.0, "0:00:00"},
        {3 * OneSecond, "0:00:03"},
        {-3 * OneSecond, "0:00:03"},                   // no sign: the adjustment's direction is not shown
        {EncodeTime(0, 0, 2, 999), "0:00:02"},         // whole seconds, truncated
        {2 * OneSecond + 999.6 * OneMillisecond, "0:00:03"},  // rounded to the millisecond first
        {EncodeTime(13, 5, 9, 0), "13:05:09"},         // never AM/PM
        {3.0 + 5 * OneSecond, "3 d 0:00:05"},          // a clock three days off
        {-(1.0 + EncodeTime(23, 59, 59, 0)), "1 d 23:59:59"},
        {inf, "0:00:00"},
        {std::nan(""), "0:00:00"},
        {1e300, "0:00:00"},
    };
    // A span of a day or more gets an "N d " prefix. Infinity, NaN and a value too large to show
    // all print as zero.
    for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.span, ":"), c.expected) << c.span;
    EXPECT_EQ(FormatDuration(EncodeTime(1, 2, 3, 0), "."), "1.02.03");
    // With the user's separator, and without AM/PM in a 12-hour locale.
    const std::string shown = DurationText(EncodeTime(0, 0, 3, 0));
    // DurationText uses the separator from UserTimeSeparator.
    EXPECT_EQ(shown, "0" + UserTimeSeparator() + "00" + UserTimeSeparator() + "03");
}

}  // namespace
