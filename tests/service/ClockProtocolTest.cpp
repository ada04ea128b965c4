// The pipe's request and reply records: exact bytes, every structural and field fault, and
// random input, which a parse either refuses or accepts only as the very bytes its record
// encodes to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "service/ClockProtocol.h"
#include "settings/Settings.h"

using namespace service;

namespace {

std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) s.push_back(static_cast<char>(v));
    return s;
}

// A valid request for row 13 with one byte replaced.
std::string Patched(size_t at, int value) {
    std::string s = EncodeRequest({13});
    s[at] = static_cast<char>(value);
    return s;
}

}  // namespace

TEST(ClockProtocol, RequestBytesAndRoundTrip) {
    EXPECT_EQ(EncodeRequest({13}), Bytes({'H', 'C', 'R', 'Q', 1, 0, 1, 0, 13, 0, 0, 0, 0, 0, 0, 0}));
    for (int row = 0; row < settings::ServerCount; ++row) {
        const TParsedRequest parsed = ParseRequest(EncodeRequest({row}));
        EXPECT_EQ(parsed.Fault, TRequestFault::None) << row;
        EXPECT_EQ(parsed.Request.Row, row);
    }
}

TEST(ClockProtocol, MalformedRequestsNameTheirFault) {
    const std::string valid = EncodeRequest({13});
    const struct {
        const char* What;
        std::string Bytes;
        TRequestFault Fault;
    } cases[] = {
        {"empty", "", TRequestFault::WrongLength},
        {"one byte short", valid.substr(0, 15), TRequestFault::WrongLength},
        {"one byte over", valid + '\0', TRequestFault::WrongLength},
        {"twice over", valid + valid, TRequestFault::WrongLength},
        {"a reply", EncodeReply({TOutcome::Set}).substr(0, 16), TRequestFault::WrongMagic},
        {"magic in lower case", Patched(0, 'h'), TRequestFault::WrongMagic},
        {"version 0", Patched(4, 0), TRequestFault::WrongVersion},
        {"version 257", Patched(5, 1), TRequestFault::WrongVersion},
        {"command 0", Patched(6, 0), TRequestFault::UnknownCommand},
        {"command 2", Patched(6, 2), TRequestFault::UnknownCommand},
        {"command 0x0101", Patched(7, 1), TRequestFault::UnknownCommand},
        {"row 14", Patched(8, 14), TRequestFault::RowOutOfRange},
        {"row 255", Patched(8, 255), TRequestFault::RowOutOfRange},
        {"row 13 + 2^8", Patched(9, 1), TRequestFault::RowOutOfRange},
        {"row -1", Bytes({'H', 'C', 'R', 'Q', 1, 0, 1, 0, 255, 255, 255, 255, 0, 0, 0, 0}),
         TRequestFault::RowOutOfRange},
        {"reserved low byte", Patched(12, 1), TRequestFault::ReservedNotZero},
        {"reserved high byte", Patched(15, 0x80), TRequestFault::ReservedNotZero},
        // The structure is checked before the fields: a wrong version hides a bad row.
        {"version and row both wrong",
         Bytes({'H', 'C', 'R', 'Q', 2, 0, 1, 0, 99, 0, 0, 0, 0, 0, 0, 0}), TRequestFault::WrongVersion},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseRequest(c.Bytes).Fault, c.Fault) << c.What;
        EXPECT_STRNE(RequestFaultText(c.Fault), "unknown fault") << c.What;
    }
}

TEST(ClockProtocol, ReplyBytesAndRoundTrip) {
    const TClockReply reply{TOutcome::NotSet, 0x01020304u, -2, 1000};
    EXPECT_EQ(EncodeReply(reply),
              Bytes({'H', 'C', 'R', 'P', 1, 0, 4, 0, 4, 3, 2, 1, 0, 0, 0, 0,  //
                     0xfe, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xe8, 0x03, 0, 0, 0, 0, 0, 0}));
    for (const TClockReply r : {reply, TClockReply{TOutcome::Set, 0, std::numeric_limits<int64_t>::min(),
                                                   std::numeric_limits<int64_t>::max()},
                                TClockReply{TOutcome::Refused, 5, 0, 0}}) {
        const TParsedReply parsed = ParseReply(EncodeReply(r));
        EXPECT_EQ(parsed.Fault, TReplyFault::None);
        EXPECT_EQ(parsed.Reply, r);
    }
}

TEST(ClockProtocol, MalformedRepliesNameTheirFault) {
    const std::string valid = EncodeReply({TOutcome::Set, 0, 1, 2});
    auto patched = [&](size_t at, int value) {
        std::string s = valid;
        s[at] = static_cast<char>(value);
        return s;
    };
    const struct {
        const char* What;
        std::string Bytes;
        TReplyFault Fault;
    } cases[] = {
        {"empty", "", TReplyFault::WrongLength},
        {"a request's length", valid.substr(0, 16), TReplyFault::WrongLength},
        {"one byte over", valid + 'x', TReplyFault::WrongLength},
        {"a request's magic", patched(3, 'Q'), TReplyFault::WrongMagic},
        {"version 2", patched(4, 2), TReplyFault::WrongVersion},
        {"outcome 0", patched(6, 0), TReplyFault::UnknownOutcome},
        {"outcome 7", patched(6, 7), TReplyFault::UnknownOutcome},
        {"outcome 0x0101", patched(7, 1), TReplyFault::UnknownOutcome},
        {"reserved", patched(13, 1), TReplyFault::ReservedNotZero},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseReply(c.Bytes).Fault, c.Fault) << c.What;
        EXPECT_STRNE(ReplyFaultText(c.Fault), "unknown fault") << c.What;
    }
    for (int outcome = 1; outcome <= 6; ++outcome)
        EXPECT_STRNE(OutcomeText(static_cast<TOutcome>(outcome)), "unknown") << outcome;
}

// Random bytes of every length around the records' own, and valid records with random
// bytes changed: a parse never reads past what it was given, and whatever it accepts
// encodes back to exactly the bytes it was given, so nothing in a request reaches the
// service that the record does not say.
TEST(ClockProtocol, RandomInputIsRefusedOrExactlyARecord) {
    std::mt19937 random(20240615);
    std::uniform_int_distribution<int> byte(0, 255);
    int requestsAccepted = 0, repliesAccepted = 0;
    for (int round = 0; round < 20000; ++round) {
        std::string bytes;
        if (round % 2 == 0) {
            bytes.resize(std::uniform_int_distribution<size_t>(0, 40)(random));
            for (char& c : bytes) c = static_cast<char>(byte(random));
        } else {
            // A valid record with one to three bytes changed.
            bytes = round % 4 == 1 ? EncodeRequest({static_cast<int>(random() % settings::ServerCount)})
                                   : EncodeReply({static_cast<TOutcome>(1 + random() % 6), random(),
                                                  static_cast<int64_t>(random()), static_cast<int64_t>(random())});
            for (int n = 1 + random() % 3; n > 0; --n) bytes[random() % bytes.size()] = static_cast<char>(byte(random));
        }
        // Parsed from a heap copy of exactly its length, so a read past the end would be a
        // read of someone else's memory rather than of a longer string's spare bytes.
        const std::vector<char> exact(bytes.begin(), bytes.end());
        const std::string_view view(exact.data(), exact.size());

        const TParsedRequest request = ParseRequest(view);
        if (request.Fault == TRequestFault::None) {
            ++requestsAccepted;
            ASSERT_GE(request.Request.Row, 0);
            ASSERT_LT(request.Request.Row, settings::ServerCount);
            ASSERT_EQ(EncodeRequest(request.Request), bytes);
        }
        const TParsedReply reply = ParseReply(view);
        if (reply.Fault == TReplyFault::None) {
            ++repliesAccepted;
            ASSERT_EQ(EncodeReply(reply.Reply), bytes);
        }
    }
    // Changed records whose change happened to keep them valid exist among these rounds;
    // without them the round-trip checks above would have checked nothing.
    EXPECT_GT(requestsAccepted, 0);
    EXPECT_GT(repliesAccepted, 0);
}

TEST(ClockProtocol, DaysToMicrosecondsRoundsAndHoldsWithinTheRecord) {
    const double msDays = 1.0 / 86400000.0;
    EXPECT_EQ(DaysToMicroseconds(5001 * msDays), 5001000);
    EXPECT_EQ(DaysToMicroseconds(-18 * msDays), -18000);
    EXPECT_EQ(DaysToMicroseconds(0.4 / 86400e6), 0);
    EXPECT_EQ(DaysToMicroseconds(std::nan("")), 0);
    EXPECT_EQ(DaysToMicroseconds(HUGE_VAL), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(DaysToMicroseconds(-HUGE_VAL), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(DaysToMicroseconds(1e300), std::numeric_limits<int64_t>::max());
    EXPECT_NEAR(MicrosecondsToDays(DaysToMicroseconds(3.25)), 3.25, 1e-12);
}
