/*
 * Draws an owner-drawn button as a flat glyph on its parent's colour and tracks whether the mouse
 * is over it. Entering sets hot, which asks for a leave notice and makes the window whole. Leaving
 * clears hot and cuts the window back to the glyph's opaque pixels. Paint and click arrive as
 * messages reflected from the parent.
 */
#include "ui/SpeedButton.h"

#include <commctrl.h>

#include <vector>

namespace ui {

void TSpeedButton::Create(const TWindow& parent, const TBounds& bounds) {
    CreateControl(parent, bounds, "BUTTON", BS_OWNERDRAW);
}

void TSpeedButton::LoadGlyph(int id, int width, COLORREF mask) {
    glyph_.LoadMasked(id, width, mask);
    UpdateShape();
}

void TSpeedButton::SetHot(bool hot) {
    if (hot_ == hot) return;
    hot_ = hot;
    UpdateShape();
}

void TSpeedButton::UpdateShape() {
    if (!Handle()) return;
    IMAGEINFO info{};
    // The window stays whole while hot, without a glyph, or when the glyph has no mask.
    if (hot_ || !glyph_.Handle() || !::ImageList_GetImageInfo(glyph_.Handle(), 0, &info) || !info.hbmMask) {
        ::SetWindowRgn(Handle(), nullptr, TRUE);
        return;
    }
    // Read the glyph's mask (set bits are transparent) as 32-bit pixels, top-down.
    const int w = info.rcImage.right - info.rcImage.left, h = info.rcImage.bottom - info.rcImage.top;
    BITMAPINFO bi{};
    // A negative height asks GetDIBits for rows top-down, so pixel y*w+x lies in row y counted
    // from the top.
    bi.bmiHeader = {sizeof bi.bmiHeader, w, -h, 1, 32, BI_RGB};
    std::vector<DWORD> pixels(static_cast<size_t>(w) * h);
    HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(screen, info.hbmMask, 0, h, pixels.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    // Fewer rows than asked means the mask could not be read, so the window stays whole.
    if (rows != h) {
        ::SetWindowRgn(Handle(), nullptr, TRUE);
        return;
    }
    RECT rc;
    ::GetClientRect(Handle(), &rc);
    const int x0 = (rc.right - w) / 2, y0 = (rc.bottom - h) / 2;  // where Draw puts the glyph
    // Each row adds one rectangle, one pixel high, for each run of opaque pixels: opaque pixels 3
    // to 6 add the span from x0+3 to x0+7.
    HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w;) {
            while (x < w && (pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF)) ++x;
            const int start = x;
            while (x < w && !(pixels[static_cast<size_t>(y) * w + x] & 0xFFFFFF)) ++x;
            if (x > start) {
                HRGN run = ::CreateRectRgn(x0 + start, y0 + y, x0 + x, y0 + y + 1);
                ::CombineRgn(shape, shape, run, RGN_OR);
                ::DeleteObject(run);
            }
        }
    }
    ::SetWindowRgn(Handle(), shape, TRUE);  // the window owns the region from here on
}

LRESULT TSpeedButton::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_MOUSEMOVE:
            if (!hot_) {
                // hot_ is false only until tracking is asked for, so each entry asks once for the
                // WM_MOUSELEAVE that clears it.
                TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, Handle(), 0};
                ::TrackMouseEvent(&tme);
                SetHot(true);
            }
            break;
        case WM_MOUSELEAVE:
            SetHot(false);
            break;
        case WM_ERASEBKGND:
            return 1;  // the whole face is drawn on WM_DRAWITEM
        default:
            break;
    }
    return TControl::WndProc(msg, wp, lp);
}

bool TSpeedButton::Reflected(UINT msg, WPARAM wp, LPARAM lp, LRESULT& result) {
    if (msg == WM_DRAWITEM) {
        Draw(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp));
        result = TRUE;
        return true;
    }
    if (msg == WM_COMMAND && HIWORD(wp) == BN_CLICKED) {
        if (OnClick) OnClick();
        result = 0;
        return true;
    }
    return false;
}

void TSpeedButton::Draw(const DRAWITEMSTRUCT& item) const {
    RECT rc = item.rcItem;
    HDC dc = item.hDC;
    // The face takes the colour of the parent (a white panel, say).
    const TWindow* parent = TWindow::FromHandle(::GetParent(Handle()));
    const COLORREF face = parent && parent->Color() != CLR_DEFAULT ? parent->Color() : ::GetSysColor(COLOR_BTNFACE);
    // ETO_OPAQUE with no text just fills rc with the background colour.
    const COLORREF oldBk = ::SetBkColor(dc, face);
    ::ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rc, nullptr, 0, nullptr);
    ::SetBkColor(dc, oldBk);
    const bool pressed = (item.itemState & ODS_SELECTED) != 0;
    if (pressed)
        ::DrawEdge(dc, &rc, BDR_SUNKENOUTER, BF_RECT);
    else if (hot_)
        ::DrawEdge(dc, &rc, BDR_RAISEDINNER, BF_RECT);
    if (glyph_.Handle()) {
        int w = 0, h = 0;
        ::ImageList_GetIconSize(glyph_.Handle(), &w, &h);
        // A press moves the glyph one pixel right and down. At rest it is centred as UpdateShape
        // assumes: a 16-pixel glyph on a 24-pixel button starts 4 pixels in.
        const int shift = pressed ? 1 : 0;
        glyph_.Draw(dc, 0, rc.left + (rc.right - rc.left - w) / 2 + shift, rc.top + (rc.bottom - rc.top - h) / 2 + shift);
    }
}

}  // namespace ui
