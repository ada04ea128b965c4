/*
 * Shows one owned bitmap in a control of class TImage. LoadFromResource and SetBitmap replace the
 * bitmap; painting fills with the parent's background, then copies the bitmap unscaled to the
 * top-left, clipped to the control.
 */
#include "ui/Image.h"

#include <string>

#include "ui/Application.h"
#include "ui/Exception.h"

namespace ui {

void TImage::Create(const TWindow& parent, const TBounds& bounds) {
    CreateControl(parent, bounds, "TImage", WS_CLIPSIBLINGS);
}

void TImage::LoadFromResource(int id) {
    HBITMAP bmp = static_cast<HBITMAP>(::LoadImageA(Application().Instance(), MAKEINTRESOURCEA(id), IMAGE_BITMAP,
                                                    0, 0, LR_CREATEDIBSECTION));
    if (!bmp) throw Exception("Bitmap resource " + std::to_string(id) + " not found");
    SetBitmap(bmp);
}

void TImage::SetBitmap(HBITMAP bitmap) {
    // reset deletes the previous bitmap unless it is the same handle. Invalidating only with a
    // window lets this run before Create.
    bitmap_.reset(bitmap);
    if (Handle()) ::InvalidateRect(Handle(), nullptr, TRUE);
}

LRESULT TImage::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // Skipping the erase avoids a separate fill that the paint would only cover again.
    if (msg == WM_ERASEBKGND) return 1;  // painted whole in WM_PAINT
    if (msg == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(Handle(), &ps);
        // Around the picture the parent's background shows, as under a label.
        FillParentBackground(dc);
        if (bitmap_) {
            BITMAP bm{};
            ::GetObjectA(bitmap_.get(), sizeof bm, &bm);
            HDC mem = ::CreateCompatibleDC(dc);
            // The old object goes back into the memory DC before DeleteDC, so the owned bitmap is
            // not deleted with it.
            HGDIOBJ old = ::SelectObject(mem, bitmap_.get());
            ::BitBlt(dc, 0, 0, bm.bmWidth, bm.bmHeight, mem, 0, 0, SRCCOPY);
            ::SelectObject(mem, old);
            ::DeleteDC(mem);
        }
        ::EndPaint(Handle(), &ps);
        return 0;
    }
    return TControl::WndProc(msg, wp, lp);
}

}  // namespace ui
