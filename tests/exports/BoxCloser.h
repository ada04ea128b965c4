#pragma once
// Reads and closes the message boxes of this process from a second thread: in a program that
// uses horalign.exe the library's boxes are real modal boxes, and none may be left hanging.
#include <windows.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace exports_test {

struct Box {
    std::string Caption, Text;
};

// Reads and closes every dialog box of this process while it lives.
class BoxCloser {
public:
    BoxCloser() : thread_([this] { Run(); }) {}
    ~BoxCloser() {
        stop_ = true;
        thread_.join();
    }
    BoxCloser(const BoxCloser&) = delete;
    BoxCloser& operator=(const BoxCloser&) = delete;

    std::vector<Box> Boxes() {
        std::lock_guard<std::mutex> lock(mutex_);
        return boxes_;
    }

private:
    void Run() {
        while (!stop_) {
            ::EnumWindows(Visit, reinterpret_cast<LPARAM>(this));
            ::Sleep(20);
        }
    }
    static BOOL CALLBACK Visit(HWND window, LPARAM self) {
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        char cls[16] = {};
        ::GetClassNameA(window, cls, sizeof cls);
        if (process == ::GetCurrentProcessId() && std::strcmp(cls, "#32770") == 0 && ::IsWindowVisible(window))
            reinterpret_cast<BoxCloser*>(self)->Close(window);
        return TRUE;
    }
    static BOOL CALLBACK ReadText(HWND child, LPARAM text) {
        char cls[16] = {}, buffer[1024] = {};
        ::GetClassNameA(child, cls, sizeof cls);
        if (_stricmp(cls, "Static") == 0 && ::GetWindowTextA(child, buffer, sizeof buffer) > 0)
            *reinterpret_cast<std::string*>(text) = buffer;
        return TRUE;
    }
    void Close(HWND box) {
        if (!closed_.insert(box).second) return;
        Box b;
        char caption[256] = {};
        ::GetWindowTextA(box, caption, sizeof caption);
        b.Caption = caption;
        ::EnumChildWindows(box, ReadText, reinterpret_cast<LPARAM>(&b.Text));
        {
            std::lock_guard<std::mutex> lock(mutex_);
            boxes_.push_back(b);
        }
        ::PostMessageA(box, WM_COMMAND, IDOK, 0);
    }

    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::vector<Box> boxes_;
    std::set<HWND> closed_;
    std::thread thread_;
};


}  // namespace exports_test
