/*
 * Builds a flat toolbar whose buttons are caller-owned objects, identified by command ids handed
 * out in the order they are added. Plain buttons run their click on the reflected WM_COMMAND.
 * Drop-down buttons carry a menu item, and DropDown shows its children as a popup menu below the
 * button, for example on an access key. Tooltip texts come from each button's hint, asked for by
 * both the toolbar and its tooltip window. An optional etched border sits in a non-client frame.
 */
#include "ui/ToolBar.h"

#include <commctrl.h>

#include <cctype>

namespace ui {
namespace {

constexpr int kEdge = 2;  // width of the etched border

// The access key of a caption: the character after a single "&".
char AccessKey(const std::string& caption) {
    // A doubled "&" is a literal ampersand and is skipped: "Save && &Quit" gives 'Q', and "A&&"
    // gives 0.
    for (size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&') continue;
        if (caption[i + 1] != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(caption[i + 1])));
        ++i;
    }
    return 0;
}

}  // namespace

void TToolBar::Create(const TWindow& parent, const TBounds& bounds, const TToolBarStyle& style) {
    border_ = style.Border;
    DWORD tbStyle = TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER |
                    WS_CLIPSIBLINGS;
    // Right after creation the control is told the TBBUTTON size, which it needs before any button
    // is added.
    CreateControl(parent, bounds, TOOLBARCLASSNAMEA, tbStyle);
    ::SendMessageA(Handle(), TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    // The tooltip window has no object of its own: its requests for text come here.
    if (HWND tips = reinterpret_cast<HWND>(::SendMessageA(Handle(), TB_GETTOOLTIPS, 0, 0)))
        SetReflectTarget(tips, this);
    // Without images the bitmap size is set to 0 by 0, so the buttons show only text.
    if (style.Images) {
        ::SendMessageA(Handle(), TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(style.Images->Handle()));
        MenuImages = style.Images;
    } else {
        ::SendMessageA(Handle(), TB_SETBITMAPSIZE, 0, MAKELPARAM(0, 0));
    }
    if (style.HotImages)
        ::SendMessageA(Handle(), TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(style.HotImages->Handle()));
    if (style.DisabledImages)
        ::SendMessageA(Handle(), TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(style.DisabledImages->Handle()));
    ::SendMessageA(Handle(), TB_SETBUTTONSIZE, 0, MAKELPARAM(style.ButtonWidth, style.ButtonHeight));
    // With captions shown, the minimum and maximum widths are both ButtonWidth, so every button is
    // that wide.
    if (style.ShowCaptions)
        ::SendMessageA(Handle(), TB_SETBUTTONWIDTH, 0, MAKELPARAM(style.ButtonWidth, style.ButtonWidth));
    // SWP_FRAMECHANGED makes the window compute its frame again, so WM_NCCALCSIZE in WndProc takes
    // the border off the client area.
    if (border_)
        ::SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TToolBar::AddButton(TToolButton& button) {
    button.bar_ = this;
    // Ids come from nextId_, which only grows. buttons_ keeps just a pointer, so the button has to
    // outlive the toolbar.
    button.id_ = nextId_++;
    buttons_.push_back(&button);
    TBBUTTON b{};
    b.idCommand = button.id_;
    // A drop-down button shows no image, just like a button with a negative image index.
    b.iBitmap = button.MenuItem || button.EffectiveImageIndex() < 0 ? I_IMAGENONE : button.EffectiveImageIndex();
    b.fsState = static_cast<BYTE>((button.Enabled() ? TBSTATE_ENABLED : 0) | (button.Visible() ? 0 : TBSTATE_HIDDEN));
    b.fsStyle = static_cast<BYTE>(button.MenuItem ? BTNS_DROPDOWN : BTNS_BUTTON);
    const std::string caption = button.MenuItem ? button.MenuItem->EffectiveCaption() : button.Caption;
    b.iString = caption.empty() ? -1 : reinterpret_cast<INT_PTR>(caption.c_str());
    ::SendMessageA(Handle(), TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
}

void TToolBar::AddSeparator(int width) {
    TBBUTTON b{};
    b.iBitmap = width;
    b.fsStyle = BTNS_SEP;
    b.iString = -1;
    ::SendMessageA(Handle(), TB_ADDBUTTONSA, 1, reinterpret_cast<LPARAM>(&b));
}

int TToolBar::ButtonCount() const { return static_cast<int>(::SendMessageA(Handle(), TB_BUTTONCOUNT, 0, 0)); }

TToolButton* TToolBar::FindButton(int id) const {
    for (TToolButton* b : buttons_)
        if (b->id_ == id) return b;
    return nullptr;
}

void TToolBar::UpdateButton(const TToolButton& button) {
    // Without a window there is nothing to update; otherwise the button's current enabled and
    // visible states are pushed by its id.
    if (!Handle()) return;
    ::SendMessageA(Handle(), TB_ENABLEBUTTON, button.id_, MAKELPARAM(button.Enabled(), 0));
    ::SendMessageA(Handle(), TB_HIDEBUTTON, button.id_, MAKELPARAM(!button.Visible(), 0));
}

bool TToolBar::DropDownAccessKey(char key) {
    // Both sides are upper-cased, so the match ignores case, and the first enabled, visible
    // drop-down button that matches wins.
    key = static_cast<char>(std::toupper(static_cast<unsigned char>(key)));
    for (TToolButton* b : buttons_) {
        if (b->MenuItem && b->Enabled() && b->Visible() && AccessKey(b->MenuItem->EffectiveCaption()) == key) {
            DropDown(*b);
            return true;
        }
    }
    return false;
}

void TToolBar::DropDown(TToolButton& button) {
    if (!button.MenuItem) return;
    RECT rc{};
    ::SendMessageA(Handle(), TB_GETRECT, button.id_, reinterpret_cast<LPARAM>(&rc));
    ::MapWindowPoints(Handle(), HWND_DESKTOP, reinterpret_cast<POINT*>(&rc), 2);
    // The items are copied into dropDown_ because its built menu keeps pointers to them until the
    // popup ends.
    dropDown_.Items = button.MenuItem->Items;
    dropDown_.Images = MenuImages;
    ::SendMessageA(Handle(), TB_PRESSBUTTON, button.id_, MAKELPARAM(TRUE, 0));
    // The button stays pressed while the menu is open, and the menu is owned by the top-level
    // window, just below the button's left corner.
    dropDown_.Popup(rc.left, rc.bottom, ::GetAncestor(Handle(), GA_ROOT));
    // The window is checked again because the chosen item has already run by the time Popup
    // returns.
    if (Handle()) ::SendMessageA(Handle(), TB_PRESSBUTTON, button.id_, MAKELPARAM(FALSE, 0));
}

bool TToolBar::Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_COMMAND) {
        TToolButton* b = FindButton(LOWORD(wp));
        if (!b || b->MenuItem) return false;
        b->Click();
        result = 0;
        return true;
    }
    if (msg != WM_NOTIFY) return false;
    const auto* hdr = reinterpret_cast<const NMHDR*>(lp);
    switch (hdr->code) {
        case TBN_DROPDOWN: {
            const auto* tb = reinterpret_cast<const NMTOOLBARA*>(lp);
            if (TToolButton* b = FindButton(tb->iItem)) b->Click();
            result = TBDDRET_DEFAULT;
            return true;
        }
        case TBN_GETINFOTIPA: {
            auto* tip = reinterpret_cast<NMTBGETINFOTIPA*>(lp);
            if (TToolButton* b = FindButton(tip->iItem); b && tip->pszText && tip->cchTextMax > 0)
                lstrcpynA(tip->pszText, b->EffectiveHint().c_str(), tip->cchTextMax);
            result = 0;
            return true;
        }
        case TTN_GETDISPINFOA: {
            auto* info = reinterpret_cast<NMTTDISPINFOA*>(lp);
            if (TToolButton* b = FindButton(static_cast<int>(info->hdr.idFrom))) {
                // idFrom is the button's command id, and lstrcpynA cuts the hint to fit szText.
                lstrcpynA(info->szText, b->EffectiveHint().c_str(), sizeof info->szText);
                info->lpszText = info->szText;
            }
            result = 0;
            return true;
        }
        default:
            return false;
    }
}

LRESULT TToolBar::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Shrinks the client area by kEdge on every side, leaving room for the etched frame.
    if (border_ && msg == WM_NCCALCSIZE) {
        auto* rc = reinterpret_cast<RECT*>(lp);  // the first rectangle in both forms
        ::InflateRect(rc, -kEdge, -kEdge);
        return 0;
    }
    if (border_ && msg == WM_NCPAINT) {
        // The frame is drawn over the whole window, in window coordinates starting at 0,0.
        HDC dc = ::GetWindowDC(Handle());
        RECT rc;
        ::GetWindowRect(Handle(), &rc);
        ::OffsetRect(&rc, -rc.left, -rc.top);
        ::DrawEdge(dc, &rc, EDGE_ETCHED, BF_RECT);
        ::ReleaseDC(Handle(), dc);
        return 0;
    }
    return TControl::WndProc(msg, wp, lp);
}

}  // namespace ui
