#pragma once
// The platform's own text for a system error number.
#include <string>

namespace ui {

// FormatMessage's text for the number, without the line break it ends with; empty when the
// platform has none.
std::string SystemErrorText(unsigned long error);

}  // namespace ui
