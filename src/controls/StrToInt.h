#pragma once
// Whole numbers held as text (list items, tab IDs and statuses).
#include <string>

namespace controls {

// The text as a signed 32-bit number: optional leading blanks, an optional sign, decimal
// digits and nothing after them. Anything else raises ui::Exception
// "'<text>' is not a valid integer value".
int StrToInt(const std::string& text);

}  // namespace controls
