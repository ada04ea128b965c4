/*
 * Reads, writes and deletes single registry values and lists of values below a root and path given
 * by the caller. It does this through a fresh TRegistryAccessor for each call, made by
 * MakeAccessor, used inside one try block, and released when the call returns. ReadMember and
 * WriteMember hold the shared open-check-act sequence, and each typed overload supplies only a
 * lambda that converts its value to or from the accessor's integer, string, float or binary form.
 * Every caught failure goes through ShowFailure, which shows it in the error box with a routine
 * family's suffix.
 */
#include "vrtapi/Vrtregistry.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "ui/ErrorBox.h"
#include "vrtapi/Registry.h"

namespace VRTAPI {
namespace {

// Shows the failure being handled in the error box with the routine family's suffix.
void ShowFailure(const char* suffix) noexcept {
    // This rethrows the exception currently being handled, so it may only be called from inside a
    // catch block; with no active exception, `throw;` terminates the program. The outer try keeps
    // the noexcept promise if showing the box itself throws.
    try {
        try {
            throw;
        } catch (const ui::Exception& e) {
            ui::ShowErrorBox(e.Message, suffix);
        } catch (const std::bad_alloc&) {
            ui::ShowErrorBox(OutOfMemoryMessage, suffix);
        } catch (const std::exception& e) {
            ui::ShowErrorBox(e.what(), suffix);
        } catch (...) {
            // An exception of a type not listed here is shown with empty message text.
            ui::ShowErrorBox("", suffix);
        }
    } catch (...) {
        // Nothing more can be shown; the routine still returns its neutral result.
    }
}

std::unique_ptr<TRegistryAccessor> MakeAccessor(HKEY root, DWORD access) {
    // Allocation failure is turned into a ui::Exception, so it reaches the error box through the
    // same path as registry failures.
    auto reg = std::unique_ptr<TRegistryAccessor>(new (std::nothrow) TRegistryAccessor(access));
    if (!reg) throw ui::Exception(OutOfMemoryMessage);
    reg->RootKey = root;
    return reg;
}

// One read: open without creating, check the value is there, then `read(accessor)`, which
// assigns the caller's variable as its last step.
template <class Read>
bool ReadMember(HKEY root, const std::string& path, const std::string& name, DWORD access, Read read) {
    try {
        const auto reg = MakeAccessor(root, access);
        // A missing key or a missing value gives false without showing anything, and the caller's
        // variable is left untouched.
        if (!reg->OpenKey(path, false)) return false;
        if (!reg->ValueExists(name)) return false;
        // The lambda can throw when the stored type or size does not match; because it assigns the
        // caller's variable last, a failed read leaves that variable unchanged.
        read(*reg);
        return true;
    } catch (...) {
        ShowFailure(ReadRegistrySuffix);
        return true;
    }
}

// One write: open, creating the key and its parents, then `write(accessor)`.
template <class Write>
bool WriteMember(HKEY root, const std::string& path, DWORD access, Write write) {
    try {
        const auto reg = MakeAccessor(root, access);
        if (!reg->OpenKey(path, true)) return false;
        write(*reg);
        return true;
    } catch (...) {
        ShowFailure(ReadRegistrySuffix);
        return true;
    }
}

// The result is negative when `a` comes first with case ignored, so "alpha" sorts before "Beta".
bool LessIgnoringCase(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) < 0; }

}  // namespace

bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, TDateTimeValue& value, DWORD access) {
    return ReadMember(root, path, name, access, [&](const TRegistryAccessor& reg) {
        // A date-time is stored as an 8-byte REG_BINARY double, the same form that the double
        // overload uses.
        value.Value = reg.ReadFloat(name);
    });
}

bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, bool& value, DWORD access) {
    return ReadMember(root, path, name, access,
                      [&](const TRegistryAccessor& reg) { value = reg.ReadInteger(name) != 0; });
}

bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, double& value, DWORD access) {
    return ReadMember(root, path, name, access, [&](const TRegistryAccessor& reg) { value = reg.ReadFloat(name); });
}

bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, int& value, DWORD access) {
    return ReadMember(root, path, name, access, [&](const TRegistryAccessor& reg) { value = reg.ReadInteger(name); });
}

bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, long& value, DWORD access) {
    // On Windows, long and int are both 32 bits, so no value is lost here or in the matching
    // write.
    return ReadMember(root, path, name, access, [&](const TRegistryAccessor& reg) { value = reg.ReadInteger(name); });
}

bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, TColor& value, DWORD access) {
    return ReadMember(root, path, name, access,
                      [&](const TRegistryAccessor& reg) { value = static_cast<TColor>(reg.ReadInteger(name)); });
}

bool ReadRegistry(HKEY& root, const std::string& path, const std::string& name, std::string& value, DWORD access) {
    return ReadMember(root, path, name, access, [&](const TRegistryAccessor& reg) { value = reg.ReadString(name); });
}

bool ReadRegistry(HKEY& root, const std::string& path, TStrings& list, DWORD access) {
    try {
        const auto reg = MakeAccessor(root, access);
        TStrings names;
        if (!reg->OpenKey(path, false)) return false;
        names = reg->GetValueNames();
        if (names.empty()) return false;
        TStrings read;
        read.reserve(names.size());
        for (const std::string& name : names) read.push_back(reg->ReadString(name));
        // Every value is read into a temporary list first, so a failed read leaves `list`
        // unchanged. The values are then appended to `list`, not used to replace it.
        list.insert(list.end(), read.begin(), read.end());
        return true;
    } catch (...) {
        ShowFailure(ReadRegistrySuffix);
        return true;
    }
}

bool ReadRegistry(HKEY& root, const std::string& path, TStrings& names, TStrings& values, DWORD access) {
    try {
        const auto reg = MakeAccessor(root, access);
        TStrings sorted;
        if (!reg->OpenKey(path, false)) return false;
        sorted = reg->GetValueNames();
        if (sorted.empty()) return false;
        // stable_sort keeps names that differ only in case in the order the accessor listed them.
        std::stable_sort(sorted.begin(), sorted.end(), LessIgnoringCase);
        TStrings read;
        read.reserve(sorted.size());
        for (const std::string& name : sorted) read.push_back(reg->ReadString(name));
        // `names` is replaced but `values` is appended to, so the two lists line up index by index
        // only when `values` starts empty.
        names = std::move(sorted);
        values.insert(values.end(), read.begin(), read.end());
        return true;
    } catch (...) {
        ShowFailure(ReadRegistrySuffix);
        return true;
    }
}

bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const TDateTimeValue& value,
                   DWORD access) {
    return WriteMember(root, path, access, [&](const TRegistryAccessor& reg) { reg.WriteFloat(name, value.Value); });
}

bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const bool& value, DWORD access) {
    // The value is stored as the REG_DWORD 1 or 0.
    return WriteMember(root, path, access, [&](const TRegistryAccessor& reg) { reg.WriteInteger(name, value ? 1 : 0); });
}

bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const double& value, DWORD access) {
    return WriteMember(root, path, access, [&](const TRegistryAccessor& reg) { reg.WriteFloat(name, value); });
}

bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const int& value, DWORD access) {
    return WriteMember(root, path, access, [&](const TRegistryAccessor& reg) { reg.WriteInteger(name, value); });
}

bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const long& value, DWORD access) {
    return WriteMember(root, path, access,
                       [&](const TRegistryAccessor& reg) { reg.WriteInteger(name, static_cast<int>(value)); });
}

bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const TColor& value, DWORD access) {
    return WriteMember(root, path, access,
                       [&](const TRegistryAccessor& reg) { reg.WriteInteger(name, static_cast<int>(value)); });
}

bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const std::string& value,
                   DWORD access) {
    return WriteMember(root, path, access, [&](const TRegistryAccessor& reg) { reg.WriteString(name, value); });
}

bool WriteRegistry(HKEY& root, const std::string& path, const std::string& name, const char* value, DWORD access) {
    // A null pointer is written as empty text.
    return WriteRegistry(root, path, name, std::string(value ? value : ""), access);
}

bool WriteRegistry(HKEY& root, const std::string& path, const TStrings& list, DWORD access) {
    return WriteMember(root, path, access, [&](const TRegistryAccessor& reg) {
        // Values are named "0", "1" and so on. Values already in the key with higher numbers are
        // not removed, so writing 2 strings over 3 leaves "2" in place.
        for (size_t i = 0; i < list.size(); ++i) reg.WriteString(std::to_string(i), list[i]);
    });
}

bool DeleteRegistryKeyValue(HKEY root, const std::string& path, const std::string& name, DWORD access) {
    try {
        const auto reg = MakeAccessor(root, access);
        if (!reg->OpenKey(path, false)) {
            // A key that does not exist means the value is already gone, so this counts as
            // success.
            if (reg->OpenError() == ERROR_FILE_NOT_FOUND) return true;
            throw ERegistryException("Failed to delete value '" + name + "'");
        }
        if (!reg->DeleteValue(name)) throw ERegistryException("Failed to delete value '" + name + "'");
        return true;
    } catch (...) {
        ShowFailure(DeleteRegistrySuffix);
        return false;
    }
}

bool DeleteRegistryKey(HKEY root, const std::string& path, DWORD access) {
    try {
        const auto reg = MakeAccessor(root, access);
        // DeleteKey treats a missing key as deleted, so only a refusal by the registry reaches
        // this throw.
        if (!reg->DeleteKey(path)) throw ERegistryException("Failed to delete key '" + path + "'");
        return true;
    } catch (...) {
        ShowFailure(DeleteRegistrySuffix);
        return false;
    }
}

bool ReadRegistryBINARY(HKEY& root, const std::string& path, const std::string& name, std::uint32_t& value,
                        DWORD access) {
    return ReadMember(root, path, name, access, [&](const TRegistryAccessor& reg) {
        // At most 4 bytes are read and laid in lowest byte first; bytes that are not stored keep
        // their old value. For example, an old value of 0xAABBCCDD and stored bytes {0x11, 0x22}
        // give 0xAABB2211.
        const std::vector<unsigned char> data = reg.ReadBinaryData(name, sizeof value);
        std::uint32_t result = value;
        for (size_t i = 0; i < data.size(); ++i)  // lowest byte first; the rest keep their value
            result = (result & ~(std::uint32_t{0xFF} << (8 * i))) | (std::uint32_t{data[i]} << (8 * i));
        value = result;
    });
}

bool ReadRegistryBINARY(HKEY& root, const std::string& path, const std::string& name, std::string& value,
                        DWORD access) {
    return ReadMember(root, path, name, access, [&](const TRegistryAccessor& reg) {
        const std::vector<unsigned char> data = reg.ReadBinaryData(name, BinaryTextBlockSize);
        // The text ends at the first zero byte; if the block has none, all of its bytes are taken.
        const auto end = std::find(data.begin(), data.end(), 0);
        value.assign(data.begin(), end);
    });
}

bool WriteRegistryBINARY(HKEY& root, const std::string& path, const std::string& name, const std::string& value,
                         DWORD access) {
    try {
        // The size must be smaller than the block so that at least one zero byte follows the text
        // and ReadRegistryBINARY can find where the text ends.
        if (value.size() >= BinaryTextBlockSize)
            throw ERegistryException("Failed to set data for '" + name + "'");
        // The whole fixed-size block is written, with zero bytes padding the space after the text.
        unsigned char block[BinaryTextBlockSize] = {};
        std::memcpy(block, value.data(), value.size());
        return WriteMember(root, path, access,
                           [&](const TRegistryAccessor& reg) { reg.WriteBinaryData(name, block, sizeof block); });
    } catch (...) {
        ShowFailure(ReadRegistrySuffix);
        return true;
    }
}

}  // namespace VRTAPI
