#pragma once
// The platform's tab control: a row of tabs with texts, the selected tab, and events before
// and after the selection changes.
#include <functional>
#include <string>

#include "ui/Control.h"

namespace ui {

class TTabControl : public TControl {
public:
    void Create(const TWindow& parent, const TBounds& bounds);
    int AddTab(const std::string& text);
    void InsertTab(int index, const std::string& text);
    void DeleteTab(int index);
    int TabCount() const;
    std::string TabText(int index) const;
    void SetTabText(int index, const std::string& text);
    // -1 when none is selected. Setting it runs no events.
    int TabIndex() const;
    void SetTabIndex(int index);
    // The area inside the frame below the tabs, in client coordinates.
    RECT DisplayRect() const;

    // Asked before the user's choice takes effect; false keeps the current tab.
    std::function<bool()> OnChanging;
    std::function<void()> OnChange;

protected:
    bool Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) override;
    // After the user selected another tab; runs OnChange.
    virtual void Change();
};

}  // namespace ui
