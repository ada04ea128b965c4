/*
 * Builds the about box: a white panel holding the banner picture, a close button and a text box of
 * fixed lines. The banner comes either from bytes the caller passes or from the program's own JPEG
 * resource. ShowAboutBox creates the form on its own stack and runs it modally. It turns any
 * ui::Exception from loading or decoding the banner into an error box, so the owner keeps running.
 * The banner is decoded before any child control is created. The client size constants serve both
 * the form definition and the panel that fills it.
 */
#include "app/About.h"

#include "HoralignVersion.h"
#include "resource.h"
#include "ui/Application.h"
#include "ui/ErrorBox.h"
#include "ui/Exception.h"
#include "ui/Handles.h"
#include "ui/JpegImage.h"

namespace app {
namespace {

// The panel is placed at 0,0 with exactly these sizes, so it covers the whole client area of the
// borderless form.
constexpr int ClientWidth = 338, ClientHeight = 196;
constexpr COLORREF White = RGB(255, 255, 255);

// No border, no minimize box and no icon, centred over the owner form.
ui::TFormDef AboutDef() {
    ui::TFormDef def;
    def.Caption = "About Horalign";
    def.Width = ClientWidth;
    def.Height = ClientHeight;
    def.BorderStyle = ui::TBorderStyle::bsNone;
    def.Position = ui::TPosition::poOwnerFormCenter;
    def.MinimizeBox = false;
    def.IconId = 0;
    return def;
}

}  // namespace

// A function-local static, built on the first call and shared by every box after that.
const std::vector<std::string>& AboutLines() {
    // Indented with blanks so that the lines look centred in the box.
    static const std::vector<std::string> lines = {
        "                   " HORALIGN_PRODUCT_LINE,
        "                   Copyright (c) VRT Technology",
        "                   VRT Technology Software",
        "",
        "Web: http://www.vrt-technology.example.com/",
        "E-mail: feedback@vrt-technology.example.com",
        "",
        "The service is provided as is, without warranty.",
        "VRT Technology is not liable for anything that",
        "happens before, during or after running it.",
        "",
        "Terms of use: this edition is free for private",
        "use on your own computers. It may not be sold,",
        "rented or bundled with other products.",
        "Companies, schools and all other users, please",
        "write to VRT Technology at the address above.",
        "",
    };
    return lines;
}

// The span points into the module's loaded resource data, so nothing is copied here and nothing
// needs freeing.
std::span<const uint8_t> BannerJpeg() {
    HINSTANCE inst = ui::Application().Instance();
    HRSRC res = ::FindResourceA(inst, MAKEINTRESOURCEA(IDR_BANNER), MAKEINTRESOURCEA(10));  // RT_RCDATA
    HGLOBAL mem = res ? ::LoadResource(inst, res) : nullptr;
    const void* data = mem ? ::LockResource(mem) : nullptr;
    // A failure of any of the three lookups ends here with the same message.
    if (!data) throw ui::Exception("The banner picture is missing");
    return {static_cast<const uint8_t*>(data), ::SizeofResource(inst, res)};
}

TAboutHX::TAboutHX(ui::TForm* owner, std::span<const uint8_t> bannerJpeg) : ui::TForm(AboutDef(), owner) {
    // Decode first: broken data raises before any control exists.
    ui::OwnedBitmap banner(ui::CreateBitmapFromImage(ui::DecodeJpeg(bannerJpeg.data(), bannerJpeg.size())));
    Panel1.Create(*this, {0, 0, ClientWidth, ClientHeight}, ui::TBevel::bvLowered, ui::TBevel::bvRaised, White);
    Image1.Create(Panel1, {16, 8, 300, 73});
    Image1.SetBitmap(banner.release());
    // The button spans x 304 to 327 and y 72 to 94, so it overlaps the banner's lower right corner
    // (16+300 = 316, 8+73 = 81).
    SpeedButton1.Create(Panel1, {304, 72, 23, 22});
    SpeedButton1.LoadGlyph(IDB_CLOSE_GLYPH);
    SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
    // The button's corner lies over the banner's: keep it on top.
    ::SetWindowPos(SpeedButton1.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Memo1.Create(Panel1, {16, 96, 313, 89});
    Memo1.SetLines(AboutLines());
}

void TAboutHX::SpeedButton1Click() { Close(); }

void ShowAboutBox(ui::TForm* owner, std::optional<std::span<const uint8_t>> bannerJpeg) {
    try {
        // A banner passed by the caller is used as is; otherwise the resource is loaded here,
        // inside the try, so a missing resource also ends in the error box.
        TAboutHX box(owner, bannerJpeg ? *bannerJpeg : BannerJpeg());
        box.ShowModal();
    } catch (const ui::Exception& e) {
        ui::ShowErrorBox(e.Message, AboutSuffix);
    }
}

}  // namespace app
