#pragma once
// A combo box: a drop-down list to choose from, or a drop-down with an editable text field.
#include <functional>
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

enum class TComboStyle { csDropDown, csDropDownList };

class TComboBox : public TControl {
public:
    // `bounds.Height` is the height of the closed box; the list below it shows
    // `dropDownCount` items.
    void Create(const TWindow& parent, const TBounds& bounds, TComboStyle style,
                const std::vector<std::string>& items = {}, int dropDownCount = 8);
    void SetItems(const std::vector<std::string>& items);
    std::vector<std::string> Items() const;
    int Count() const;
    // -1 when no item is selected.
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The width the closed box needs to show its widest item whole, in its own font.
    int WidthForItems() const;
    // The list drops down wide enough for the widest item, even when the box is narrower.
    void FitListToItems();
    std::function<void()> OnChange;

protected:
    bool Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
};

}  // namespace ui
