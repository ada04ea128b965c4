#include "vrtapi/FileSearch.h"

#include <memory>

#include "sys/Seams.h"
#include "vrtapi/LibraryError.h"
#include "vrtapi/LibraryTexts.h"

namespace VRTAPI::detail {

bool EndsWithBackslash(const std::string& path, UINT codePage) {
    bool lastIsBackslash = false;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const auto c = static_cast<BYTE>(path[i]);
        if (::IsDBCSLeadByteEx(codePage, c) && i + 1 < path.size()) {
            ++i;  // the trail byte belongs to this character, whatever its value
            lastIsBackslash = false;
        } else {
            lastIsBackslash = c == '\\';
        }
    }
    return lastIsBackslash;
}

}  // namespace VRTAPI::detail

namespace {

struct FindCloser {
    void operator()(HANDLE h) const { ::FindClose(h); }
};
using FindOwner = std::unique_ptr<void, FindCloser>;

using SearchFn = std::optional<StringList> (*)(const std::string&, const std::string&, bool, bool);

// Calls `visit` for each entry of `pattern` whose attributes pass: none of `excluded` set.
template <class Visit>
void Enumerate(const std::string& pattern, DWORD excluded, Visit visit) {
    WIN32_FIND_DATAA data{};
    FindOwner find(::FindFirstFileA(pattern.c_str(), &data));
    if (find.get() == INVALID_HANDLE_VALUE) {
        find.release();
        return;
    }
    do {
        if ((data.dwFileAttributes & excluded) == 0) visit(data);
    } while (::FindNextFileA(find.get(), &data));
}

// Attributes that exclude an entry in each pass. 0x08 is the volume-label bit of the DOS
// attribute set; Win32 never sets it on a directory entry, but it is honoured all the same.
constexpr DWORD kVolumeLabel = 0x08;
constexpr DWORD kFilePassExcluded = FILE_ATTRIBUTE_DIRECTORY | kVolumeLabel;
constexpr DWORD kDirPassExcluded = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | kVolumeLabel;

std::optional<StringList> Search(const std::string& directory, const std::string& mask, bool recurse, bool fullPaths,
                                 SearchFn self, const char* suffix) {
    try {
        std::string dir = directory;
        if (!VRTAPI::detail::EndsWithBackslash(dir)) dir += '\\';
        StringList result;
        Enumerate(dir + mask, kFilePassExcluded, [&](const WIN32_FIND_DATAA& d) {
            result.push_back(fullPaths ? dir + d.cFileName : std::string(d.cFileName));
        });
        if (recurse) {
            Enumerate(dir + "*.*", kDirPassExcluded, [&](const WIN32_FIND_DATAA& d) {
                const std::string name = d.cFileName;
                if (!(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || name == "." || name == "..") return;
                // A nested failure was reported by the nested call; its part is simply missing.
                if (auto nested = self(dir + name, mask, true, fullPaths))
                    result.insert(result.end(), std::make_move_iterator(nested->begin()),
                                  std::make_move_iterator(nested->end()));
            });
        }
        return result;
    } catch (const std::exception& e) {
        VRTAPI::detail::ReportFailure(e, suffix);
    } catch (...) {
        VRTAPI::detail::ReportUnknownFailure(suffix);
    }
    return std::nullopt;
}

}  // namespace

std::optional<StringList> FindFiles(const std::string& directory, const std::string& mask, bool recurse,
                                    bool fullPaths) {
    return Search(directory, mask, recurse, fullPaths, &FindFiles, " Error: (FindFiles) - vrt");
}

std::optional<StringList> FindFilesEx(const std::string& directory, const std::string& mask, bool recurse,
                                      bool fullPaths) {
    return Search(directory, mask, recurse, fullPaths, &FindFilesEx, " Error: (FindFilesEx) - vrt");
}

StringList PurgeList(DWORD) {
    StringList result;
    // The drive list comes as "C:\<nul>D:\<nul><nul>", at most 26 roots; turn it into the
    // drive bit mask A to Z.
    char drives[26 * 4 + 2] = {};
    const DWORD length = sys::GetLogicalDriveStringsA(sizeof drives - 1, drives);
    DWORD mask = 0;
    if (length > 0 && length < sizeof drives - 1) {
        for (const char* p = drives; *p; p += std::char_traits<char>::length(p) + 1) {
            char letter = p[0];
            if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
            if (letter >= 'A' && letter <= 'Z' && p[1] == ':') mask |= 1u << (letter - 'A');
        }
    }
    for (int i = 0; i < 26; ++i) {
        if (!(mask & (1u << i))) continue;
        const std::string root = std::string(1, char('A' + i)) + ":\\";
        const UINT type = sys::GetDriveTypeA(root.c_str());
        if (type != DRIVE_FIXED && type != DRIVE_REMOTE) continue;
        if (auto found = FindFiles(root, VRTAPI::Texts().LinkMask, true, true))
            result.insert(result.end(), std::make_move_iterator(found->begin()), std::make_move_iterator(found->end()));
    }
    return result;
}
