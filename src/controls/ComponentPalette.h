#pragma once
// The component palette of the control package. The program has no form designer, so
// registering a control records its class name and the palette page it belongs to; the
// list can be read back (tests do).
#include <string>
#include <vector>

namespace controls {

// The package's own page.
inline constexpr const char* PalettePage = "VRT";

struct PaletteEntry {
    std::string ClassName;
    std::string PageName;
    bool operator==(const PaletteEntry&) const = default;
};

// Records each class on the page; a class already on that page is not added twice.
void RegisterComponents(const std::string& page, const std::vector<std::string>& classNames);

// Everything registered so far, in order of registration.
std::vector<PaletteEntry> PaletteEntries();

// True when the class is on the page.
bool IsRegistered(const std::string& className, const std::string& page = PalettePage);

}  // namespace controls
