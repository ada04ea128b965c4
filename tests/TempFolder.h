#pragma once
// A fresh folder under the temporary folder, made by a test through the platform and removed
// with everything in it (read-only, hidden and system entries included) when the test ends.
// Shared by the test programs; it lives beside their folders so that it is not a test
// program of its own.
#include <windows.h>

#include <string>
#include <vector>

namespace testsupport {

class TempFolder {
public:
    // The folder is <temporary folder>\<name>_<process id>, emptied first if a run before
    // left it behind.
    explicit TempFolder(const std::string& name) {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        root_ = std::string(temp) + name + "_" + std::to_string(::GetCurrentProcessId());
        Remove(root_);
        ::CreateDirectoryA(root_.c_str(), nullptr);
    }
    ~TempFolder() { Remove(root_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, without a trailing backslash.
    const std::string& Root() const { return root_; }
    std::string Path(const std::string& relative) const { return root_ + "\\" + relative; }

    void Dir(const std::string& relative, DWORD attributes = 0) const {
        ::CreateDirectoryA(Path(relative).c_str(), nullptr);
        if (attributes) ::SetFileAttributesA(Path(relative).c_str(), attributes);
    }
    void File(const std::string& relative, const std::string& content = "x", DWORD attributes = 0) const {
        HANDLE h = ::CreateFileA(Path(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD written = 0;
        ::WriteFile(h, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        ::CloseHandle(h);
        if (attributes) ::SetFileAttributesA(Path(relative).c_str(), attributes);
    }

    // The names of the files and folders directly inside, in the order the platform lists them.
    std::vector<std::string> Files() const { return List(root_); }

private:
    static std::vector<std::string> List(const std::string& folder) {
        std::vector<std::string> names;
        WIN32_FIND_DATAA found{};
        HANDLE h = ::FindFirstFileA((folder + "\\*").c_str(), &found);
        if (h == INVALID_HANDLE_VALUE) return names;
        do {
            const std::string n = found.cFileName;
            if (n != "." && n != "..") names.push_back(n);
        } while (::FindNextFileA(h, &found));
        ::FindClose(h);
        return names;
    }
    static void Remove(const std::string& path) {
        for (const std::string& name : List(path)) {
            const std::string full = path + "\\" + name;
            const DWORD attributes = ::GetFileAttributesA(full.c_str());
            ::SetFileAttributesA(full.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                Remove(full);
            else
                ::DeleteFileA(full.c_str());
        }
        ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::RemoveDirectoryA(path.c_str());
    }

    std::string root_;
};

}  // namespace testsupport
