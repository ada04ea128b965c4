#pragma once
// A multi-line text box with a vertical scroll bar.
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

class TMemo : public TControl {
public:
    void Create(const TWindow& parent, const TBounds& bounds, bool readOnly = false);
    // The text line by line; each line ends with CR LF.
    void SetLines(const std::vector<std::string>& lines);
    std::vector<std::string> Lines() const;
};

}  // namespace ui
