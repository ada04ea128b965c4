/*
 * Encodes and decodes SNTP messages, and converts timestamps between local dates and NTP seconds
 * and fractions. Timestamp fields are 8-byte big-endian arrays, read and written through
 * ReadTimestamp and WriteTimestamp. ToBytes and FromBytes copy the struct as raw bytes, so its
 * layout is the wire format. Replies are screened by RejectionReason and matched to their request
 * by AnswersRequest. The date conversions take the UTC offset in days from the platform time zone
 * unless one is passed.
 */
#include "net/SntpMessage.h"

#include <cmath>
#include <cstring>

#include "net/IdException.h"
#include "sys/Seams.h"
#include "ui/SystemErrorText.h"

namespace net {
namespace {

uint32_t ReadBig32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
           static_cast<uint32_t>(p[3]);
}

void WriteBig32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}

// The platform's text for an error code, or its number when the platform has none.
std::string SystemErrorText(DWORD code) {
    std::string result = ui::SystemErrorText(code);
    return result.empty() ? "System error " + std::to_string(code) : result;
}

// x modulo 2^32 for any finite x, as the low 32 bits of its two's complement.
uint32_t Low32(double x) {
    // Example: x = -1 gives r = -1, and adding 2^32 yields 4294967295.
    double r = std::fmod(x, FractionUnit);  // exact; same sign as x
    if (r < 0) r += FractionUnit;
    // A tiny negative r can round up to exactly 2^32 when 2^32 is added, for example -1e-20 +
    // 2^32; that case maps to 0 instead of overflowing the cast.
    return r >= FractionUnit ? 0u : static_cast<uint32_t>(r);
}

constexpr uint32_t EraBit = 0x80000000u;

}  // namespace

TNtpTimestamp ReadTimestamp(const uint8_t (&field)[8]) { return {ReadBig32(field), ReadBig32(field + 4)}; }

void WriteTimestamp(uint8_t (&field)[8], TNtpTimestamp stamp) {
    WriteBig32(field, stamp.Seconds);
    WriteBig32(field + 4, stamp.Fraction);
}

bool IsZero(const uint8_t (&field)[8]) {
    for (uint8_t b : field)
        if (b) return false;
    return true;
}

std::string ToBytes(const TSntpMessage& message) {
    return std::string(reinterpret_cast<const char*>(&message), sizeof message);
}

TSntpMessage FromBytes(const std::string& bytes) {
    TSntpMessage m;
    // A shorter input fills only its leading bytes, and the rest keep the values of a default
    // TSntpMessage; longer input is cut to the struct's size.
    std::memcpy(&m, bytes.data(), bytes.size() < sizeof m ? bytes.size() : sizeof m);
    return m;
}

TSntpMessage BuildRequest(TNtpTimestamp transmit) {
    TSntpMessage m;
    m.LiVnMode = SntpRequestHeader;
    WriteTimestamp(m.TransmitTimestamp, transmit);
    return m;
}

int LeapIndicator(const TSntpMessage& message) { return message.LiVnMode >> 6; }
int VersionNumber(const TSntpMessage& message) { return (message.LiVnMode >> 3) & 7; }
int Mode(const TSntpMessage& message) { return message.LiVnMode & 7; }

std::string RejectionReason(const TSntpMessage& reply, bool stratumCheck) {
    // Checked in this order, so the first matching rule gives the reason; an empty string means
    // the reply passes.
    if (LeapIndicator(reply) == 3) return "leap indicator 3: the server's clock is not synchronised";
    if (stratumCheck && reply.Stratum == 0) return "stratum 0: the server gives no time (kiss-o'-death)";
    if (stratumCheck && reply.Stratum > 15)
        return "stratum " + std::to_string(reply.Stratum) + ": the server is not synchronised";
    // A server that fills in no time has not answered; decoded, zero would be a date in 2036.
    if (IsZero(reply.TransmitTimestamp)) return "the transmit timestamp is zero";
    if (IsZero(reply.ReceiveTimestamp)) return "the receive timestamp is zero";
    return {};
}

bool ReplyRejected(const TSntpMessage& reply, bool stratumCheck) { return !RejectionReason(reply, stratumCheck).empty(); }

bool AnswersRequest(const TSntpMessage& reply, const TSntpMessage& request) {
    // A reply belongs to a request when it echoes the request's transmit timestamp byte for byte
    // as its originate timestamp.
    return std::memcmp(reply.OriginateTimestamp, request.TransmitTimestamp, 8) == 0;
}

double UtcOffsetDays() {
    TIME_ZONE_INFORMATION tz{};
    long minutes = 0;
    switch (sys::GetTimeZoneInformation(&tz)) {
        case TIME_ZONE_ID_UNKNOWN:
            // Windows defines Bias so that UTC = local + Bias in minutes; the standard or daylight
            // bias is added only when that period is reported as in force.
            minutes = tz.Bias;
            break;
        case TIME_ZONE_ID_STANDARD:
            minutes = tz.Bias + tz.StandardBias;
            break;
        case TIME_ZONE_ID_DAYLIGHT:
            minutes = tz.Bias + tz.DaylightBias;
            break;
        default:
            throw EIdException(SystemErrorText(::GetLastError()));
    }
    // Example: a Bias of -60 gives -60 / 1440 days, which added to a local time gives UTC.
    return minutes / MinutesPerDay;
}

TNtpTimestamp DateTimeToNtp(ui::TDateTime local, double offsetDays) {
    const double s = (local + offsetDays - NtpEpochOffsetDays) * SecondsPerDay;
    // An infinite or NaN date yields the all-zero timestamp rather than an undefined conversion.
    if (!std::isfinite(s)) return {};
    // Instants from 2036-02-07 06:28:16 UTC on belong to the next era: modulo 2^32.
    const double whole = std::trunc(s);
    // The sub-second part is scaled to units of 2^-32 s and truncated; for example, 0.5 s becomes
    // 2147483648.
    const double fraction = std::trunc((s - whole) * FractionUnit);
    return {Low32(whole), Low32(fraction)};
}

ui::TDateTime NtpToDateTime(TNtpTimestamp stamp, double offsetDays) {
    double seconds = stamp.Seconds;
    // A seconds value without the top bit is read as era 1 and moved past 2^32 seconds; values
    // with it set stay in era 0.
    if (!(stamp.Seconds & EraBit)) seconds += FractionUnit;  // era 1: from 2036-02-07 06:28:16 UTC
    // Example: Fraction 2147483648 gives (2147483648 × 1000) >> 32 = 500 ms.
    const uint64_t ms = (static_cast<uint64_t>(stamp.Fraction) * 1000u) >> 32;  // truncated, 0..999
    return (seconds + static_cast<double>(ms) / 1000.0) / SecondsPerDay - offsetDays + NtpEpochOffsetDays;
}

TNtpTimestamp DateTimeToNtp(ui::TDateTime local) { return DateTimeToNtp(local, UtcOffsetDays()); }
ui::TDateTime NtpToDateTime(TNtpTimestamp stamp) { return NtpToDateTime(stamp, UtcOffsetDays()); }

}  // namespace net
