/*
 * Moves the seven settings between the registry key under HKEY_CURRENT_USER and the dialog's
 * values. LoadOptions reads them and then corrects them, StoreOptions writes them back in the same
 * order, and ApplyOptions pushes them into the running main window through IOptionsTarget.
 * ConfirmOptions runs the refusal check first, then stores, then applies, so a refused
 * confirmation leaves both the registry and the window untouched.
 */
#include "settings/OptionsLogic.h"

#include <windows.h>

#include <algorithm>
#include <exception>

#include "ui/ErrorBox.h"
#include "vrtapi/Vrtregistry.h"

namespace settings {

namespace {

// The int and bool overloads differ only in the value type handed to VRTAPI::ReadRegistry;
// LoadOptions ignores the returned flag.
bool Read(const char* name, int& value) {
    HKEY root = HKEY_CURRENT_USER;
    return VRTAPI::ReadRegistry(root, Key, name, value, KEY_READ);
}
bool Read(const char* name, bool& value) {
    HKEY root = HKEY_CURRENT_USER;
    return VRTAPI::ReadRegistry(root, Key, name, value, KEY_READ);
}
void Write(const char* name, const int& value) {
    HKEY root = HKEY_CURRENT_USER;
    VRTAPI::WriteRegistry(root, Key, name, value, KEY_WRITE);
}
void Write(const char* name, const bool& value) {
    HKEY root = HKEY_CURRENT_USER;
    VRTAPI::WriteRegistry(root, Key, name, value, KEY_WRITE);
}

}  // namespace

OptionsValues LoadOptions() {
    OptionsValues v;
    Read(DateFormatValue, v.DateFormat);
    Read(HostMachineValue, v.HostMachine);
    Read(AutoUpdateValue, v.AutoUpdate);
    Read(HoursValue, v.Hours);
    Read(MinsValue, v.Mins);
    Read(AutoStartValue, v.AutoStart);
    Read(StartMinimizedValue, v.StartMinimized);
    // The rows are checked once every read is done: a stored server row of 14 becomes row 0, and
    // the clamps turn Hours 60 into 48 and Mins -5 into 0.
    v.DateFormat = DateFormatRow(v.DateFormat);
    v.HostMachine = ServerRow(v.HostMachine);
    v.Hours = std::clamp(v.Hours, 0, MaxHours);
    v.Mins = std::clamp(v.Mins, 0, MaxMins);
    return v;
}

bool OptionsRefused(const OptionsValues& values) {
    // AutoUpdate is tested last, so 0 hours 0 minutes with AutoUpdate off passes, and IntervalSecs
    // later turns that interval into 3600 seconds.
    return values.Hours == 0 && values.Mins == 0 && values.AutoUpdate;
}

void StoreOptions(const OptionsValues& values) {
    Write(DateFormatValue, values.DateFormat);
    Write(HostMachineValue, values.HostMachine);
    Write(AutoUpdateValue, values.AutoUpdate);
    Write(HoursValue, values.Hours);
    Write(MinsValue, values.Mins);
    Write(AutoStartValue, values.AutoStart);
    Write(StartMinimizedValue, values.StartMinimized);
}

void ApplyOptions(const OptionsValues& values, IOptionsTarget& target) {
    target.SetAutoUpdateEnabled(values.AutoUpdate);
    // For example, 1 hour 30 minutes gives 5400 seconds, while any total under 60 seconds gives
    // 3600.
    target.SetUpdateIntervalSecs(IntervalSecs(values.Hours, values.Mins));
    target.SetAutoPanelText(values.AutoUpdate ? "Auto" : "");
    target.SetServerRow(ServerRow(values.HostMachine));
    // The format is set before either date is rendered, so both labels use the newly chosen
    // format.
    ui::ShortDateFormat() = DateFormats[DateFormatRow(values.DateFormat)];
    if (!target.HostDateText().empty()) {
        // Re-render the server's date in the new format. Without a usable reply the last
        // server time the main window holds is shown, never the empty date of 30/12/1899.
        ui::TDateTime time = target.QueryServerTime();
        if (time == 0) time = target.LastHostDateTime();
        if (time != 0) target.ShowHostDate(ui::DateText(time));
    }
    target.ShowComputerDate(ui::DateText(ui::Today()));
    if (values.AutoStart) target.InstallStartupShortcut();
    else target.RemoveStartupShortcut();
}

bool ConfirmOptions(const OptionsValues& values, IOptionsTarget& target) {
    try {
        // The only false result is this refusal. An exception from storing or applying is shown
        // and still gives true.
        if (OptionsRefused(values)) {
            ui::ShowMessenger(NoAutotimeText, ui::MessengerInfoFlags);
            return false;
        }
        StoreOptions(values);
        ApplyOptions(values, target);
    } catch (const std::exception& e) {
        ui::ShowErrorBox(e.what(), DateFormatChangeSuffix);
    }
    return true;
}

}  // namespace settings
