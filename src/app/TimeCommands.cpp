// The main window's two time commands: Get Atomic Time asks the configured server for the
// time and shows it beside the delay and the adjustment the computer's clock needs;
// Synchronize sets the computer's clock from the server. Both drive IdSNTP1 and report on
// the status bar, the Synchronize button and the tray icon.
#include "app/TimeCommands.h"

#include "app/Timesyncunit.h"
#include "service/ClockServiceFallback.h"
#include "settings/Settings.h"
#include "ui/BusyCursor.h"
#include "ui/DateTime.h"
#include "ui/ErrorBox.h"
#include "ui/Exception.h"

namespace app {

void THoralix::DefineTimeClient() {
    // The client's own default host; the stored row replaces it in the create step.
    IdSNTP1.Host = settings::Servers[settings::DefaultClientHostRow].Host;
    IdSNTP1.Port = SntpPort;
    IdSNTP1.ReceiveTimeout = SntpReceiveTimeoutMs;
    IdSNTP1.OnStatus = [this](net::TIdComponent* sender, net::TIdStatus status, const std::string& text) {
        IdSNTP1Status(sender, status, text);
    };
}

void THoralix::ActionGetTimeExecute() {
    if (queryRunning_) return;  // one exchange at a time: the running one shows its result
    TFlagGuard running(queryRunning_);
    // The hourglass for the whole program until this query ends, however it ends; a query
    // nested in this one's network wait puts back the hourglass it found.
    ui::TBusyCursor busy;
    try {
        SysTrayIcon1.SetHint(UpdatingHint);
        SysTrayIcon1.SetIconIndex(TrayImageUpdating);
        SysTrayIcon1.Refresh();
        RoundTripDelay.SetText("");
        AdjustmentTime.SetText("");
        HostDate.SetText("");
        HostTime.SetText("");

        // The window stays responsive while the client waits: the anti-freeze dispatches
        // messages, so ticks and commands may run in here.
        const ui::TDateTime serverTime = IdSNTP1.GetDateTime();
        // 0 is no time at all: nothing came, or the reply was unusable. Showing it would
        // report 30/12/99 midnight as the server's time.
        if (serverTime == 0) {
            ShowNoConnection();
            return;
        }
        HostDateTime = serverTime;
        StatusBar1.SetPanelText(0, UsedPrefix + ServerDisplayName);
        HostTime.SetText(HostTimePrefix + ui::TimeText(HostDateTime));
        HostDate.SetText(HostDatePrefix + ui::DateText(HostDateTime));
        RoundTripDelay.SetText(RoundTripDelayPrefix + ui::DurationText(IdSNTP1.RoundTripTime));
        AdjustmentTime.SetText(AdjustmentTimePrefix + ui::DurationText(IdSNTP1.GetAdjustmentTime()));
        Synchronized = false;
        noConnection_ = false;
        SyncButton.SetEnabled(true);
        // A usable reply means the connection works: the idle image, whatever showed before
        // (after a failed query that was the no-connection image, which would stay for good).
        SysTrayIcon1.SetIconIndex(TrayImageIdle);
        SysTrayIcon1.Refresh();
        SysTrayIcon1.SetHint("");
    } catch (const ui::Exception&) {
        // Name resolution, sending or receiving failed: shown as no connection, without a
        // box; the message itself is not shown.
        ShowNoConnection();
    }
}

void THoralix::ShowNoConnection() {
    noConnection_ = true;
    SyncButton.SetEnabled(false);
    SysTrayIcon1.SetIconIndex(TrayImageNoConnection);
    StatusBar1.SetPanelText(0, NoWebConnectionText);
    SysTrayIcon1.SetHint(NoWebConnectionHint);
}

void THoralix::ActionSynchronizeExecute() {
    if (queryRunning_) return;
    TFlagGuard running(queryRunning_);
    try {
        // SyncTime makes an exchange of its own and sets the clock only from a usable reply
        // and with the system-time privilege. Without that privilege the clock service, when
        // one runs, makes its own exchange with the same server and sets the clock.
        bool set = IdSNTP1.SyncTime();
        if (!set && IdSNTP1.ClockPrivilegeMissing())
            set = service::SetClockThroughService(IdSNTP1, ServerRow, ClockService);
        if (set) {
            // The clock may now stand on another day.
            ActualDate.SetText(ComputerDatePrefix + ui::DateText(ui::Today()));
            StatusBar1.SetPanelText(0, AdjustmentCompleteText);
            SysTrayIcon1.SetHint("");
            // From the next tick on, the computer's clock stands for the server's.
            Synchronized = true;
        } else {
            ShowAdjustmentFailed();
        }
        RoundTripDelay.SetText("");
        AdjustmentTime.SetText("");
        // Only the toolbar button: the command itself stays available from the menu, F2
        // and the automatic cycle.
        SyncButton.SetEnabled(false);
    } catch (const ui::Exception& e) {
        // The automatic cycle runs unattended, often while the window waits in the tray: a
        // box there would wait for nobody, and the next cycle would stack another one. Its
        // failure shows where it can be seen without answering it.
        if (cycleRunning_)
            ShowAdjustmentFailed();
        else
            ui::ShowErrorBox(e.Message, SyncButtonClickSuffix);
    }
}

void THoralix::ShowAdjustmentFailed() {
    StatusBar1.SetPanelText(0, AdjustmentFailedText);
    SysTrayIcon1.SetHint(AdjustmentFailedHint);
}

void THoralix::RunCycle() {
    TFlagGuard cycle(cycleRunning_);
    noConnection_ = false;
    ActionGetTime.Execute();
    // Without a connection Synchronize's own exchange would only fail the same way.
    if (noConnection_) return;
    ActionSynchronize.Execute();
}

void THoralix::IdSNTP1Status(net::TIdComponent* /*ASender*/, net::TIdStatus /*AStatus*/,
                             const std::string& AStatusText) {
    StatusBar1.SetPanelText(0, AStatusText);
}

}  // namespace app
