/*
 * Tests GetOperatingSystem and CheckWinVersion by replacing GetVersionExA with a fake through a
 * seam guard and capturing message boxes. FakeVersion describes what the fake reports, and
 * UseVersion installs it for the guard's lifetime. Outputs calls GetOperatingSystem with every
 * output preset, so an untouched output shows. CheckWinVersion runs under the same fake, and the
 * expectations tie its verdict to the name reported. ProductType edits the machine's registry
 * value for the NT cases and restores it afterwards.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "BoxRecorder.h"
#include "sys/Seams.h"
#include "ui/Exception.h"
#include "vrtapi/OsDetect.h"
#include "vrtapi/Vrtregistry.h"

namespace {

using testsupport::BoxRecorder;

// What the fake version call reports. A record size the fake refuses makes it fail.
struct FakeVersion {
    // extendedOk false refuses the OSVERSIONINFOEXA size, forcing the fallback to the plain
    // record; with both false, every size is refused.
    bool extendedOk = true, plainOk = true;
    DWORD platform = VER_PLATFORM_WIN32_NT, major = 5, minor = 1, build = 2600;
    BYTE productType = 1;
    const char* servicePack = "";
};

// The fake chooses its behaviour by dwOSVersionInfoSize and refuses any size other than the two
// records. v is captured by value, so the FakeVersion may go out of scope while the guard lives.
sys::SeamGuard<BOOL(LPOSVERSIONINFOA)> UseVersion(const FakeVersion& v) {
    return sys::SeamGuard(sys::GetVersionExA, [v](LPOSVERSIONINFOA info) -> BOOL {
        const DWORD size = info->dwOSVersionInfoSize;
        if (size == sizeof(OSVERSIONINFOEXA) ? !v.extendedOk : size == sizeof(OSVERSIONINFOA) ? !v.plainOk : true)
            return FALSE;
        info->dwPlatformId = v.platform;
        info->dwMajorVersion = v.major;
        info->dwMinorVersion = v.minor;
        info->dwBuildNumber = v.build;
        // wProductType is written only for the extended record, because the plain record has no
        // such field.
        std::strcpy(info->szCSDVersion, v.servicePack);
        if (size == sizeof(OSVERSIONINFOEXA)) reinterpret_cast<OSVERSIONINFOEXA*>(info)->wProductType = v.productType;
        return TRUE;
    });
}

struct Outputs {
    // Each output starts as "keep", so a test can tell which ones the call assigned.
    std::string name = "keep", major = "keep", minor = "keep", build = "keep", sp = "keep";
    std::string result = "keep";
    // result holds GetOperatingSystem's return value, which every test below expects to be empty,
    // even on failure.
    void Run() { result = GetOperatingSystem(name, major, minor, build, sp); }
};

TEST(OsDetect, NamesEveryPlatformAndVersionFromTheExtendedRecord) {
    struct Case {
        DWORD platform, major, minor;
        BYTE productType;
        const char* name;
        bool accepted;
    } cases[] = {
        {VER_PLATFORM_WIN32s, 3, 10, 0, "Microsoft Win32s", false},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0, "Windows 95", false},
        {VER_PLATFORM_WIN32_WINDOWS, 3, 95, 0, "Windows 95", false},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0, "Windows 98", false},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 89, 0, "Windows 98", false},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 0, "Windows Me", false},
        {VER_PLATFORM_WIN32_WINDOWS, 5, 0, 0, "Windows 98", false},
        {VER_PLATFORM_WIN32_WINDOWS, 5, 90, 0, "Windows Me", false},
        {VER_PLATFORM_WIN32_NT, 5, 0, 1, "Windows 2000 Professional", true},
        {VER_PLATFORM_WIN32_NT, 5, 1, 1, "Windows 2000 Professional", true},
        {VER_PLATFORM_WIN32_NT, 5, 1, 2, "Windows 2000", true},  // domain controller
        {VER_PLATFORM_WIN32_NT, 5, 2, 3, "Windows 2000Server", true},
        {VER_PLATFORM_WIN32_NT, 10, 0, 1, "Windows 2000 Professional", true},
        {3, 10, 0, 1, "", true},  // an unknown platform has no name and is not refused
    };
    // The 9x cases are all refused and the NT cases accepted. Each refusal shows exactly one error
    // box with the fixed text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeVersion v;
        // Only platform, version and product type vary; build and service pack keep FakeVersion's
        // defaults.
        v.platform = c.platform, v.major = c.major, v.minor = c.minor, v.productType = c.productType;
        auto seam = UseVersion(v);
        BoxRecorder boxes;
        Outputs out;
        out.Run();
        EXPECT_EQ(out.name, c.name);
        EXPECT_EQ(out.major, std::to_string(c.major));
        EXPECT_EQ(out.minor, std::to_string(c.minor));
        EXPECT_EQ(out.result, "");
        // CheckWinVersion is called under the same fake, so its verdict rests on the same record.
        EXPECT_EQ(VRTAPI::CheckWinVersion(), c.accepted);
        ASSERT_EQ(boxes.Boxes.size(), c.accepted ? 0u : 1u);
        if (!c.accepted) {
            EXPECT_EQ(boxes.Boxes[0].Text,
                      "Velqor requires Windows NT5 or greater.\n\n"
                      "(Later version of Windows NT, Windows2000/Pro and Windows XP");
            EXPECT_EQ(boxes.Boxes[0].Flags, UINT(MB_OK | MB_ICONERROR));
        }
    }
}

TEST(OsDetect, ReportsLowBuildBitsAndServicePack) {
    FakeVersion v;
    v.platform = VER_PLATFORM_WIN32_WINDOWS, v.major = 4, v.minor = 10;
    v.build = 0x040A08AE;  // the 9x platform repeats the version in the upper half
    v.servicePack = " A ";
    auto seam = UseVersion(v);
    Outputs out;
    out.Run();
    // Only the low 16 bits are reported: 0x08AE is 2222.
    EXPECT_EQ(out.build, "2222");
    EXPECT_EQ(out.sp, " A ");

    // While both guards are alive, the later guard's fake is the one called. An NT build is
    // reported in full.
    FakeVersion nt;
    nt.build = 7601, nt.servicePack = "Service Pack 1";
    auto seam2 = UseVersion(nt);
    out.Run();
    EXPECT_EQ(out.build, "7601");
    EXPECT_EQ(out.sp, "Service Pack 1");
}

// With both record sizes refused, GetOperatingSystem assigns nothing, returns empty and shows no
// box.
TEST(OsDetect, NoVersionRecordLeavesTheOutputsAlone) {
    FakeVersion v;
    v.extendedOk = v.plainOk = false;
    auto seam = UseVersion(v);
    BoxRecorder boxes;
    Outputs out;
    out.Run();
    EXPECT_EQ(out.name, "keep");
    EXPECT_EQ(out.build, "keep");
    EXPECT_EQ(out.result, "");
    EXPECT_TRUE(VRTAPI::CheckWinVersion());  // no name, so nothing to refuse
    EXPECT_TRUE(boxes.Boxes.empty());
}

// An exception from the version call is caught inside GetOperatingSystem and shown with
// MB_ICONSTOP, with the routine's suffix added to its message.
TEST(OsDetect, FailuresAreShownWithTheRoutinesSuffix) {
    auto seam = sys::SeamGuard(sys::GetVersionExA, [](LPOSVERSIONINFOA) -> BOOL { throw ui::Exception("No record"); });
    BoxRecorder boxes;
    Outputs out;
    out.Run();
    EXPECT_EQ(out.result, "");
    EXPECT_EQ(out.name, "keep");
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "No record - Error:(GetOperatingSystem) - vrt.");
    EXPECT_EQ(boxes.Boxes[0].Flags, UINT(MB_OK | MB_ICONSTOP));
}

// The first box, CheckWinVersion's refusal, throws. The second box reports that failure with
// CheckWinVersion's suffix, and the result is still false.
TEST(OsDetect, CheckWinVersionReportsAFailureOfItsOwnBox) {
    FakeVersion v;
    v.platform = VER_PLATFORM_WIN32_WINDOWS, v.major = 4, v.minor = 0;
    auto seam = UseVersion(v);
    std::vector<std::string> shown;
    sys::SeamGuard box(sys::MessageBoxA, [&](HWND, LPCSTR text, LPCSTR, UINT) -> int {
        if (shown.empty()) {
            shown.push_back("(refused)");
            throw ui::Exception("No box");
        }
        shown.push_back(text);
        return IDOK;
    });
    EXPECT_FALSE(VRTAPI::CheckWinVersion());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "No box - Error:(CheckWinVersion) - vrt.");
}

// The product type in the machine's registry, set by a test and put back afterwards.
class ProductType {
public:
    // Records whether the value existed and what it held, so the destructor can either put the
    // original back or remove the value a test added.
    ProductType() { hadValue_ = VRTAPI::ReadRegistry(root_, kKey, "ProductType", original_, KEY_READ); }
    ~ProductType() {
        if (hadValue_)
            VRTAPI::WriteRegistry(root_, kKey, "ProductType", original_, KEY_WRITE);
        else
            Remove();
    }
    void Set(const std::string& type) { ASSERT_TRUE(VRTAPI::WriteRegistry(root_, kKey, "ProductType", type, KEY_WRITE)); }
    // Uses HKEY_LOCAL_MACHINE directly, which is the same root as root_.
    void Remove() { VRTAPI::DeleteRegistryKeyValue(HKEY_LOCAL_MACHINE, kKey, "ProductType", KEY_WRITE | KEY_READ); }

private:
    static constexpr const char* kKey = "\\SYSTEM\\CurrentControlSet\\Control\\ProductOptions";
    HKEY root_ = HKEY_LOCAL_MACHINE;
    std::string original_;
    bool hadValue_ = false;
};

TEST(OsDetect, ProductTypeInTheRegistryNamesNT4AndNT5WithoutTheExtendedRecord) {
    ProductType product;
    const std::string tooLong(100, 'W');
    struct Case {
        DWORD major;
        bool extendedOk;
        const char* type;  // null: no value
        const char* name;
        bool accepted;
    } cases[] = {
        {4, true, "winnt", "WINNT Workstation", true},
        {4, true, "SERVERNT", "WINNT Sever", true},
        {4, true, "LanmanNT", "Windows NT", false},
        {4, true, nullptr, "Windows NT", false},
        {4, true, tooLong.c_str(), "Windows NT", false},  // does not fit the 80-byte buffer
        {3, false, "WinNT", "WINNT Workstation", true},
        {5, false, "ServerNT", "WINNT Sever", true},
        {5, false, "LanmanNT", "Windows 2000", true},
        {5, true, "ServerNT", "Windows 2000 Professional", true},  // the extended record decides
    };
    // The value matches regardless of case (winnt, WinNT). On version 4, LanmanNT or a missing or
    // oversized value leaves plain Windows NT, which is refused. When the extended record is
    // refused, version 5 with ServerNT still takes the NT 4 server name; when it is accepted, the
    // registry value no longer decides.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type ? c.type : "(none)") + " on NT " + std::to_string(c.major));
        if (c.type)
            product.Set(c.type);
        else
            product.Remove();
        FakeVersion v;
        v.major = c.major, v.minor = 0, v.extendedOk = c.extendedOk;
        auto seam = UseVersion(v);
        BoxRecorder boxes;
        Outputs out;
        out.Run();
        EXPECT_EQ(out.name, c.name);
        EXPECT_EQ(VRTAPI::CheckWinVersion(), c.accepted);
        EXPECT_EQ(boxes.Boxes.size(), c.accepted ? 0u : 1u);
    }
}

TEST(OsDetect, TheRealSystemUnderTestIsAccepted) {
    BoxRecorder boxes;
    Outputs out;
    out.Run();
    // The real machine must report a name containing Windows 2000 and a major version of at least
    // 5, and CheckWinVersion must accept it without a box.
    EXPECT_NE(out.name.find("Windows 2000"), std::string::npos) << out.name;
    EXPECT_GE(std::stoi(out.major), 5);
    EXPECT_TRUE(VRTAPI::CheckWinVersion());
    EXPECT_TRUE(boxes.Boxes.empty());
}

// The executable's manifest names the systems it supports; without that, Windows 8.1 and
// later report 6.2 to GetVersionEx. The system's own record, which no manifest changes, must
// agree with what the library reports. (Wine reports its configured version either way, so
// there the manifest's own text is what is checked.)
TEST(OsDetect, TheManifestLetsTheRealVersionThrough) {
    // Resource 1 of type 24 is the executable's manifest. Its text must request asInvoker and
    // contain each id listed below.
    HRSRC found = ::FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    ASSERT_NE(found, nullptr);
    const std::string manifest(static_cast<const char*>(::LockResource(::LoadResource(nullptr, found))),
                               ::SizeofResource(nullptr, found));
    for (const char* part : {"level=\"asInvoker\"", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
                             "{1f676c76-80e1-4239-95bb-83d0f6d0da78}", "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"})
        EXPECT_NE(manifest.find(part), std::string::npos) << part;

    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOW*);
    // RtlGetVersion is looked up in ntdll.dll at run time and returns zero on success; its version
    // is the reference.
    auto rtlGetVersion = reinterpret_cast<RtlGetVersionFn>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
    ASSERT_NE(rtlGetVersion, nullptr);
    OSVERSIONINFOW real{};
    real.dwOSVersionInfoSize = sizeof real;
    ASSERT_EQ(rtlGetVersion(&real), 0);
    BoxRecorder boxes;
    Outputs out;
    out.Run();
    // Major and minor must match the reference exactly.
    EXPECT_EQ(out.major, std::to_string(real.dwMajorVersion));
    EXPECT_EQ(out.minor, std::to_string(real.dwMinorVersion));
    EXPECT_TRUE(boxes.Boxes.empty());
}

}  // namespace
