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

HFONT FormFont(bool bold) {
    static const OwnedFont plain = MakeFont(false);
    static const OwnedFont heavy = MakeFont(true);
    return bold ? heavy.get() : plain.get();
}

}  // namespace ui
