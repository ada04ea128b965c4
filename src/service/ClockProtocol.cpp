/*
 * Turns the pipe's fixed records into bytes and back. Encoders zero a record, write magic, version
 * and fields little-endian, and copy it out. Parsers check the exact length before copying, then
 * test magic, version, fields and reserved bytes in that order, keeping only the first fault. The
 * rest names outcomes and faults and converts day differences to saturated microseconds and back.
 */
#include "service/ClockProtocol.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "settings/Settings.h"

namespace service {
namespace {

template <size_t N>
uint64_t ReadLittle(const uint8_t (&field)[N]) {
    uint64_t value = 0;
    // Starts at byte N-1 so that byte 0 ends lowest: for {0x01, 0x02} the loop gives 0x02, then
    // 0x0201.
    for (size_t i = N; i-- > 0;) value = value << 8 | field[i];
    return value;
}

template <size_t N>
void WriteLittle(uint8_t (&field)[N], uint64_t value) {
    // Lowest byte first; bits above 8*N are dropped, so a 2-byte field keeps only the value's low
    // 16 bits.
    for (size_t i = 0; i < N; ++i, value >>= 8) field[i] = static_cast<uint8_t>(value);
}

template <size_t N>
bool IsClear(const uint8_t (&field)[N]) {
    for (uint8_t b : field)
        if (b) return false;
    return true;
}

template <class Record>
std::string ToBytes(const Record& record) {
    // Copies the record's raw bytes, which holds because the records are byte arrays whose size
    // and offsets the header asserts.
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}

template <class Record>
Record FromBytes(std::string_view bytes) {
    Record record;
    // Reads sizeof record bytes whatever `bytes` holds, so callers check the length first.
    std::memcpy(&record, bytes.data(), sizeof record);
    return record;
}

constexpr double MicrosecondsPerDay = 86400.0 * 1e6;

}  // namespace

bool IsKnownCommand(uint16_t command) { return command == static_cast<uint16_t>(TCommand::Synchronize); }

// Valid rows run from 0 to ServerCount-1; the value is unsigned, so no lower test is needed.
bool IsServerRow(uint32_t row) { return row < static_cast<uint32_t>(settings::ServerCount); }

bool IsKnownOutcome(uint16_t outcome) {
    // The outcomes are the contiguous range 1..6, so a range test suffices and 0 is never valid.
    return outcome >= static_cast<uint16_t>(TOutcome::Set) && outcome <= static_cast<uint16_t>(TOutcome::Refused);
}

std::string EncodeRequest(const TClockRequest& request) {
    // Value-initialising zeroes the reserved bytes, which ParseRequest insists on.
    TRequestRecord record{};
    std::memcpy(record.Magic, RequestMagic, sizeof record.Magic);
    WriteLittle(record.Version, ProtocolVersion);
    WriteLittle(record.Command, static_cast<uint16_t>(TCommand::Synchronize));
    WriteLittle(record.Row, static_cast<uint32_t>(request.Row));
    return ToBytes(record);
}

TParsedRequest ParseRequest(std::string_view bytes) {
    TParsedRequest parsed;
    // The structure: the whole record, the magic and the version.
    if (bytes.size() != RequestSize) {
        // Returns before the copy, since FromBytes would read 16 bytes regardless of the length.
        parsed.Fault = TRequestFault::WrongLength;
        return parsed;
    }
    const auto record = FromBytes<TRequestRecord>(bytes);
    if (std::memcmp(record.Magic, RequestMagic, sizeof record.Magic) != 0) {
        parsed.Fault = TRequestFault::WrongMagic;
    } else if (ReadLittle(record.Version) != ProtocolVersion) {
        parsed.Fault = TRequestFault::WrongVersion;
        // Then what the fields say.
    } else if (!IsKnownCommand(static_cast<uint16_t>(ReadLittle(record.Command)))) {
        parsed.Fault = TRequestFault::UnknownCommand;
    } else if (!IsServerRow(static_cast<uint32_t>(ReadLittle(record.Row)))) {
        parsed.Fault = TRequestFault::RowOutOfRange;
    } else if (!IsClear(record.Reserved)) {
        parsed.Fault = TRequestFault::ReservedNotZero;
    } else {
        parsed.Request.Row = static_cast<int>(ReadLittle(record.Row));
    }
    return parsed;
}

std::string EncodeReply(const TClockReply& reply) {
    TReplyRecord record{};
    std::memcpy(record.Magic, ReplyMagic, sizeof record.Magic);
    WriteLittle(record.Version, ProtocolVersion);
    WriteLittle(record.Outcome, static_cast<uint16_t>(reply.Outcome));
    WriteLittle(record.Detail, reply.Detail);
    // Signed values travel as two's complement through uint64_t, and ParseReply casts them back:
    // -1 µs goes out as eight 0xFF bytes and returns as -1.
    WriteLittle(record.OffsetUs, static_cast<uint64_t>(reply.OffsetUs));
    WriteLittle(record.DelayUs, static_cast<uint64_t>(reply.DelayUs));
    return ToBytes(record);
}

TParsedReply ParseReply(std::string_view bytes) {
    TParsedReply parsed;
    if (bytes.size() != ReplySize) {
        parsed.Fault = TReplyFault::WrongLength;
        return parsed;
    }
    const auto record = FromBytes<TReplyRecord>(bytes);
    if (std::memcmp(record.Magic, ReplyMagic, sizeof record.Magic) != 0) {
        parsed.Fault = TReplyFault::WrongMagic;
    } else if (ReadLittle(record.Version) != ProtocolVersion) {
        parsed.Fault = TReplyFault::WrongVersion;
    } else if (!IsKnownOutcome(static_cast<uint16_t>(ReadLittle(record.Outcome)))) {
        parsed.Fault = TReplyFault::UnknownOutcome;
    } else if (!IsClear(record.Reserved)) {
        parsed.Fault = TReplyFault::ReservedNotZero;
    } else {
        // The range test above guarantees that this cast names a listed outcome.
        parsed.Reply.Outcome = static_cast<TOutcome>(ReadLittle(record.Outcome));
        parsed.Reply.Detail = static_cast<uint32_t>(ReadLittle(record.Detail));
        parsed.Reply.OffsetUs = static_cast<int64_t>(ReadLittle(record.OffsetUs));
        parsed.Reply.DelayUs = static_cast<int64_t>(ReadLittle(record.DelayUs));
    }
    return parsed;
}

const char* OutcomeText(TOutcome outcome) {
    switch (outcome) {
        case TOutcome::Set: return "set";
        case TOutcome::NoReply: return "no reply";
        case TOutcome::Rejected: return "rejected";
        case TOutcome::NotSet: return "not set";
        case TOutcome::NetworkError: return "network error";
        case TOutcome::Refused: return "refused";
    }
    // Reached for a value outside the enumerators, as a cast from a raw number can give.
    return "unknown";
}

const char* RequestFaultText(TRequestFault fault) {
    switch (fault) {
        case TRequestFault::None: return "none";
        case TRequestFault::WrongLength: return "wrong length";
        case TRequestFault::WrongMagic: return "not a clock request";
        case TRequestFault::WrongVersion: return "unknown protocol version";
        case TRequestFault::UnknownCommand: return "unknown command";
        case TRequestFault::RowOutOfRange: return "no such server row";
        case TRequestFault::ReservedNotZero: return "reserved field not zero";
    }
    return "unknown fault";
}

const char* ReplyFaultText(TReplyFault fault) {
    switch (fault) {
        case TReplyFault::None: return "none";
        case TReplyFault::WrongLength: return "wrong length";
        case TReplyFault::WrongMagic: return "not a clock reply";
        case TReplyFault::WrongVersion: return "unknown protocol version";
        case TReplyFault::UnknownOutcome: return "unknown outcome";
        case TReplyFault::ReservedNotZero: return "reserved field not zero";
    }
    return "unknown fault";
}

int64_t DaysToMicroseconds(double days) {
    // NaN compares false with both limits below and would reach the int64 conversion, so it is
    // caught first.
    if (std::isnan(days)) return 0;
    const double us = std::round(days * MicrosecondsPerDay);
    // 2^63 is exact as a double; anything at or beyond it does not fit.
    constexpr double limit = 9223372036854775808.0;
    // Example: 1e7 days gives 8.64e17 µs, which is in range; 1.1e8 days gives 9.504e18 µs, past
    // 2^63 (about 9.22e18), and saturates. Infinity saturates as well.
    if (us >= limit) return std::numeric_limits<int64_t>::max();
    // -2^63 itself is int64's minimum and passes through unchanged; only values below it clamp.
    if (us < -limit) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(us);
}

// Exact up to 2^53 µs (about 104,000 days); beyond that the conversion to double rounds.
double MicrosecondsToDays(int64_t us) { return static_cast<double>(us) / MicrosecondsPerDay; }

}  // namespace service
