/*
 * Gives a test its own directory under the temp path, named from a tag and the process ID, and
 * deletes the whole tree in the destructor. Any leftover tree with that name is deleted before the
 * directory is made. Dir and File add entries below the root and can set attributes on them.
 * Remove clears each entry's attributes before deleting it, which is what lets read-only, hidden
 * and system entries go. Copying is disabled, so only one object ever removes a given tree.
 */
#pragma once
// A temporary directory tree made by a test through the platform, removed with everything in
// it (read-only, hidden and system entries included) when the test ends.
#include <windows.h>

#include <string>

class TempTree {
public:
    explicit TempTree(const std::string& tag) {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        // GetTempPathA returns a path ending in a backslash, so no separator is added; the process
        // ID keeps test processes that run at the same time apart.
        root_ = std::string(temp) + "horalign_" + tag + "_" + std::to_string(::GetCurrentProcessId());
        // Clears a tree left behind by an earlier run that had the same tag and process ID.
        Remove(root_);
        ::CreateDirectoryA(root_.c_str(), nullptr);
    }
    ~TempTree() { Remove(root_); }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    // The root, without a trailing backslash.
    const std::string& Root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "\\" + relative; }

    void Dir(const std::string& relative, DWORD attributes = 0) const {
        ::CreateDirectoryA(Path(relative).c_str(), nullptr);
        if (attributes) ::SetFileAttributesA(Path(relative).c_str(), attributes);
    }
    void File(const std::string& relative, const std::string& content = "x", DWORD attributes = 0) const {
        // CREATE_ALWAYS truncates an existing file, so content always replaces what was there.
        HANDLE h = ::CreateFileA(Path(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        ::WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        ::CloseHandle(h);
        // Attributes are applied only after the content is written and the handle is closed.
        if (attributes) ::SetFileAttributesA(Path(relative).c_str(), attributes);
    }

private:
    static void Remove(const std::string& path) {
        WIN32_FIND_DATAA d{};
        HANDLE find = ::FindFirstFileA((path + "\\*").c_str(), &d);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = d.cFileName;
                if (name == "." || name == "..") continue;
                const std::string full = path + "\\" + name;
                ::SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                // dwFileAttributes was captured by the find call before the reset, so the
                // directory test still sees the entry's real type.
                if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    Remove(full);
                else
                    ::DeleteFileA(full.c_str());
            } while (::FindNextFileA(find, &d));
            ::FindClose(find);
        }
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::RemoveDirectoryA(path.c_str());
    }

    std::string root_;
};
