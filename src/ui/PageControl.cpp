#include "ui/PageControl.h"

namespace ui {

void TPageControl::AddPage(TTabSheet& sheet, const std::string& caption) {
    sheet.index_ = AddTab(caption);
    sheets_.push_back(&sheet);
    // The sheets lie over the display area as siblings of the tab control, not inside it:
    // then the tabs are a tab stop like any control, and the page's controls are reached
    // from the form. A tab control that is a control parent is never a tab stop itself.
    const LONG_PTR exStyle = ::GetWindowLongPtrA(Handle(), GWL_EXSTYLE);
    if (exStyle & WS_EX_CONTROLPARENT) ::SetWindowLongPtrA(Handle(), GWL_EXSTYLE, exStyle & ~WS_EX_CONTROLPARENT);
    HWND parentHandle = ::GetParent(Handle());
    const TWindow* parent = TWindow::FromHandle(parentHandle);
    if (!parent) parent = this;
    RECT rc = DisplayRect();
    if (parent != this) ::MapWindowPoints(Handle(), parentHandle, reinterpret_cast<POINT*>(&rc), 2);
    sheet.CreateControl(*parent, {rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top}, "TTabSheet",
                        WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT);
    if (parent != this) {
        // Just above the tab control, so that it paints over the tabs' frame; that also puts
        // the page's controls before the tabs in the tab order, as in the platform's own
        // property sheets.
        HWND above = ::GetWindow(Handle(), GW_HWNDPREV);
        ::SetWindowPos(sheet.Handle(), above ? above : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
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

void TPageControl::SelectNextPage(bool forward) {
    if (PageCount() < 2) return;
    const int count = PageCount();
    const int index = TabIndex() < 0 ? 0 : (TabIndex() + (forward ? 1 : count - 1)) % count;
    if (OnChanging && !OnChanging()) return;
    SetTabIndex(index);
    Change();
}

void TPageControl::ShowSelected() {
    TTabSheet* active = ActivePage();
    for (TTabSheet* s : sheets_) s->SetVisible(s == active);
}

}  // namespace ui
