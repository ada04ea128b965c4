// Synchronize without the system-time privilege: the clock service of the test's own pipe is
// asked for the configured row, once the program's own request to that server is four
// seconds old, and its outcome is reported with the program's texts. Without the privilege
// and without a service, and for every other failure, the program does what it did before.
#include <mutex>

#include "ClockServiceHost.h"
#include "SyncFixture.h"
#include "TransportTestSupport.h"
#include "service/ClockServiceClient.h"
#include "ui/DateTime.h"

using namespace synctest;
using sntptest::SntpResponder;

namespace {

class ServiceFallback : public SyncWindow {
protected:
    ServiceFallback()
        : clock_(sys::SetLocalTime,
                 [this](const SYSTEMTIME*) -> BOOL {
                     ++ClockCalls;
                     ::SetLastError(ClockError);
                     return FALSE;
                 }),
          adjust_(sys::AdjustTokenPrivileges,
                  [this](HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES previous, PDWORD) -> BOOL {
                      if (previous) *previous = TOKEN_PRIVILEGES{};
                      ::SetLastError(AdjustError);
                      return TRUE;
                  }) {
        responder.SetHandler([this](SntpResponder& r, const sntptest::Request& request) {
            {
                std::lock_guard lock(mutex_);
                ownRequestAt_ = request.ArrivedAt;
            }
            SntpResponder::Answering({.OffsetSeconds = 1})(r, request);
        });
        form->ApplyServer(4);
        PointAt(responder);  // the client asks the responder; the configured row stays 4
        form->ClockService = service::TClockServiceClient({2000, 5000}, host.Name);
        form->StatusBar1.SetPanelText(0, "Used: earlier");
    }

    void StartService(service::TClockReply reply) {
        ASSERT_EQ(host.Start(
                      [this, reply](int row) {
                          std::lock_guard lock(mutex_);
                          askedRows_.push_back(row);
                          askedAt_ = SntpResponder::PreciseNow();
                          // Dispatched by the program's wait for this reply, or not before
                          // Synchronize has ended.
                          probe.Post();
                          ::Sleep(300);
                          return reply;
                      },
                      {2000, 2000}),
                  static_cast<DWORD>(NO_ERROR));
    }
    std::vector<int> AskedRows() {
        std::lock_guard lock(mutex_);
        return askedRows_;
    }
    long double SpacingSeconds() {
        std::lock_guard lock(mutex_);
        return askedAt_ - ownRequestAt_;
    }

    DWORD ClockError = ERROR_PRIVILEGE_NOT_HELD;
    DWORD AdjustError = ERROR_SUCCESS;
    int ClockCalls = 0;
    nettest::TCountingWindow probe;  // counts the messages the service's exchange posts
    testsupport::ClockServiceHost host;

private:
    sys::SeamGuard<BOOL(const SYSTEMTIME*)> clock_;
    sys::SeamGuard<BOOL(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD)> adjust_;
    std::mutex mutex_;
    std::vector<int> askedRows_;
    long double askedAt_ = 0, ownRequestAt_ = 0;
};

}  // namespace

TEST_F(ServiceFallback, TheServiceSetsTheClockAndTheWindowSaysSo) {
    StartService({service::TOutcome::Set, 0, 1000000, 500});
    form->ActualDate.SetText("Computer Date: old");
    form->ActionSynchronizeExecute();

    EXPECT_EQ(ClockCalls, 1);  // the program's own attempt, refused
    EXPECT_EQ(AskedRows(), (std::vector<int>{4}));
    EXPECT_GE(SpacingSeconds(), 3.99L) << "the service asked the server too soon after the program";
    EXPECT_EQ(Panel0(), "Time Adjustment complete");
    EXPECT_EQ(form->ActualDate.Text(), "Computer Date: " + ui::DateText(ui::Today()));
    EXPECT_TRUE(form->Synchronized);
    EXPECT_FALSE(form->SyncButton.Enabled());
    EXPECT_TRUE(Boxes.empty());
}

// The wait for the service's reply dispatches the window's messages, as the network wait
// does: a message posted while the service works is handled before Synchronize ends.
TEST_F(ServiceFallback, TheWindowStaysResponsiveWhileTheServiceWorks) {
    StartService({service::TOutcome::Set});
    form->ActionSynchronizeExecute();
    EXPECT_EQ(probe.Probes, 1) << "the message posted while the service worked was not dispatched";
    EXPECT_EQ(Panel0(), "Time Adjustment complete");
}

// The service answered, but did not set the clock: the program's failure text. Both ways of
// finding the privilege missing lead to the service.
TEST_F(ServiceFallback, AServiceThatDidNotSetTheClockIsAFailure) {
    const struct {
        const char* What;
        DWORD AdjustError, ClockError;
        service::TOutcome Outcome;
    } cases[] = {
        {"not all assigned, no reply", ERROR_NOT_ALL_ASSIGNED, ERROR_ACCESS_DENIED, service::TOutcome::NoReply},
        {"privilege not held, not set", ERROR_SUCCESS, ERROR_PRIVILEGE_NOT_HELD, service::TOutcome::NotSet},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        AdjustError = c.AdjustError;
        ClockError = c.ClockError;
        StartService({c.Outcome});
        const size_t before = AskedRows().size();
        form->ActionSynchronizeExecute();
        EXPECT_EQ(AskedRows().size(), before + 1);
        EXPECT_EQ(Panel0(), "Time Adjustment failed");
        EXPECT_FALSE(form->Synchronized);
    }
}

// Where the service cannot help, it is not asked and nothing waits for it.
TEST_F(ServiceFallback, TheServiceIsNotAskedWhenItCannotHelp) {
    const struct {
        const char* What;
        bool Service;
        bool Reply;
        DWORD ClockError;
    } cases[] = {
        {"privilege held, the clock refuses for another reason", true, true, ERROR_INVALID_PARAMETER},
        {"no usable reply of its own", true, false, ERROR_PRIVILEGE_NOT_HELD},
        {"privilege missing, no service", false, true, ERROR_PRIVILEGE_NOT_HELD},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        host.Stop();
        if (c.Service) StartService({service::TOutcome::Set});
        if (!c.Reply) responder.SetHandler(nullptr);
        ClockError = c.ClockError;
        const double start = ui::Now();
        form->ActionSynchronizeExecute();
        EXPECT_LT((ui::Now() - start) / kSecond, 2.0) << "waited for a service that could not help";
        EXPECT_TRUE(AskedRows().empty());
        EXPECT_EQ(Panel0(), "Time Adjustment failed");
        EXPECT_FALSE(form->Synchronized);
        // The next case's own exchange must not wait for this one's spacing.
        ::Sleep(static_cast<DWORD>(net::TIdSNTP::MinimumRequestIntervalMs));
    }
}

// The person quits while Synchronize waits to hand over to the service: the service is not
// asked, so no clock is set after the quit, and the command ends at once.
TEST_F(ServiceFallback, QuittingBeforeTheHandOverAsksNoService) {
    StartService({service::TOutcome::Set});
    Nested nested;
    nested.Post([&] { form->Close(); });
    const double start = ui::Now();
    form->ActionSynchronizeExecute();
    EXPECT_LT((ui::Now() - start) / kSecond, 1.0);
    EXPECT_TRUE(AskedRows().empty());
    EXPECT_FALSE(form->Synchronized);
}
