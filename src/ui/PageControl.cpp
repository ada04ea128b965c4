#include "ui/PageControl.h"

namespace ui {

void TPageControl::AddPage(TTabSheet& sheet, const std::string& caption) {
    sheet.index_ = AddTab(caption);
    sheets_.push_back(&sheet);
    const RECT rc = DisplayRect();
    sheet.CreateControl(*this, {rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top}, "TTabSheet",
                        WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT);
    if (TabIndex() < 0) SetTabIndex(0);
    ShowSelected();
}

TTabSheet* TPageControl::ActivePage() const {
    const int index = TabIndex();
    return index >= 0 && index < PageCount() ? sheets_[static_cast<size_t>(index)] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet& sheet) {
    SetTabIndex(sheet.index_);
    ShowSelected();
}

void TPageControl::Change() {
    ShowSelected();
    TTabControl::Change();
}

void TPageControl::ShowSelected() {
    TTabSheet* active = ActivePage();
    for (TTabSheet* s : sheets_) s->SetVisible(s == active);
}

}  // namespace ui
