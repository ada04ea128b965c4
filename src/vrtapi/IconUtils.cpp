#include "vrtapi/IconUtils.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "ui/Exception.h"
#include "vrtapi/LibraryError.h"

namespace {

struct DcReleaser {
    void operator()(HDC dc) const { ::ReleaseDC(nullptr, dc); }
};
struct DcDeleter {
    void operator()(HDC dc) const { ::DeleteDC(dc); }
};
struct ObjectDeleter {
    void operator()(HGDIOBJ obj) const { ::DeleteObject(obj); }
};
struct ImageListDestroyer {
    void operator()(HIMAGELIST list) const { ::ImageList_Destroy(list); }
};
using ScreenDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcReleaser>;
using MemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, DcDeleter>;
using GdiObject = std::unique_ptr<void, ObjectDeleter>;
using ImageList = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, ImageListDestroyer>;

// Selects an object into a DC for the guard's lifetime.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ obj) : dc_(dc), old_(::SelectObject(dc, obj)) {}
    ~Selection() { ::SelectObject(dc_, old_); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

struct FileCloser {
    void operator()(HANDLE h) const { ::CloseHandle(h); }
};
struct ModuleFreer {
    void operator()(HMODULE m) const { ::FreeLibrary(m); }
};
using File = std::unique_ptr<void, FileCloser>;
using Module = std::unique_ptr<std::remove_pointer_t<HMODULE>, ModuleFreer>;

// The width in an icon directory entry; 0 stands for 256.
int EntryWidth(BYTE width) { return width ? width : 256; }

// The image widths of an icon file's one icon (index 0).
std::vector<int> IconFileWidths(HANDLE file, WORD index) {
    WORD header[3] = {};  // reserved, type, count
    DWORD got = 0;
    if (!::ReadFile(file, header, sizeof header, &got, nullptr) || got != sizeof header) return {};
    if (header[0] != 0 || header[1] != 1 || index != 0) return {};
    std::vector<BYTE> entries(header[2] * 16u);
    if (entries.empty() || !::ReadFile(file, entries.data(), static_cast<DWORD>(entries.size()), &got, nullptr) ||
        got != entries.size())
        return {};
    std::vector<int> widths;
    for (size_t i = 0; i < entries.size(); i += 16) widths.push_back(EntryWidth(entries[i]));
    return widths;
}

// The image widths of icon group `index` of a module, counting the groups in the order the
// system extracts them.
std::vector<int> ModuleIconWidths(const std::string& path, WORD index) {
    Module module(::LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE));
    if (!module) return {};
    struct Search {
        WORD left;
        HRSRC found = nullptr;
    } search{index};
    ::EnumResourceNamesA(
        module.get(), MAKEINTRESOURCEA(14),  // RT_GROUP_ICON
        [](HMODULE m, LPCSTR type, LPSTR name, LONG_PTR param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (s->left-- > 0) return TRUE;
            s->found = ::FindResourceA(m, name, type);
            return FALSE;
        },
        reinterpret_cast<LONG_PTR>(&search));
    if (!search.found) return {};
    const auto* dir = static_cast<const BYTE*>(::LockResource(::LoadResource(module.get(), search.found)));
    const DWORD size = ::SizeofResource(module.get(), search.found);
    if (!dir || size < 6) return {};
    const size_t count = std::min<size_t>(dir[4] | (dir[5] << 8), (size - 6) / 14);
    std::vector<int> widths;
    for (size_t i = 0; i < count; ++i) widths.push_back(EntryWidth(dir[6 + i * 14]));
    return widths;
}

// Whether icon `index` of the file has an image below the large icon size. The system would
// scale a large image down when asked for a small icon, so a small icon it returns does not
// tell. A file whose icons cannot be read here is left to the system.
bool HasSmallImage(const std::string& path, WORD index) {
    File file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                            nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        (void)file.release();
        return true;
    }
    std::vector<int> widths = IconFileWidths(file.get(), index);
    file.reset();
    if (widths.empty()) widths = ModuleIconWidths(path, index);
    if (widths.empty()) return true;
    const int large = ::GetSystemMetrics(SM_CXICON);
    return std::any_of(widths.begin(), widths.end(), [large](int w) { return w < large; });
}

HICON ExtractOne(const std::string& file, WORD index, bool small) {
    HICON icon = nullptr;
    const UINT got = small ? ::ExtractIconExA(file.c_str(), index, nullptr, &icon, 1)
                           : ::ExtractIconExA(file.c_str(), index, &icon, nullptr, 1);
    // A failed extraction returns UINT_MAX or 0 and may leave the slot untouched.
    if (got == 0 || got == UINT_MAX) return nullptr;
    return icon;
}

HICON AssociatedIcon(HINSTANCE instance, const std::string& file) {
    // The system may write the path of the file that supplied the icon into this buffer.
    char buffer[MAX_PATH] = {};
    if (file.size() >= sizeof buffer) return nullptr;  // a longer name would name another file
    std::memcpy(buffer, file.data(), file.size());
    WORD index = 0;
    if (HICON icon = ::ExtractAssociatedIconA(instance, buffer, &index)) return icon;
    // Some shells give a document no icon of its program here; ask for the program itself.
    char program[MAX_PATH] = {};
    if (reinterpret_cast<INT_PTR>(::FindExecutableA(file.c_str(), nullptr, program)) <= 32 || !program[0])
        return nullptr;
    return ExtractOne(program, 0, false);
}

}  // namespace

HICON FetchIconEx(HINSTANCE instance, const std::string& file, WORD index, BYTE size) {
    try {
        if (size == IconSmall && HasSmallImage(file, index))
            if (HICON icon = ExtractOne(file, index, true)) return icon;
        if (size == IconSmall || size == IconLarge)
            if (HICON icon = ExtractOne(file, index, false)) return icon;
        return AssociatedIcon(instance, file);
    } catch (const std::exception& e) {
        VRTAPI::detail::ReportFailure(e, "Error: (FetchIconEx ) - vrt");
    } catch (...) {
        VRTAPI::detail::ReportUnknownFailure("Error: (FetchIconEx ) - vrt");
    }
    return nullptr;
}

int GetNumOfIcons(const std::string& file) {
    try {
        const UINT count = ::ExtractIconExA(file.c_str(), -1, nullptr, nullptr, 0);
        return count == UINT_MAX ? 0 : static_cast<int>(count);
    } catch (const std::exception& e) {
        VRTAPI::detail::ReportFailure(e, "Error: (GetNumOfIcons) - vrt");
    } catch (...) {
        VRTAPI::detail::ReportUnknownFailure("Error: (GetNumOfIcons) - vrt");
    }
    return 0;
}

TIcon MergeIcons(const TIcon& base, const TIcon& overlay, COLORREF background) {
    TIcon result;
    try {
        if (base.Empty() || base.Width() <= 0 || base.Height() <= 0)
            throw ui::Exception("There is no base icon to merge onto");
        const int width = base.Width(), height = base.Height();
        ScreenDc screen(::GetDC(nullptr));
        MemoryDc dc(::CreateCompatibleDC(screen.get()));
        GdiObject bitmap(::CreateCompatibleBitmap(screen.get(), width, height));
        GdiObject brush(::CreateSolidBrush(background));
        if (!screen || !dc || !bitmap || !brush) throw ui::Exception("Out of system resources");
        {
            Selection select(dc.get(), bitmap.get());
            const RECT all{0, 0, width, height};
            ::FillRect(dc.get(), &all, static_cast<HBRUSH>(brush.get()));
            ::DrawIconEx(dc.get(), 0, 0, base.Handle(), 0, 0, 0, nullptr, DI_NORMAL);
            if (!overlay.Empty()) ::DrawIconEx(dc.get(), 0, 0, overlay.Handle(), 0, 0, 0, nullptr, DI_NORMAL);
        }  // the bitmap must leave the DC before the image list takes it
        ImageList list(::ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, 1, 0));
        if (!list || ::ImageList_AddMasked(list.get(), static_cast<HBITMAP>(bitmap.get()), background) < 0)
            throw ui::Exception("Could not make the merged image");
        result.Reset(::ImageList_GetIcon(list.get(), 0, ILD_NORMAL));
    } catch (const std::exception& e) {
        VRTAPI::detail::ReportFailure(e, " Error: (MergeIcons) - vrt");
    } catch (...) {
        VRTAPI::detail::ReportUnknownFailure(" Error: (MergeIcons) - vrt");
    }
    return result;
}
