#include "controls/StrToInt.h"

#include <charconv>

#include "ui/Exception.h"

namespace controls {

int StrToInt(const std::string& text) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first != last && (*first == ' ' || *first == '\t')) ++first;
    // from_chars takes a '-' but no '+'; a '+' may not be followed by another sign.
    if (first != last && *first == '+' && !(last - first > 1 && first[1] == '-')) ++first;
    int value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last)
        throw ui::Exception("'" + text + "' is not a valid integer value");
    return value;
}

}  // namespace controls
