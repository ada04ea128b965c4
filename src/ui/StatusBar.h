#pragma once
// A status bar with panels of given widths; the last panel takes the rest of the bar.
#include <string>
#include <vector>

#include "ui/Control.h"

namespace ui {

enum class TAlignment { taLeftJustify, taCenter, taRightJustify };

struct TStatusPanel {
    int Width = 50;
    TAlignment Alignment = TAlignment::taLeftJustify;
    std::string Text;
};

class TStatusBar : public TControl {
public:
    void Create(const TWindow& parent, const TBounds& bounds, std::vector<TStatusPanel> panels);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    const TStatusPanel& Panel(int index) const { return panels_.at(static_cast<size_t>(index)); }
    void SetPanelText(int index, const std::string& text);

private:
    std::vector<TStatusPanel> panels_;
};

}  // namespace ui
