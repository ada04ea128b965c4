#pragma once
// What the program and the clock service say to each other over the service's pipe: one
// request, one reply, each a fixed record of little-endian fields. A request names a row of
// the server table and nothing else: the service makes its own exchange with that server,
// so no caller can make it set a time of the caller's choosing.
//
// Everything here is pure: records to bytes and bytes to records. A parse checks the
// structure first (length, magic, version) and then the named validity tests of the fields.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace service {

inline constexpr const char* PipeName = "\\\\.\\pipe\\Horalign.Clock";
inline constexpr uint16_t ProtocolVersion = 1;

// ---- the records as they travel: byte arrays, so no padding and no host order ----

struct TRequestRecord {
    uint8_t Magic[4];     // "HCRQ"
    uint8_t Version[2];   // ProtocolVersion
    uint8_t Command[2];   // TCommand
    uint8_t Row[4];       // row of the server table
    uint8_t Reserved[4];  // zero
};
static_assert(sizeof(TRequestRecord) == 16);
static_assert(offsetof(TRequestRecord, Version) == 4);
static_assert(offsetof(TRequestRecord, Command) == 6);
static_assert(offsetof(TRequestRecord, Row) == 8);
static_assert(offsetof(TRequestRecord, Reserved) == 12);

struct TReplyRecord {
    uint8_t Magic[4];     // "HCRP"
    uint8_t Version[2];   // ProtocolVersion
    uint8_t Outcome[2];   // TOutcome
    uint8_t Detail[4];    // see TClockReply::Detail
    uint8_t Reserved[4];  // zero
    uint8_t OffsetUs[8];  // signed microseconds
    uint8_t DelayUs[8];   // signed microseconds
};
static_assert(sizeof(TReplyRecord) == 32);
static_assert(offsetof(TReplyRecord, Version) == 4);
static_assert(offsetof(TReplyRecord, Outcome) == 6);
static_assert(offsetof(TReplyRecord, Detail) == 8);
static_assert(offsetof(TReplyRecord, Reserved) == 12);
static_assert(offsetof(TReplyRecord, OffsetUs) == 16);
static_assert(offsetof(TReplyRecord, DelayUs) == 24);

inline constexpr size_t RequestSize = sizeof(TRequestRecord);
inline constexpr size_t ReplySize = sizeof(TReplyRecord);
inline constexpr char RequestMagic[4] = {'H', 'C', 'R', 'Q'};
inline constexpr char ReplyMagic[4] = {'H', 'C', 'R', 'P'};

// ---- what they mean ----

enum class TCommand : uint16_t {
    Synchronize = 1,  // one exchange with the row's server, and the clock set from it
};

struct TClockRequest {
    int Row = 0;
};

enum class TOutcome : uint16_t {
    Set = 1,           // the clock was set from a usable reply
    NoReply = 2,       // the server did not answer in time
    Rejected = 3,      // the server answered with a reply that is not to be used
    NotSet = 4,        // a usable reply, but setting the clock failed (Detail: the system error)
    NetworkError = 5,  // resolving, sending or receiving failed (Detail: the socket error, or 0)
    Refused = 6,       // the request was malformed (Detail: the TRequestFault)
};

struct TClockReply {
    TOutcome Outcome = TOutcome::Refused;
    uint32_t Detail = 0;
    int64_t OffsetUs = 0;  // how far the clock was behind the server; 0 without a reply
    int64_t DelayUs = 0;   // the round trip without the server's holding time
    friend bool operator==(const TClockReply&, const TClockReply&) = default;
};

// ---- requests ----

enum class TRequestFault : uint32_t {
    None = 0,
    WrongLength = 1,
    WrongMagic = 2,
    WrongVersion = 3,
    UnknownCommand = 4,
    RowOutOfRange = 5,
    ReservedNotZero = 6,
};

struct TParsedRequest {
    TRequestFault Fault = TRequestFault::None;
    TClockRequest Request;  // meaningful only without a fault
};

std::string EncodeRequest(const TClockRequest& request);
TParsedRequest ParseRequest(std::string_view bytes);

// The validity tests of a request's fields.
bool IsKnownCommand(uint16_t command);
bool IsServerRow(uint32_t row);

// ---- replies ----

enum class TReplyFault : uint32_t {
    None = 0,
    WrongLength = 1,
    WrongMagic = 2,
    WrongVersion = 3,
    UnknownOutcome = 4,
    ReservedNotZero = 5,
};

struct TParsedReply {
    TReplyFault Fault = TReplyFault::None;
    TClockReply Reply;  // meaningful only without a fault
};

std::string EncodeReply(const TClockReply& reply);
TParsedReply ParseReply(std::string_view bytes);

bool IsKnownOutcome(uint16_t outcome);

// ---- texts and units ----

const char* OutcomeText(TOutcome outcome);
const char* RequestFaultText(TRequestFault fault);
const char* ReplyFaultText(TReplyFault fault);

// A date-time difference in days as whole microseconds, rounded, held within what the
// record can carry (not a number: 0); and back.
int64_t DaysToMicroseconds(double days);
double MicrosecondsToDays(int64_t us);

}  // namespace service
