#pragma once
// Lets a tray icon pop up one of the toolkit's popup menus. The toolkit's menus always pop
// up when asked and mark no default item; the menu is tracked with the application's window
// as its owner, the window the tray icon brings to the foreground before it pops a menu up.
#include "tray/Systrayicon.h"
#include "ui/Menu.h"

namespace tray {

class TTrayMenuLink : public TTrayPopupMenu {
public:
    explicit TTrayMenuLink(ui::TPopupMenu& menu) : menu_(menu) {}

    bool AutoPopup() const override { return true; }
    int ItemCount() const override { return static_cast<int>(menu_.Items.size()); }
    bool IsDefaultItem(int) const override { return false; }
    void ClickItem(int index) override;
    void SetPopupComponent(TSysTrayIcon* component) override { component_ = component; }
    void Popup(int x, int y) override;

    ui::TPopupMenu& Menu() const { return menu_; }
    // The tray icon that popped the menu up last.
    TSysTrayIcon* PopupComponent() const { return component_; }

private:
    ui::TPopupMenu& menu_;
    TSysTrayIcon* component_ = nullptr;
};

}  // namespace tray
