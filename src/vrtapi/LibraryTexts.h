#pragma once
// The library's process-wide texts: two file masks and the operating-system names. They are
// made together on first use and released together at process end, in reverse order.
#include <string>

namespace VRTAPI {

struct LibraryTexts {
    // Declaration order is the order of construction; destruction runs the other way.
    const std::string LinkMask = "*.lnk";
    const std::string IconMask = "*.ico";
    const std::string WindowsNT = "Windows NT";
    const std::string Windows2000 = "Windows 2000";
    const std::string Windows2000Pro = "Windows 2000 Professional";
    const std::string Windows2000Server = "Windows 2000Server";
    const std::string WinNTWorkstation = "WINNT Workstation";
    const std::string WinNTServer = "WINNT Sever";  // the product's own spelling, relied on by callers
    const std::string Windows98 = "Windows 98";
    const std::string WindowsMe = "Windows Me";
    const std::string Windows95 = "Windows 95";
    const std::string Win32s = "Microsoft Win32s";
};

// Made on first use rather than by a static constructor, so a routine reached through the
// export table of a loaded executable (whose startup code never ran) still sees them.
const LibraryTexts& Texts();

}  // namespace VRTAPI
