#include "MenuDump.h"

#include <cstring>

namespace inspector {

bool FillMenuDump(MenuDumpBlock& block) {
    HMENU menu = reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(block.Menu));
    block.Stored = 0;
    block.Count = GetMenuItemCount(menu);
    if (block.Count < 0) return false;
    for (int i = 0; i < block.Count && i < MenuDumpMaxItems; ++i) {
        MenuDumpItem& item = block.Items[i];
        std::memset(&item, 0, sizeof item);
        MENUITEMINFOA info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
        info.dwTypeData = item.Text;
        info.cch = MenuDumpTextChars;
        if (!GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) {
            item.Id = 0;
            item.Text[0] = '\0';
        } else {
            item.Id = info.hSubMenu ? -1 : static_cast<std::int32_t>(info.wID);
            item.Enabled = (info.fState & MFS_DISABLED) == 0;
            item.Separator = (info.fType & MFT_SEPARATOR) != 0;
            item.Submenu = info.hSubMenu != nullptr;
            item.Checked = (info.fState & MFS_CHECKED) != 0;
            if (item.Separator || (info.fType & MFT_OWNERDRAW)) item.Text[0] = '\0';
        }
        item.Text[MenuDumpTextChars - 1] = '\0';
        block.Stored = i + 1;
    }
    return true;
}

}  // namespace inspector
