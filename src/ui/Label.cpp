#include "ui/Label.h"

#include "ui/Font.h"

namespace ui {

void TLabel::Create(const TWindow& parent, int left, int top, const std::string& text, bool bold) {
    bold_ = bold;
    CreateControl(parent, {left, top, 1, 1}, "STATIC", SS_LEFT, 0, text);
    if (bold) ::SendMessageA(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(FormFont(true)), FALSE);
    FitToText();
}

void TLabel::SetText(const std::string& text) {
    TControl::SetText(text);
    FitToText();
}

void TLabel::FitToText() {
    const std::string text = Text();
    HDC dc = ::GetDC(Handle());
    HGDIOBJ old = ::SelectObject(dc, FormFont(bold_));
    RECT rc{0, 0, 0, 0};
    ::DrawTextA(dc, text.empty() ? " " : text.c_str(), -1, &rc, DT_CALCRECT | DT_LEFT | DT_SINGLELINE);
    ::SelectObject(dc, old);
    ::ReleaseDC(Handle(), dc);
    const int width = text.empty() ? 0 : rc.right;
    ::SetWindowPos(Handle(), nullptr, 0, 0, width, rc.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

}  // namespace ui
