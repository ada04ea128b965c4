/*
 * Sets up a status bar's parts from the panel widths and shows each panel's text with its
 * alignment.
 */
#include "ui/StatusBar.h"

#include <commctrl.h>

namespace ui {

void TStatusBar::Create(const TWindow& parent, const TBounds& bounds, std::vector<TStatusPanel> panels) {
    panels_ = std::move(panels);
    CreateControl(parent, bounds, STATUSCLASSNAMEA, CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER);
    std::vector<int> edges;
    int right = 0;
    for (size_t i = 0; i < panels_.size(); ++i) {
        right += panels_[i].Width;
        // Parts are given by their right edges, with -1 reaching the end of the bar: widths 100,
        // 80, 50 give 100, 180, -1, so the last width is never used.
        edges.push_back(i + 1 == panels_.size() ? -1 : right);
    }
    ::SendMessageA(Handle(), SB_SETPARTS, edges.size(), reinterpret_cast<LPARAM>(edges.data()));
    for (int i = 0; i < PanelCount(); ++i) SetPanelText(i, panels_[static_cast<size_t>(i)].Text);
}

void TStatusBar::SetPanelText(int index, const std::string& text) {
    TStatusPanel& panel = panels_.at(static_cast<size_t>(index));
    panel.Text = text;
    // A tab before the text centres it, two tabs align it right.
    const char* lead = panel.Alignment == TAlignment::taCenter        ? "\t"
                       : panel.Alignment == TAlignment::taRightJustify ? "\t\t"
                                                                       : "";
    // Empty text gets no tabs. panel.Text keeps the text without them, and at() throws for a bad
    // index.
    const std::string shown = text.empty() ? text : lead + text;
    ::SendMessageA(Handle(), SB_SETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(shown.c_str()));
}

}  // namespace ui
