// The main window's Show Settings command and its start-with-Windows routine.
#include "app/AuxCommands.h"
#include "app/TimeCommands.h"
#include "app/Timesyncunit.h"
#include "settings/AutoStart.h"
#include "settings/Options.h"
#include "settings/OptionsTarget.h"

namespace app {

// Builds the options form's view of the main window from references to its fields and callbacks
// into it, then shows the form modally, all inside settings::ShowSettingsGuarded.
void THoralix::ActionShowSettingsExecute() {
    settings::ShowSettingsGuarded([this] {
        settings::TMainWindowOptions target({
            .AutoUpdateEnabled = AutoUpdateEnabled,
            .UpdateIntervalSecs = UpdateIntervalSecs,
            .StatusBar1 = StatusBar1,
            .HostDate = HostDate,
            .HostDateTime = HostDateTime,
            .Synchronized = Synchronized,
            .ApplyServer = [this](int row) { ApplyServer(row); },
            .GetDateTime = [this]() -> ui::TDateTime {
                // While another exchange waits, no usable reply: the host date keeps the
                // last server time.
                if (queryRunning_) return 0;
                // The flag stays set for the whole exchange, so a Get Atomic Time or Synchronize
                // started from the messages it dispatches returns at once instead of nesting.
                TFlagGuard running(queryRunning_);
                return IdSNTP1.GetDateTime();
            },
            .InstallStartupShortcut = [this] { InstallStartupShortcut(); },
            .RemoveStartupShortcut = [] { settings::RemoveStartupShortcut(ui::Application().ExeName()); },
            .ShowHostDate = [this](const std::string& date) { HostDate.SetText(HostDatePrefix + date); },
            .ShowComputerDate = [this](const std::string& date) { ActualDate.SetText(ComputerDatePrefix + date); },
            .ShowHelp = [](HWND owner) { ShowHelp(owner); },
        });
        // The form gets this window as owner, the three toolbar image lists and the target. The
        // target refers to this window's fields, so both stay local to this call.
        settings::TOptionsForm form(*this, {&ImageListNormal, &ImageListHot, &ImageListDisabled}, target);
        form.ShowModal();
    });
}

// Passes the running executable's name, from which the settings routine makes the startup
// shortcut.
void THoralix::InstallStartupShortcut() { settings::InstallStartupShortcut(ui::Application().ExeName()); }

}  // namespace app
