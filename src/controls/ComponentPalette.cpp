/*
 * Keeps one process-wide list of class-and-page entries in a function-local static vector.
 * Registering appends only pairs not yet present, the query compares whole pairs, and the reader
 * gets a copy.
 */
#include "controls/ComponentPalette.h"

#include <algorithm>

namespace controls {
namespace {

// Process-wide, like the palette it stands for.
std::vector<PaletteEntry>& Palette() {
    static std::vector<PaletteEntry> entries;
    return entries;
}

}  // namespace

void RegisterComponents(const std::string& page, const std::vector<std::string>& classNames) {
    for (const auto& name : classNames) {
        PaletteEntry entry{name, page};
        // Each name is searched for separately, so a repeat within one call is skipped too:
        // registering {"A","A"} on a page adds one entry.
        if (std::find(Palette().begin(), Palette().end(), entry) == Palette().end()) Palette().push_back(entry);
    }
}

std::vector<PaletteEntry> PaletteEntries() { return Palette(); }

bool IsRegistered(const std::string& className, const std::string& page) {
    const PaletteEntry entry{className, page};
    return std::find(Palette().begin(), Palette().end(), entry) != Palette().end();
}

}  // namespace controls
