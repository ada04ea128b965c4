#pragma once
// Menus: items with a caption ("&" marks the access key, "-" makes a separator), a shortcut
// shown after a tab, an image, visible and enabled state, and either a command or a click
// handler. A popup menu builds its platform menu from the items each time it is shown, so
// a hidden item or an item of a hidden command is simply not there.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/Action.h"
#include "ui/Handles.h"
#include "ui/ImageList.h"

namespace ui {

struct TMenuItem {
    std::string Caption;
    std::string Hint;
    TShortCut ShortCut = scNone;
    int ImageIndex = -1;
    bool Visible = true;
    bool Enabled = true;
    TAction* Action = nullptr;  // when set, caption, shortcut, image and states come from it
    std::function<void()> OnClick;
    std::vector<TMenuItem> Items;  // a submenu, or the entries of a main-menu heading

    bool IsSeparator() const { return Caption == "-"; }
    std::string EffectiveCaption() const { return Action ? Action->Caption : Caption; }
    TShortCut EffectiveShortCut() const { return Action ? Action->ShortCut : ShortCut; }
    int EffectiveImageIndex() const { return Action ? Action->ImageIndex : ImageIndex; }
    bool IsVisible() const { return Visible && (!Action || Action->Visible); }
    bool IsEnabled() const { return Enabled && (!Action || Action->Enabled); }
    // Executes the command, or else runs OnClick.
    void Click() const;
};

class TPopupMenu {
public:
    std::vector<TMenuItem> Items;
    const TImageList* Images = nullptr;

    // Builds the platform menu from the items as they stand now. The menu stays valid until
    // the next build or the end of this object.
    HMENU Build();
    // Shows the menu with its top-left corner at the screen point, waits for a choice and
    // runs the chosen item. `owner` receives the menu's messages.
    void Popup(int x, int y, HWND owner, UINT align = TPM_LEFTALIGN | TPM_TOPALIGN);
    // Runs the item that has the command id `id` in the last built menu; false when none.
    bool DispatchCommand(UINT id);

private:
    HMENU BuildLevel(const std::vector<TMenuItem>& items);
    HBITMAP ItemBitmap(int index);

    OwnedMenu menu_;
    std::vector<const TMenuItem*> byId_;  // command id - 1 -> item
    std::vector<OwnedBitmap> bitmaps_;
};

}  // namespace ui
