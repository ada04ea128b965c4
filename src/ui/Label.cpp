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
    // The height of a line even when there is no text.
    const SIZE size = TextSize(FormFont(bold_), text.empty() ? " " : text, DT_LEFT | DT_SINGLELINE);
    const int width = text.empty() ? 0 : size.cx;
    RECT now{};
    ::GetClientRect(Handle(), &now);
    // The control repaints its new text itself; only a change of size needs more.
    if (now.right == width && now.bottom == size.cy) return;
    ::SetWindowPos(Handle(), nullptr, 0, 0, width, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    ::InvalidateRect(Handle(), nullptr, TRUE);
}

}  // namespace ui
