// Get Atomic Time in the main window against the tests' SNTP responder: the four labels,
// status panel 0, the Synchronize button, the tray icon's image and hint during and after
// the query, the busy cursor, and the failure display.
#include <cmath>

#include "SyncFixture.h"
#include "net/IdAntiFreezeBase.h"
#include "settings/Settings.h"
#include "ui/DateTime.h"
#include "ui/Screen.h"

using namespace synctest;
using sntptest::SntpResponder;

namespace {

class GetAtomicTime : public SyncWindow {};

struct Snapshot {
    bool Taken = false;
    std::string Hint;
    int Image = -1;
    ui::TCursor Cursor = ui::TCursor::crDefault;
    std::string Labels;
};

}  // namespace

TEST_F(GetAtomicTime, ClientSettingsAndStatusEvent) {
    EXPECT_EQ(AsBuilt.Port, 123);
    EXPECT_EQ(AsBuilt.ReceiveTimeout, 500);
    EXPECT_EQ(AsBuilt.Host, settings::Servers[0].Host);
    EXPECT_EQ(net::TIdAntiFreezeBase::Registered(), &form->IdAntiFreeze1);
    // One row picks the host and the name shown after "Used: ".
    form->ApplyServer(3);
    EXPECT_EQ(form->IdSNTP1.Host, settings::Servers[3].Host);
    EXPECT_EQ(form->ServerDisplayName, settings::Servers[3].DisplayName);

    ASSERT_TRUE(form->IdSNTP1.OnStatus);
    form->IdSNTP1.OnStatus(&form->IdSNTP1, net::TIdStatus::Connected, "Connected.");
    EXPECT_EQ(Panel0(), "Connected.");
}

// The server's time, date, delay and adjustment; while the exchange waits the window runs
// its messages and shows the query in progress.
TEST_F(GetAtomicTime, SuccessFillsTheFourLabels) {
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 5.25, .LateMs = 300}));
    form->SyncButton.SetEnabled(false);
    form->Synchronized = true;
    Snapshot during;
    Nested nested;
    nested.Post([&] {
        during = {true, form->SysTrayIcon1.Hint(), form->SysTrayIcon1.IconIndex(), ui::Screen().Cursor(),
                  form->HostTime.Text() + form->HostDate.Text() + form->RoundTripDelay.Text() +
                      form->AdjustmentTime.Text()};
    });
    const double before = ui::Now();
    ASSERT_TRUE(form->ActionGetTime.Execute());
    const double after = ui::Now();

    ASSERT_TRUE(during.Taken) << "no message was dispatched during the network wait";
    EXPECT_EQ(during.Hint, "Updating Date/Time");
    EXPECT_EQ(during.Image, 2);
    EXPECT_EQ(during.Cursor, ui::TCursor::crHourGlass);
    EXPECT_EQ(during.Labels, "");

    EXPECT_GE(form->HostDateTime, before + 5.25 * kSecond - 2 * kMs);
    EXPECT_LE(form->HostDateTime, after + 5.25 * kSecond + 2 * kMs);
    EXPECT_EQ(form->HostTime.Text(), "Host Time: " + ui::TimeText(form->HostDateTime));
    EXPECT_EQ(form->HostDate.Text(), "Host Date: " + ui::DateText(form->HostDateTime));
    // Below a second the delay reads as no time at all.
    EXPECT_EQ(form->RoundTripDelay.Text(), "Approx. Round trip delay " + ui::DurationText(0));
    EXPECT_EQ(form->AdjustmentTime.Text(), "Adjustment Time: " + ui::DurationText(ui::EncodeTime(0, 0, 5, 0)));
    EXPECT_EQ(Panel0(), "Used: NIST 1, Gaithersburg, Maryland");
    EXPECT_TRUE(form->SyncButton.Enabled());
    EXPECT_FALSE(form->Synchronized);
    EXPECT_EQ(form->SysTrayIcon1.IconIndex(), 0);
    EXPECT_EQ(form->SysTrayIcon1.Hint(), "");
    ASSERT_FALSE(TrayRecords.empty());
    EXPECT_EQ(TrayRecords.back().Tip, "");
    EXPECT_EQ(ui::Screen().Cursor(), ui::TCursor::crDefault);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(responder.Received(), 1);
}

// F1 pressed again, F2, or the options dialog's host date refresh while an exchange waits:
// each is turned away, and the waiting exchange takes its reply and shows it. (Before, the
// inner query took the reply and the outer one reported "No Web Connection".)
TEST_F(GetAtomicTime, CommandsDuringTheWaitAreTurnedAway) {
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 5.25, .LateMs = 300}));
    Nested nested;
    bool ran = false;
    nested.Post([&] {
        ran = true;
        form->ActionGetTime.Execute();
        form->ActionSynchronize.Execute();
    });
    form->ActionGetTimeExecute();
    ASSERT_TRUE(ran) << "no message was dispatched during the network wait";
    EXPECT_EQ(responder.Received(), 1);
    EXPECT_TRUE(ClockSets.empty());
    EXPECT_EQ(Panel0(), "Used: NIST 1, Gaithersburg, Maryland");
    EXPECT_EQ(form->HostTime.Text(), "Host Time: " + ui::TimeText(form->HostDateTime));
    EXPECT_TRUE(form->SyncButton.Enabled());
    EXPECT_EQ(form->SysTrayIcon1.IconIndex(), 0);

    // Once it has ended, the next command runs.
    form->ActionSynchronizeExecute();
    EXPECT_EQ(ClockSets.size(), 2u);  // set twice, the second for daylight saving
    EXPECT_EQ(Panel0(), "Time Adjustment complete");
}

// The adjustment is a duration: whole seconds, no sign, never AM/PM, whole days in front.
TEST_F(GetAtomicTime, AdjustmentIsADurationInWholeSecondsWithoutSign) {
    const std::string sep = ui::UserTimeSeparator();
    const struct {
        double offset;
        std::string shown;
    } cases[] = {{5.25, "0" + sep + "00" + sep + "05"},
                 {-5.25, "0" + sep + "00" + sep + "05"},
                 {65.5, "0" + sep + "01" + sep + "05"},
                 {3 * 86400 + 5.25, "3 d 0" + sep + "00" + sep + "05"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        Rebuild();
        responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = c.offset}));
        form->ActionGetTimeExecute();
        EXPECT_NEAR(form->IdSNTP1.GetAdjustmentTime(), c.offset * kSecond, form->IdSNTP1.RoundTripTime / 2 + 1.5 * kMs);
        EXPECT_EQ(form->AdjustmentTime.Text(), "Adjustment Time: " + c.shown);
        EXPECT_EQ(form->RoundTripDelay.Text(), "Approx. Round trip delay 0" + sep + "00" + sep + "00");
    }
}

// Nothing usable came, or the network failed: "No Web Connection" and the no-connection
// image, the Synchronize button off, no box; the labels stay empty and the last server time
// is kept.
TEST_F(GetAtomicTime, FailuresShowNoConnection) {
    const struct {
        const char* what;
        bool answer;  // false: the responder keeps silent
        int leap;
        const char* host;  // null: the responder's address
        bool portZero;     // the send is refused
    } cases[] = {
        {"no reply", false, 0, nullptr, false},
        {"rejected reply", true, 3, nullptr, false},
        {"unresolvable host", false, 0, "nohost.invalid", false},
        {"network error", false, 0, nullptr, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Rebuild();
        responder.SetHandler(k.answer ? SntpResponder::Answering({.OffsetSeconds = 1, .Leap = k.leap})
                                      : SntpResponder::Handler());
        if (k.host) form->IdSNTP1.Host = k.host;
        if (k.portZero) form->IdSNTP1.Port = 0;
        const ui::TDateTime previous = ui::EncodeDateTime(2004, 2, 29, 23, 59, 58, 0);
        form->HostDateTime = previous;
        form->Synchronized = true;
        form->HostTime.SetText("Host Time: old");
        form->AdjustmentTime.SetText("Adjustment Time: old");
        const int received = responder.Received();

        form->ActionGetTimeExecute();

        EXPECT_EQ(Panel0(), "No Web Connection");
        EXPECT_FALSE(form->SyncButton.Enabled());
        EXPECT_EQ(form->SysTrayIcon1.IconIndex(), 1);
        EXPECT_EQ(form->SysTrayIcon1.Hint(), "Horalign - No Web Connection");
        ASSERT_FALSE(TrayRecords.empty());
        EXPECT_EQ(TrayRecords.back().Tip, "Horalign - No Web Connection");
        EXPECT_EQ(form->HostTime.Text() + form->HostDate.Text() + form->RoundTripDelay.Text() +
                      form->AdjustmentTime.Text(),
                  "");
        EXPECT_EQ(form->HostDateTime, previous);
        EXPECT_TRUE(form->Synchronized);
        EXPECT_TRUE(form->ActionSynchronize.Enabled);
        EXPECT_EQ(ui::Screen().Cursor(), ui::TCursor::crDefault);
        EXPECT_TRUE(Boxes.empty());
        // The unresolvable name and the refused send fail before the wait; the others wait.
        const bool raised = k.host || k.portZero;
        EXPECT_EQ(responder.Received() - received, raised ? 0 : 1);
        EXPECT_EQ(form->IdSNTP1.LastReplyState() == net::TIdSNTP::TReplyState::None, raised);
    }
}

// A success after a failure shows the idle image again and clears the hint: the icon must
// not keep saying "no connection" while every query works.
TEST_F(GetAtomicTime, LaterSuccessShowsTheIdleImage) {
    form->IdSNTP1.Host = "nohost.invalid";
    form->ActionGetTimeExecute();
    ASSERT_EQ(form->SysTrayIcon1.IconIndex(), 1);

    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 1}));
    PointAt(responder);
    form->ActionGetTimeExecute();
    EXPECT_EQ(Panel0(), "Used: NIST 1, Gaithersburg, Maryland");
    EXPECT_NE(form->HostTime.Text(), "");
    EXPECT_TRUE(form->SyncButton.Enabled());
    EXPECT_EQ(form->SysTrayIcon1.IconIndex(), 0);
    EXPECT_EQ(form->SysTrayIcon1.Hint(), "");
}

// Only the program's own exceptions are caught; the hourglass goes all the same.
TEST_F(GetAtomicTime, OtherExceptionsPassThrough) {
    TrayThrowsOn = "Updating Date/Time";
    EXPECT_THROW(form->ActionGetTimeExecute(), std::runtime_error);
    EXPECT_EQ(ui::Screen().Cursor(), ui::TCursor::crDefault);
    EXPECT_NE(Panel0(), "No Web Connection");
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(responder.Received(), 0);
}
