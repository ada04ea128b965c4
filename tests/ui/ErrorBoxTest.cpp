#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sys/Seams.h"
#include "ui/Application.h"
#include "ui/ErrorBox.h"
#include "ui/Exception.h"

namespace {

struct Box {
    std::string text, caption;
    UINT flags;
};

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
    for (const auto& c : cases) EXPECT_EQ(ui::ErrorBoxText(c.message, c.suffix), c.expected) << c.message;
}

TEST(ErrorBox, ShowsThroughTheSeamWithTitleAndStopIcon) {
    std::vector<Box> boxes;
    sys::SeamGuard guard(sys::MessageBoxA, [&](HWND, LPCSTR t, LPCSTR c, UINT f) {
        boxes.push_back({t, c, f});
        return IDOK;
    });
    ui::Application().Title = "Horalign";
    ui::ShowErrorBox("Failed", " Error: (OnCreate) - vrt");
    ui::ShowMessenger("Out of Memory", ui::MessengerStopFlags);
    ui::Application().ShowException(ui::Exception("Plain"));
    ui::Application().ShowException(std::exception());
    ASSERT_EQ(boxes.size(), 4u);
    EXPECT_EQ(boxes[0].text, "Failed Error: (OnCreate) - vrt.");
    EXPECT_EQ(boxes[0].caption, "Horalign");
    EXPECT_EQ(boxes[0].flags, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(boxes[1].caption, "Messenger");
    EXPECT_EQ(boxes[1].flags, 0x40010u);
    EXPECT_EQ(boxes[2].text, "Plain.");  // the same box, so the same full-stop rule
    EXPECT_EQ(boxes[3].text, "");
}

}  // namespace
