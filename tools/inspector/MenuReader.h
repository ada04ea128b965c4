#pragma once
// The items of an open popup menu, found through its menu window (class "#32768").
#include <windows.h>

#include <string>
#include <vector>

#include "InspectorText.h"

namespace inspector {

struct MenuRead {
    HMENU Menu = nullptr;
    std::vector<MenuItemRecord> Items;
    std::string Error;  // why the items could not be read, or empty
};

// `libraryFolder` holds the helper library that is loaded into the menu's process when
// the menu cannot be read from here.
MenuRead ReadPopupMenu(HWND menuWindow, const std::string& libraryFolder);

}  // namespace inspector
