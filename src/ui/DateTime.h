#pragma once
// Date-time values: a double count of days since 1899-12-30 00:00 local time. The integer
// part is the date, the fraction the time of day; 0 stands for no time at all.
#include <windows.h>

#include <cstdint>
#include <string>

namespace ui {

using TDateTime = double;

constexpr double MSecsPerDay = 86400000.0;
constexpr double SecsPerDay = 86400.0;
constexpr TDateTime OneSecond = 1.0 / SecsPerDay;
constexpr TDateTime OneMillisecond = 1.0 / MSecsPerDay;

struct DateParts {
    int Year = 1899, Month = 12, Day = 30;
};
struct TimeParts {
    int Hour = 0, Minute = 0, Second = 0, Millisecond = 0;
};

TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);

// The values that name a day and a time: finite, from 0001-01-01 00:00 up to, not
// including, 10000-01-01 00:00. The decoding routines refuse any other value with
// ui::Exception rather than overflow while counting its milliseconds.
constexpr TDateTime MinDateTime = -693593.0;
constexpr TDateTime MaxDateTime = 2958466.0;
bool IsValidDateTime(TDateTime value);

// Both decode from the value rounded to whole milliseconds. For a negative value the time
// of day is the absolute millisecond count modulo one day.
DateParts DecodeDate(TDateTime value);
TimeParts DecodeTime(TDateTime value);
int DayOfWeek(TDateTime value);  // Sunday = 0

// The time of day as a fraction of a day, whatever the date, in whole milliseconds as
// DecodeTime reads it: two values of one time of day give the same fraction.
TDateTime TimeOfDay(TDateTime value);

SYSTEMTIME DateTimeToSystemTime(TDateTime value);
TDateTime SystemTimeToDateTime(const SYSTEMTIME& st);

// The local clock, millisecond resolution.
TDateTime Now();
TDateTime Today();

// The process-wide short date format used by every date text ("dd/mm/yy" at start).
std::string& ShortDateFormat();

// Date text: the date part with the short date format; "/" is the user's date separator,
// "d"/"dd" the day, "m"/"mm" the month, "yy" and "yyyy" the year; other characters stand
// as they are.
std::string DateText(TDateTime value);
std::string FormatDate(const std::string& pattern, TDateTime value, const std::string& separator);
std::string UserDateSeparator();

// Time text: the time of day with the user's long time format; milliseconds never shown,
// seconds truncated.
std::string TimeText(TDateTime value);

// Duration text: a length of time, never a clock reading, so never AM/PM: "h:mm:ss" with
// the user's time separator, and whole days in front when the span is a day or more
// ("3 d 0:00:05"). Whole seconds (truncated) and no sign; a span that is not finite or too
// large to count reads as "0:00:00".
std::string DurationText(TDateTime span);
std::string FormatDuration(TDateTime span, const std::string& separator);
std::string UserTimeSeparator();

}  // namespace ui
