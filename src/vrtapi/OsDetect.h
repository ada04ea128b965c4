#pragma once
// Names the running Windows version, and refuses systems older than NT 5.
#include <string>

#include "vrtapi/Export.h"

// Fills the five outputs from the system's version record: the name (one of the library's
// operating-system texts, empty for an unknown platform), major and minor version, the low
// 16 bits of the build number, and the service-pack text. When the system gives no version
// record at all the outputs are left as they were. The result is always empty.
HORALIGN_API std::string GetOperatingSystem(std::string& name, std::string& major, std::string& minor,
                                            std::string& build, std::string& servicePack);

namespace VRTAPI {

// True on NT 5 or later. Older systems get an error box naming the requirement, and false.
HORALIGN_API bool CheckWinVersion();

// The text of that box.
extern const char* const WinVersionMessage;

}  // namespace VRTAPI
