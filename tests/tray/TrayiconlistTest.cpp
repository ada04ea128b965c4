// The tray's picture list from the program's own icon resources.
#include "tray/Trayiconlist.h"

#include <gtest/gtest.h>

#include <vector>

#include "resource.h"
#include "tray_test_util.h"
#include "ui/Exception.h"

namespace {

// The 16 x 16 pixels of image `index`, drawn on white.
std::vector<COLORREF> Pixels(HIMAGELIST list, int index) {
    return traytest::DrawnOnWhite([&](HDC dc) { ImageList_Draw(list, index, dc, 0, 0, ILD_NORMAL); });
}

TEST(TrayIconList, HoldsTheThreeTrayPicturesInOrder) {
    tray::TTrayIconList list(::GetModuleHandleA(nullptr), {IDI_TRAY_IDLE, IDI_TRAY_NOCONN, IDI_TRAY_UPDATING});
    ASSERT_EQ(list.Count(), 3);
    int cx = 0, cy = 0;
    ImageList_GetIconSize(list.Handle(), &cx, &cy);
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);
    const auto idle = Pixels(list.Handle(), 0), noconn = Pixels(list.Handle(), 1), updating = Pixels(list.Handle(), 2);
    EXPECT_NE(idle, noconn);
    EXPECT_NE(idle, updating);
    EXPECT_NE(noconn, updating);
    EXPECT_NE(idle, std::vector<COLORREF>(256, RGB(255, 255, 255)));  // not blank
}

TEST(TrayIconList, AMissingIconIsReported) {
    EXPECT_THROW(tray::TTrayIconList(::GetModuleHandleA(nullptr), {IDI_TRAY_IDLE, 9999}), ui::Exception);
}

}  // namespace
