/*
 * Turns a tree of menu items into a platform popup menu each time it is shown, giving each shown
 * non-separator item a command id in build order, then runs the item whose id the menu returns.
 * The ids index byId_, which points into Items, so Items must stay unchanged between Build and
 * DispatchCommand. The bitmaps drawn for item images stay in bitmaps_ as long as the menu.
 */
#include "ui/Menu.h"

namespace ui {

void TMenuItem::Click() const {
    if (Action)
        Action->Execute();
    else if (OnClick)
        OnClick();
}

HBITMAP TPopupMenu::ItemBitmap(int index) {
    if (!Images || index < 0 || index >= Images->Count()) return nullptr;
    const int size = Images->Width();
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bmp = ::CreateCompatibleBitmap(screen, size, size);
    HGDIOBJ old = ::SelectObject(dc, bmp);
    RECT rc{0, 0, size, size};
    ::FillRect(dc, &rc, ::GetSysColorBrush(COLOR_MENU));
    Images->Draw(dc, index, 0, 0);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    bitmaps_.emplace_back(bmp);
    return bmp;
}

HMENU TPopupMenu::BuildLevel(const std::vector<TMenuItem>& items) {
    HMENU menu = ::CreatePopupMenu();
    for (const TMenuItem& item : items) {
        if (!item.IsVisible()) continue;
        MENUITEMINFOA mii{};
        mii.cbSize = sizeof mii;
        if (item.IsSeparator()) {
            mii.fMask = MIIM_FTYPE;
            mii.fType = MFT_SEPARATOR;
        } else {
            std::string text = item.EffectiveCaption();
            const std::string keys = ShortCutToText(item.EffectiveShortCut());
            if (!keys.empty()) text += "\t" + keys;
            mii.fMask = MIIM_STRING | MIIM_ID | MIIM_STATE;
            mii.dwTypeData = text.data();
            mii.fState = item.IsEnabled() ? MFS_ENABLED : MFS_DISABLED;
            byId_.push_back(&item);
            // Ids start at 1 because 0 means no choice, and a submenu heading takes its id before
            // its children: A with children B and C, then D, gives 1, 2, 3, 4.
            mii.wID = static_cast<UINT>(byId_.size());
            if (!item.Items.empty()) {
                mii.fMask |= MIIM_SUBMENU;
                mii.hSubMenu = BuildLevel(item.Items);
            }
            if (HBITMAP bmp = ItemBitmap(item.EffectiveImageIndex())) {
                mii.fMask |= MIIM_BITMAP;
                mii.hbmpItem = bmp;
            }
            ::InsertMenuItemA(menu, ::GetMenuItemCount(menu), TRUE, &mii);
            continue;
        }
        ::InsertMenuItemA(menu, ::GetMenuItemCount(menu), TRUE, &mii);
    }
    return menu;
}

HMENU TPopupMenu::Build() {
    menu_.reset();
    byId_.clear();
    bitmaps_.clear();
    menu_.reset(BuildLevel(Items));
    return menu_.get();
}

void TPopupMenu::Popup(int x, int y, HWND owner, UINT align) {
    HMENU menu = Build();
    const UINT id = static_cast<UINT>(
        ::TrackPopupMenuEx(menu, align | TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, x, y, owner, nullptr));
    if (id) DispatchCommand(id);
}

bool TPopupMenu::DispatchCommand(UINT id) {
    if (id == 0 || id > byId_.size()) return false;
    byId_[id - 1]->Click();
    return true;
}

}  // namespace ui

