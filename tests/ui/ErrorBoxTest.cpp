/*
 * Checks how error boxes are built: the message joined to its suffix, with a full stop added only
 * when the last character sorts above '.'. Boxes shown through ShowErrorBox, ShowMessenger and
 * ShowException are captured by a recorder instead of being displayed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "ui/Application.h"
#include "ui/ErrorBox.h"
#include "ui/Exception.h"

namespace {

TEST(ErrorBox, AddsFullStopOnlyAfterCharactersAboveDot) {
    struct Case {
        std::string message, suffix, expected;
    } cases[] = {
        {"Boom", " Error: (Timer1Timer) - vrt", "Boom Error: (Timer1Timer) - vrt."},
        {"Done.", "", "Done."},
        {"Ends with comma,", "", "Ends with comma,"},  // ',' is below '.'
        {"Ends with slash/", "", "Ends with slash/."},  // '/' is above '.'
        {"", "", ""},
    };
    // An empty message stays empty, with no lone full stop added.
    for (const auto& c : cases) EXPECT_EQ(ui::ErrorBoxText(c.message, c.suffix), c.expected) << c.message;
}

TEST(ErrorBox, ShowsThroughTheSeamWithTitleAndStopIcon) {
    testsupport::BoxRecorder boxes;
    ui::Application().Title = "Horalign";
    ui::ShowErrorBox("Failed", " Error: (OnCreate) - vrt");
    ui::ShowMessenger("Out of Memory", ui::MessengerStopFlags);
    ui::Application().ShowException(ui::Exception("Plain"));
    ui::Application().ShowException(std::exception());
    ASSERT_EQ(boxes.Boxes.size(), 4u);
    EXPECT_EQ(boxes.Boxes[0].Text, "Failed Error: (OnCreate) - vrt.");
    EXPECT_EQ(boxes.Boxes[0].Caption, "Horalign");
    EXPECT_EQ(boxes.Boxes[0].Flags, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(boxes.Boxes[1].Caption, "Messenger");
    EXPECT_EQ(boxes.Boxes[1].Flags, 0x40010u);
    // "Plain" gains a full stop, which shows that ShowException builds its text by the
    // ErrorBoxText rule.
    EXPECT_EQ(boxes.Boxes[2].Text, "Plain.");  // the same box, so the same full-stop rule
    EXPECT_EQ(boxes.Boxes[3].Text, "");
}

}  // namespace
