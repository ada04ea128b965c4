/*
 * Wraps the platform tab control through its messages. Selecting from code sends TCM_SETCURSEL and
 * runs no handler. A person's choice comes back as reflected notifications, which ask OnChanging
 * first and then call the virtual Change.
 */
#include "ui/TabControl.h"

#include <commctrl.h>

namespace ui {

void TTabControl::Create(const TWindow& parent, const TBounds& bounds) {
    CreateControl(parent, bounds, WC_TABCONTROLA, WS_TABSTOP | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT);
}

int TTabControl::AddTab(const std::string& text) {
    const int index = TabCount();
    InsertTab(index, text);
    return index;
}

void TTabControl::InsertTab(int index, const std::string& text) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    // The text is copied because the item takes a writable pointer.
    std::string copy = text;
    item.pszText = copy.data();
    ::SendMessageA(Handle(), TCM_INSERTITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void TTabControl::DeleteTab(int index) { ::SendMessageA(Handle(), TCM_DELETEITEM, static_cast<WPARAM>(index), 0); }

int TTabControl::TabCount() const { return static_cast<int>(::SendMessageA(Handle(), TCM_GETITEMCOUNT, 0, 0)); }

std::string TTabControl::TabText(int index) const {
    char buf[256] = {};
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    ::SendMessageA(Handle(), TCM_GETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
    // The control may point pszText elsewhere, so the text is read back through the item; texts
    // longer than 255 characters come back cut.
    return item.pszText ? item.pszText : "";
}

void TTabControl::SetTabText(int index, const std::string& text) {
    TCITEMA item{};
    item.mask = TCIF_TEXT;
    std::string copy = text;
    item.pszText = copy.data();
    ::SendMessageA(Handle(), TCM_SETITEMA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

int TTabControl::TabIndex() const { return static_cast<int>(::SendMessageA(Handle(), TCM_GETCURSEL, 0, 0)); }

void TTabControl::SetTabIndex(int index) { ::SendMessageA(Handle(), TCM_SETCURSEL, static_cast<WPARAM>(index), 0); }

RECT TTabControl::DisplayRect() const {
    // TCM_ADJUSTRECT with FALSE turns the client rectangle into the display area below the tabs.
    RECT rc;
    ::GetClientRect(Handle(), &rc);
    ::SendMessageA(Handle(), TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&rc));
    return rc;
}

void TTabControl::Change() {
    if (OnChange) OnChange();
}

bool TTabControl::Reflected(UINT msg, WPARAM, LPARAM lp, LRESULT& result) {
    if (msg != WM_NOTIFY) return false;
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    if (hdr->code == TCN_SELCHANGING) {
        // TRUE cancels the change; with no OnChanging, the change goes ahead.
        result = OnChanging && !OnChanging() ? TRUE : FALSE;
        return true;
    }
    if (hdr->code == TCN_SELCHANGE) {
        // Change is virtual, so a derived control can act before OnChange runs.
        Change();
        result = 0;
        return true;
    }
    return false;
}

}  // namespace ui
