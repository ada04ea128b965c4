// Synchronize in the main window, and the automatic cycle of the tick that runs Get Atomic
// Time and then Synchronize. The clock is set only through the seam, which records it.
#include "SyncFixture.h"
#include "ui/DateTime.h"

using namespace synctest;
using sntptest::SntpResponder;

namespace {

class Synchronize : public SyncWindow {};

}  // namespace

// Before any query: the command's own exchange sets the clock, the server-side labels stay
// empty.
TEST_F(Synchronize, BeforeAnyQuerySetsTheClockFromItsOwnExchange) {
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 5.25, .HoldMs = 10}));
    form->ActualDate.SetText("Computer Date: old");
    const double before = ui::Now();
    ASSERT_TRUE(form->ActionSynchronize.Execute());
    const double after = ui::Now();

    ASSERT_EQ(ClockSets.size(), 2u);  // set twice, the second for daylight saving
    const double set = ui::SystemTimeToDateTime(ClockSets[0]);
    const net::TIdSNTP& c = form->IdSNTP1;
    EXPECT_NEAR(set, c.OriginateTime + c.ClockOffset + c.RoundTripTime, 0.5 * kMs + 1e-9);
    EXPECT_GE(set, before + 5.25 * kSecond - 2 * kMs);
    EXPECT_LE(set, after + 5.25 * kSecond + 2 * kMs);
    EXPECT_EQ(responder.Received(), 1);

    EXPECT_EQ(Panel0(), "Time Adjustment complete");
    EXPECT_EQ(form->ActualDate.Text(), "Computer Date: " + ui::DateText(ui::Today()));
    EXPECT_TRUE(form->Synchronized);
    EXPECT_FALSE(form->SyncButton.Enabled());
    EXPECT_TRUE(form->ActionSynchronize.Enabled);
    EXPECT_EQ(form->HostTime.Text() + form->HostDate.Text() + form->RoundTripDelay.Text() +
                  form->AdjustmentTime.Text(),
              "");
    EXPECT_TRUE(Boxes.empty());
}

// The clock was not set: "Time Adjustment failed"; Synchronized keeps its value; the two
// result labels are emptied and the button is disabled as after a success.
TEST_F(Synchronize, ClockNotSetIsReportedAsFailed) {
    const struct {
        const char* what;
        bool answer;
        BOOL clockResult;
        bool synchronizedBefore;
    } cases[] = {
        {"clock refused", true, FALSE, false},
        {"clock refused, synchronized before", true, FALSE, true},
        {"no usable reply", false, TRUE, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Rebuild();
        responder.SetHandler(k.answer ? SntpResponder::Answering({.OffsetSeconds = 1}) : SntpResponder::Handler());
        ClockResult = k.clockResult;
        ClockSets.clear();
        form->Synchronized = k.synchronizedBefore;
        form->SyncButton.SetEnabled(true);
        form->StatusBar1.SetPanelText(0, "Used: NIST 1, Gaithersburg, Maryland");
        form->HostTime.SetText("Host Time: 12:00:00");
        form->HostDate.SetText("Host Date: 01/01/04");
        form->RoundTripDelay.SetText("Approx. Round trip delay 0:00:00");
        form->AdjustmentTime.SetText("Adjustment Time: 0:00:01");

        form->ActionSynchronizeExecute();

        EXPECT_EQ(ClockSets.size(), k.answer ? 1u : 0u);
        EXPECT_EQ(Panel0(), "Time Adjustment failed");
        EXPECT_EQ(form->Synchronized, k.synchronizedBefore);
        EXPECT_EQ(form->RoundTripDelay.Text(), "");
        EXPECT_EQ(form->AdjustmentTime.Text(), "");
        EXPECT_EQ(form->HostTime.Text(), "Host Time: 12:00:00");
        EXPECT_EQ(form->HostDate.Text(), "Host Date: 01/01/04");
        EXPECT_FALSE(form->SyncButton.Enabled());
        EXPECT_TRUE(Boxes.empty());
    }
}

// A network failure is shown in the error box with the command's suffix; nothing else
// changes. Exceptions of other kinds pass through.
TEST_F(Synchronize, FailuresOfTheExchange) {
    form->IdSNTP1.Host = "nohost.invalid";
    form->SyncButton.SetEnabled(true);
    form->StatusBar1.SetPanelText(0, "Used: NIST 1, Gaithersburg, Maryland");
    form->RoundTripDelay.SetText("Approx. Round trip delay 0:00:00");
    form->ActionSynchronizeExecute();
    ASSERT_EQ(Boxes.size(), 1u);
    const std::string suffix = " Error: (SyncButtonClick) - vrt.";
    ASSERT_GT(Boxes[0].Text.size(), suffix.size());
    EXPECT_EQ(Boxes[0].Text.substr(Boxes[0].Text.size() - suffix.size()), suffix);
    EXPECT_EQ(Boxes[0].Caption, "Horalign");
    EXPECT_EQ(Boxes[0].Flags, static_cast<UINT>(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(Panel0(), "Used: NIST 1, Gaithersburg, Maryland");
    EXPECT_EQ(form->RoundTripDelay.Text(), "Approx. Round trip delay 0:00:00");
    EXPECT_TRUE(form->SyncButton.Enabled());
    EXPECT_FALSE(form->Synchronized);
    EXPECT_TRUE(ClockSets.empty());

    Boxes.clear();
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 1}));
    PointAt(responder);
    ClockThrows = true;
    EXPECT_THROW(form->ActionSynchronizeExecute(), std::runtime_error);
    EXPECT_TRUE(Boxes.empty());
}

// Automatic update every 60 s: tick 61 runs Get Atomic Time, then Synchronize. A tick that
// runs inside the cycle's network wait counts on from 0 and starts no second cycle.
TEST_F(Synchronize, AutomaticCycleOnTick61) {
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 2.5, .LateMs = 300}));
    form->AutoUpdateEnabled = true;
    form->UpdateIntervalSecs = 60;
    form->SecondsCounter = 0;
    for (int tick = 1; tick <= 60; ++tick) form->Timer1Timer();
    EXPECT_EQ(responder.Received(), 0);
    EXPECT_EQ(form->SecondsCounter, 60);

    Nested nested;
    int nestedTicks = 0;
    int counterInside = -1;
    nested.Post([&] {
        counterInside = form->SecondsCounter;
        form->Timer1Timer();
        ++nestedTicks;
    });
    form->Timer1Timer();  // tick 61

    EXPECT_EQ(nestedTicks, 1);
    EXPECT_EQ(counterInside, 0);
    EXPECT_EQ(responder.Received(), 2);  // one query, one synchronisation
    EXPECT_EQ(ClockSets.size(), 2u);
    // Get Atomic Time ran first: its labels stand, and Synchronize came after it.
    EXPECT_NE(form->HostTime.Text(), "");
    EXPECT_NE(form->HostDate.Text(), "");
    EXPECT_TRUE(form->Synchronized);
    EXPECT_EQ(Panel0(), "Time Adjustment complete");
    EXPECT_EQ(form->SecondsCounter, 2);  // the nested tick's and the outer tick's
    EXPECT_TRUE(Boxes.empty());
}

// The automatic cycle runs unattended, often while the window waits in the tray: when its
// query finds no connection it does not go on to Synchronize, and a failure of its own
// Synchronize shows in status panel 0 and the tray hint, never in a box. (Before, every
// cycle without a network left one more box on screen.)
TEST_F(Synchronize, CycleFailuresShowNoBox) {
    const struct {
        const char* what;
        bool reachable;       // false: the server's name does not resolve
        bool lostBeforeSync;  // the name stops resolving while the query waits
        BOOL clockResult;
        int exchanges;
        const char* panel;
        const char* hint;
    } cases[] = {
        {"no connection: no Synchronize", false, false, TRUE, 0, "No Web Connection", "Horalign - No Web Connection"},
        {"Synchronize's exchange fails", true, true, TRUE, 1, "Time Adjustment failed",
         "Horalign - Time Adjustment failed"},
        {"clock refused", true, false, FALSE, 2, "Time Adjustment failed", "Horalign - Time Adjustment failed"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Rebuild();
        responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 1, .LateMs = 300}));
        if (!k.reachable) form->IdSNTP1.Host = "nohost.invalid";
        ClockResult = k.clockResult;
        ClockSets.clear();
        const int received = responder.Received();
        Nested nested;
        if (k.lostBeforeSync) nested.Post([&] { form->IdSNTP1.Host = "nohost.invalid"; });
        form->AutoUpdateEnabled = true;
        form->UpdateIntervalSecs = 60;
        form->SecondsCounter = 60;

        form->Timer1Timer();

        EXPECT_TRUE(Boxes.empty()) << (Boxes.empty() ? "" : Boxes[0].Text);
        EXPECT_EQ(responder.Received() - received, k.exchanges);
        EXPECT_EQ(ClockSets.size(), k.exchanges == 2 ? 1u : 0u);  // the refused setting was asked for
        EXPECT_EQ(Panel0(), k.panel);
        EXPECT_EQ(form->SysTrayIcon1.Hint(), k.hint);
        EXPECT_EQ(form->SecondsCounter, 1);
    }
}

// The cycle comes due while a person's query waits: it cannot start then, and runs at the
// first tick after that query ended, once. (Before, the tick reset the countdown and the
// cycle's commands were turned away, so the clock went a whole interval unsynchronised.)
TEST_F(Synchronize, CycleDueDuringAnotherExchangeRunsAfterIt) {
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 2.5, .LateMs = 300}));
    form->AutoUpdateEnabled = true;
    form->UpdateIntervalSecs = 60;
    form->SecondsCounter = 60;
    Nested nested;
    bool ticked = false;
    nested.Post([&] {
        form->Timer1Timer();  // the cycle comes due inside the person's F1
        ticked = true;
    });
    form->ActionGetTimeExecute();
    ASSERT_TRUE(ticked) << "no message was dispatched during the network wait";
    EXPECT_EQ(responder.Received(), 1);
    EXPECT_TRUE(ClockSets.empty());

    form->Timer1Timer();  // the first tick after it: the cycle's query and Synchronize
    EXPECT_EQ(responder.Received(), 3);
    EXPECT_EQ(ClockSets.size(), 2u);
    EXPECT_EQ(Panel0(), "Time Adjustment complete");
    EXPECT_EQ(form->SecondsCounter, 1);

    form->Timer1Timer();  // once
    EXPECT_EQ(responder.Received(), 3);
    EXPECT_TRUE(Boxes.empty());
}

// Back from sleep (the platform posts WM_POWERBROADCAST with PBT_APMRESUMEAUTOMATIC): with
// automatic update on, the cycle runs once, ten ticks later, whatever the countdown says;
// with it off, nothing runs. (Before, the cycle waited for the rest of the countdown.)
TEST_F(Synchronize, ResumeFromSleepRunsTheCycleShortlyAfter) {
    responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 2.5}));
    for (const bool automatic : {true, false}) {
        SCOPED_TRACE(automatic ? "automatic update on" : "automatic update off");
        Rebuild();
        form->AutoUpdateEnabled = automatic;
        form->UpdateIntervalSecs = 3600;
        form->SecondsCounter = 100;
        const int received = responder.Received();
        ASSERT_TRUE(::PostMessageA(form->Handle(), WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0));
        ui::Application().ProcessMessages();
        for (int tick = 1; tick <= 9; ++tick) form->Timer1Timer();
        EXPECT_EQ(responder.Received() - received, 0) << "the network has had no time to come back";
        form->Timer1Timer();  // tick 10
        EXPECT_EQ(responder.Received() - received, automatic ? 2 : 0);
        EXPECT_EQ(ClockSets.size(), automatic ? 2u : 0u);
        for (int tick = 1; tick <= 20; ++tick) form->Timer1Timer();
        EXPECT_EQ(responder.Received() - received, automatic ? 2 : 0) << "once";
        EXPECT_EQ(form->SecondsCounter, automatic ? 21 : 100);
        ClockSets.clear();
    }
}
