#pragma once
// Collecting file names: one directory with a wildcard mask, optionally with all its
// sub-directories, and every shortcut file on the fixed and network drives.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "vrtapi/Export.h"

using StringList = std::vector<std::string>;

// Files of `directory` matching `mask` (hidden, system and read-only files included), then,
// when `recurse` is set, those of each sub-directory that is neither hidden nor system, in
// the order the file system lists them. Entries are full paths or bare names. A failure is
// reported in the error box and gives no list.
HORALIGN_API std::optional<StringList> FindFiles(const std::string& directory, const std::string& mask, bool recurse,
                                                 bool fullPaths);
// The same search; it differs only in the name it reports failures under.
HORALIGN_API std::optional<StringList> FindFilesEx(const std::string& directory, const std::string& mask,
                                                   bool recurse, bool fullPaths);

// Full paths of every "*.lnk" file on every fixed and network drive, A to Z. The argument is
// not used.
HORALIGN_API StringList PurgeList(DWORD unused = 0);

namespace VRTAPI::detail {

// True when the last character of `path` is a backslash, not counting a backslash that is the
// trail byte of a double-byte character of `codePage`.
bool EndsWithBackslash(const std::string& path, UINT codePage = CP_ACP);

}  // namespace VRTAPI::detail
