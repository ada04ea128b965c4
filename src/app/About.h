#pragma once
// The about box: a borderless window with the banner, the product, maker, contact,
// disclaimer and terms lines, and a button that closes it. It is created on demand, shown
// modally and freed when it closes.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/Memo.h"
#include "ui/Panel.h"
#include "ui/SpeedButton.h"

namespace app {

inline constexpr const char* AboutSuffix = " Error: (About) - vrt";

// The text box's lines, the last one empty.
const std::vector<std::string>& AboutLines();

// The banner picture as the program stores it (JPEG bytes of resource IDR_BANNER); raises
// ui::Exception when the resource is missing.
std::span<const uint8_t> BannerJpeg();

class TAboutHX : public ui::TForm {
public:
    // Builds the box, owned by `owner`, and decodes `bannerJpeg` for its picture. Broken
    // picture data raises ui::Exception; no window is left behind then.
    explicit TAboutHX(ui::TForm* owner, std::span<const uint8_t> bannerJpeg = BannerJpeg());

    ui::TPanel Panel1;
    ui::TImage Image1;
    ui::TSpeedButton SpeedButton1;
    ui::TMemo Memo1;

    // Closes the box.
    void SpeedButton1Click();
};

// Creates the about box owned by `owner`, shows it modally until it is closed and frees
// it. Without `bannerJpeg` the program's own banner is used. A failure shows the error box
// with AboutSuffix; the owner stays up.
void ShowAboutBox(ui::TForm* owner, std::optional<std::span<const uint8_t>> bannerJpeg = std::nullopt);

}  // namespace app
