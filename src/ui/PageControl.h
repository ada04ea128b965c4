#pragma once
// Pages on a tab control: each tab shows one tab sheet, a container for its controls.
#include <string>
#include <vector>

#include "ui/TabControl.h"

namespace ui {

class TTabSheet : public TControl {
public:
    int PageIndex() const { return index_; }

private:
    friend class TPageControl;
    int index_ = -1;
};

class TPageControl : public TTabControl {
public:
    // Adds a page whose tab shows `caption`; the sheet stays owned by the caller.
    void AddPage(TTabSheet& sheet, const std::string& caption);
    int PageCount() const { return static_cast<int>(sheets_.size()); }
    TTabSheet* ActivePage() const;
    // Selects the page's tab and shows the page; runs no events.
    void SetActivePage(TTabSheet& sheet);
    // The next (or previous) page, wrapping around, as a person's choice of its tab: runs
    // OnChanging and OnChange (Ctrl+Tab and Ctrl+Shift+Tab).
    void SelectNextPage(bool forward);

protected:
    void Change() override;

private:
    void ShowSelected();
    std::vector<TTabSheet*> sheets_;
};

}  // namespace ui
