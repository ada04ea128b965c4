/*
 * Saves and restores a window's frame in registry values named by a stem plus a digit: 1 width, 2
 * height, 3 left, 4 top. The stem is given by the caller or taken from the window's object type,
 * else its class name, stripped of template arguments, namespaces and a leading T before a
 * capital. A mode byte picks position only (0), size only (2) or all four. Each public routine
 * reports exceptions under its own name.
 */
#include "vrtapi/FormPlacement.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>
#include <initializer_list>
#include <vector>

#include "vrtapi/LibraryError.h"
#include "vrtapi/Vrtregistry.h"

namespace VRTAPI::detail {

// Example: "ui::TMainForm<int>" loses "<int>", then "ui::", then the T before the capital M,
// giving "MainForm"; "Tree" keeps its T because r is lowercase.
std::string ObjectNameOf(std::string typeName) {
    typeName = typeName.substr(0, typeName.find('<'));
    if (const auto colons = typeName.rfind("::"); colons != std::string::npos) typeName.erase(0, colons + 2);
    if (typeName.size() > 1 && typeName[0] == 'T' && typeName[1] >= 'A' && typeName[1] <= 'Z') typeName.erase(0, 1);
    return typeName;
}

std::string FormObjectName(HWND form) {
    if (!form || !::IsWindow(form)) return {};
    if (const ui::TWindow* self = ui::TWindow::FromHandle(form)) {
        const char* mangled = typeid(*self).name();
        int status = -1;
        // The demangler returns a malloc'd buffer, freed with std::free; status is 0 only on
        // success, otherwise the mangled name is used as it is.
        std::unique_ptr<char, void (*)(void*)> plain(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                      std::free);
        return ObjectNameOf(status == 0 && plain ? plain.get() : mangled);
    }
    char name[256] = {};
    // A window with no object of this library falls back to its class name, stripped the same way.
    const int length = ::GetClassNameA(form, name, sizeof name);
    return length > 0 ? ObjectNameOf(std::string(name, length)) : std::string();
}

}  // namespace VRTAPI::detail

namespace {

constexpr int kMinWidth = 600, kMinHeight = 400;

enum class Extent { Width, Height, Left, Top };
struct Slot {
    Extent extent;
    const char* suffix;
};
constexpr Slot kSlots[] = {{Extent::Width, "1"}, {Extent::Height, "2"}, {Extent::Left, "3"}, {Extent::Top, "4"}};

std::vector<Slot> SlotsFor(BYTE mode) {
    if (mode == 0) return {kSlots[2], kSlots[3]};
    if (mode == 2) return {kSlots[0], kSlots[1]};
    return {std::begin(kSlots), std::end(kSlots)};
}

// The outer rectangle in the coordinates SetWindowPos takes for this window.
RECT Bounds(HWND form) {
    RECT r{};
    ::GetWindowRect(form, &r);
    // GetWindowRect gives screen coordinates, while SetWindowPos places a child in its parent's
    // client coordinates, so a child's rectangle is mapped into them.
    if (::GetWindowLongPtrA(form, GWL_STYLE) & WS_CHILD) {
        ::MapWindowPoints(nullptr, ::GetParent(form), reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

int Get(const RECT& r, Extent e) {
    switch (e) {
        case Extent::Width: return r.right - r.left;
        case Extent::Height: return r.bottom - r.top;
        case Extent::Left: return r.left;
        case Extent::Top: return r.top;
    }
    return 0;
}

void Set(HWND form, Extent e, int value) {
    const RECT r = Bounds(form);
    int x = r.left, y = r.top, w = r.right - r.left, h = r.bottom - r.top;
    // Every extent keeps its current value except the one set; NOMOVE or NOSIZE makes SetWindowPos
    // ignore the unused pair.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;
    switch (e) {
        case Extent::Width: w = value; flags |= SWP_NOMOVE; break;
        case Extent::Height: h = value; flags |= SWP_NOMOVE; break;
        case Extent::Left: x = value; flags |= SWP_NOSIZE; break;
        case Extent::Top: y = value; flags |= SWP_NOSIZE; break;
    }
    ::SetWindowPos(form, nullptr, x, y, w, h, flags);
}

// Floors for saving and presets for loading: 600 wide, 400 high, 0 for left and top.
int Minimum(Extent e) {
    switch (e) {
        case Extent::Width: return kMinWidth;
        case Extent::Height: return kMinHeight;
        default: return 0;
    }
}

// Neither minimised nor maximised; a hidden window stays hidden.
void MakeNormal(HWND form) {
    if (!::IsIconic(form) && !::IsZoomed(form)) return;
    const bool visible = ::IsWindowVisible(form);
    ::ShowWindow(form, SW_SHOWNOACTIVATE);
    if (!visible) ::ShowWindow(form, SW_HIDE);
}

bool IsWindowHandle(HWND form) { return form && ::IsWindow(form); }

// Each routine runs inside its own guard; `name` gives the value names' stem, the window's
// object name or the caller's.
template <class Name>
void Save(HKEY& root, const std::string& key, HWND form, Name&& name, BYTE mode) {
    try {
        if (!IsWindowHandle(form)) return;
        const std::string stem = name();
        const RECT r = Bounds(form);
        for (const Slot& s : SlotsFor(mode)) {
            // Values below the floor are raised: a form 500 wide stores 600, and a left edge at
            // -1280 stores 0.
            const int value = std::max(Get(r, s.extent), Minimum(s.extent));
            VRTAPI::WriteRegistry(root, key, stem + s.suffix, value, KEY_WRITE);
        }
        const bool maximised = false;
        VRTAPI::WriteRegistry(root, key, stem + "IsMas", maximised, KEY_WRITE);
    } catch (const std::exception& e) {
        VRTAPI::detail::ReportFailure(e, " Error: (SaveFormDetail) - vrt");
    } catch (...) {
        VRTAPI::detail::ReportUnknownFailure(" Error: (SaveFormDetail) - vrt");
    }
}

template <class Name>
void Load(HKEY& root, const std::string& key, HWND form, Name&& name, BYTE mode) {
    try {
        if (!IsWindowHandle(form)) return;
        const std::string stem = name();
        // Restored first so the values set apply to the normal frame, not a minimised or maximised
        // one.
        MakeNormal(form);
        for (const Slot& s : SlotsFor(mode)) {
            int value = Minimum(s.extent);  // the preset stands when a read reports a failure
            if (VRTAPI::ReadRegistry(root, key, stem + s.suffix, value, KEY_READ)) Set(form, s.extent, value);
        }
    } catch (const std::exception& e) {
        VRTAPI::detail::ReportFailure(e, " Error: (LoadFormDetail) - vrt");
    } catch (...) {
        VRTAPI::detail::ReportUnknownFailure(" Error: (LoadFormDetail) - vrt");
    }
}

template <class Name>
bool Stored(HKEY& root, const std::string& key, Name&& name, std::initializer_list<const char*> suffixes,
            const char* failureSuffix) {
    try {
        const std::string stem = name();
        // An empty stem, as for an invalid handle, counts as not stored without any read.
        if (stem.empty()) return false;
        for (const char* suffix : suffixes) {
            int value = 0;
            // Every listed suffix must read successfully; the position probe needs both 3 and 4,
            // the size probe checks only the width.
            if (!VRTAPI::ReadRegistry(root, key, stem + suffix, value, KEY_READ)) return false;
        }
        return true;
    } catch (const std::exception& e) {
        VRTAPI::detail::ReportFailure(e, failureSuffix);
    } catch (...) {
        VRTAPI::detail::ReportUnknownFailure(failureSuffix);
    }
    return false;
}

// The lookup is deferred into a lambda so it runs inside the routine's guard, after Save and Load
// have checked the handle.
auto ObjectName(HWND form) {
    return [form] { return VRTAPI::detail::FormObjectName(form); };
}
auto Given(const std::string& name) {
    // Captures the caller's string by reference; the lambda is only called within the routine it
    // is passed to.
    return [&name] { return name; };
}

constexpr const char* kSizeProbeSuffix = " Error: (IsFormSizeSavedToRegistry) - vrt";
constexpr const char* kPositionProbeSuffix = " Error: (IsFormPostionSavedToRegistry) - vrt";

}  // namespace

void SaveFormDetail(HKEY& root, const std::string& key, HWND form, BYTE mode) {
    Save(root, key, form, ObjectName(form), mode);
}
void SaveFormDetail(HKEY& root, const std::string& key, HWND form, const std::string& name, BYTE mode) {
    Save(root, key, form, Given(name), mode);
}

void LoadFormDetail(HKEY& root, const std::string& key, HWND form, BYTE mode) {
    Load(root, key, form, ObjectName(form), mode);
}
void LoadFormDetail(HKEY& root, const std::string& key, HWND form, const std::string& name, BYTE mode) {
    Load(root, key, form, Given(name), mode);
}

bool IsFormSizeSavedToRegistry(HKEY& root, const std::string& key, HWND form, DWORD) {
    return Stored(root, key, ObjectName(form), {"1"}, kSizeProbeSuffix);
}
bool IsFormSizeSavedToRegistry(HKEY& root, const std::string& key, const std::string& name) {
    return Stored(root, key, Given(name), {"1"}, kSizeProbeSuffix);
}

bool IsFormPostionSavedToRegistry(HKEY& root, const std::string& key, HWND form, DWORD) {
    return Stored(root, key, ObjectName(form), {"3", "4"}, kPositionProbeSuffix);
}
bool IsFormPostionSavedToRegistry(HKEY& root, const std::string& key, const std::string& name) {
    return Stored(root, key, Given(name), {"3", "4"}, kPositionProbeSuffix);
}

// These overloads pass the object's handle; a null one is skipped by Save and Load and found
// unnamed by the probes.
void SaveFormDetail(HKEY& root, const std::string& key, const ui::TWindow& form, BYTE mode) {
    SaveFormDetail(root, key, form.Handle(), mode);
}
void LoadFormDetail(HKEY& root, const std::string& key, const ui::TWindow& form, BYTE mode) {
    LoadFormDetail(root, key, form.Handle(), mode);
}
bool IsFormSizeSavedToRegistry(HKEY& root, const std::string& key, const ui::TWindow& form, DWORD unused) {
    return IsFormSizeSavedToRegistry(root, key, form.Handle(), unused);
}
bool IsFormPostionSavedToRegistry(HKEY& root, const std::string& key, const ui::TWindow& form, DWORD unused) {
    return IsFormPostionSavedToRegistry(root, key, form.Handle(), unused);
}
