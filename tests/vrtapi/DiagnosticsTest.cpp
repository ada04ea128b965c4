/*
 * Checks that each overload of VRTAPI::Test shows its text in an OK-only box captioned with the
 * application title, which BoxRecorder captures instead of displaying. The string overload also
 * returns its text with " hi" appended.
 */
#include <gtest/gtest.h>

#include <string>

#include "BoxRecorder.h"
#include "ui/Application.h"
#include "vrtapi/Diagnostics.h"

namespace {

using testsupport::BoxRecorder;

TEST(Diagnostics, EachOverloadShowsItsTextInAPlainBox) {
    ui::Application().Title = "Horalign";
    BoxRecorder boxes;
    const std::string extra = " and more";
    VRTAPI::Test("Text", extra);
    VRTAPI::Test("", std::string());
    VRTAPI::Test(nullptr, extra);
    VRTAPI::Test("Number", 0);
    VRTAPI::Test("Number", -123456);
    EXPECT_EQ(VRTAPI::Test(std::string("Message")), "Message hi");
    EXPECT_EQ(VRTAPI::Test(std::string()), " hi");
    // There is one box per call, in call order. A null text shows only the extra part, and both
    // number overloads show their text without the number.
    const char* expected[] = {"Text and more", "", " and more", "Number", "Number", "Message", ""};
    ASSERT_EQ(boxes.Boxes.size(), std::size(expected));
    for (std::size_t i = 0; i < boxes.Boxes.size(); ++i) {
        EXPECT_EQ(boxes.Boxes[i].Text, expected[i]) << i;
        EXPECT_EQ(boxes.Boxes[i].Caption, "Horalign") << i;
        EXPECT_EQ(boxes.Boxes[i].Flags, UINT(MB_OK)) << i;
    }
}

}  // namespace
