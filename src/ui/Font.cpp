#include "ui/Font.h"

#include "ui/Handles.h"

namespace ui {
namespace {

OwnedFont MakeFont(bool bold) {
    HDC screen = ::GetDC(nullptr);
    const int height = -::MulDiv(FormFontPoints, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
    ::ReleaseDC(nullptr, screen);
    LOGFONTA lf{};
    lf.lfHeight = height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynA(lf.lfFaceName, FormFontName, LF_FACESIZE);
    return OwnedFont(::CreateFontIndirectA(&lf));
}

}  // namespace

SIZE TextSize(HFONT font, const std::string& text, UINT format) {
    // A memory DC measures as the screen does, and setting one up needs nothing from the
    // window system (a window's DC is a round trip to the window server under Wine).
    const OwnedDC dc(::CreateCompatibleDC(nullptr));
    if (!dc) return {};
    const HGDIOBJ old = ::SelectObject(dc.get(), font);
    RECT rc{0, 0, 0, 0};
    ::DrawTextA(dc.get(), text.c_str(), static_cast<int>(text.size()), &rc, format | DT_CALCRECT);
    ::SelectObject(dc.get(), old);
    return {rc.right - rc.left, rc.bottom - rc.top};
}

HFONT FormFont(bool bold) {
    static const OwnedFont plain = MakeFont(false);
    static const OwnedFont heavy = MakeFont(true);
    return bold ? heavy.get() : plain.get();
}

}  // namespace ui
