/*
 * Paints its own group frame: an etched rectangle with the caption drawn opaquely over its top
 * edge. WS_EX_CONTROLPARENT lets dialog navigation tab into the controls inside it.
 */
#include "ui/GroupBox.h"

#include "ui/Font.h"

namespace ui {

void TGroupBox::Create(const TWindow& parent, const TBounds& bounds, const std::string& caption) {
    CreateControl(parent, bounds, "TGroupBox", WS_CLIPCHILDREN | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT, caption);
}

LRESULT TGroupBox::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The caption is painted by WM_PAINT below, so new text needs a repaint.
    if (msg == WM_SETTEXT) {
        const LRESULT r = TControl::WndProc(msg, wp, lp);
        ::InvalidateRect(Handle(), nullptr, TRUE);
        return r;
    }
    if (msg != WM_PAINT) return TControl::WndProc(msg, wp, lp);
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(Handle(), &ps);
    HGDIOBJ oldFont = ::SelectObject(dc, FormFont());
    TEXTMETRICA tm{};
    ::GetTextMetricsA(dc, &tm);
    RECT rc;
    ::GetClientRect(Handle(), &rc);
    RECT frame = rc;
    // The frame starts half a text line down, so its edge runs through the caption's middle; a
    // tmHeight of 13 puts it 6 pixels down.
    frame.top += tm.tmHeight / 2;
    ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::string caption = Text();
    if (!caption.empty()) {
        // The caption starts 8 pixels in; DT_CALCRECT narrows the rectangle to the text, so the
        // opaque background covers only the caption.
        RECT text{8, 0, rc.right - 8, tm.tmHeight};
        ::DrawTextA(dc, caption.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE);
        const COLORREF back = Color() == CLR_DEFAULT ? ::GetSysColor(COLOR_BTNFACE) : Color();
        ::SetBkColor(dc, back);
        ::SetBkMode(dc, OPAQUE);
        ::SetTextColor(dc, ::GetSysColor(IsWindowEnabled(Handle()) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        ::DrawTextA(dc, caption.c_str(), -1, &text, DT_SINGLELINE);
    }
    ::SelectObject(dc, oldFont);
    ::EndPaint(Handle(), &ps);
    return 0;
}

}  // namespace ui
