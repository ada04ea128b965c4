// The component base: work progress nesting, the status texts, and the exception family.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "net/IdComponent.h"
#include "net/IdException.h"

using namespace net;

namespace {

// One event log traces nested read work alongside write work. Only the outermost StartWork and the
// last matching FinishWork of a mode fire events, while every ReportWork, at any depth, adds to
// one position and fires progress.
TEST(TransportComponent, WorkEventsFollowTheOutermostStartAndFinish) {
    TIdComponent c;
    std::vector<std::string> events;
    c.OnWorkStart = [&](TIdComponent* s, TIdWorkMode m, int32_t size) {
        EXPECT_EQ(s, &c);
        events.push_back("start " + std::to_string(static_cast<int>(m)) + " " + std::to_string(size));
    };
    c.OnWorkProgress = [&](TIdComponent*, TIdWorkMode m, int32_t pos) {
        events.push_back("progress " + std::to_string(static_cast<int>(m)) + " " + std::to_string(pos));
    };
    c.OnWorkFinish = [&](TIdComponent*, TIdWorkMode m) {
        events.push_back("finish " + std::to_string(static_cast<int>(m)));
    };

    // With no work started, the report fires no event and leaves no position behind, so the log
    // begins with the start event.
    c.ReportWork(TIdWorkMode::Read, 5);  // nothing started: ignored
    c.StartWork(TIdWorkMode::Read, 100);
    c.ReportWork(TIdWorkMode::Read, 10);
    // The inner start raises the depth to 2 but fires nothing and keeps the size at 100, as the
    // checks after the first finish show.
    c.StartWork(TIdWorkMode::Read, 7);  // nested
    // 10 + 20 adds up to position 30, and the progress event carries that total rather than the 20
    // passed.
    c.ReportWork(TIdWorkMode::Read, 20);
    // Write keeps a depth of its own, so this start is outermost and fires even though read work
    // is still open.
    c.StartWork(TIdWorkMode::Write, 3);
    // This finish only lowers the read depth from 2 to 1, so no finish event fires yet.
    c.FinishWork(TIdWorkMode::Read);
    EXPECT_EQ(c.WorkInfo(TIdWorkMode::Read).Depth, 1);
    EXPECT_EQ(c.WorkInfo(TIdWorkMode::Read).Size, 100);
    EXPECT_EQ(c.WorkInfo(TIdWorkMode::Read).Position, 30);
    c.FinishWork(TIdWorkMode::Read);
    c.FinishWork(TIdWorkMode::Write);
    EXPECT_EQ(events, (std::vector<std::string>{"start 0 100", "progress 0 10", "progress 0 30", "start 1 3",
                                                "finish 0", "finish 1"}));

    // A finish without a start is harmless, and the next start is an outermost one again.
    events.clear();
    // At depth 0 the extra finish leaves the depth at 0 instead of going negative, so the
    // following start fires again.
    c.FinishWork(TIdWorkMode::Read);
    EXPECT_EQ(c.WorkInfo(TIdWorkMode::Read).Depth, 0);
    c.StartWork(TIdWorkMode::Read, 9);
    c.FinishWork(TIdWorkMode::Read);
    EXPECT_EQ(events, (std::vector<std::string>{"start 0 9", "finish 0"}));
}

TEST(TransportComponent, StatusTexts) {
    // The texts are printf-style templates; the resolving and connecting ones take the host
    // through %s.
    EXPECT_STREQ(IdStatusText(TIdStatus::Resolving), "Resolving hostname %s.");
    EXPECT_STREQ(IdStatusText(TIdStatus::Connecting), "Connecting to %s.");
    EXPECT_STREQ(IdStatusText(TIdStatus::Connected), "Connected.");
    EXPECT_STREQ(IdStatusText(TIdStatus::Disconnecting), "Disconnecting.");
    EXPECT_STREQ(IdStatusText(TIdStatus::Disconnected), "Disconnected.");
    // These four statuses pass a caller's text through a bare "%s".
    for (auto s : {TIdStatus::StatusText, TIdStatus::Transfer, TIdStatus::Ready, TIdStatus::Aborted})
        EXPECT_STREQ(IdStatusText(s), "%s");
    // An out-of-range value gives an empty string; EXPECT_STREQ would fail on null.
    EXPECT_STREQ(IdStatusText(static_cast<TIdStatus>(9)), "");
}

TEST(TransportComponent, ExceptionFamilyAndTexts) {
    struct Case {
        std::function<void()> raise;
        const char* message;
    };
    const Case cases[] = {
        {[] { throw EIdConnClosedGracefully(); }, "Connection Closed Gracefully."},
        {[] { throw EIdInvalidServiceName("ntpx"); }, "ntpx is not a valid service."},
        {[] { throw EIdInvalidSocket(); }, "Cannot allocate socket."},
        {[] { throw EIdStackInitializationFailed(); }, "Winsock Initialization Error."},
        {[] { throw EIdStackSetSizeExceeded(); }, "Set Size Exceeded."},
        {[] { throw EIdPackageSizeTooBig(); }, "Package Size Too Big."},
        {[] { throw EIdNotAllBytesSent(); }, "Not all bytes sent."},
        {[] { throw EIdSocketError(10054, "text"); }, "text"},
    };
    for (const Case& c : cases) {
        try {
            c.raise();
            ADD_FAILURE() << "nothing raised";
        } catch (const ui::Exception& e) {
            // Catching through ui::Exception and the successful dynamic_cast together show each
            // type derives from both ui::Exception and EIdException.
            EXPECT_NE(dynamic_cast<const EIdException*>(&e), nullptr) << c.message;
            EXPECT_EQ(e.Message, c.message);
        }
    }
    EXPECT_THROW(throw EIdConnClosedGracefully(), EIdSilentException);
    EXPECT_THROW(throw EIdPackageSizeTooBig(), EIdSocketHandleError);
    EXPECT_THROW(throw EIdStackSetSizeExceeded(), EIdStackError);
    // The code passed in is kept as ErrorCode, while the message is the given text unchanged.
    EXPECT_EQ(EIdSocketError(10054, "x").ErrorCode, 10054);
}

}  // namespace
