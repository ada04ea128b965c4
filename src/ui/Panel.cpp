/*
 * Paints a panel's optional outer and inner one-pixel bevels on each paint and leaves every other
 * message to the base control.
 */
#include "ui/Panel.h"

namespace ui {
namespace {

// One pixel of bevel: raised is light above and left, lowered the other way round.
void DrawBevel(HDC dc, RECT& rc, TBevel bevel) {
    if (bevel == TBevel::bvNone) return;
    ::DrawEdge(dc, &rc, bevel == TBevel::bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
}

}  // namespace

void TPanel::Create(const TWindow& parent, const TBounds& bounds, TBevel outer, TBevel inner, COLORREF color) {
    outer_ = outer;
    inner_ = inner;
    SetColor(color);
    CreateControl(parent, bounds, "TPanel", WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
}

// Each bevel other than bvNone adds one pixel, so a raised outer bevel with no inner one gives 1.
int TPanel::BorderWidth() const { return (outer_ != TBevel::bvNone) + (inner_ != TBevel::bvNone); }

LRESULT TPanel::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(Handle(), &ps);
        RECT rc;
        ::GetClientRect(Handle(), &rc);
        // BF_ADJUST shrinks rc by the edge just drawn, so the inner bevel lands just inside the
        // outer one.
        DrawBevel(dc, rc, outer_);
        DrawBevel(dc, rc, inner_);
        ::EndPaint(Handle(), &ps);
        return 0;
    }
    return TControl::WndProc(msg, wp, lp);
}

}  // namespace ui
