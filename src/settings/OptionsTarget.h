#pragma once
// The running main window as the options dialog sees it: the parts a confirmation changes.
#include <functional>
#include <string>

#include "settings/OptionsLogic.h"
#include "ui/DateTime.h"
#include "ui/Label.h"
#include "ui/StatusBar.h"

namespace settings {

// References to the main window's fields and controls, and its operations; they must
// outlive the target.
struct MainWindowParts {
    bool& AutoUpdateEnabled;
    int& UpdateIntervalSecs;
    ui::TStatusBar& StatusBar1;  // panel 1 shows "Auto"
    ui::TLabel& HostDate;  // read only: whether a server date is shown
    const ui::TDateTime& HostDateTime;  // the server's time of the last successful query
    // Set once the clock was set from the server: from then on the computer's clock stands
    // for the server's, and the main window's server date follows the computer's.
    const bool& Synchronized;
    // Picks a row of the server table: the SNTP client's host and the display name.
    std::function<void(int row)> ApplyServer;
    // One exchange of the SNTP client with its host (0 without a usable reply).
    std::function<ui::TDateTime()> GetDateTime;
    std::function<void()> InstallStartupShortcut;
    std::function<void()> RemoveStartupShortcut;
    // The main window's own label texts around a date, and its help.
    std::function<void(const std::string& date)> ShowHostDate;
    std::function<void(const std::string& date)> ShowComputerDate;
    std::function<void(HWND owner)> ShowHelp;
};

class TMainWindowOptions : public IOptionsTarget {
public:
    explicit TMainWindowOptions(MainWindowParts parts) : parts_(std::move(parts)) {}

    void SetAutoUpdateEnabled(bool enabled) override { parts_.AutoUpdateEnabled = enabled; }
    void SetUpdateIntervalSecs(int secs) override { parts_.UpdateIntervalSecs = secs; }
    void SetAutoPanelText(const std::string& text) override { parts_.StatusBar1.SetPanelText(1, text); }
    void SetServerRow(int row) override { parts_.ApplyServer(row); }
    std::string HostDateText() const override { return parts_.HostDate.Text(); }
    void ShowHostDate(const std::string& date) override {
        if (parts_.ShowHostDate) parts_.ShowHostDate(date);
    }
    ui::TDateTime QueryServerTime() override { return parts_.GetDateTime ? parts_.GetDateTime() : 0; }
    // Synchronised, the server's time is the computer's own: after midnight the last query's
    // time would name the day before.
    ui::TDateTime LastHostDateTime() const override { return parts_.Synchronized ? ui::Now() : parts_.HostDateTime; }
    void ShowComputerDate(const std::string& date) override {
        if (parts_.ShowComputerDate) parts_.ShowComputerDate(date);
    }
    void InstallStartupShortcut() override {
        if (parts_.InstallStartupShortcut) parts_.InstallStartupShortcut();
    }
    void RemoveStartupShortcut() override {
        if (parts_.RemoveStartupShortcut) parts_.RemoveStartupShortcut();
    }
    void ShowHelp(HWND owner) override {
        if (parts_.ShowHelp) parts_.ShowHelp(owner);
    }

private:
    MainWindowParts parts_;
};

}  // namespace settings
