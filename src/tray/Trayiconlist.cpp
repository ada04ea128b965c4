/*
 * Builds the picture list a tray icon draws from: one 16 x 16 image for each icon resource,
 * appended in the order the identifiers are given.
 */
#include "tray/Trayiconlist.h"

#include <string>

#include "ui/Exception.h"

namespace tray {

TTrayIconList::TTrayIconList(HINSTANCE instance, std::initializer_list<int> iconIds)
    : list_(ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, static_cast<int>(iconIds.size()), 0)) {
    if (!list_) throw ui::Exception("Cannot create the tray icon list");
    for (int id : iconIds) {
        HICON icon = static_cast<HICON>(::LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, 16, 16, 0));
        if (!icon) throw ui::Exception("Missing tray icon resource " + std::to_string(id));
        // Index -1 appends the image. The list keeps its own copy of it, so the loaded icon is
        // destroyed right away.
        ImageList_ReplaceIcon(list_.get(), -1, icon);
        ::DestroyIcon(icon);
    }
}

// A default-constructed list has no handle and counts 0.
int TTrayIconList::Count() const { return list_ ? ImageList_GetImageCount(list_.get()) : 0; }

}  // namespace tray
