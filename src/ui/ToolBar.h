#pragma once
// A flat toolbar: buttons with images from three image lists (normal, highlighted,
// disabled) and tooltips showing their hints, separators of a given width, or buttons
// showing captions that drop down the items of main-menu headings, so that a toolbar can
// present a main menu. Alt with a heading's access key drops its menu down too.
#include <vector>

#include "ui/Control.h"
#include "ui/ImageList.h"
#include "ui/Menu.h"
#include "ui/ToolButton.h"

namespace ui {

struct TToolBarStyle {
    bool ShowCaptions = false;
    int ButtonWidth = 23;
    int ButtonHeight = 22;
    bool Border = false;  // an etched edge on all four sides
    const TImageList* Images = nullptr;
    const TImageList* HotImages = nullptr;
    const TImageList* DisabledImages = nullptr;
};

class TToolBar : public TControl {
public:
    void Create(const TWindow& parent, const TBounds& bounds, const TToolBarStyle& style);
    // The button stays owned by the caller and must outlive the toolbar's window.
    void AddButton(TToolButton& button);
    void AddSeparator(int width);

    // Buttons and separators in the platform control.
    int ButtonCount() const;
    TToolButton* FindButton(int id) const;
    // The images shown beside the items of dropped-down menus.
    const TImageList* MenuImages = nullptr;

    // Drops down the menu of the button whose heading has `key` as its access key.
    bool DropDownAccessKey(char key);
    void DropDown(TToolButton& button);
    // Pushes the button's enabled and visible state to the platform control.
    void UpdateButton(const TToolButton& button);

protected:
    bool Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    std::vector<TToolButton*> buttons_;
    int nextId_ = 100;
    bool border_ = false;
    TPopupMenu dropDown_;
};

}  // namespace ui
