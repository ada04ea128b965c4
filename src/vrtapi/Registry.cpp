/*
 * Reads, writes and deletes values and keys below RootKey through one open key, current_, which a
 * KeyHandle closes. OpenKey must succeed before any value call. Each reader throws
 * ERegistryException when the value is missing, of the wrong type or too large, and each writer
 * throws when the set fails. The delete and existence calls answer with a bool instead. Paths are
 * taken relative to RootKey, with one leading backslash dropped.
 */
#include "vrtapi/Registry.h"

#include <limits>

namespace VRTAPI {
namespace {

std::string Named(const char* prefix, const std::string& name) { return prefix + name + "'"; }

// Marked noreturn, so a caller can use one of these as the whole branch of an if.
[[noreturn]] void FailedToGet(const std::string& name) {
    throw ERegistryException(Named("Failed to get data for '", name));
}
[[noreturn]] void InvalidType(const std::string& name) {
    throw ERegistryException(Named("Invalid data type for '", name));
}
[[noreturn]] void FailedToSet(const std::string& name) {
    throw ERegistryException(Named("Failed to set data for '", name));
}

// The longest value name the registry allows, plus its terminating zero.
constexpr DWORD MaxNameChars = 16384;

}  // namespace

// Closes the key held before taking the new one, so Reset(nullptr) only closes.
void KeyHandle::Reset(HKEY key) {
    if (key_) RegCloseKey(key_);
    key_ = key;
}

// Every other type, such as a multi-string or a 64-bit value, counts as Unknown, which
// ReadBinaryData accepts.
TRegDataType ClassifyRegType(DWORD type) {
    switch (type) {
    case REG_SZ: return TRegDataType::String;
    case REG_EXPAND_SZ: return TRegDataType::ExpandString;
    case REG_DWORD: return TRegDataType::Integer;
    case REG_BINARY: return TRegDataType::Binary;
    default: return TRegDataType::Unknown;
    }
}

std::string RelativeKeyPath(const std::string& path) {
    // Only one backslash is dropped. A path that starts with two keeps one, which DeleteKey then
    // refuses.
    if (!path.empty() && path.front() == '\\') return path.substr(1);
    return path;
}

bool TRegistryAccessor::OpenKey(const std::string& path, bool create) {
    // The current key is closed first, so a failed open leaves no key current. openError_ keeps
    // the failure code.
    CloseKey();
    const std::string relative = RelativeKeyPath(path);
    HKEY key = nullptr;
    if (create)
        openError_ = RegCreateKeyExA(RootKey, relative.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, access_,
                                     nullptr, &key, nullptr);
    else
        openError_ = RegOpenKeyExA(RootKey, relative.c_str(), 0, access_, &key);
    if (openError_ != ERROR_SUCCESS) return false;
    current_.Reset(key);
    return true;
}

bool TRegistryAccessor::ValueExists(const std::string& name) const {
    if (!current_) return false;
    // With no type, buffer or size requested, this query only tests that the value exists.
    return RegQueryValueExA(current_.Get(), name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
}

bool TRegistryAccessor::KeyExists(const std::string& path) const {
    KeyHandle key;
    const std::string relative = RelativeKeyPath(path);
    LONG rc = RegOpenKeyExA(RootKey, relative.c_str(), 0, access_, key.Put());
    if (rc != ERROR_SUCCESS && rc != ERROR_FILE_NOT_FOUND)  // there, but not with this mask
        rc = RegOpenKeyExA(RootKey, relative.c_str(), 0, KEY_QUERY_VALUE, key.Put());
    return rc == ERROR_SUCCESS;
}

DWORD TRegistryAccessor::GetData(const std::string& name, void* buffer, DWORD size, TRegDataType expected) const {
    DWORD type = REG_NONE;
    // length goes in as the buffer size and comes back as the bytes written. A buffer that is too
    // small fails the query and throws FailedToGet.
    DWORD length = size;
    if (!current_ ||
        RegQueryValueExA(current_.Get(), name.c_str(), nullptr, &type, static_cast<BYTE*>(buffer), &length) !=
            ERROR_SUCCESS)
        FailedToGet(name);
    // The type is checked after the data has been copied, so the buffer may already hold the value
    // when this throws.
    if (ClassifyRegType(type) != expected) InvalidType(name);
    return length;
}

int TRegistryAccessor::ReadInteger(const std::string& name) const {
    int value = 0;
    GetData(name, &value, sizeof value, TRegDataType::Integer);
    return value;
}

double TRegistryAccessor::ReadFloat(const std::string& name) const {
    double value = 0;
    // Only an 8-byte binary value reads as a double. A shorter one throws InvalidType, and a
    // longer one does not fit the buffer and throws FailedToGet.
    if (GetData(name, &value, sizeof value, TRegDataType::Binary) != sizeof value) InvalidType(name);
    return value;
}

std::string TRegistryAccessor::ReadString(const std::string& name) const {
    DWORD type = REG_NONE;
    DWORD length = 0;
    // This first query only learns the type and the size in bytes, terminator included.
    if (!current_ || RegQueryValueExA(current_.Get(), name.c_str(), nullptr, &type, nullptr, &length) != ERROR_SUCCESS)
        FailedToGet(name);
    const TRegDataType kind = ClassifyRegType(type);
    if (kind != TRegDataType::String && kind != TRegDataType::ExpandString) InvalidType(name);
    if (length == 0) return {};
    std::string text(length, '\0');
    text.resize(GetData(name, text.data(), length, kind));
    // For example, "abc" stored with its zero gives a length of 4 and is cut back to 3 characters.
    if (const size_t zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return text;
}

std::vector<unsigned char> TRegistryAccessor::ReadBinaryData(const std::string& name, size_t capacity) const {
    DWORD type = REG_NONE;
    DWORD length = 0;
    if (!current_ || RegQueryValueExA(current_.Get(), name.c_str(), nullptr, &type, nullptr, &length) != ERROR_SUCCESS)
        FailedToGet(name);
    const TRegDataType kind = ClassifyRegType(type);
    // A value of unknown type is accepted as raw bytes. One longer than capacity is refused before
    // anything is read.
    if ((kind != TRegDataType::Binary && kind != TRegDataType::Unknown) || length > capacity) InvalidType(name);
    std::vector<unsigned char> data(length);
    if (length == 0) return data;
    data.resize(GetData(name, data.data(), length, kind));
    return data;
}

std::vector<std::string> TRegistryAccessor::GetValueNames() const {
    std::vector<std::string> names;
    if (!current_) return names;
    std::string buffer(MaxNameChars, '\0');
    // The loop ends on the first unsuccessful enumeration, including the normal end of the list,
    // and returns the names read so far.
    for (DWORD index = 0;; ++index) {
        // Reset on every pass, since the call overwrites it with the name's length without the
        // zero.
        DWORD chars = MaxNameChars;
        if (RegEnumValueA(current_.Get(), index, buffer.data(), &chars, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(buffer.data(), chars);
    }
    return names;
}

void TRegistryAccessor::WriteBinaryData(const std::string& name, const void* data, size_t size) const {
    // A size that does not fit a DWORD is refused rather than cut short.
    if (!current_ || size > std::numeric_limits<DWORD>::max() ||
        RegSetValueExA(current_.Get(), name.c_str(), 0, REG_BINARY, static_cast<const BYTE*>(data),
                       static_cast<DWORD>(size)) != ERROR_SUCCESS)
        FailedToSet(name);
}

void TRegistryAccessor::WriteInteger(const std::string& name, int value) const {
    if (!current_ || RegSetValueExA(current_.Get(), name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                    sizeof value) != ERROR_SUCCESS)
        FailedToSet(name);
}

// For example, "abc" is stored as a REG_SZ of 4 bytes.
void TRegistryAccessor::WriteString(const std::string& name, const std::string& value) const {
    const size_t size = value.size() + 1;  // with the terminating zero
    if (!current_ || size > std::numeric_limits<DWORD>::max() ||
        RegSetValueExA(current_.Get(), name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>(size)) != ERROR_SUCCESS)
        FailedToSet(name);
}

void TRegistryAccessor::WriteFloat(const std::string& name, double value) const {
    WriteBinaryData(name, &value, sizeof value);
}

bool TRegistryAccessor::DeleteValue(const std::string& name) const {
    if (!current_) return false;
    const LONG rc = RegDeleteValueA(current_.Get(), name.c_str());
    // A value that is already gone counts as deleted.
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

bool TRegistryAccessor::DeleteKey(const std::string& path) const {
    std::string relative = RelativeKeyPath(path);
    while (!relative.empty() && relative.back() == '\\') relative.pop_back();
    if (relative.empty() || relative.front() == '\\') return false;  // never the root itself
    return DeleteTree(relative);
}

// Works depth first: a key is deleted only after all its sub-keys, since RegDeleteKeyA refuses a
// key that still has children. A missing key counts as deleted.
bool TRegistryAccessor::DeleteTree(const std::string& relative) const {
    // Sub-key names are gathered while the key is open and used after it closes, so deleting them
    // never shifts the enumeration's indexes.
    std::vector<std::string> subkeys;
    {
        KeyHandle key;
        const LONG rc = RegOpenKeyExA(RootKey, relative.c_str(), 0, access_, key.Put());
        if (rc == ERROR_FILE_NOT_FOUND) return true;
        if (rc != ERROR_SUCCESS) return false;
        std::string buffer(256, '\0');  // key names are at most 255 characters
        for (DWORD index = 0;; ++index) {
            DWORD chars = static_cast<DWORD>(buffer.size());
            const LONG e = RegEnumKeyExA(key.Get(), index, buffer.data(), &chars, nullptr, nullptr, nullptr, nullptr);
            // A mask that cannot list sub-keys still deletes a key that has none.
            if (e != ERROR_SUCCESS) break;
            subkeys.emplace_back(buffer.data(), chars);
        }
    }
    // The first failure stops the walk, and sub-keys already deleted stay deleted.
    for (const std::string& sub : subkeys)
        if (!DeleteTree(relative + "\\" + sub)) return false;
    const LONG rc = RegDeleteKeyA(RootKey, relative.c_str());
    return rc == ERROR_SUCCESS || rc == ERROR_FILE_NOT_FOUND;
}

}  // namespace VRTAPI
