/*
 * Formats each record as one line: a keyword, then key=value fields. Texts are quoted and escaped
 * so a line never holds a raw line break, handles are printed in hex, and flags as 1 or 0.
 */
#include "InspectorText.h"

#include <cstdio>

namespace inspector {

std::string Quote(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default:
            // Other control bytes and DEL become \xNN, so byte 1 gives "\x01"; bytes from 0x80 up
            // pass through unchanged.
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
                out += hex;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string Hex(std::uintptr_t value) {
    char buf[24];
    // Lower-case hex with a 0x prefix: 255 gives "0xff".
    std::snprintf(buf, sizeof buf, "0x%llx", static_cast<unsigned long long>(value));
    return buf;
}

namespace {
const char* Flag(bool b) { return b ? "1" : "0"; }
}  // namespace

// The rectangle is printed as left, top, width and height, so (10,20,110,70) gives
// "rect=10,20,100,50".
std::string WindowLine(const WindowRecord& w) {
    return "WINDOW hwnd=" + Hex(w.Hwnd) + " parent=" + Hex(w.Parent) + " class=" + Quote(w.Class) +
           " text=" + Quote(w.Text) + " enabled=" + Flag(w.Enabled) + " visible=" + Flag(w.Visible) +
           " rect=" + std::to_string(w.Rect.left) + "," + std::to_string(w.Rect.top) + "," +
           std::to_string(w.Rect.right - w.Rect.left) + "," + std::to_string(w.Rect.bottom - w.Rect.top);
}

std::string StatusPanelLine(HWND bar, int index, const std::string& text) {
    return "STATUSPANEL hwnd=" + Hex(bar) + " index=" + std::to_string(index) + " text=" + Quote(text);
}

std::string ToolButtonLine(HWND bar, const ButtonRecord& b) {
    return "TOOLBUTTON hwnd=" + Hex(bar) + " index=" + std::to_string(b.Index) + " id=" + std::to_string(b.Id) +
           " text=" + Quote(b.Text) + " enabled=" + Flag(b.Enabled) + " visible=" + Flag(b.Visible) +
           " separator=" + Flag(b.Separator) + " hint=" + Quote(b.Hint);
}

std::string MenuItemLine(HMENU menu, const MenuItemRecord& m) {
    return "MENUITEM menu=" + Hex(menu) + " index=" + std::to_string(m.Index) + " id=" + std::to_string(m.Id) +
           " text=" + Quote(m.Text) + " enabled=" + Flag(m.Enabled) + " separator=" + Flag(m.Separator);
}

}  // namespace inspector
