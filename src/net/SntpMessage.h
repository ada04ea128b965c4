#pragma once
// The 48-byte SNTP message and the conversion between NTP timestamps and local date-time
// values. Everything here is pure arithmetic over bytes and numbers, except UtcOffsetDays,
// which asks the platform for the time zone on every call.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ui/DateTime.h"

namespace net {

// One NTP timestamp in host order: whole seconds and a fraction in units of 2^-32 s.
struct TNtpTimestamp {
    uint32_t Seconds = 0;
    uint32_t Fraction = 0;
    friend bool operator==(const TNtpTimestamp&, const TNtpTimestamp&) = default;
};

// The message as it travels: every multi-byte field big-endian, no padding.
struct TSntpMessage {
    uint8_t LiVnMode = 0;  // leap indicator bits 7-6, version 5-3, mode 2-0
    uint8_t Stratum = 0;
    uint8_t Poll = 0;
    uint8_t Precision = 0;
    uint8_t RootDelay[4] = {};
    uint8_t RootDispersion[4] = {};
    uint8_t ReferenceId[4] = {};
    uint8_t ReferenceTimestamp[8] = {};
    uint8_t OriginateTimestamp[8] = {};
    uint8_t ReceiveTimestamp[8] = {};
    uint8_t TransmitTimestamp[8] = {};
};
static_assert(sizeof(TSntpMessage) == 48);
static_assert(offsetof(TSntpMessage, Stratum) == 1);
static_assert(offsetof(TSntpMessage, Poll) == 2);
static_assert(offsetof(TSntpMessage, Precision) == 3);
static_assert(offsetof(TSntpMessage, RootDelay) == 4);
static_assert(offsetof(TSntpMessage, RootDispersion) == 8);
static_assert(offsetof(TSntpMessage, ReferenceId) == 12);
static_assert(offsetof(TSntpMessage, ReferenceTimestamp) == 16);
static_assert(offsetof(TSntpMessage, OriginateTimestamp) == 24);
static_assert(offsetof(TSntpMessage, ReceiveTimestamp) == 32);
static_assert(offsetof(TSntpMessage, TransmitTimestamp) == 40);

constexpr size_t SntpMessageSize = sizeof(TSntpMessage);
constexpr uint8_t SntpRequestHeader = 0x1B;  // leap 0, version 3, mode 3 (client)

constexpr double NtpEpochOffsetDays = 2.0;  // 1900-01-01 as a date-time value
constexpr double SecondsPerDay = 86400.0;
constexpr double MinutesPerDay = 1440.0;
constexpr double FractionUnit = 4294967296.0;  // 2^32: one second, and one NTP era in seconds

// A timestamp field of the message, read from or written to its 8 big-endian bytes.
TNtpTimestamp ReadTimestamp(const uint8_t (&field)[8]);
void WriteTimestamp(uint8_t (&field)[8], TNtpTimestamp stamp);
bool IsZero(const uint8_t (&field)[8]);

// The message and its byte string. FromBytes takes the first 48 bytes; it needs at least 48.
std::string ToBytes(const TSntpMessage& message);
TSntpMessage FromBytes(const std::string& bytes);

// A request: all zero but byte 0 (0x1B) and the transmit timestamp.
TSntpMessage BuildRequest(TNtpTimestamp transmit);

int LeapIndicator(const TSntpMessage& message);  // 0..3; 3 = server clock not synchronised
int VersionNumber(const TSntpMessage& message);
int Mode(const TSntpMessage& message);

// True when a reply is not to be used: leap indicator 3; an all-zero receive or transmit
// timestamp; and, when stratumCheck is set, stratum 0 or above 15.
bool ReplyRejected(const TSntpMessage& reply, bool stratumCheck);
// Why ReplyRejected holds, in words; empty when the reply is usable.
std::string RejectionReason(const TSntpMessage& reply, bool stratumCheck);

// True when the reply answers this request: its originate timestamp holds the request's
// transmit timestamp, byte for byte.
bool AnswersRequest(const TSntpMessage& reply, const TSntpMessage& request);

// The local time zone's bias in days (UTC minus local time), asked of the platform on every
// call. Raises EIdException with the platform's text when the time zone cannot be read.
double UtcOffsetDays();

// The conversions for a given bias in days. Seconds with the top bit set count from
// 1900-01-01 00:00:00 UTC; seconds with it clear count from 2036-02-07 06:28:16 UTC (the
// next NTP era), so every instant from 1968 to 2104 decodes. Decoding keeps whole
// milliseconds, truncated. Encoding keeps the seconds modulo 2^32.
TNtpTimestamp DateTimeToNtp(ui::TDateTime local, double offsetDays);
ui::TDateTime NtpToDateTime(TNtpTimestamp stamp, double offsetDays);

// The same, with the platform's current bias.
TNtpTimestamp DateTimeToNtp(ui::TDateTime local);
ui::TDateTime NtpToDateTime(TNtpTimestamp stamp);

}  // namespace net
