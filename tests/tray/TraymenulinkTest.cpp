// A toolkit popup menu behind a tray icon: items are clicked through the link, and the
// toolkit's menus mark no default item, so a double click on the icon clicks nothing.
#include "tray/Traymenulink.h"

#include <gtest/gtest.h>

#include <vector>

#include "tray_icon_fixture.h"

namespace {

TEST(TrayMenuLink, ClicksTheToolkitMenusItems) {
    std::vector<int> clicked;
    ui::TPopupMenu menu;
    menu.Items = {{.Caption = "Restore", .OnClick = [&] { clicked.push_back(0); }},
                  {.Caption = "-"},
                  {.Caption = "Close Horalign", .OnClick = [&] { clicked.push_back(2); }}};
    tray::TTrayMenuLink link(menu);
    EXPECT_TRUE(link.AutoPopup());
    EXPECT_EQ(link.ItemCount(), 3);
    link.ClickItem(2);
    link.ClickItem(0);
    link.ClickItem(7);  // no such item
    link.ClickItem(-1);
    EXPECT_EQ(clicked, (std::vector<int>{2, 0}));

    traytest::ShellRecorder shell;
    tray::TSysTrayIcon icon;
    icon.PopupMenu = &link;
    traytest::Notify(icon, WM_LBUTTONDBLCLK);
    EXPECT_EQ(clicked.size(), 2u);
}

}  // namespace
