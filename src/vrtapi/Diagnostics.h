#pragma once
// Message boxes for trying the library out: each shows a text in a plain box with the
// application's title and one OK button, and waits until it is closed.
#include <string>

#include "vrtapi/Export.h"

namespace VRTAPI {

// Shows `text` followed directly by `extra`. A null text counts as empty.
HORALIGN_API void Test(const char* text, const std::string& extra);
// Shows `text`; the number is not used.
HORALIGN_API void Test(const char* text, int number);
// Shows `message` and returns it followed by " hi".
HORALIGN_API std::string Test(std::string message);

}  // namespace VRTAPI
