/*
 * Forwards the tray icon's menu requests to the toolkit's popup menu, ignoring clicks on indexes
 * outside it.
 */
#include "tray/Traymenulink.h"

#include "ui/Application.h"

namespace tray {

void TTrayMenuLink::ClickItem(int index) {
    if (index >= 0 && index < ItemCount()) menu_.Items[static_cast<std::size_t>(index)].Click();
}

void TTrayMenuLink::Popup(int x, int y) { menu_.Popup(x, y, ui::Application().Handle()); }

}  // namespace tray
