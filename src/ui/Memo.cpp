/*
 * Fills and reads a multi-line edit control as a list of lines, joining them with CR LF and
 * splitting the edit text at each CR LF.
 */
#include "ui/Memo.h"

namespace ui {

void TMemo::Create(const TWindow& parent, const TBounds& bounds, bool readOnly) {
    CreateControl(parent, bounds, "EDIT",
                  WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | (readOnly ? ES_READONLY : 0),
                  WS_EX_CLIENTEDGE);
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    SetText(text);
}

std::vector<std::string> TMemo::Lines() const {
    std::vector<std::string> lines;
    const std::string text = Text();
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // A last piece with no CR LF is still a line, but an empty remainder is not, so
            // "a\r\nb\r\n" gives exactly "a" and "b".
            if (start < text.size()) lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

}  // namespace ui
