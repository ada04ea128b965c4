// Calls every family that horalign.exe exports, as another program would: through the
// import library and include/Horalign.h, with horalign.exe moved by the loader (this program
// has the default image base, which is horalign.exe's too). Message boxes are real here; a
// watcher reads each one and closes it.
#include <gtest/gtest.h>
#include <windows.h>
#include <shlobj.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "BoxCloser.h"
#include "Horalign.h"

namespace {

using exports_test::Box;
using exports_test::BoxCloser;

// Looks up horalign.exe among the modules already loaded into this process rather than beside this
// program, so the path is the file the loader actually mapped. It is used both as a shortcut
// target and as an icon source.
std::string ExePath() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(::GetModuleHandleA("horalign.exe"), path, MAX_PATH);
    return path;
}

// Builds "<temp>\<name>_<pid>\" with a trailing backslash, so callers can append file names
// directly. The process id keeps simultaneous runs apart. If the folder already exists,
// CreateDirectoryA fails quietly and the same path is still returned.
std::string TempFolder(const std::string& name) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    std::string folder = std::string(temp) + name + "_" + std::to_string(::GetCurrentProcessId()) + "\\";
    ::CreateDirectoryA(folder.c_str(), nullptr);
    return folder;
}

// CREATE_ALWAYS replaces any file of that name, and the file gets exactly the bytes of text with
// no terminator: "a" gives a one-byte file.
void WriteFile(const std::string& path, const std::string& text) {
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    ::CloseHandle(h);
}

// A top-level window of the consumer's own class.
class OwnWindow {
public:
    // A second OwnWindow registers the same class name again; that registration fails, but the
    // class from the first one still exists, so CreateWindowExA still succeeds. The window has no
    // WS_VISIBLE, so it stays hidden.
    OwnWindow() {
        WNDCLASSA wc{};
        wc.lpfnWndProc = ::DefWindowProcA;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "HoralignConsumerWindow";
        ::RegisterClassA(&wc);
        handle_ = ::CreateWindowExA(0, wc.lpszClassName, "consumer", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 50, 60, 640,
                                    480, nullptr, nullptr, wc.hInstance, nullptr);
    }
    ~OwnWindow() { ::DestroyWindow(handle_); }
    HWND Handle() const { return handle_; }

private:
    HWND handle_ = nullptr;
};

// Dispatches every message queued for this thread until ms have passed, so windows and callbacks
// created on this thread get their messages. The signed difference survives the tick count
// wrapping: with end at 10 after the wrap and the count at 0xFFFFFFF0, end minus now is 26, which
// is still positive.
void PumpFor(DWORD ms) {
    const DWORD end = ::GetTickCount() + ms;
    while (static_cast<LONG>(end - ::GetTickCount()) > 0) {
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
        ::Sleep(5);
    }
}

// Times of day are fractions of a day, so 7.5 * kHour is 0.3125.
constexpr double kHour = 1.0 / 24;

TEST(Consumer, HoralignIsMovedAndReady) {
    const HMODULE self = ::GetModuleHandleA(nullptr);
    const HMODULE lib = ::GetModuleHandleA("horalign.exe");
    ASSERT_NE(lib, nullptr);
    // horalign.exe and this program share a preferred base, so the library must have been placed
    // somewhere else.
    EXPECT_NE(lib, self);
    // Both were built for the same base; this program took it.
    EXPECT_EQ(horalign::loading::Headers(lib)->OptionalHeader.ImageBase, reinterpret_cast<ULONG_PTR>(self));
    EXPECT_TRUE(horalign::LinkedImageReady);
    // Holds only if the variable's stored value equals its address at the moved base, that is, if
    // the pointer was adjusted when horalign.exe was relocated.
    EXPECT_EQ(HoralignImageCheck, &HoralignImageCheck);
}

TEST(Consumer, RegistryFamily) {
    // Created first so the watcher is already running before any call can open a modal box.
    // Otherwise that call would block.
    BoxCloser closer;
    HKEY root = HKEY_CURRENT_USER;
    const std::string key = "\\Software\\HoralignConsumerTest";
    EXPECT_TRUE(VRTAPI::WriteRegistry(root, key, "Answer", 42, KEY_WRITE));
    EXPECT_TRUE(VRTAPI::WriteRegistry(root, key, "Hours", std::string("x"), KEY_WRITE));
    int answer = 0;
    EXPECT_TRUE(VRTAPI::ReadRegistry(root, key, "Answer", answer, KEY_READ));
    EXPECT_EQ(answer, 42);
    std::string text;
    EXPECT_TRUE(VRTAPI::ReadRegistry(root, key, "Hours", text, KEY_READ));
    EXPECT_EQ(text, "x");

    // A stored text where a number is wanted: the box, true, and the caller's value kept.
    int hours = 7;
    EXPECT_TRUE(VRTAPI::ReadRegistry(root, key, "Hours", hours, KEY_READ));
    EXPECT_EQ(hours, 7);
    int missing = 5;
    // An absent value returns false without touching the caller's variable, and unlike the type
    // mismatch it opens no box.
    EXPECT_FALSE(VRTAPI::ReadRegistry(root, key, "Missing", missing, KEY_READ));
    EXPECT_EQ(missing, 5);
    EXPECT_TRUE(VRTAPI::DeleteRegistryKey(root, key, KEY_ALL_ACCESS));
    // Once the key is deleted, reading a value that existed before fails.
    EXPECT_FALSE(VRTAPI::ReadRegistry(root, key, "Answer", answer, KEY_READ));

    // Close records each box before posting IDOK, and the modal call returns only after that, so
    // the box is already listed here. Exactly one box means only the 'Hours' read raised one.
    const std::vector<Box> boxes = closer.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].Text, "Invalid data type for 'Hours'Error: - (ReadRegistry) vrt.");
    EXPECT_EQ(boxes[0].Caption, "Horalign");
}

TEST(Consumer, ShortcutsAndSpecialFolders) {
    EXPECT_FALSE(GetSpecialFolder(nullptr, CSIDL_APPDATA).empty());
    const std::string folder = TempFolder("horalign_consumer_links");
    const std::string link = folder + "Tool.lnk";
    // The same executable is both the target and the icon file, with icon index 1.
    ASSERT_TRUE(CreateShortcutLink(link, ExePath(), "A consumer's shortcut", "/velqor", ExePath(), 1, ""));
    std::string fileName, targetPath, arguments, description, iconLocation, workingDirectory;
    WORD hotKey = 0;
    // iconIndex starts at -1, so reading back 1 shows the value really came from the shortcut.
    int iconIndex = -1, showCommand = 0;
    ASSERT_TRUE(ResolveDeskTopIcon(nullptr, link.c_str(), fileName, targetPath, arguments, description, hotKey,
                                   iconLocation, workingDirectory, iconIndex, showCommand));
    // Only the bare file name is compared, and case is ignored.
    EXPECT_EQ(_stricmp(fileName.c_str(), "horalign.exe"), 0) << fileName;
    EXPECT_EQ(description, "A consumer's shortcut");
    EXPECT_EQ(arguments, "/velqor");
    EXPECT_EQ(iconIndex, 1);
    ::DeleteFileA(link.c_str());
    ::RemoveDirectoryA(folder.c_str());
}

TEST(Consumer, FormPlacementOnItsOwnWindow) {
    BoxCloser closer;
    OwnWindow window;
    HKEY root = HKEY_CURRENT_USER;
    const std::string key = "\\Software\\HoralignConsumerTest";
    ::SetWindowPos(window.Handle(), nullptr, 70, 80, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    // The window is saved at 70,80 with size 700x500, moved away, then loaded again. The rectangle
    // must come back exactly as saved.
    SaveFormDetail(root, key, window.Handle(), "Consumer", 1);
    EXPECT_TRUE(IsFormSizeSavedToRegistry(root, key, "Consumer"));
    ::SetWindowPos(window.Handle(), nullptr, 10, 10, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    LoadFormDetail(root, key, window.Handle(), "Consumer", 1);
    RECT r{};
    ::GetWindowRect(window.Handle(), &r);
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
              (std::vector<LONG>{70, 80, 700, 500}));
    VRTAPI::DeleteRegistryKey(root, key, KEY_ALL_ACCESS);
    // Neither the save nor the load may open a box.
    EXPECT_TRUE(closer.Boxes().empty());
}

TEST(Consumer, OperatingSystem) {
    BoxCloser closer;
    std::string name, major, minor, build, servicePack;
    GetOperatingSystem(name, major, minor, build, servicePack);
    EXPECT_FALSE(name.empty());
    EXPECT_FALSE(major.empty());
    EXPECT_TRUE(VRTAPI::CheckWinVersion());  // an NT 5 or later system
    EXPECT_TRUE(closer.Boxes().empty());
}

TEST(Consumer, FileSearch) {
    const std::string folder = TempFolder("horalign_consumer_files");
    ::CreateDirectoryA((folder + "Sub").c_str(), nullptr);
    WriteFile(folder + "a.txt", "a");
    WriteFile(folder + "b.dat", "b");
    WriteFile(folder + "Sub\\c.txt", "c");
    // The pattern drops b.dat. Passing true, true lets Sub\c.txt be found inside the subfolder.
    // Full paths are returned, and the set comparison ignores their order.
    const std::optional<StringList> found = FindFiles(folder, "*.txt", true, true);
    ASSERT_TRUE(found);
    std::set<std::string> names(found->begin(), found->end());
    EXPECT_EQ(names, (std::set<std::string>{folder + "a.txt", folder + "Sub\\c.txt"}));
    // Files go first, because RemoveDirectoryA only removes empty folders.
    for (const char* f : {"a.txt", "b.dat", "Sub\\c.txt"}) ::DeleteFileA((folder + f).c_str());
    ::RemoveDirectoryA((folder + "Sub").c_str());
    ::RemoveDirectoryA(folder.c_str());
}

TEST(Consumer, Icons) {
    const std::string exe = ExePath();
    EXPECT_EQ(GetNumOfIcons(exe), 4);
    // Icon 0 is requested large and icon 1 small, and their widths must match the system's large
    // and small icon metrics.
    HICON large = FetchIconEx(nullptr, exe, 0, IconLarge);
    HICON small = FetchIconEx(nullptr, exe, 1, IconSmall);
    ASSERT_TRUE(large && small);
    TIcon base(large), overlay(small);
    EXPECT_EQ(base.Width(), ::GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(overlay.Width(), ::GetSystemMetrics(SM_CXSMICON));
    TIcon merged = MergeIcons(base, overlay, RGB(255, 0, 255));
    ASSERT_FALSE(merged.Empty());
    // The merged icon takes the size of the base, not of the overlay.
    EXPECT_EQ(merged.Width(), base.Width());
    EXPECT_EQ(merged.Height(), base.Height());
}

TEST(Consumer, DiagnosticBoxes) {
    BoxCloser closer;
    // The returned string carries a " hi" suffix, while the box shows only the text that was
    // passed in.
    EXPECT_EQ(VRTAPI::Test(std::string("Tried by a consumer")), "Tried by a consumer hi");
    VRTAPI::Test("left ", std::string("right"));
    const std::vector<Box> boxes = closer.Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    // Each call blocks until its box is closed, so the boxes are listed in call order.
    EXPECT_EQ(boxes[0].Text, "Tried by a consumer");
    EXPECT_EQ(boxes[1].Text, "left right");
    EXPECT_EQ(boxes[0].Caption, "Horalign");
}

TEST(Consumer, ClassesOnItsOwnWindow) {
    BoxCloser closer;
    OwnWindow window;

    // The tray icon: shown, and a click from the shell reaches OnClick.
    {
        tray::TSysTrayIcon icon(window.Handle());
        int clicks = 0;
        // Adding the comparison counts 1 only when the sender is this icon.
        icon.OnClick = [&](tray::TSysTrayIcon* sender) { clicks += sender == &icon; };
        icon.SetHint("Consumer");
        icon.SetIcon(::LoadIconA(nullptr, MAKEINTRESOURCEA(32512)));  // IDI_APPLICATION
        icon.SetIconVisible(true);
        EXPECT_TRUE(icon.IconVisible());
        EXPECT_STREQ(icon.NotifyData().szTip, "Consumer");
        // hWnd in the notify data is the window the shell sends callback messages to, so sending
        // to it stands in for a click in the tray.
        const HWND shellSide = icon.NotifyData().hWnd;
        ASSERT_TRUE(shellSide);
        ::SendMessageA(shellSide, icon.NotifyData().uCallbackMessage, icon.IconId(), WM_LBUTTONDOWN);
        ::SendMessageA(shellSide, icon.NotifyData().uCallbackMessage, icon.IconId(), WM_LBUTTONUP);
        // A down followed by an up must produce exactly one OnClick.
        EXPECT_EQ(clicks, 1);
        icon.SetIconVisible(false);
    }

    // The simple timer: a few ticks, then stopped.
    {
        int ticks = 0;
        tray::TSimpleTimer timer(20, [&](tray::TSimpleTimer*) { ++ticks; });
        ASSERT_TRUE(timer.Start());
        // Pumps messages until three ticks arrive, capped at 200 rounds of about 10 ms each.
        for (int i = 0; i < 200 && ticks < 3; ++i) PumpFor(10);
        EXPECT_GE(ticks, 3);
        EXPECT_TRUE(timer.Stop(true));
        EXPECT_FALSE(timer.Enabled());
    }

    // The time panel: an hour picked in its list sets the time of day.
    {
        controls::VRTTimePanelComponent panel(window.Handle(), 10, 10);
        ASSERT_TRUE(panel.Handle());
        int changes = 0;
        panel.OnChange = [&](controls::VRTTimePanelComponent&) { ++changes; };
        // Uses the 24-hour list, where index 17 gives hour 17.
        panel.DisplayAs12hrs(false);
        panel.SetTime(7.5 * kHour);
        ::SendMessageA(panel.HoursList(), CB_SETCURSEL, 17, 0);
        ::SendMessageA(panel.Handle(), WM_COMMAND,
                       MAKEWPARAM(controls::VRTTimePanelComponent::HoursId, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(panel.HoursList()));
        // Only the hour changes: 7:30 becomes 17:30, and exactly one change is reported.
        EXPECT_NEAR(panel.GetTime(), 17.5 * kHour, 1e-9);
        EXPECT_EQ(changes, 1);
        EXPECT_NEAR(panel.CalculateHours(18 * kHour), 0.5 * kHour, 1e-9);
    }

    // The tab control: a tab chosen by its ID.
    {
        controls::VrTTTabControl_1 tabs(window.Handle(), 10, 60, 300, 100);
        ASSERT_TRUE(tabs.Handle());
        for (const char* caption : {"one", "two", "three"}) tabs.AddTab(caption);
        // Each SetID uses TabIDCount() as its index, so IDs 10, 20 and 30 go to tabs 0, 1 and 2 in
        // turn, and ID 20 then selects index 1.
        for (const char* id : {"10", "20", "30"}) tabs.SetID(tabs.TabIDCount(), id);
        tabs.MoveToTabOnTabID(20);
        EXPECT_EQ(tabs.GetTabIndex(), 1);
        tabs.SetStatus(0, "3");
        EXPECT_EQ(tabs.GetStatus(0), "3");
        // The status text "3" is expected back as image index 3.
        EXPECT_EQ(tabs.GetImageIndex(0), 3);
    }
    // One check covers all four classes: none of them may open a box.
    EXPECT_TRUE(closer.Boxes().empty());
}

}  // namespace
