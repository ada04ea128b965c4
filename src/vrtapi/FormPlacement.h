#pragma once
// Saving a window's position and size in the registry and restoring them.
//
// The values live in the caller's key, named by the window's object name followed by "1"
// (outer width), "2" (outer height), "3" (left edge), "4" (top edge) and "IsMas" (maximised
// flag, always written false). The object name is the name of the window's type without its
// namespace and its type prefix "T", the way a form class is named after its object: a
// window of class TOptionsForm is stored as "OptionsForm", THoralix as "Horalix". For one of
// the program's own windows (a ui::TWindow) that is its C++ class; for any other window, its
// window class name. A name without the prefix (a "T" before a capital) is used whole.
//
// The mode selects the values: 0 the position ("3", "4"), 2 the size ("1", "2"), 1 and every
// other value all four, in the order 1, 2, 3, 4. Edges are in screen pixels for a top-level
// window and in the parent's client pixels for a child window.
#include <windows.h>

#include <string>

#include "ui/Window.h"
#include "vrtapi/Export.h"

// Writes the selected values, each raised to its minimum first (width 600, height 400, left
// and top 0), then "IsMas" = false. The key is created when it is missing; a key that cannot
// be written to makes the save write nothing.
HORALIGN_API void SaveFormDetail(HKEY& root, const std::string& key, HWND form, BYTE mode);
HORALIGN_API void SaveFormDetail(HKEY& root, const std::string& key, const ui::TWindow& form, BYTE mode);
// The same with the values named `name` + "1" and so on: two windows of one class, which
// share their object name, keep their own placement this way.
HORALIGN_API void SaveFormDetail(HKEY& root, const std::string& key, HWND form, const std::string& name, BYTE mode);

// Brings the window to the normal state, then applies each selected value that is stored,
// as stored (no minimums, no check that the window stays on screen). A missing value leaves
// that edge or extent as it was; one of the wrong type is reported and gives the preset
// (width 600, height 400, left and top 0).
HORALIGN_API void LoadFormDetail(HKEY& root, const std::string& key, HWND form, BYTE mode);
HORALIGN_API void LoadFormDetail(HKEY& root, const std::string& key, const ui::TWindow& form, BYTE mode);
HORALIGN_API void LoadFormDetail(HKEY& root, const std::string& key, HWND form, const std::string& name, BYTE mode);

// True when the width is stored (or reading it reported a failure); the last argument is not
// used.
HORALIGN_API bool IsFormSizeSavedToRegistry(HKEY& root, const std::string& key, HWND form, DWORD unused = 0);
HORALIGN_API bool IsFormSizeSavedToRegistry(HKEY& root, const std::string& key, const ui::TWindow& form,
                                            DWORD unused = 0);
HORALIGN_API bool IsFormSizeSavedToRegistry(HKEY& root, const std::string& key, const std::string& name);

// True when both position values, "3" and "4", are stored (or reading them reported a
// failure), so a position-only save answers true; the last argument is not used.
HORALIGN_API bool IsFormPostionSavedToRegistry(HKEY& root, const std::string& key, HWND form, DWORD unused = 0);
HORALIGN_API bool IsFormPostionSavedToRegistry(HKEY& root, const std::string& key, const ui::TWindow& form,
                                               DWORD unused = 0);
HORALIGN_API bool IsFormPostionSavedToRegistry(HKEY& root, const std::string& key, const std::string& name);

namespace VRTAPI::detail {

// The name the values are stored under, "" when `form` is not a window.
std::string FormObjectName(HWND form);
// A type name without its namespace, template arguments and "T" prefix.
std::string ObjectNameOf(std::string typeName);

}  // namespace VRTAPI::detail
