#pragma once
// Shared by the options-dialog tests: the program's settings key emptied around each test,
// the stored values as Wine's reg tool shows them, and a main window stand-in that records
// what the dialog applies to it, in order.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "AutoStartFixture.h"
#include "BoxRecorder.h"
#include "settings/AutoStart.h"
#include "settings/OptionsLogic.h"
#include "ui/Application.h"
#include "ui/DateTime.h"
#include "ui/Exception.h"

namespace options_test {

inline constexpr const char* RelativeKey = "Software\\Horalix\\G_r";

inline void DeleteSettingsKey() { ::RegDeleteTreeA(HKEY_CURRENT_USER, RelativeKey); }

inline bool SettingsKeyExists() {
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, RelativeKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    ::RegCloseKey(key);
    return true;
}

inline void StoreRaw(const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    ASSERT_EQ(::RegCreateKeyExA(HKEY_CURRENT_USER, RelativeKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ::RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size);
    ::RegCloseKey(key);
}
inline void StoreDword(const char* name, DWORD value) { StoreRaw(name, REG_DWORD, &value, sizeof value); }

// Runs a console program and returns what it wrote to its standard output and error.

// "reg query HKCU\Software\Horalix\G_r": value name -> "TYPE DATA", e.g. "REG_DWORD 0x1e".
std::map<std::string, std::string> RegQuerySettings();

// Records every call, in order, as text.
class RecordingTarget : public settings::IOptionsTarget {
public:
    std::vector<std::string> Calls;
    std::string HostDate, ActualDate;
    ui::TDateTime Reply = 0, Last = 0;
    std::string Throw;  // when set, the server query throws this message
    std::string Host = settings::Servers[0].Host;
    bool WriteShortcut = false;  // really write the Startup shortcut when asked

    void SetAutoUpdateEnabled(bool enabled) override { Calls.push_back(std::string("auto ") + (enabled ? "on" : "off")); }
    void SetUpdateIntervalSecs(int secs) override { Calls.push_back("interval " + std::to_string(secs)); }
    void SetAutoPanelText(const std::string& text) override { Calls.push_back("panel '" + text + "'"); }
    void SetServerRow(int row) override {
        Host = settings::Servers.at(row).Host;
        Calls.push_back("server " + std::to_string(row));
    }
    std::string HostDateText() const override { return HostDate; }
    void ShowHostDate(const std::string& date) override {
        HostDate = "Host Date: " + date;
        Calls.push_back("host date");
    }
    ui::TDateTime QueryServerTime() override {
        Calls.push_back("query " + Host);
        if (!Throw.empty()) throw ui::Exception(Throw);
        return Reply;
    }
    ui::TDateTime LastHostDateTime() const override { return Last; }
    void ShowComputerDate(const std::string& date) override {
        ActualDate = "Computer Date: " + date;
        Calls.push_back("actual date");
    }
    void InstallStartupShortcut() override {
        Calls.push_back("shortcut");
        if (WriteShortcut) settings::InstallStartupShortcut(ui::Application().ExeName());
    }
    void ShowHelp(HWND) override { Calls.push_back("help"); }
    void RemoveStartupShortcut() override {
        Calls.push_back("no shortcut");
        if (WriteShortcut) settings::RemoveStartupShortcut(ui::Application().ExeName());
    }
};

// The settings key emptied before and after, boxes recorded, the short date format restored.
class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui::Application().Title = "Horalign";
        DeleteSettingsKey();
        savedFormat_ = ui::ShortDateFormat();
        ui::ShortDateFormat() = "dd/mm/yy";
    }
    void TearDown() override {
        DeleteSettingsKey();
        ui::ShortDateFormat() = savedFormat_;
    }
    static std::string Date(const std::string& pattern, ui::TDateTime value) {
        return ui::FormatDate(pattern, value, ui::UserDateSeparator());
    }

    testsupport::BoxRecorder boxes_;

private:
    std::string savedFormat_;
};

}  // namespace options_test
