/*
 * A combo box over the COMBOBOX class. Create sizes the window to hold the open list and fills it.
 * The control keeps the item texts, which are read back with list messages. Selection and edit
 * changes reach OnChange through the reflected WM_COMMAND. WidthForItems measures the texts in the
 * control's own font, and FitListToItems uses that width to widen the drop-down.
 */
#include "ui/ComboBox.h"

#include <algorithm>

#include "ui/Font.h"

namespace ui {

void TComboBox::Create(const TWindow& parent, const TBounds& b, TComboStyle style,
                       const std::vector<std::string>& items, int dropDownCount) {
    // The conditional binds looser than |, so the editable kind gets CBS_DROPDOWN |
    // CBS_AUTOHSCROLL together.
    const DWORD kind = style == TComboStyle::csDropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN | CBS_AUTOHSCROLL;
    // The window height covers the closed box plus the list: a box 21 high with 8 items gives 21 +
    // 8 * 14 + 2 = 135.
    CreateControl(parent, {b.Left, b.Top, b.Width, b.Height + dropDownCount * 14 + 2}, "COMBOBOX",
                  kind | WS_TABSTOP | WS_VSCROLL);
    SetItems(items);
}

void TComboBox::SetItems(const std::vector<std::string>& items) {
    ::SendMessageA(Handle(), CB_RESETCONTENT, 0, 0);
    for (const auto& item : items) ::SendMessageA(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item.c_str()));
}

std::vector<std::string> TComboBox::Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < Count(); ++i) {
        const LRESULT len = ::SendMessageA(Handle(), CB_GETLBTEXTLEN, i, 0);
        // A negative length (CB_ERR) reads as empty; the extra byte takes the terminator that
        // CB_GETLBTEXT writes, and the resize below cuts it off again.
        std::string text(static_cast<size_t>(len < 0 ? 0 : len) + 1, '\0');
        ::SendMessageA(Handle(), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
        text.resize(static_cast<size_t>(len < 0 ? 0 : len));
        items.push_back(text);
    }
    return items;
}

int TComboBox::Count() const { return static_cast<int>(::SendMessageA(Handle(), CB_GETCOUNT, 0, 0)); }

int TComboBox::ItemIndex() const { return static_cast<int>(::SendMessageA(Handle(), CB_GETCURSEL, 0, 0)); }

int TComboBox::WidthForItems() const {
    const auto font = reinterpret_cast<HFONT>(::SendMessageA(Handle(), WM_GETFONT, 0, 0));
    int widest = 0;
    for (const std::string& item : Items()) widest = std::max<int>(widest, TextSize(font, item).cx);
    // The button, the box's edges and the text's margins.
    return widest + ::GetSystemMetrics(SM_CXVSCROLL) + 4 * ::GetSystemMetrics(SM_CXEDGE) + 4;
}

void TComboBox::FitListToItems() {
    // The list is never narrower than the closed box itself.
    const int width = std::max(Bounds().Width, WidthForItems());
    ::SendMessageA(Handle(), CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width), 0);
}

void TComboBox::SetItemIndex(int index) { ::SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

bool TComboBox::Reflected(UINT msg, WPARAM wp, LPARAM, LRESULT& result) {
    if (msg != WM_COMMAND) return false;
    const WORD code = HIWORD(wp);
    // Other notifications go back unhandled.
    if (code != CBN_SELCHANGE && code != CBN_EDITCHANGE) return false;
    if (OnChange) OnChange();
    result = 0;
    return true;
}

}  // namespace ui
