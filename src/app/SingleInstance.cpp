/*
 * Keeps one instance per session with a named mutex. The first instance writes its window handle
 * as a 64-bit value into a named shared page. A later instance polls that page, grants the
 * foreground right to the process that owns the window, and posts the registered show message.
 * Publish may be called again to replace the window, and ActivateFirst opens the mapping afresh on
 * each try.
 */
#include "app/SingleInstance.h"

#include <cstdint>
#include <cstring>

namespace app {

namespace {

// The published window travels as a 64-bit number in a page of its own.
constexpr DWORD PublishedSize = sizeof(uint64_t);

// For "Horalign" and ".Window" this gives "Local\Horalign.Window", an object visible only within
// the current session.
std::string SessionName(const std::string& name, const char* suffix) { return "Local\\" + name + suffix; }

}  // namespace

UINT ShowInstanceMessage() {
    // Registered once per process; every process that registers the same string gets the same
    // number, so both instances agree on it.
    static const UINT message = ::RegisterWindowMessageA("Horalign.ShowInstance");
    return message;
}

TSingleInstance::TSingleInstance(const std::string& name) : name_(name) {
    mutex_.reset(::CreateMutexA(nullptr, FALSE, SessionName(name, ".Instance").c_str()));
    // GetLastError must be read right after CreateMutexA, since any later call may overwrite it.
    // The mutex handle is kept so the mutex lives as long as this object.
    first_ = !mutex_ || ::GetLastError() != ERROR_ALREADY_EXISTS;
}

void TSingleInstance::Publish(HWND window) {
    if (!first_) return;
    if (!mapping_) {
        mapping_.reset(::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, PublishedSize,
                                            SessionName(name_, ".Window").c_str()));
        if (!mapping_) return;
        view_.reset(::MapViewOfFile(mapping_.get(), FILE_MAP_WRITE, 0, 0, PublishedSize));
        if (!view_) return;
    }
    // Always written as 64 bits, matching PublishedSize, whatever the pointer width.
    const uint64_t value = reinterpret_cast<uintptr_t>(window);
    std::memcpy(view_.get(), &value, sizeof value);
}

bool TSingleInstance::ActivateFirst(DWORD waitMs) const {
    const std::string mappingName = SessionName(name_, ".Window");
    const ULONGLONG deadline = ::GetTickCount64() + waitMs;
    for (;;) {
        ui::OwnedKernelHandle mapping(::OpenFileMappingA(FILE_MAP_READ, FALSE, mappingName.c_str()));
        if (mapping) {
            ui::OwnedView view(::MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, PublishedSize));
            uint64_t value = 0;
            if (view) std::memcpy(&value, view.get(), sizeof value);
            HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(value));
            if (window && ::IsWindow(window)) {
                // This instance was started by the person, so it may hand the right to take
                // the foreground to the one that shows the window.
                DWORD process = 0;
                ::GetWindowThreadProcessId(window, &process);
                ::AllowSetForegroundWindow(process);
                return ::PostMessageA(window, ShowInstanceMessage(), 0, 0) != FALSE;
            }
        }
        // A missing mapping, or a zero or dead handle, means the first instance has not published
        // yet. It retries every 100 ms until the deadline, so a 5000 ms wait gives about 50 tries.
        if (::GetTickCount64() >= deadline) return false;
        ::Sleep(100);
    }
}

}  // namespace app
