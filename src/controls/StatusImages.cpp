/*
 * Draws the status icons at run time into one masked image list, one icon for each entry of
 * kGlyphs. Each icon is a filled, rimmed circle with a white mark on a magenta square, and the
 * magenta turns transparent when the bitmap is added with that colour as the mask.
 */
#include "controls/StatusImages.h"

namespace controls {
namespace {

constexpr COLORREF kMask = RGB(255, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

struct Glyph {
    COLORREF fill, rim;
    enum Mark { None, Tick, Dot, Cross, Info, Bar } mark;
};

// The order sets each image's index in the list: 0 is the grey blank, 1 the green tick, 2 the
// amber dot, 3 the red cross, 4 the blue info mark and 5 the dark bar.
const Glyph kGlyphs[StatusImageCount] = {
    {RGB(192, 192, 192), RGB(128, 128, 128), Glyph::None},
    {RGB(40, 170, 60), RGB(20, 100, 30), Glyph::Tick},
    {RGB(240, 170, 20), RGB(160, 100, 0), Glyph::Dot},
    {RGB(215, 40, 40), RGB(130, 15, 15), Glyph::Cross},
    {RGB(40, 100, 210), RGB(15, 50, 130), Glyph::Info},
    {RGB(90, 90, 90), RGB(40, 40, 40), Glyph::Bar},
};

void Line(HDC dc, int x0, int y0, int x1, int y1) {
    ::MoveToEx(dc, x0, y0, nullptr);
    ::LineTo(dc, x1, y1);
}

void DrawGlyph(HDC dc, const Glyph& g) {
    const RECT all{0, 0, StatusImageSize, StatusImageSize};
    // The whole square is painted in the mask colour first, so every pixel outside the circle ends
    // up transparent.
    HBRUSH mask = ::CreateSolidBrush(kMask);
    ::FillRect(dc, &all, mask);
    ::DeleteObject(mask);

    HBRUSH fill = ::CreateSolidBrush(g.fill);
    HPEN rim = ::CreatePen(PS_SOLID, 1, g.rim);
    HGDIOBJ oldBrush = ::SelectObject(dc, fill);
    HGDIOBJ oldPen = ::SelectObject(dc, rim);
    ::Ellipse(dc, 1, 1, 15, 15);

    // The white pen takes the rim pen's place in the DC. The original brush and pen are put back
    // below before the pens and brush are deleted, since a selected GDI object should not be
    // deleted.
    HPEN mark = ::CreatePen(PS_SOLID, 2, kWhite);
    ::SelectObject(dc, mark);
    switch (g.mark) {
        case Glyph::Tick:
            Line(dc, 4, 8, 7, 11);
            Line(dc, 7, 11, 12, 5);
            break;
        case Glyph::Dot: {
            HBRUSH white = ::CreateSolidBrush(kWhite);
            const RECT dot{6, 6, 10, 10};
            ::FillRect(dc, &dot, white);
            ::DeleteObject(white);
            break;
        }
        case Glyph::Cross:
            Line(dc, 5, 5, 11, 11);
            Line(dc, 11, 5, 5, 11);
            break;
        case Glyph::Info: {
            // A lower-case "i" drawn in rectangles, so that at 16 pixels the dot stands
            // apart from the stem and the foot tells it from the "off" bar.
            HBRUSH white = ::CreateSolidBrush(kWhite);
            const RECT parts[] = {{7, 3, 9, 5}, {7, 6, 9, 12}, {6, 11, 10, 12}, {6, 6, 7, 7}};
            for (const RECT& r : parts) ::FillRect(dc, &r, white);
            ::DeleteObject(white);
            break;
        }
        case Glyph::Bar:
            Line(dc, 4, 8, 12, 8);
            break;
        case Glyph::None:
            break;
    }
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(mark);
    ::DeleteObject(rim);
    ::DeleteObject(fill);
}

}  // namespace

UniqueImageList MakeStatusImages() {
    UniqueImageList list(::ImageList_Create(StatusImageSize, StatusImageSize, ILC_COLOR24 | ILC_MASK, StatusImageCount, 0));
    if (!list) return list;
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    for (const Glyph& g : kGlyphs) {
        // The bitmap is made compatible with the screen, because one compatible with the fresh
        // memory DC would be monochrome. It is deselected before ImageList_AddMasked copies it,
        // and its owner deletes it at the end of each pass.
        UniqueBitmap bitmap(::CreateCompatibleBitmap(screen, StatusImageSize, StatusImageSize));
        HGDIOBJ old = ::SelectObject(dc, bitmap.get());
        DrawGlyph(dc, g);
        ::SelectObject(dc, old);
        ::ImageList_AddMasked(list.get(), bitmap.get(), kMask);
    }
    ::DeleteDC(dc);
    ::ReleaseDC(nullptr, screen);
    return list;
}

}  // namespace controls
