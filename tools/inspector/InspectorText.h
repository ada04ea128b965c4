#pragma once
// The text side of the inspector's output: quoting, handles, and the record lines. Pure
// functions over strings and numbers.
#include <windows.h>

#include <cstdint>
#include <string>

namespace inspector {

// Text in double quotes with C-style escapes: \\ \" \t \n \r, and \xHH for any other
// control character, so every record stays on one line.
std::string Quote(const std::string& text);

// A handle as "0x" and lower-case hex digits ("0x0" for none).
std::string Hex(std::uintptr_t value);
inline std::string Hex(const void* handle) { return Hex(reinterpret_cast<std::uintptr_t>(handle)); }

struct WindowRecord {
    HWND Hwnd = nullptr;
    HWND Parent = nullptr;
    std::string Class, Text;
    bool Enabled = false, Visible = false;
    RECT Rect{};  // screen coordinates
};
std::string WindowLine(const WindowRecord& w);

std::string StatusPanelLine(HWND bar, int index, const std::string& text);

struct ButtonRecord {
    int Index = 0, Id = 0;
    std::string Text, Hint;
    bool Enabled = false, Visible = false, Separator = false;
};
std::string ToolButtonLine(HWND bar, const ButtonRecord& b);

struct MenuItemRecord {
    int Index = 0, Id = 0;
    std::string Text;
    bool Enabled = false, Separator = false;
};
std::string MenuItemLine(HMENU menu, const MenuItemRecord& m);

}  // namespace inspector
