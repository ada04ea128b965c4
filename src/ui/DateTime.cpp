/*
 * Date-time arithmetic and text. Encoding adds a whole-day count from the calendar conversion to a
 * time fraction. Decoding goes through ToStamp, which checks the range and splits the value into
 * days and the millisecond of the day. Date text walks the short date pattern. Time and duration
 * texts use the user's locale format and separators, with fixed fallbacks when the locale calls
 * fail.
 */
#include "ui/DateTime.h"

#include <cctype>
#include <cmath>

#include "ui/Exception.h"

namespace ui {
namespace {

// Days from 1970-01-01 to a civil date, and back (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts February last, so January and February belong to
    // the previous year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

DateParts CivilFromDays(int64_t z) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

constexpr int64_t kEpochToUnix = 25569;  // 1899-12-30 .. 1970-01-01
constexpr int64_t kMsPerDay = 86400000;

// The value as whole days and the millisecond of the day, rounded to whole milliseconds.
struct Stamp {
    int64_t days;
    int64_t ms;
};
// Rejecting values outside the range first keeps the millisecond count within 64 bits.
Stamp ToStamp(TDateTime value) {
    if (!IsValidDateTime(value)) throw Exception("Invalid date-time value");
    const int64_t t = std::llround(std::fabs(value) * MSecsPerDay);
    const int64_t days = t / kMsPerDay;
    // Rounding works on the magnitude, and the sign goes back on the days only: -1.25 gives t =
    // 108000000, days -1 and ms 21600000, so 1899-12-29 06:00.
    return {value < 0 ? -days : days, t % kMsPerDay};
}

std::string TwoDigits(int v) {
    char buf[4];
    wsprintfA(buf, "%02d", v % 100);
    return buf;
}

}  // namespace

bool IsValidDateTime(TDateTime value) { return value >= MinDateTime && value < MaxDateTime; }

TDateTime TimeOfDay(TDateTime value) {
    const TimeParts t = DecodeTime(value);
    // Re-encoding the decoded parts drops the date and rounds to the millisecond: 45000.75 gives
    // 18:00:00.000 and so 0.75.
    return EncodeTime(t.Hour, t.Minute, t.Second, t.Millisecond);
}

TDateTime EncodeDate(int year, int month, int day) {
    // The day count from 1970 shifts onto the 1899-12-30 base: 1970-01-01 gives 0 + 25569.
    return static_cast<double>(DaysFromCivil(year, month, day) + kEpochToUnix);
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    // Computed in double, so the parts may carry over: 0 hours and 90 minutes gives 5400000 /
    // 86400000 = 0.0625.
    return (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + millisecond) / MSecsPerDay;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    return EncodeDate(year, month, day) + EncodeTime(hour, minute, second, millisecond);
}

DateParts DecodeDate(TDateTime value) { return CivilFromDays(ToStamp(value).days - kEpochToUnix); }

TimeParts DecodeTime(TDateTime value) {
    const int64_t ms = ToStamp(value).ms;
    return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60),
            static_cast<int>(ms % 1000)};
}

int DayOfWeek(TDateTime value) {
    // 1899-12-30 was a Saturday.
    const int64_t d = (ToStamp(value).days + 6) % 7;
    // Day 0 gives 6, Saturday; for day -8 the remainder is -2, and adding 7 gives 5, Friday.
    return static_cast<int>(d < 0 ? d + 7 : d);
}

SYSTEMTIME DateTimeToSystemTime(TDateTime value) {
    const DateParts d = DecodeDate(value);
    const TimeParts t = DecodeTime(value);
    SYSTEMTIME st{};
    st.wYear = static_cast<WORD>(d.Year);
    st.wMonth = static_cast<WORD>(d.Month);
    st.wDay = static_cast<WORD>(d.Day);
    st.wDayOfWeek = static_cast<WORD>(DayOfWeek(value));
    st.wHour = static_cast<WORD>(t.Hour);
    st.wMinute = static_cast<WORD>(t.Minute);
    st.wSecond = static_cast<WORD>(t.Second);
    st.wMilliseconds = static_cast<WORD>(t.Millisecond);
    return st;
}

TDateTime SystemTimeToDateTime(const SYSTEMTIME& st) {
    return EncodeDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, st.wMilliseconds);
}

TDateTime Now() {
    SYSTEMTIME st;
    ::GetLocalTime(&st);
    return SystemTimeToDateTime(st);
}

// The floor drops the time; for dates after the base day it is that day's midnight.
TDateTime Today() { return std::floor(Now()); }

std::string& ShortDateFormat() {
    // There is one string for the process, and callers may assign through the returned reference.
    static std::string format = "dd/mm/yy";
    return format;
}

std::string UserDateSeparator() {
    char buf[8] = {};
    // The return counts the terminator, so 0 (failure) and 1 (empty) both fall back to "/".
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDATE, buf, sizeof buf) <= 1) return "/";
    return buf;
}

std::string FormatDate(const std::string& pattern, TDateTime value, const std::string& separator) {
    const DateParts d = DecodeDate(value);
    std::string out;
    for (size_t i = 0; i < pattern.size();) {
        const char lc = static_cast<char>(std::tolower(static_cast<unsigned char>(pattern[i])));
        size_t run = 1;
        // Counts the run of the same letter in either case, so pattern letters match
        // case-insensitively.
        while (i + run < pattern.size() &&
               std::tolower(static_cast<unsigned char>(pattern[i + run])) == static_cast<unsigned char>(lc))
            ++run;
        if (lc == 'd' || lc == 'm') {
            const int v = lc == 'd' ? d.Day : d.Month;
            // At most two letters are consumed per turn, so "ddd" prints the day twice: day 5
            // gives "055".
            const size_t take = run >= 2 ? 2 : 1;
            out += take == 2 ? TwoDigits(v) : std::to_string(v);
            i += take;
        } else if (lc == 'y') {
            // Four or more letters give four digits. Two or three give the last two digits, and a
            // lone or leftover y also prints two, since TwoDigits takes the year modulo 100: "yyy"
            // for 2024 gives "2424".
            const size_t take = run >= 4 ? 4 : (run >= 2 ? 2 : run);
            if (take == 4) {
                char buf[8];
                wsprintfA(buf, "%04d", d.Year);
                out += buf;
            } else {
                out += TwoDigits(d.Year);
            }
            i += take;
        } else if (pattern[i] == '/') {
            out += separator;
            ++i;
        } else {
            out += pattern[i];
            ++i;
        }
    }
    return out;
}

std::string DateText(TDateTime value) { return FormatDate(ShortDateFormat(), value, UserDateSeparator()); }

std::string TimeText(TDateTime value) {
    SYSTEMTIME st{};
    const TimeParts t = DecodeTime(value);
    // Only the time fields feed the time format; the date is set to a fixed real day.
    st.wYear = 2000;
    st.wMonth = 1;
    st.wDay = 1;
    st.wHour = static_cast<WORD>(t.Hour);
    st.wMinute = static_cast<WORD>(t.Minute);
    st.wSecond = static_cast<WORD>(t.Second);
    char buf[80] = {};
    // If the locale call fails, the text falls back to a 24-hour hh:mm:ss form.
    if (::GetTimeFormatA(LOCALE_USER_DEFAULT, 0, &st, nullptr, buf, sizeof buf) == 0) {
        wsprintfA(buf, "%02d:%02d:%02d", t.Hour, t.Minute, t.Second);
    }
    return buf;
}

std::string UserTimeSeparator() {
    char buf[8] = {};
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STIME, buf, sizeof buf) <= 1) return ":";
    return buf;
}

std::string FormatDuration(TDateTime span, const std::string& separator) {
    // Like the time texts: rounded to whole milliseconds, then seconds truncated. Ten
    // thousand years of milliseconds fit easily in 64 bits; anything beyond is no real span.
    constexpr double MaxMs = 10000.0 * 366.0 * MSecsPerDay;
    const double ms = std::fabs(span) * MSecsPerDay;
    // Seconds are truncated after rounding to milliseconds; NaN, infinity and huge spans become 0.
    const int64_t total = std::isfinite(ms) && ms < MaxMs ? std::llround(ms) / 1000 : 0;
    const int64_t days = total / 86400;
    const int64_t rest = total % 86400;
    std::string out;
    // 1.5 days gives 129600 seconds: days 1 and rest 43200, so "1 d 12:00:00"; hours are not
    // padded.
    if (days > 0) out = std::to_string(days) + " d ";
    out += std::to_string(rest / 3600) + separator + TwoDigits(static_cast<int>(rest / 60 % 60)) + separator +
           TwoDigits(static_cast<int>(rest % 60));
    return out;
}

std::string DurationText(TDateTime span) { return FormatDuration(span, UserTimeSeparator()); }

}  // namespace ui
