// The options dialog's reads, refusal, stores and the application to the main window, over a
// stand-in main window; the stores are checked with Wine's reg tool.
#include <windows.h>
#include <shlobj.h>

#include "OptionsTestSupport.h"
#include "TempFolder.h"
#include "vrtapi/Shelllink.h"

namespace {

using options_test::OptionsTest;
using options_test::RecordingTarget;
using settings::OptionsValues;
using Calls = std::vector<std::string>;

// LoadOptions reads without writing: with no key it returns the defaults and leaves the key
// uncreated.
TEST_F(OptionsTest, EmptyKeyLoadsTheDefaultsWithoutCreatingIt) {
    const OptionsValues v = settings::LoadOptions();
    EXPECT_EQ(v.DateFormat, 0);  // "dd/mm/yy"
    EXPECT_EQ(v.HostMachine, 0);  // "NIST 1, Gaithersburg, Maryland"
    EXPECT_FALSE(v.AutoUpdate);
    EXPECT_EQ(v.Hours, 1);
    EXPECT_EQ(v.Mins, 0);
    EXPECT_FALSE(v.AutoStart);
    EXPECT_FALSE(v.StartMinimized);
    EXPECT_FALSE(options_test::SettingsKeyExists());
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// Stored numbers are checked against the controls' ranges: date format 0 to 11, host 0 to 13,
// hours 0 to 48, minutes 0 to 59. Past the top, date 12 and host 14 fall back to 0 while hours 49
// and minutes 60 are capped at 48 and 59. Negative values, stored as wrapped DWORDs, all load as
// 0.
TEST_F(OptionsTest, StoredValuesLoadWithinTheControlsRanges) {
    struct Case {
        DWORD dateFormat, host, hours, mins;
        int expectDate, expectHost, expectHours, expectMins;
    } cases[] = {
        {11, 13, 48, 59, 11, 13, 48, 59},
        {12, 14, 49, 60, 0, 0, 48, 59},               // past the ends
        {DWORD(-1), DWORD(-3), DWORD(-2), DWORD(-1), 0, 0, 0, 0},  // negative
    };
    for (const auto& c : cases) {
        options_test::StoreDword("DateFormat", c.dateFormat);
        options_test::StoreDword("hostmachine", c.host);  // names match in any case
        options_test::StoreDword("Hours", c.hours);
        options_test::StoreDword("Mins", c.mins);
        // A nonzero flag such as 5 loads as true.
        options_test::StoreDword("AutoUpdate", 5);
        options_test::StoreDword("AutoStart", 1);
        options_test::StoreDword("StartMinimized", 1);
        const OptionsValues v = settings::LoadOptions();
        EXPECT_EQ(v.DateFormat, c.expectDate) << c.dateFormat;
        EXPECT_EQ(v.HostMachine, c.expectHost) << c.host;
        EXPECT_EQ(v.Hours, c.expectHours) << c.hours;
        EXPECT_EQ(v.Mins, c.expectMins) << c.mins;
        EXPECT_TRUE(v.AutoUpdate && v.AutoStart && v.StartMinimized);
    }
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// A shown host date is set up here, yet the refusal still makes no call and creates no key.
TEST_F(OptionsTest, AutoUpdateWithoutIntervalIsRefusedAndNothingHappens) {
    RecordingTarget target;
    target.HostDate = "Host Date: 01/01/24";
    OptionsValues v;
    v.AutoUpdate = true;
    v.Hours = 0;
    v.Mins = 0;
    EXPECT_FALSE(settings::ConfirmOptions(v, target));
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    EXPECT_EQ(boxes_.Boxes[0].Text, "No Autotime specified");
    EXPECT_EQ(boxes_.Boxes[0].Caption, "Messenger");
    EXPECT_EQ(boxes_.Boxes[0].Flags, 0x40040u);
    EXPECT_TRUE(target.Calls.empty());
    EXPECT_FALSE(options_test::SettingsKeyExists());
}

// The interval is sent in seconds, so 1 h 30 min becomes 5400 and 30 minutes are stored as 0x1e.
// AutoStart keeps its default false, which stores 0 and ends the calls with "no shortcut".
TEST_F(OptionsTest, ConfirmStoresAllSevenAndAppliesInOrder) {
    RecordingTarget target;  // before any query: the host date label is empty
    OptionsValues v;
    v.DateFormat = 5;  // "yyyy/mm/dd"
    v.HostMachine = 6;
    v.AutoUpdate = true;
    v.Hours = 1;
    v.Mins = 30;
    v.StartMinimized = true;
    EXPECT_TRUE(settings::ConfirmOptions(v, target));
    EXPECT_TRUE(boxes_.Boxes.empty());

    const auto stored = options_test::RegQuerySettings();
    const std::map<std::string, std::string> expected{
        {"DateFormat", "REG_DWORD 0x5"}, {"HostMachine", "REG_DWORD 0x6"}, {"AutoUpdate", "REG_DWORD 0x1"},
        {"Hours", "REG_DWORD 0x1"},      {"Mins", "REG_DWORD 0x1e"},       {"AutoStart", "REG_DWORD 0x0"},
        {"StartMinimized", "REG_DWORD 0x1"},
    };
    EXPECT_EQ(stored, expected);

    // No query while no server date is shown; the shortcut removed when not asked for.
    EXPECT_EQ(target.Calls,
              (Calls{"auto on", "interval 5400", "panel 'Auto'", "server 6", "actual date", "no shortcut"}));
    EXPECT_EQ(ui::ShortDateFormat(), "yyyy/mm/dd");
    EXPECT_EQ(target.ActualDate, "Computer Date: " + Date("yyyy/mm/dd", ui::Today()));
}

// A zero interval is refused only together with Auto Update. With it off, the values are stored
// unchanged and the status panel is set to empty text instead of 'Auto'.
TEST_F(OptionsTest, ZeroIntervalWithAutoUpdateOffIsStoredAsItIs) {
    RecordingTarget target;
    OptionsValues v;
    v.Hours = 0;
    v.Mins = 0;
    EXPECT_TRUE(settings::ConfirmOptions(v, target));
    const auto stored = options_test::RegQuerySettings();
    EXPECT_EQ(stored.at("Hours"), "REG_DWORD 0x0");
    EXPECT_EQ(stored.at("Mins"), "REG_DWORD 0x0");
    EXPECT_EQ(stored.at("AutoUpdate"), "REG_DWORD 0x0");
    EXPECT_EQ(target.Calls.at(2), "panel ''");
}

// A shown host date causes one query to the newly chosen server. A nonzero reply is shown in the
// new format; a reply of 0 falls back to the target's Last time. The interval is 3600 because the
// defaults are 1 h 0 min.
TEST_F(OptionsTest, ShownHostDateIsRerenderedFromOneQueryToTheNewServer) {
    const ui::TDateTime reply = ui::EncodeDateTime(2024, 3, 9, 12, 0, 0, 0);
    const ui::TDateTime last = ui::EncodeDateTime(2023, 11, 28, 8, 0, 0, 0);
    struct Case {
        ui::TDateTime reply;
        std::string expected;
    } cases[] = {
        {reply, "Host Date: " + Date("mm/dd/yyyy", reply)},
        // No usable reply: the main window's last server time, in the new format.
        {0, "Host Date: " + Date("mm/dd/yyyy", last)},
    };
    for (const auto& c : cases) {
        // A fresh target for each case keeps the call lists apart.
        RecordingTarget target;
        target.HostDate = "Host Date: 28/11/23";
        target.Reply = c.reply;
        target.Last = last;
        OptionsValues v;
        v.DateFormat = 11;  // "mm/dd/yyyy"
        v.HostMachine = 2;
        EXPECT_TRUE(settings::ConfirmOptions(v, target));
        const std::string host = settings::Servers[2].Host;
        EXPECT_EQ(target.Calls, (Calls{"auto off", "interval 3600", "panel ''", "server 2", "query " + host,
                                       "host date", "actual date", "no shortcut"}));
        EXPECT_EQ(target.HostDate, c.expected);
    }
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// The query throws, so a single box with the DateFormatChange suffix appears and no later step
// runs. Confirm still returns true, and the settings stored before the query stay stored.
TEST_F(OptionsTest, FailedQueryIsReportedAndSkipsTheRestButClosesTheDialog) {
    RecordingTarget target;
    target.HostDate = "Host Date: 28/11/23";
    target.Throw = "Host not found";
    OptionsValues v;
    v.AutoStart = true;
    EXPECT_TRUE(settings::ConfirmOptions(v, target));
    ASSERT_EQ(boxes_.Boxes.size(), 1u);
    EXPECT_EQ(boxes_.Boxes[0].Text, "Host not found Error: (DateFormatChange) - vrt.");
    EXPECT_EQ(boxes_.Boxes[0].Caption, "Horalign");
    EXPECT_EQ(target.Calls.back(), "query " + std::string(settings::Servers[0].Host));  // no date, no shortcut
    EXPECT_EQ(target.HostDate, "Host Date: 28/11/23");
    EXPECT_EQ(options_test::RegQuerySettings().at("AutoStart"), "REG_DWORD 0x1");  // stored all the same
}

// With WriteShortcut set, the target writes the real shortcut into the redirected folder.
// Unchecking removes it only when its target is the program; another program's shortcut, or a
// plain file of the same name, is left alone without a box.
TEST_F(OptionsTest, AutoStartWritesTheShortcutEachTimeAndUncheckingRemovesOnlyOurs) {
    testsupport::TempFolder startup("hx_options_startup");
    autostart_test::StartupFolderRedirect redirect(startup.Root());
    const std::string link = startup.Root() + "\\Horalign.lnk";
    RecordingTarget target;
    target.WriteShortcut = true;
    OptionsValues v;
    v.AutoStart = true;

    ASSERT_TRUE(settings::ConfirmOptions(v, target));
    ASSERT_EQ(startup.Files(), std::vector<std::string>{"Horalign.lnk"});
    // Confirming again rewrites the file: make it stale first and see it replaced.
    ASSERT_TRUE(::DeleteFileA(link.c_str()));
    ASSERT_TRUE(settings::ConfirmOptions(v, target));
    EXPECT_EQ(startup.Files(), std::vector<std::string>{"Horalign.lnk"});
    // Each confirmation with AutoStart on asks for the shortcut once, so two confirmations give
    // two calls.
    EXPECT_EQ(std::count(target.Calls.begin(), target.Calls.end(), "shortcut"), 2);

    // Unchecked: our shortcut goes, so the program no longer starts with Windows.
    v.AutoStart = false;
    ASSERT_TRUE(settings::ConfirmOptions(v, target));
    EXPECT_EQ(startup.Files(), std::vector<std::string>{});
    EXPECT_EQ(options_test::RegQuerySettings().at("AutoStart"), "REG_DWORD 0x0");
    // Nothing there: nothing to do, nothing to report.
    ASSERT_TRUE(settings::ConfirmOptions(v, target));
    EXPECT_TRUE(boxes_.Boxes.empty());

    // Files of that name that are not our shortcut stay as they are.
    const std::string notepad = "C:\\windows\\notepad.exe";
    // The shortcut points at notepad, with notepad as its icon too, so it is not the program's
    // own.
    ASSERT_TRUE(::CreateShortcutLink(link, notepad, "someone else's", "", notepad, 0, ""));
    ASSERT_TRUE(settings::ConfirmOptions(v, target));
    EXPECT_EQ(settings::ShortcutTarget(link), notepad);
    ASSERT_TRUE(::DeleteFileA(link.c_str()));
    {
        // CREATE_NEW fails if the file exists, which is why the shortcut was deleted first.
        HANDLE f = ::CreateFileA(link.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        ASSERT_NE(f, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        ::WriteFile(f, "not a shortcut", 14, &written, nullptr);
        ::CloseHandle(f);
    }
    ASSERT_TRUE(settings::ConfirmOptions(v, target));
    EXPECT_EQ(startup.Files(), std::vector<std::string>{"Horalign.lnk"});
    // ShortcutTarget answers "" for a file that is not a shortcut.
    EXPECT_EQ(settings::ShortcutTarget(link), "");
    EXPECT_TRUE(boxes_.Boxes.empty());
}

}  // namespace
