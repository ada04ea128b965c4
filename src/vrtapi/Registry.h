#pragma once
// A registry accessor: one root, one access mask, at most one open key. Every handle it
// opens is owned by a KeyHandle and closed with it. Reads of the wrong type or size, and
// writes the registry refuses, raise ERegistryException with the value's name in the text.
#include <windows.h>

#include <string>
#include <vector>

#include "ui/Exception.h"

namespace VRTAPI {

class ERegistryException : public ui::Exception {
public:
    using ui::Exception::Exception;
};

// Owns one open registry key.
class KeyHandle {
public:
    KeyHandle() = default;
    explicit KeyHandle(HKEY key) : key_(key) {}
    ~KeyHandle() { Reset(); }
    KeyHandle(KeyHandle&& other) noexcept : key_(other.Release()) {}
    KeyHandle& operator=(KeyHandle&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    KeyHandle(const KeyHandle&) = delete;
    KeyHandle& operator=(const KeyHandle&) = delete;

    HKEY Get() const { return key_; }
    HKEY* Put() {
        Reset();
        return &key_;
    }
    HKEY Release() {
        HKEY key = key_;
        key_ = nullptr;
        return key;
    }
    void Reset(HKEY key = nullptr);
    explicit operator bool() const { return key_ != nullptr; }

private:
    HKEY key_ = nullptr;
};

// How the accessor classifies a stored value's type.
enum class TRegDataType { Unknown, String, ExpandString, Integer, Binary };
TRegDataType ClassifyRegType(DWORD type);

class TRegistryAccessor {
public:
    explicit TRegistryAccessor(DWORD access) : access_(access) {}

    HKEY RootKey = HKEY_CURRENT_USER;
    DWORD Access() const { return access_; }

    // Opens the key at `path` below the root (a leading backslash is allowed and means the
    // same: paths always start at the root). With `create`, missing keys on the way are
    // made non-volatile. Closes any key opened before. False when the key cannot be opened.
    bool OpenKey(const std::string& path, bool create);
    // The registry's answer to the last OpenKey (ERROR_FILE_NOT_FOUND for a missing key).
    LONG OpenError() const { return openError_; }
    void CloseKey() { current_.Reset(); }
    bool HasOpenKey() const { return static_cast<bool>(current_); }

    bool ValueExists(const std::string& name) const;
    bool KeyExists(const std::string& path) const;

    // Reads of the open key.
    int ReadInteger(const std::string& name) const;            // REG_DWORD
    std::string ReadString(const std::string& name) const;     // REG_SZ or REG_EXPAND_SZ, unexpanded
    double ReadFloat(const std::string& name) const;           // REG_BINARY of exactly 8 bytes
    // A byte block (REG_BINARY or a type the accessor does not classify) of at most
    // `capacity` bytes; returns the stored bytes.
    std::vector<unsigned char> ReadBinaryData(const std::string& name, size_t capacity) const;
    std::vector<std::string> GetValueNames() const;

    // Writes to the open key; each replaces any value of that name whatever its type.
    void WriteInteger(const std::string& name, int value) const;
    void WriteString(const std::string& name, const std::string& value) const;
    void WriteFloat(const std::string& name, double value) const;
    void WriteBinaryData(const std::string& name, const void* data, size_t size) const;

    // A missing value counts as deleted; false when the registry refuses.
    bool DeleteValue(const std::string& name) const;
    // Deletes the key at `path` below the root with all its sub-keys, deepest first. The
    // root itself is never deleted. A missing key counts as deleted.
    bool DeleteKey(const std::string& path) const;

private:
    // Fills `buffer` (at most `size` bytes) and checks the stored type; raises on failure.
    DWORD GetData(const std::string& name, void* buffer, DWORD size, TRegDataType expected) const;
    bool DeleteTree(const std::string& relative) const;

    DWORD access_;
    KeyHandle current_;
    LONG openError_ = ERROR_SUCCESS;
};

// The path below the root: one leading backslash removed.
std::string RelativeKeyPath(const std::string& path);

}  // namespace VRTAPI
