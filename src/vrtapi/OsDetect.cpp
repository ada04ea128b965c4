/*
 * Builds the operating-system name and version strings from the system's version record, asking
 * for the extended record first and falling back to the plain one. NameFor picks one of the
 * Texts() names by platform and version. For NT 4 and earlier, or for NT 5 when only the plain
 * record came back, it consults the registry's product type. CheckWinVersion runs
 * GetOperatingSystem and refuses the names of older systems with an error box. Failures caught in
 * either routine go to ReportFailure.
 */
#include "vrtapi/OsDetect.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "sys/Seams.h"
#include "ui/Application.h"
#include "vrtapi/LibraryError.h"
#include "vrtapi/LibraryTexts.h"

// The first query passes the extended size and the retry passes the plain one, so a system that
// knows only the plain record rejects the larger size and then answers the retry.
static_assert(sizeof(OSVERSIONINFOEXA) == 156, "extended version record");
static_assert(sizeof(OSVERSIONINFOA) == 148, "plain version record");

namespace VRTAPI {

const char* const WinVersionMessage =
    "Velqor requires Windows NT5 or greater.\n\n(Later version of Windows NT, Windows2000/Pro and Windows XP";

}  // namespace VRTAPI

namespace {

struct KeyCloser {
    void operator()(HKEY key) const { ::RegCloseKey(key); }
};
using KeyOwner = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

// Compared with wProductType. Any other product type, such as a domain controller, keeps the plain
// Windows 2000 name.
constexpr BYTE kProductWorkstation = 1;  // VER_NT_WORKSTATION
constexpr BYTE kProductServer = 3;       // VER_NT_SERVER

// NT before 5, or NT 5 without the extended record: the product type in the registry decides
// between workstation and server; anything else keeps the name.
void ApplyRegistryProductType(std::string& name) {
    HKEY raw = nullptr;
    if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SYSTEM\\CurrentControlSet\\Control\\ProductOptions", 0,
                        KEY_QUERY_VALUE, &raw) != ERROR_SUCCESS)
        return;
    KeyOwner key(raw);
    // A value longer than this buffer fails the query, and the name stays as it was.
    char buffer[80] = {};
    DWORD size = sizeof buffer;
    if (::RegQueryValueExA(key.get(), "ProductType", nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) !=
        ERROR_SUCCESS)
        return;
    // Bounded by the returned size, since a stored string need not end in a zero. The matches
    // below ignore case.
    const std::string type(buffer, ::strnlen(buffer, size));
    const auto& t = VRTAPI::Texts();
    if (::_stricmp(type.c_str(), "WINNT") == 0)
        name = t.WinNTWorkstation;
    else if (::_stricmp(type.c_str(), "SERVERNT") == 0)
        name = t.WinNTServer;
}

std::string NameFor(const OSVERSIONINFOEXA& info, bool extended) {
    const auto& t = VRTAPI::Texts();
    const DWORD major = info.dwMajorVersion, minor = info.dwMinorVersion;
    switch (info.dwPlatformId) {
        case VER_PLATFORM_WIN32s:
            return t.Win32s;
        case VER_PLATFORM_WIN32_WINDOWS:
            // For example 4.10 gives Windows 98, 4.90 gives Windows Me, and 4.0 gives Windows 95.
            if (major > 4 || (major == 4 && minor > 0)) return minor >= 90 ? t.WindowsMe : t.Windows98;
            return t.Windows95;
        case VER_PLATFORM_WIN32_NT: {
            std::string name;
            if (major <= 4) {
                name = t.WindowsNT;
                ApplyRegistryProductType(name);
            } else {
                name = t.Windows2000;
                if (extended) {
                    if (info.wProductType == kProductWorkstation)
                        name = t.Windows2000Pro;
                    else if (info.wProductType == kProductServer)
                        name = t.Windows2000Server;
                } else {
                    ApplyRegistryProductType(name);
                }
            }
            return name;
        }
        default:
            return {};
    }
}

}  // namespace

std::string GetOperatingSystem(std::string& name, std::string& major, std::string& minor, std::string& build,
                               std::string& servicePack) {
    try {
        OSVERSIONINFOEXA info{};
        info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOEXA);
        const bool extended = sys::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info)) != FALSE;
        if (!extended) {
            // Cleared so that nothing from the failed extended call carries into the plain read.
            info = OSVERSIONINFOEXA{};
            info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
            if (!sys::GetVersionExA(reinterpret_cast<OSVERSIONINFOA*>(&info))) return {};
        }
        name = NameFor(info, extended);
        major = std::to_string(info.dwMajorVersion);
        minor = std::to_string(info.dwMinorVersion);
        // For example 0x12345678 keeps 0x5678, written as 22136.
        build = std::to_string(info.dwBuildNumber & 0xFFFF);
        // Bounded so that a service-pack text that fills all 128 bytes without a zero still reads
        // correctly.
        servicePack.assign(info.szCSDVersion, ::strnlen(info.szCSDVersion, sizeof info.szCSDVersion));
    } catch (const std::exception& e) {
        VRTAPI::detail::ReportFailure(e, " - Error:(GetOperatingSystem) - vrt");
    } catch (...) {
        VRTAPI::detail::ReportUnknownFailure(" - Error:(GetOperatingSystem) - vrt");
    }
    return {};
}

namespace VRTAPI {

bool CheckWinVersion() {
    try {
        std::string name, major, minor, build, servicePack;
        GetOperatingSystem(name, major, minor, build, servicePack);
        const auto& t = Texts();
        // Only these exact texts are refused. Any other name passes, including an empty one.
        for (const std::string* old : {&t.Windows98, &t.WindowsMe, &t.Windows95, &t.Win32s, &t.WindowsNT}) {
            if (name == *old) {
                sys::MessageBoxA(ui::Application().ActiveWindowForBox(), WinVersionMessage, "Error",
                                 MB_OK | MB_ICONERROR);
                return false;
            }
        }
        return true;
    } catch (const std::exception& e) {
        detail::ReportFailure(e, " - Error:(CheckWinVersion) - vrt");
    } catch (...) {
        detail::ReportUnknownFailure(" - Error:(CheckWinVersion) - vrt");
    }
    return false;
}

}  // namespace VRTAPI
