#pragma once
// Working in another process: its handle, blocks of its memory, threads started in it, and
// a library loaded into it. Every handle and block has an owner that releases it. The
// inspector and its target must both be 64-bit programs.
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>

namespace inspector {

class ProcessHandle {
public:
    ProcessHandle() = default;
    explicit ProcessHandle(HANDLE h) : h_(h) {}
    ~ProcessHandle() {
        if (h_) CloseHandle(h_);
    }
    ProcessHandle(const ProcessHandle&) = delete;
    ProcessHandle& operator=(const ProcessHandle&) = delete;
    HANDLE Get() const { return h_; }
    explicit operator bool() const { return h_ != nullptr; }

private:
    HANDLE h_ = nullptr;
};

// The process that owns a window, opened for reading, writing and starting threads.
ProcessHandle OpenWindowProcess(HWND window);

// A block of memory in the target process, zero-filled when made.
class RemoteBlock {
public:
    RemoteBlock(HANDLE process, size_t size);
    ~RemoteBlock();
    RemoteBlock(const RemoteBlock&) = delete;
    RemoteBlock& operator=(const RemoteBlock&) = delete;

    explicit operator bool() const { return address_ != nullptr; }
    void* Address(size_t offset = 0) const { return static_cast<char*>(address_) + offset; }
    LPARAM Param(size_t offset = 0) const { return reinterpret_cast<LPARAM>(Address(offset)); }
    size_t Size() const { return size_; }
    bool Write(const void* data, size_t size, size_t offset = 0) const;
    bool Read(void* data, size_t size, size_t offset = 0) const;
    // Text of at most `size` bytes from `offset`, up to its first zero.
    std::string ReadText(size_t size, size_t offset = 0) const;

private:
    HANDLE process_;
    void* address_ = nullptr;
    size_t size_;
};

// Runs `start(parameter)` on a new thread of the target and waits for it; the thread's exit
// code, or nothing when it could not be started or did not end in time.
std::optional<DWORD> RunRemoteThread(HANDLE process, const void* start, const void* parameter, DWORD timeoutMs);

// The address in the target that corresponds to `local`, an address inside a module loaded
// in this process, when the target has loaded the same module.
const void* RemoteAddressOf(HANDLE process, const void* local);

// A library loaded into the target (and into this process, to find its entries) for the
// owner's lifetime.
class RemoteLibrary {
public:
    RemoteLibrary(HANDLE process, const std::string& path);
    ~RemoteLibrary();
    RemoteLibrary(const RemoteLibrary&) = delete;
    RemoteLibrary& operator=(const RemoteLibrary&) = delete;

    explicit operator bool() const { return loaded_ && local_; }
    // The target's address of one of the library's exported entries.
    const void* Entry(const char* name) const;

private:
    HANDLE process_;
    HMODULE local_ = nullptr;
    bool loaded_ = false;
};

}  // namespace inspector
