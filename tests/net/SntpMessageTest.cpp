// The SNTP message layout, the time-zone bias and the timestamp conversions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "net/IdException.h"
#include "net/SntpMessage.h"
#include "sys/Seams.h"

using namespace net;

namespace {

// Makes GetTimeZoneInformation report one zone for the guard's lifetime.
struct Zone {
    DWORD Result;
    LONG Bias, StandardBias, DaylightBias;
    int OffsetMinutes;  // what UtcOffsetDays must give, in minutes
};

class ZoneGuard {
public:
    explicit ZoneGuard(const Zone& z)
        : guard_(sys::GetTimeZoneInformation, [z](LPTIME_ZONE_INFORMATION tz) {
              *tz = {};
              tz->Bias = z.Bias;
              tz->StandardBias = z.StandardBias;
              tz->DaylightBias = z.DaylightBias;
              return z.Result;
          }) {}

private:
    sys::SeamGuard<DWORD(LPTIME_ZONE_INFORMATION)> guard_;
};

const Zone kZones[] = {
    {TIME_ZONE_ID_UNKNOWN, 0, 0, 0, 0},          // UTC, no daylight rules
    {TIME_ZONE_ID_UNKNOWN, -60, 0, -60, -60},    // unknown ignores both extra biases
    {TIME_ZONE_ID_STANDARD, -60, 0, -60, -60},   // central Europe in winter
    {TIME_ZONE_ID_DAYLIGHT, -60, 0, -60, -120},  // central Europe in summer
    {TIME_ZONE_ID_STANDARD, 300, 15, -60, 315},  // an odd standard bias is added too
    {TIME_ZONE_ID_DAYLIGHT, 300, 0, -60, 240},   // US east coast in summer
    {TIME_ZONE_ID_STANDARD, -330, 0, 0, -330},   // a half-hour zone
    {TIME_ZONE_ID_UNKNOWN, 720, 0, 0, 720},      // far west
};

// Seconds since 1900 of an NTP timestamp read with the era rule, to compare instants.
long double InstantSeconds(TNtpTimestamp t) {
    long double s = t.Seconds;
    if (!(t.Seconds & 0x80000000u)) s += 4294967296.0L;
    return s + t.Fraction / 4294967296.0L;
}

constexpr double kMsDays = 1.0 / 86400000.0;

}  // namespace

TEST(SntpMessage, LayoutAndRequest) {
    const TSntpMessage request = BuildRequest({0xC296DE40u, 0x80000001u});
    const std::string bytes = ToBytes(request);
    ASSERT_EQ(bytes.size(), 48u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x1B);
    for (int i = 1; i < 40; ++i) EXPECT_EQ(bytes[i], 0) << "byte " << i;
    const uint8_t transmit[8] = {0xC2, 0x96, 0xDE, 0x40, 0x80, 0x00, 0x00, 0x01};
    EXPECT_EQ(std::memcmp(bytes.data() + 40, transmit, 8), 0);

    EXPECT_EQ(LeapIndicator(request), 0);
    EXPECT_EQ(VersionNumber(request), 3);
    EXPECT_EQ(Mode(request), 3);

    // Round trip through the byte string; FromBytes keeps the first 48 of a longer string.
    const TSntpMessage back = FromBytes(bytes + std::string(20, '\x7f'));
    EXPECT_EQ(ReadTimestamp(back.TransmitTimestamp), (TNtpTimestamp{0xC296DE40u, 0x80000001u}));
    EXPECT_EQ(ToBytes(back), bytes);
}

TEST(SntpMessage, UtcOffsetDaysFollowsEveryZoneState) {
    for (const Zone& z : kZones) {
        ZoneGuard g(z);
        EXPECT_DOUBLE_EQ(UtcOffsetDays(), z.OffsetMinutes / 1440.0) << "bias " << z.Bias << " state " << z.Result;
    }
    // Nothing is cached: the next call sees a changed zone.
    ZoneGuard first(kZones[2]);
    EXPECT_DOUBLE_EQ(UtcOffsetDays(), -60 / 1440.0);
    ZoneGuard second(kZones[3]);
    EXPECT_DOUBLE_EQ(UtcOffsetDays(), -120 / 1440.0);
}

TEST(SntpMessage, InvalidTimeZoneRaisesWithThePlatformText) {
    sys::SeamGuard g(sys::GetTimeZoneInformation, [](LPTIME_ZONE_INFORMATION) -> DWORD {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    });
    char expected[256] = {};
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_INVALID_PARAMETER, 0,
                     expected, sizeof expected, nullptr);
    std::string text = expected;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    ASSERT_FALSE(text.empty());
    try {
        UtcOffsetDays();
        FAIL() << "no exception";
    } catch (const EIdException& e) {
        EXPECT_EQ(e.Message, text);
    }
    // Any result other than 0, 1 and 2 is invalid; the conversions pass the exception on.
    sys::SeamGuard g3(sys::GetTimeZoneInformation, [](LPTIME_ZONE_INFORMATION) -> DWORD { return 3; });
    EXPECT_THROW(DateTimeToNtp(37787.5), EIdException);
    EXPECT_THROW(NtpToDateTime(TNtpTimestamp{3264667200u, 0}), EIdException);
}

// The worked examples, each given as a UTC date-time value and its NTP timestamp, checked
// under every zone: the local value is the UTC value minus the zone's bias.
TEST(SntpMessage, ConversionExamplesUnderEveryZone) {
    struct Example {
        const char* what;
        double utc;       // date-time value of the instant in UTC
        uint32_t seconds, fraction;
        bool exact;       // the encoding gives exactly these halves in a zero-bias zone
    };
    const double noon = 37787.5;  // 2003-06-15 12:00:00
    const Example examples[] = {
        {"2003-06-15 12:00", noon, 3264667200u, 0, true},
        {"+500 ms", noon + 500 * kMsDays, 3264667200u, 0x80000000u, false},
        {"+250 ms", noon + 250 * kMsDays, 3264667200u, 0x40000000u, false},
        {"1968-01-20 03:14:08, first with the top bit", ui::EncodeDateTime(1968, 1, 20, 3, 14, 8, 0), 0x80000000u, 0,
         false},
        {"last second of era 0", ui::EncodeDateTime(2036, 2, 7, 6, 28, 15, 0), 0xFFFFFFFFu, 0, false},
        {"2036-02-07 06:28:16, era 1 begins", ui::EncodeDateTime(2036, 2, 7, 6, 28, 16, 0), 0, 0, false},
        {"2050-01-01, era 1", ui::EncodeDateTime(2050, 1, 1, 0, 0, 0, 0), 438629504u, 0, false},
        {"2104-02-26, last of era 1", ui::EncodeDateTime(2104, 2, 26, 9, 42, 23, 0), 0x7FFFFFFFu, 0, false},
    };
    for (const Zone& z : kZones) {
        ZoneGuard g(z);
        const double off = z.OffsetMinutes / 1440.0;
        for (const Example& e : examples) {
            SCOPED_TRACE(std::string(e.what) + ", zone bias " + std::to_string(z.OffsetMinutes));
            const double local = e.utc - off;
            const TNtpTimestamp stamp{e.seconds, e.fraction};
            // Encoding: the same instant to well below a millisecond.
            const TNtpTimestamp enc = DateTimeToNtp(local);
            long double diff = InstantSeconds(enc) - InstantSeconds(stamp);
            EXPECT_LT(std::fabs(static_cast<double>(diff)), 2e-6) << enc.Seconds << "." << enc.Fraction;
            if (e.exact && z.OffsetMinutes == 0) EXPECT_EQ(enc, stamp);
            // Decoding: the local value to the millisecond.
            EXPECT_NEAR(NtpToDateTime(stamp), local, kMsDays / 100);
        }
    }
}

TEST(SntpMessage, PublishedBytesAndMilliseconds) {
    ZoneGuard utc(kZones[0]);
    const TSntpMessage m = BuildRequest(DateTimeToNtp(37787.5));
    const uint8_t seconds[4] = {0xC2, 0x96, 0xDE, 0x40};
    EXPECT_EQ(std::memcmp(m.TransmitTimestamp, seconds, 4), 0);
    EXPECT_TRUE(std::all_of(m.TransmitTimestamp + 4, m.TransmitTimestamp + 8, [](uint8_t b) { return b == 0; }));

    // Milliseconds are truncated, never rounded; the value is exactly whole ms after the second.
    struct {
        uint32_t fraction;
        int ms;
    } const cases[] = {{0, 0},           {0x00418937u, 0},   {0x00418938u, 1},  {0x40000000u, 250},
                       {0x80000000u, 500}, {0xFFFFFFFFu, 999}, {0x7FFFFFFFu, 499}};
    for (const auto& c : cases) {
        const double v = NtpToDateTime({3264667200u, c.fraction});
        EXPECT_DOUBLE_EQ(v, (3264667200.0 + c.ms / 1000.0) / 86400.0 + 2.0) << std::hex << c.fraction;
        EXPECT_EQ(ui::DecodeTime(v).Millisecond, c.ms) << std::hex << c.fraction;
    }
    EXPECT_NEAR(NtpToDateTime({3264667200u, 0x80000000u}), 37787.500005787, 1e-9);
}

TEST(SntpMessage, DaylightZoneEncodesLocalTwoPmAsNoonUtc) {
    ZoneGuard summer(kZones[3]);  // bias -60, daylight -60
    EXPECT_DOUBLE_EQ(UtcOffsetDays(), -120.0 / 1440.0);
    const TNtpTimestamp t = DateTimeToNtp(ui::EncodeDateTime(2003, 6, 15, 14, 0, 0, 0));
    EXPECT_LT(std::fabs(static_cast<double>(InstantSeconds(t) - 3264667200.0L)), 1e-6);
    const ui::TimeParts back = ui::DecodeTime(NtpToDateTime({3264667200u, 0}));
    EXPECT_EQ(back.Hour, 14);
    EXPECT_EQ(back.Minute, 0);
}

TEST(SntpMessage, EncodingWrapsAndNeverFails) {
    ZoneGuard utc(kZones[0]);
    // Era 1 is encoded modulo 2^32; anything, even before 1900 or not a number, encodes.
    EXPECT_EQ(DateTimeToNtp(ui::EncodeDateTime(2036, 2, 7, 6, 28, 17, 0)).Seconds, 1u);
    EXPECT_EQ(DateTimeToNtp(1.0).Seconds, 0xFFFEAE80u);  // 1899-12-31: one day before 1900
    EXPECT_EQ(DateTimeToNtp(NAN), (TNtpTimestamp{}));
    EXPECT_EQ(DateTimeToNtp(1e300), (TNtpTimestamp{}));
    EXPECT_NO_THROW(DateTimeToNtp(-1e300));
    // Every instant of the present decodes as unsigned, to a date after 1968.
    const double now = ui::Now();
    EXPECT_NEAR(NtpToDateTime(DateTimeToNtp(now)), now, 1.01 * kMsDays);
    EXPECT_GE(DateTimeToNtp(now).Seconds, 0x80000000u);
}

TEST(SntpMessage, ReplyChecks) {
    TSntpMessage good = BuildRequest({0xE0000000u, 5});  // a non-zero transmit stamp
    good.LiVnMode = 0x24;                                // leap 0, version 4, mode 4 (server)
    good.Stratum = 2;
    WriteTimestamp(good.ReceiveTimestamp, {0xE0000000u, 1});
    EXPECT_FALSE(ReplyRejected(good, true));

    struct Case {
        const char* what;
        uint8_t header, stratum;
        bool zeroReceive, zeroTransmit;
        bool rejected, rejectedWithoutStratumCheck;
    };
    const Case cases[] = {
        {"leap 1", 0x64, 2, false, false, false, false},
        {"leap 2", 0xA4, 2, false, false, false, false},
        {"leap 3", 0xE4, 2, false, false, true, true},
        {"stratum 0", 0x24, 0, false, false, true, false},
        {"stratum 1", 0x24, 1, false, false, false, false},
        {"stratum 15", 0x24, 15, false, false, false, false},
        {"stratum 16", 0x24, 16, false, false, true, false},
        {"stratum 255", 0x24, 255, false, false, true, false},
        {"version and mode are not examined", 0x00, 3, false, false, false, false},
        {"zero transmit", 0x24, 2, false, true, true, true},
        {"zero receive", 0x24, 2, true, false, true, true},
    };
    for (const Case& c : cases) {
        TSntpMessage m = good;
        m.LiVnMode = c.header;
        m.Stratum = c.stratum;
        if (c.zeroReceive) WriteTimestamp(m.ReceiveTimestamp, {});
        if (c.zeroTransmit) WriteTimestamp(m.TransmitTimestamp, {});
        EXPECT_EQ(ReplyRejected(m, true), c.rejected) << c.what;
        EXPECT_EQ(ReplyRejected(m, false), c.rejectedWithoutStratumCheck) << c.what;
        EXPECT_EQ(RejectionReason(m, true).empty(), !c.rejected) << c.what;
    }
}

TEST(SntpMessage, OriginateMustHoldTheRequestTransmitBytes) {
    const TSntpMessage request = BuildRequest({0xE1234567u, 0x89ABCDEFu});
    TSntpMessage reply;
    std::memcpy(reply.OriginateTimestamp, request.TransmitTimestamp, 8);
    EXPECT_TRUE(AnswersRequest(reply, request));
    for (int i = 0; i < 8; ++i) {
        TSntpMessage other = reply;
        other.OriginateTimestamp[i] ^= 1;  // one millisecond-level or one-second-level difference alike
        EXPECT_FALSE(AnswersRequest(other, request)) << "byte " << i;
    }
    EXPECT_FALSE(AnswersRequest(TSntpMessage{}, request));
}

// Any 64 bits decode to a finite date-time value between 1968 and 2104, whatever the zone.
TEST(SntpMessage, RandomTimestampsDecodeInRange) {
    std::mt19937 rng(20240601);
    const double low = ui::EncodeDate(1968, 1, 19), high = ui::EncodeDate(2104, 2, 28);
    for (const Zone& z : kZones) {
        ZoneGuard g(z);
        for (int i = 0; i < 500; ++i) {
            const double v = NtpToDateTime({static_cast<uint32_t>(rng()), static_cast<uint32_t>(rng())});
            ASSERT_TRUE(std::isfinite(v));
            ASSERT_GT(v, low);
            ASSERT_LT(v, high);
        }
    }
}
