// The time entry panel driven through its children's window messages, the way the platform
// delivers a user's picks and clicks.
#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>

#include "BoxRecorder.h"
#include "Host.h"
#include "controls/ComponentPalette.h"
#include "controls/Vrttimepanelcomponent.h"
#include "ui/DateTime.h"
#include "ui/Exception.h"

namespace {

using controls::VRTTimePanelComponent;
using controls_test::Host;
using testsupport::BoxRecorder;

// "yyyy-mm-dd hh:nn:ss.zzz", for readable comparisons of date-time values.
std::string Stamp(ui::TDateTime t) {
    // Decodes date and time separately; a value with no date part stamps as the date-time type's
    // epoch day, as the expected strings show.
    const ui::DateParts d = ui::DecodeDate(t);
    const ui::TimeParts p = ui::DecodeTime(t);
    char s[40];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d %02d:%02d:%02d.%03d", d.Year, d.Month, d.Day, p.Hour, p.Minute, p.Second,
                  p.Millisecond);
    return s;
}

std::string Shown(HWND list) {
    const LRESULT sel = SendMessageA(list, CB_GETCURSEL, 0, 0);
    if (sel < 0) return "<none>";
    char text[16] = {};
    SendMessageA(list, CB_GETLBTEXT, sel, reinterpret_cast<LPARAM>(text));
    return text;
}

std::string Item(HWND list, int i) {
    char text[16] = {};
    // CB_GETLBTEXT returns -1 for an index outside the list.
    if (SendMessageA(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text)) < 0) return "<none>";
    return text;
}

int Count(HWND list) { return static_cast<int>(SendMessageA(list, CB_GETCOUNT, 0, 0)); }
bool Down(HWND button) { return SendMessageA(button, BM_GETCHECK, 0, 0) == BST_CHECKED; }
bool VisibleStyle(HWND h) { return (GetWindowLongA(h, GWL_STYLE) & WS_VISIBLE) != 0; }

// Position and size of a child relative to the panel's client area.
RECT RectIn(HWND parent, HWND child) {
    RECT r;
    GetWindowRect(child, &r);
    // Two points convert both corners of the rectangle from screen coordinates to the parent's
    // client coordinates in one call.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The edit field of a list, where the user types.
HWND Field(HWND list) {
    // cbSize must be set before the call; hwndItem is the list's edit child, where typed text
    // goes.
    COMBOBOXINFO info{sizeof info};
    GetComboBoxInfo(list, &info);
    return info.hwndItem;
}

class TimePanel : public ::testing::Test {
protected:
    void SetUp() override {
        panel = std::make_unique<VRTTimePanelComponent>(host.Handle(), 10, 10);
        // Counts OnChange calls and checks that each one names this panel as the sender.
        panel->OnChange = [this](VRTTimePanelComponent& sender) {
            ++changes;
            EXPECT_EQ(&sender, panel.get());
        };
    }

    // What the list does when the user picks an item: select it, then tell the parent.
    void Pick(HWND list, const std::string& text) {
        // Exact, case-insensitive search over the whole list; the test stops if the text is not an
        // item.
        const LRESULT i = SendMessageA(list, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                       reinterpret_cast<LPARAM>(text.c_str()));
        ASSERT_GE(i, 0) << text;
        // CB_SETCURSEL raises no notification, so the selection change is sent to the panel by
        // hand, with the list's control ID, as the list would after a user's pick.
        SendMessageA(list, CB_SETCURSEL, i, 0);
        SendMessageA(panel->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(list), CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    }
    // BM_CLICK presses and releases the button, so it notifies its parent as a real click would; a
    // disabled button ignores it.
    void Click(HWND button) { SendMessageA(button, BM_CLICK, 0, 0); }
    int Width() {
        RECT r;
        GetWindowRect(panel->Handle(), &r);
        return r.right - r.left;
    }

    Host host;
    std::unique_ptr<VRTTimePanelComponent> panel;
    int changes = 0;
};

TEST_F(TimePanel, ConstructionLaysOutTheChildrenAndLeavesTheListsEmpty) {
    HWND p = panel->Handle();
    ASSERT_TRUE(p);
    RECT r;
    GetWindowRect(p, &r);
    // The panel is 32 pixels high and, before any display mode is chosen, DefaultWidth wide, with
    // empty lists and time 0.
    EXPECT_EQ(r.bottom - r.top, 32);
    EXPECT_EQ(Width(), VRTTimePanelComponent::DefaultWidth);
    const struct {
        HWND child;
        RECT want;
    } layout[] = {
        {panel->HoursList(), {6, 6, 44, 27}},
        {panel->MinutesList(), {55, 6, 93, 27}},
        {panel->AmButton(), {96, 4, 116, 16}},
        {panel->PmButton(), {96, 16, 116, 28}},
    };
    for (const auto& l : layout) {
        const RECT got = RectIn(p, l.child);
        EXPECT_EQ(got.left, l.want.left);
        EXPECT_EQ(got.top, l.want.top);
        EXPECT_EQ(got.right, l.want.right);
        EXPECT_EQ(got.bottom, l.want.bottom);
    }
    char text[8] = "x";
    GetWindowTextA(panel->AmButton(), text, sizeof text);
    EXPECT_STREQ(text, "am");
    GetWindowTextA(panel->PmButton(), text, sizeof text);
    EXPECT_STREQ(text, "pm");
    GetWindowTextA(p, text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(Count(panel->HoursList()), 0);
    EXPECT_EQ(Count(panel->MinutesList()), 0);
    EXPECT_EQ(panel->GetTime(), 0.0);
    EXPECT_FALSE(panel->GetDisplayAs12hr());
}

TEST_F(TimePanel, DisplayModesFillTheListsAndSizeThePanel) {
    panel->DisplayAs12hrs(true);
    // The 12-hour display is 121 wide with hours 01..12 and the am/pm buttons shown.
    EXPECT_EQ(Width(), 121);
    EXPECT_TRUE(VisibleStyle(panel->AmButton()));
    EXPECT_TRUE(VisibleStyle(panel->PmButton()));
    ASSERT_EQ(Count(panel->HoursList()), 12);
    EXPECT_EQ(Item(panel->HoursList(), 0), "01");
    EXPECT_EQ(Item(panel->HoursList(), 8), "09");
    EXPECT_EQ(Item(panel->HoursList(), 11), "12");
    ASSERT_EQ(Count(panel->MinutesList()), 60);
    EXPECT_EQ(Item(panel->MinutesList(), 0), "00");
    EXPECT_EQ(Item(panel->MinutesList(), 59), "59");

    panel->DisplayAs12hrs(false);
    // The 24-hour display is 99 wide, hides the buttons and lists hours 00..23; minutes stay
    // 00..59 in both.
    EXPECT_EQ(Width(), 99);
    EXPECT_FALSE(VisibleStyle(panel->AmButton()));
    EXPECT_FALSE(VisibleStyle(panel->PmButton()));
    ASSERT_EQ(Count(panel->HoursList()), 24);
    EXPECT_EQ(Item(panel->HoursList(), 0), "00");
    EXPECT_EQ(Item(panel->HoursList(), 23), "23");
    EXPECT_EQ(Count(panel->MinutesList()), 60);

    // The setter alone stores the flag and refreshes nothing.
    panel->SetDisplayAs12hr(true);
    EXPECT_TRUE(panel->GetDisplayAs12hr());
    EXPECT_EQ(Count(panel->HoursList()), 24);
    EXPECT_EQ(Width(), 99);
}

TEST_F(TimePanel, ShowsTheTimeInBothDisplays) {
    const struct {
        bool twelve;
        int h, m;
        const char *hours, *minutes;
        bool am, pm;
    } cases[] = {
        {true, 0, 30, "12", "30", true, false},   {true, 1, 0, "01", "00", true, false},
        {true, 11, 59, "11", "59", true, false},  {true, 12, 0, "12", "00", false, true},
        {true, 13, 5, "01", "05", false, true},   {true, 23, 59, "11", "59", false, true},
        {false, 0, 5, "00", "05", false, false},  {false, 7, 0, "07", "00", false, false},
        {false, 12, 0, "12", "00", false, false}, {false, 23, 59, "23", "59", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + ":" + std::to_string(c.m) + (c.twelve ? " 12-hour" : " 24-hour"));
        // The mode is set again for every case, so each case starts from a freshly filled list.
        panel->DisplayAs12hrs(c.twelve);
        // On a real date, with seconds: only the time of day is shown.
        panel->SetTime(ui::EncodeDate(2024, 5, 1) + ui::EncodeTime(c.h, c.m, 42, 500));
        EXPECT_EQ(Shown(panel->HoursList()), c.hours);
        EXPECT_EQ(Shown(panel->MinutesList()), c.minutes);
        if (c.twelve) {
            EXPECT_EQ(Down(panel->AmButton()), c.am);
            EXPECT_EQ(Down(panel->PmButton()), c.pm);
        }
        EXPECT_EQ(Width(), c.twelve ? 121 : 99);
        EXPECT_EQ(VisibleStyle(panel->AmButton()), c.twelve);
    }
    EXPECT_EQ(changes, 0);  // SetTime never raises OnChange
}

TEST_F(TimePanel, SettingTheSameTimeRefreshesTheDisplayWithoutOnChange) {
    panel->DisplayAs12hrs(true);
    const ui::TDateTime t = ui::EncodeTime(14, 20, 0, 0);
    panel->SetTime(t);
    // The displayed selections are changed behind the panel's back, without any notification
    // reaching it.
    SendMessageA(panel->HoursList(), CB_SETCURSEL, 3, 0);  // no notification
    SendMessageA(panel->MinutesList(), CB_SETCURSEL, -1, 0);
    // Setting the unchanged value still rewrites both lists and the buttons, so SetTime does not
    // skip equal values.
    panel->SetTime(t);
    EXPECT_EQ(Shown(panel->HoursList()), "02");
    EXPECT_EQ(Shown(panel->MinutesList()), "20");
    EXPECT_TRUE(Down(panel->PmButton()));
    EXPECT_EQ(changes, 0);
}

TEST_F(TimePanel, PickingAnHourSetsTheTimeOfDayAndRaisesOnChange) {
    const struct {
        bool twelve;
        int startHour;  // decides which button is down in 12-hour display
        const char* pick;
        const char* want;
    } cases[] = {
        {true, 9, "12", "1899-12-30 00:45:00.000"},  // am down: 12 is midnight
        {true, 21, "12", "1899-12-30 12:45:00.000"}, // pm down: 12 is noon
        {true, 21, "07", "1899-12-30 19:45:00.000"},
        {true, 9, "07", "1899-12-30 07:45:00.000"},
        {true, 0, "01", "1899-12-30 01:45:00.000"},
        {false, 21, "07", "1899-12-30 07:45:00.000"},
        {false, 3, "23", "1899-12-30 23:45:00.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pick) + (c.twelve ? " 12-hour" : " 24-hour") + " from " + std::to_string(c.startHour));
        panel->DisplayAs12hrs(c.twelve);
        // A full date with seconds: the new time keeps neither.
        panel->SetTime(ui::EncodeDate(2024, 5, 1) + ui::EncodeTime(c.startHour, 45, 30, 250));
        // Resets the counter so each case counts only the pick itself.
        changes = 0;
        Pick(panel->HoursList(), c.pick);
        // The new value is the picked hour and the shown minute on the epoch day; the date, the
        // seconds and the milliseconds are dropped.
        EXPECT_EQ(Stamp(panel->GetTime()), c.want);
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(Shown(panel->HoursList()), c.pick);
        EXPECT_EQ(Shown(panel->MinutesList()), "45");
    }
}

TEST_F(TimePanel, PickingAMinuteKeepsTheHour) {
    panel->DisplayAs12hrs(true);
    panel->SetTime(ui::EncodeDate(2024, 5, 1) + ui::EncodeTime(19, 45, 30, 0));
    Pick(panel->MinutesList(), "07");
    // The hour 19 survives as 07 with pm down; only the minute changes.
    EXPECT_EQ(Stamp(panel->GetTime()), "1899-12-30 19:07:00.000");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Shown(panel->HoursList()), "07");
    EXPECT_TRUE(Down(panel->PmButton()));
}

TEST_F(TimePanel, AmAndPmClicksMoveHalfADayEvenWhenAlreadyDown) {
    panel->DisplayAs12hrs(true);
    panel->SetTime(ui::EncodeDate(2024, 5, 1) + ui::EncodeTime(19, 7, 0, 0));
    ASSERT_TRUE(Down(panel->PmButton()));

    // Pm always adds half a day and am always subtracts it, whichever button is down: 19:07 plus
    // 12 hours is 07:07 the next morning, and am then takes it back to 19:07 and then 07:07.
    Click(panel->PmButton());  // already down: the time moves into the next morning
    EXPECT_EQ(Stamp(panel->GetTime()), "2024-05-02 07:07:00.000");
    EXPECT_TRUE(Down(panel->AmButton()));
    EXPECT_FALSE(Down(panel->PmButton()));
    EXPECT_EQ(Shown(panel->HoursList()), "07");

    Click(panel->AmButton());  // already down again
    EXPECT_EQ(Stamp(panel->GetTime()), "2024-05-01 19:07:00.000");
    EXPECT_TRUE(Down(panel->PmButton()));

    Click(panel->AmButton());
    EXPECT_EQ(Stamp(panel->GetTime()), "2024-05-01 07:07:00.000");
    EXPECT_TRUE(Down(panel->AmButton()));
    EXPECT_EQ(changes, 3);
}

TEST_F(TimePanel, AmClickOnAPickedMorningTimeGoesToTheEveningBefore) {
    // Picked times have no date; half a day back crosses the epoch and must still read 19:07,
    // not the 05:07 that plain subtraction of the value would show.
    panel->DisplayAs12hrs(true);
    panel->SetTime(ui::EncodeTime(9, 7, 0, 0));
    Pick(panel->HoursList(), "07");
    Click(panel->AmButton());
    // The value lands on the day before the epoch, yet the stamp still reads 19:07 with pm down.
    EXPECT_EQ(Stamp(panel->GetTime()), "1899-12-29 19:07:00.000");
    EXPECT_EQ(Shown(panel->HoursList()), "07");
    EXPECT_TRUE(Down(panel->PmButton()));
    Click(panel->PmButton());
    EXPECT_EQ(Stamp(panel->GetTime()), "1899-12-30 07:07:00.000");
    EXPECT_TRUE(Down(panel->AmButton()));
    EXPECT_EQ(changes, 3);
}

TEST_F(TimePanel, KeyboardSelectionReachesTheHandlerThroughThePlatform) {
    panel->DisplayAs12hrs(false);
    panel->SetTime(ui::EncodeTime(7, 30, 0, 0));
    // A keyboard arrow moves the selection inside the list, which then sends CBN_SELCHANGE itself,
    // unlike CB_SETCURSEL: 7 becomes 8, and minute 30 becomes 29.
    SendMessageA(panel->HoursList(), WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Stamp(panel->GetTime()), "1899-12-30 08:30:00.000");
    SendMessageA(panel->MinutesList(), WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Stamp(panel->GetTime()), "1899-12-30 08:29:00.000");
}

// Replaces the field's text key by key, the way typing does.
void Type(HWND list, const std::string& text) {
    HWND edit = Field(list);
    // Selecting all and one backspace clear the field before the new text is typed.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    SendMessageA(edit, WM_CHAR, VK_BACK, 0);
    // The cast keeps characters above 127 from being sign-extended into the message's parameter.
    for (char c : text) SendMessageA(edit, WM_CHAR, static_cast<unsigned char>(c), 0);
}

std::string FieldText(HWND list) {
    char text[32] = {};
    // A combo box's window text is the text of its edit field.
    GetWindowTextA(list, text, sizeof text);
    return text;
}

TEST_F(TimePanel, TypedHoursAndMinutesCountOnEnterOrWhenTheFieldIsLeft) {
    BoxRecorder boxes;
    panel->DisplayAs12hrs(false);
    panel->SetTime(ui::EncodeTime(7, 30, 0, 0));
    ASSERT_TRUE(Field(panel->HoursList()));

    Type(panel->HoursList(), "17");
    EXPECT_EQ(FieldText(panel->HoursList()), "17");  // nothing rewrites the field while typing
    EXPECT_EQ(changes, 0);
    // Enter in the field applies the typed hour, raises OnChange once and leaves the list showing
    // the item that matches.
    SendMessageA(Field(panel->HoursList()), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(Stamp(panel->GetTime()), "1899-12-30 17:30:00.000");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Shown(panel->HoursList()), "17");

    // A typed "5" becomes minute 05 once applied.
    Type(panel->MinutesList(), "5");
    // The focus loss is sent as the list's notification directly, since the test never moves the
    // focus.
    SendMessageA(panel->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(panel->MinutesList()), CBN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(panel->MinutesList()));
    EXPECT_EQ(Stamp(panel->GetTime()), "1899-12-30 17:05:00.000");
    EXPECT_EQ(Shown(panel->MinutesList()), "05");
    EXPECT_EQ(changes, 2);
    // Leaving a field that was not typed in changes nothing.
    SendMessageA(panel->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(panel->MinutesList()), CBN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(panel->MinutesList()));
    EXPECT_EQ(changes, 2);

    panel->DisplayAs12hrs(true);  // pm is down for 17:05
    // With pm down for 17:05, a typed 3 is read as 15.
    Type(panel->HoursList(), "3");
    SendMessageA(Field(panel->HoursList()), WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(Stamp(panel->GetTime()), "1899-12-30 15:05:00.000");
    EXPECT_EQ(Shown(panel->HoursList()), "03");
    EXPECT_TRUE(boxes.Boxes.empty());

    Type(panel->HoursList(), "x");
    SendMessageA(Field(panel->HoursList()), WM_KEYDOWN, VK_RETURN, 0);
    // Text that is not a number shows one box, leaves the time at 15:05 and raises no OnChange, so
    // the count stays 3.
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "'x' is not a valid integer value.");
    EXPECT_EQ(Stamp(panel->GetTime()), "1899-12-30 15:05:00.000");
    EXPECT_EQ(changes, 3);
}

TEST_F(TimePanel, TextThatIsNotANumberReachesTheGeneralErrorDisplay) {
    BoxRecorder boxes;
    panel->DisplayAs12hrs(false);
    const ui::TDateTime t = ui::EncodeTime(7, 30, 0, 0);
    panel->SetTime(t);
    // Clearing the minute selection leaves the minutes field empty.
    SendMessageA(panel->MinutesList(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);  // empty field
    // Picking an hour reads the minutes field too; its empty text fails, the box shows, the time
    // stays and OnChange does not run.
    Pick(panel->HoursList(), "08");
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "'' is not a valid integer value.");
    EXPECT_EQ(boxes.Boxes[0].Flags, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(panel->GetTime(), t);
    EXPECT_EQ(changes, 0);
}

TEST_F(TimePanel, EnabledReportsTheChildrenUntilSetAndThenTheFlag) {
    panel->DisplayAs12hrs(true);
    EXPECT_TRUE(panel->GetEnabled());  // children start enabled
    EnableWindow(panel->MinutesList(), FALSE);
    // Disabling the minutes list alone already makes the panel read as disabled.
    EXPECT_FALSE(panel->GetEnabled());
    EnableWindow(panel->MinutesList(), TRUE);

    panel->SetEnabled(false);
    // After SetEnabled the flag is reported, and all four children follow it.
    EXPECT_FALSE(panel->GetEnabled());
    for (HWND h : {panel->HoursList(), panel->MinutesList(), panel->AmButton(), panel->PmButton()})
        EXPECT_FALSE(IsWindowEnabled(h));
    EXPECT_TRUE(IsWindowEnabled(panel->Handle()));  // the panel keeps its own state
    const ui::TDateTime before = panel->GetTime();
    Click(panel->PmButton());  // a disabled button does not click
    EXPECT_EQ(panel->GetTime(), before);
    EXPECT_EQ(changes, 0);

    panel->SetEnabled(true);
    EXPECT_TRUE(panel->GetEnabled());
    for (HWND h : {panel->HoursList(), panel->MinutesList(), panel->AmButton(), panel->PmButton()})
        EXPECT_TRUE(IsWindowEnabled(h));
}

TEST_F(TimePanel, SetFocusEXFocusesTheHoursList) {
    // Focus only moves within a shown foreground window, so the host is shown and brought forward
    // first.
    ShowWindow(host.Handle(), SW_SHOW);
    SetForegroundWindow(host.Handle());
    SetFocus(host.Handle());
    panel->SetFocusEX();
    EXPECT_EQ(GetFocus(), Field(panel->HoursList()));  // the list's edit field takes the keys
}

TEST_F(TimePanel, AmAndPmClicksLeaveTheFocusWhereItWas) {
    ShowWindow(host.Handle(), SW_SHOW);
    SetForegroundWindow(host.Handle());
    panel->DisplayAs12hrs(true);
    panel->SetTime(ui::EncodeTime(8, 0, 0, 0));
    panel->SetFocusEX();
    const HWND field = Field(panel->HoursList());
    ASSERT_EQ(GetFocus(), field);
    // A point inside the button in its own client coordinates, so the button-up counts as a click.
    const LPARAM inside = MAKELPARAM(5, 5);
    SendMessageA(panel->PmButton(), WM_LBUTTONDOWN, MK_LBUTTON, inside);
    SendMessageA(panel->PmButton(), WM_LBUTTONUP, 0, inside);
    // Pm adds half a day to 08:00, giving 20:00.
    EXPECT_EQ(Stamp(panel->GetTime()), "1899-12-30 20:00:00.000");  // the click counted
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(GetFocus(), field);
}

TEST_F(TimePanel, LoadedStartsIn12HourDisplayShowingNow) {
    panel->DisplayAs12hrs(false);
    panel->SetTime(ui::EncodeTime(3, 3, 0, 0));
    // Text set here, as if from a description, is expected to be cleared by Loaded.
    SetWindowTextA(panel->Handle(), "caption from a description");
    const ui::TDateTime before = ui::Now();
    // Loaded switches to the 12-hour display and sets the time to the current moment, with today's
    // date, without raising OnChange.
    panel->Loaded();
    const ui::TDateTime after = ui::Now();
    EXPECT_TRUE(panel->GetDisplayAs12hr());
    EXPECT_EQ(Width(), 121);
    EXPECT_TRUE(VisibleStyle(panel->AmButton()));
    EXPECT_EQ(Count(panel->HoursList()), 12);
    EXPECT_GE(panel->GetTime(), before);
    EXPECT_LE(panel->GetTime(), after);
    const ui::TimeParts t = ui::DecodeTime(panel->GetTime());
    // Converts the hour to the 12-hour form, with 0 and 12 both shown as 12.
    const int h12 = t.Hour % 12 == 0 ? 12 : t.Hour % 12;
    char hours[4], minutes[4];
    std::snprintf(hours, sizeof hours, "%02d", h12);
    std::snprintf(minutes, sizeof minutes, "%02d", t.Minute);
    EXPECT_EQ(Shown(panel->HoursList()), hours);
    EXPECT_EQ(Shown(panel->MinutesList()), minutes);
    EXPECT_EQ(Down(panel->PmButton()), t.Hour >= 12);
    char text[32] = "x";
    GetWindowTextA(panel->Handle(), text, sizeof text);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(changes, 0);
}

TEST_F(TimePanel, CalculateHoursGivesTheTimeUntilTheTargetComesRound) {
    const auto at = [](int h, int m, int s = 0, int ms = 0) { return ui::EncodeTime(h, m, s, ms); };
    const struct {
        ui::TDateTime time, target, want;
    } cases[] = {
        {at(6, 0), at(18, 0), at(12, 0)},
        {at(18, 0), at(6, 0), at(12, 0)},  // earlier in the day: tomorrow's 06:00
        {at(23, 0), at(1, 0), at(2, 0)},
        {at(0, 0, 0, 1), at(0, 0), at(23, 59, 59, 999)},
        {at(9, 30), at(9, 30), 0},
        // Only the times of day count: a loaded panel's Time carries today's date, and a
        // target may carry any date, one before the epoch included.
        {ui::EncodeDate(2024, 5, 1) + at(6, 0), at(18, 0), at(12, 0)},
        {ui::EncodeDate(2024, 5, 1) + at(18, 0), ui::EncodeDate(2031, 1, 9) + at(6, 0), at(12, 0)},
        {ui::EncodeDate(2024, 5, 1) + at(9, 30), at(9, 30), 0},
        {at(8, 0), -(1 + at(10, 0)), at(2, 0)},  // 10:00 on the day before the epoch
    };
    for (const auto& c : cases) {
        panel->SetTime(c.time);
        // A hundredth of a millisecond absorbs the floating-point rounding of the day fractions.
        EXPECT_NEAR(panel->CalculateHours(c.target), c.want, ui::OneMillisecond / 100)
            << Stamp(c.time) << " -> " << Stamp(c.target);
    }
}

TEST_F(TimePanel, FailuresInsideTheHandlersAreShownWithTheirSuffix) {
    BoxRecorder boxes;
    panel->DisplayAs12hrs(true);
    panel->SetTime(ui::EncodeTime(8, 0, 0, 0));
    panel->OnChange = [](VRTTimePanelComponent&) { throw ui::Exception("Listener failed"); };
    Click(panel->PmButton());
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    // A failure in OnChange is caught inside the button handler and shown with the handler's
    // suffix; the time was changed before OnChange ran.
    EXPECT_EQ(boxes.Boxes[0].Text, "Listener failed - Error: - Failed time Panel buttons. vrt.");
    EXPECT_EQ(Stamp(panel->GetTime()), "1899-12-30 20:00:00.000");  // the click itself took effect
    EXPECT_EQ(boxes.Boxes[0].Caption, ui::Application().Title);

    boxes.Boxes.clear();
    // NaN cannot be formatted, so SetTime shows a box instead of throwing.
    panel->SetTime(std::numeric_limits<double>::quiet_NaN());
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "Invalid time value - Error: - Unable to format TimePanel times vrt.");
    boxes.Boxes.clear();
    // After that, CalculateHours returns 0 and shows its own box.
    EXPECT_EQ(panel->CalculateHours(ui::EncodeTime(1, 0, 0, 0)), 0.0);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "Invalid time value - Error: - Cannot process Time Panelvrt.");
}

TEST_F(TimePanel, ValuesNoDateCanNameAreRefusedWithTheOperationsMessage) {
    BoxRecorder boxes;
    panel->DisplayAs12hrs(false);
    // Each value lies beyond the dates the type can name, from overflow-sized doubles down to the
    // type's maximum.
    for (const double huge : {1e300, -1e300, 1e15, ui::MaxDateTime, std::numeric_limits<double>::max()}) {
        SCOPED_TRACE(huge);
        boxes.Boxes.clear();
        panel->SetTime(huge);
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, "Invalid time value - Error: - Unable to format TimePanel times vrt.");
        boxes.Boxes.clear();
        // A valid time is set first, so the CalculateHours failure comes from the target alone.
        panel->SetTime(ui::EncodeTime(6, 0, 0, 0));
        EXPECT_EQ(panel->CalculateHours(huge), 0.0);
        ASSERT_EQ(boxes.Boxes.size(), 1u);
        EXPECT_EQ(boxes.Boxes[0].Text, "Invalid time value - Error: - Cannot process Time Panelvrt.");
    }
    // The decoders themselves throw ui::Exception for such values; the panel is what turns that
    // into a box.
    EXPECT_THROW(ui::DecodeTime(1e300), ui::Exception);
    EXPECT_THROW(ui::DecodeDate(-1e20), ui::Exception);
}

TEST_F(TimePanel, AFailureThatIsNoExceptionObjectIsShownWithTheSuffixAlone) {
    BoxRecorder boxes;
    panel->DisplayAs12hrs(true);
    panel->SetTime(ui::EncodeTime(8, 0, 0, 0));
    panel->OnChange = [](VRTTimePanelComponent&) { throw 42; };
    Click(panel->PmButton());
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    // With no message to take, the box text is the suffix alone, starting with its separator; the
    // click still took effect.
    EXPECT_EQ(boxes.Boxes[0].Text, " - Error: - Failed time Panel buttons. vrt.");
    EXPECT_EQ(boxes.Boxes[0].Caption, ui::Application().Title);
    EXPECT_EQ(Stamp(panel->GetTime()), "1899-12-30 20:00:00.000");
}

TEST(TimePanelConstruction, AWindowThatCannotBeMadeIsReportedAndLeavesAHarmlessObject) {
    ui::Application().Initialize();
    BoxRecorder boxes;
    // A null parent makes creation fail; the failure is reported in one box and the object stays
    // usable.
    VRTTimePanelComponent panel(nullptr);  // a child window needs a parent
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    const std::string suffix = " - Error: - Unable to construct Time Panel - Out of memory. vrt.";
    EXPECT_EQ(boxes.Boxes[0].Text.substr(0, 36), "Cannot create the time panel window ");
    EXPECT_EQ(boxes.Boxes[0].Text.substr(boxes.Boxes[0].Text.size() - suffix.size()), suffix);
    EXPECT_FALSE(panel.Handle());
    // Without a window, the panel reads as disabled.
    EXPECT_FALSE(panel.GetEnabled());

    boxes.Boxes.clear();
    // The two refreshes inside DisplayAs12hrs, filling the lists and then formatting the time,
    // each report the missing window in their own box.
    panel.DisplayAs12hrs(true);  // refreshes that cannot run say so
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_EQ(boxes.Boxes[0].Text, "The time panel has no window - Error: Unable to fill CBs for Time Panel- vrt.");
    EXPECT_EQ(boxes.Boxes[1].Text, "The time panel has no window - Error: - Unable to format TimePanel times vrt.");
}

TEST(TimePanelConstruction, RegisterPutsTheClassOnThePackagePageOnce) {
    VRTTimePanelComponent::Register();
    // The second call must not add a second entry on the palette page.
    VRTTimePanelComponent::Register();
    int found = 0;
    for (const auto& e : controls::PaletteEntries())
        if (e.ClassName == "VRTTimePanelComponent") {
            ++found;
            EXPECT_EQ(e.PageName, controls::PalettePage);
        }
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(controls::IsRegistered("VRTTimePanelComponent"));
}

}  // namespace
