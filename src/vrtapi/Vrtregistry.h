#pragma once
// The typed registry routines. Each call is complete in itself: it makes its own accessor,
// opens at most one key, does one job and closes everything before it returns.
//
// Common parameters: the root (by reference; the deletes take it by value), the key path (a
// leading backslash is allowed; paths always start at the root), the value name, the
// caller's variable, and the access mask the key is opened with (the program passes
// KEY_READ, 0x20019, for reads and KEY_WRITE, 0x20006, for writes).
//
// Reads never create a key. They return false exactly when the key or the value is missing,
// leaving the caller's variable untouched; so a caller presets its default and uses the
// variable whatever the result. A value of the wrong type or size is shown in the error box
// ("Invalid data type for 'Name'" or "Failed to get data for 'Name'", followed by
// ReadRegistrySuffix) and the read returns true with the variable untouched.
//
// Writes create the key and any missing parents (non-volatile) and replace the value
// whatever its stored type. They return false when the key cannot be opened or created
// (nothing is written, no box); a refused write shows "Failed to set data for 'Name'" with
// the same suffix and returns true.
//
// No failure reaches the caller: every box is shown here, through the message-box seam.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ui/DateTime.h"
#include "vrtapi/Export.h"

namespace VRTAPI {

// ui::TDateTime is a double, so the date-time members take this wrapper to stay distinct
// from the double members. Stored the same way: an 8-byte block holding the double.
struct TDateTimeValue {
    ui::TDateTime Value = 0;
};

// A colour (0x00BBGGRR), stored as a 32-bit integer.
enum TColor : std::int32_t {};

using TStrings = std::vector<std::string>;

static_assert(sizeof(long) == 4, "long is the platform's 32-bit integer here");

inline constexpr const char* ReadRegistrySuffix = "Error: - (ReadRegistry) vrt";  // reads and writes
inline constexpr const char* DeleteRegistrySuffix = "Error: - (Delete Registry) vrt";
inline constexpr const char* OutOfMemoryMessage = "Error: Out of memory";

// A 260-byte block holds a text of at most 259 characters and its terminating zero.
inline constexpr size_t BinaryTextBlockSize = 260;

// Reads. Date-time and double: a byte block of exactly 8 bytes. Boolean: a 32-bit integer,
// true when non-zero. Integer, long, colour: a 32-bit integer. Text: a text or expandable
// text value (returned unexpanded), up to its first zero byte.
HORALIGN_API bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, TDateTimeValue& value,
                               DWORD access);
HORALIGN_API bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, bool& value,
                               DWORD access);
HORALIGN_API bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, double& value,
                               DWORD access);
HORALIGN_API bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, int& value,
                               DWORD access);
HORALIGN_API bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, long& value,
                               DWORD access);
HORALIGN_API bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, TColor& value,
                               DWORD access);
HORALIGN_API bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, std::string& value,
                               DWORD access);

// Every value of the key, each read as text and appended to `list` (which is not cleared)
// in the order the registry lists them. False when the key is missing or has no values.
HORALIGN_API bool ReadRegistry(HKEY& root, const std::string& path, TStrings& list, DWORD access);
// As above, but `names` is replaced by the value names sorted without regard to case, and
// the values are appended to `values` in that order.
HORALIGN_API bool ReadRegistry(HKEY& root, const std::string& path, TStrings& names, TStrings& values, DWORD access);

// Writes. Date-time and double: an 8-byte block. Boolean: the integer 1 or 0. Integer,
// long, colour: a 32-bit integer. Text: a text value with its terminating zero.
HORALIGN_API bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name,
                                const TDateTimeValue& value,
                                DWORD access);
HORALIGN_API bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const bool& value,
                                DWORD access);
HORALIGN_API bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const double& value,
                                DWORD access);
HORALIGN_API bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const int& value,
                                DWORD access);
HORALIGN_API bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const long& value,
                                DWORD access);
HORALIGN_API bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const TColor& value,
                                DWORD access);
HORALIGN_API bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name,
                                const std::string& value,
                                DWORD access);
// A string literal is text, not a boolean (a pointer would otherwise pick the boolean
// member); a null pointer writes empty text.
HORALIGN_API bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const char* value,
                                DWORD access);

// Writes each item as a text value named by its position ("0", "1", ...). Other values of
// the key stay, so a shorter list leaves the old higher-numbered values in place.
HORALIGN_API bool WriteRegistry(HKEY& root, const std::string& path, const TStrings& list, DWORD access);

// Deletes the named value if the key and the value exist; a missing key or value is no
// failure. Failures are shown with DeleteRegistrySuffix and give false.
HORALIGN_API bool DeleteRegistryKeyValue(HKEY root, const std::string& path, const std::string& name, DWORD access);
// Deletes the key with all its sub-keys and values, deepest first; a missing key is no
// failure. The mask must allow listing sub-keys (KEY_READ does) when there are any. A path
// naming the root itself is refused (shown, false): the root is never deleted.
HORALIGN_API bool DeleteRegistryKey(HKEY root, const std::string& path, DWORD access);

// Byte-block reads: a byte block (or a value of a type the accessor does not classify, such
// as REG_NONE) of at most 4 or 260 bytes; anything longer, or of another type, is shown as
// "Invalid data type for 'Name'". The integer read copies only the stored bytes into the
// variable, from its lowest byte up, and leaves the rest. The text read stops at the first
// zero byte or the end of the data.
HORALIGN_API bool ReadRegistryBINARY(HKEY& root, const std::string& path, const std::string& name,
                                     std::uint32_t& value,
                                     DWORD access);
HORALIGN_API bool ReadRegistryBINARY(HKEY& root, const std::string& path, const std::string& name, std::string& value,
                                     DWORD access);

// Writes a 260-byte block: the text, its terminating zero, and zero filler. A text of 260
// characters or more does not fit: it is refused with "Failed to set data for 'Name'"
// before the key is opened, and nothing is written.
HORALIGN_API bool WriteRegistryBINARY(HKEY& root, const std::string& path, const std::string& name,
                                      const std::string& value,
                                      DWORD access);

}  // namespace VRTAPI
