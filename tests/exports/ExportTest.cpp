// Loads a copy of horalign.exe with LoadLibrary (horalign.exe itself is already loaded
// through the import library), without running it, and checks its export table: the utility
// library's routines and the reusable classes are there, and routines called through
// GetProcAddress work, failure boxes included. horalign::Load (include/Horalign.h) finishes
// the loading where the loader left it undone; the copy lands at a moved base too.
#include <gtest/gtest.h>
#include <windows.h>

#include "BoxCloser.h"
#include "Horalign.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Keeps everything up to and including the last backslash of this program's path. If there is no
// backslash, npos + 1 wraps to 0 and only the name is returned.
std::string ExeBeside(const char* name) {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\') + 1) + name;
}

using horalign::loading::At;
using horalign::loading::Headers;

class Horalign : public ::testing::Test {
protected:
    // The copy gets its own name, so LoadLibrary maps a second image rather than returning the
    // horalign.exe already loaded. CopyFileA with FALSE overwrites a copy left behind by an
    // earlier run. If loading fails, module_ stays null and each test stops at its first
    // assertion.
    static void SetUpTestSuite() {
        char temp[MAX_PATH] = {};
        ::GetTempPathA(MAX_PATH, temp);
        copy_ = std::string(temp) + "horalign-loaded-" + std::to_string(::GetCurrentProcessId()) + ".exe";
        ::CopyFileA(ExeBeside("horalign.exe").c_str(), copy_.c_str(), FALSE);
        module_ = horalign::Load(copy_.c_str());
    }
    static void TearDownTestSuite() {
        // The library is freed before DeleteFileA, because Windows does not delete a file while
        // its image is mapped.
        if (module_) ::FreeLibrary(module_);
        module_ = nullptr;
        ::DeleteFileA(copy_.c_str());
    }

    // Every name in the export table.
    static std::set<std::string> ExportNames() {
        std::set<std::string> names;
        const IMAGE_DATA_DIRECTORY& dir = Headers(module_)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
        // A module without an export directory gives an empty set. Only exports with names are
        // collected.
        if (!dir.VirtualAddress) return names;
        const auto* exports = At<IMAGE_EXPORT_DIRECTORY>(module_, dir.VirtualAddress);
        const DWORD* nameRvas = At<DWORD>(module_, exports->AddressOfNames);
        for (DWORD i = 0; i < exports->NumberOfNames; ++i) names.insert(At<char>(module_, nameRvas[i]));
        return names;
    }

    static HMODULE module_;
    static inline std::string copy_;
};

// Defined out of class, since unlike copy_ it is not declared inline.
HMODULE Horalign::module_ = nullptr;

TEST_F(Horalign, LoadsAsALibrary) {
    ASSERT_NE(module_, nullptr) << ::GetLastError();
    EXPECT_NE(module_, ::GetModuleHandleA("horalign.exe"));
    // The loaded address differs from the preferred base in the headers, so the copy was
    // relocated.
    EXPECT_NE(reinterpret_cast<ULONG_PTR>(module_), Headers(module_)->OptionalHeader.ImageBase);
}

TEST_F(Horalign, ExportsTheLibraryAndTheReusableClasses) {
    ASSERT_NE(module_, nullptr);
    const std::set<std::string> names = ExportNames();
    // Fragments of the C++ names: <length><name>, the way the compiler spells them.
    const std::vector<std::string> expected = {
        "13GetNumOfIcons", "11FetchIconEx", "10MergeIcons", "5TIcon",
        "9FindFiles", "11FindFilesEx", "9PurgeList",
        "18GetOperatingSystem", "6VRTAPI15CheckWinVersion",
        "6VRTAPI4TestEPKcRK", "6VRTAPI4TestEPKci", "6VRTAPI4TestENSt7",
        "14SaveFormDetail", "14LoadFormDetail",
        "25IsFormSizeSavedToRegistry", "28IsFormPostionSavedToRegistry",
        "6VRTAPI12ReadRegistry", "6VRTAPI13WriteRegistry", "6VRTAPI22DeleteRegistryKeyValue",
        "6VRTAPI17DeleteRegistryKey", "6VRTAPI18ReadRegistryBINARY", "6VRTAPI19WriteRegistryBINARY",
        "16GetSpecialFolder", "18CreateShortcutLink", "18ResolveDeskTopIcon",
        "18IcoPurgteResolveIt", "22GenerateUniqueFileName",
        "4tray12TSysTrayIcon", "4tray12TSimpleTimer",
        "8controls21VRTTimePanelComponent", "8controls16VrTTTabControl_1",
        "HoralignImageCheck",
    };
    auto contains = [](const std::string& name, const std::string& fragment) {
        return name.find(fragment) != std::string::npos;
    };
    for (const std::string& fragment : expected) {
        bool found = false;
        // found stays true after the first match, so each fragment needs only one export
        // containing it.
        for (const std::string& name : names) found = found || contains(name, fragment);
        EXPECT_TRUE(found) << fragment;
    }
    // Exactly the interface: nothing of the runtime or of the program's internals.
    for (const std::string& name : names) {
        bool known = false;
        for (const std::string& fragment : expected) known = known || contains(name, fragment);
        EXPECT_TRUE(known) << name;
        // find is case-sensitive, so a name containing "14SaveFormDetail" passes this check.
        EXPECT_FALSE(contains(name, "detail")) << name;
    }
}

TEST_F(Horalign, CallsAnExportedRoutine) {
    ASSERT_NE(module_, nullptr);
    // int GetNumOfIcons(const std::string& file)
    using Fn = int (*)(const std::string&);
    // The cast bypasses type checking, so Fn must match the exported signature exactly.
    auto count = reinterpret_cast<Fn>(
        ::GetProcAddress(module_, "_Z13GetNumOfIconsRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count(ExeBeside("horalign.exe")), 4);
    // A file that does not exist gives a count of 0.
    EXPECT_EQ(count(ExeBeside("no-such-file.exe")), 0);
}

}  // namespace

namespace {

TEST_F(Horalign, RegistryRoundTripThroughTheExportTable) {
    ASSERT_NE(module_, nullptr);
    using Write = bool (*)(HKEY&, const std::string&, const std::string&, const int&, DWORD);
    using Read = bool (*)(HKEY&, const std::string&, const std::string&, int&, DWORD);
    using DeleteKey = bool (*)(HKEY, const std::string&, DWORD);
    auto write = reinterpret_cast<Write>(::GetProcAddress(
        module_, "_ZN6VRTAPI13WriteRegistryERP6HKEY__RKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESA_RKim"));
    auto read = reinterpret_cast<Read>(::GetProcAddress(
        module_, "_ZN6VRTAPI12ReadRegistryERP6HKEY__RKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESA_Rim"));
    auto deleteKey = reinterpret_cast<DeleteKey>(::GetProcAddress(
        module_, "_ZN6VRTAPI17DeleteRegistryKeyEP6HKEY__RKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEm"));
    ASSERT_TRUE(write && read && deleteKey);
    HKEY root = HKEY_CURRENT_USER;
    const std::string key = "\\Software\\HoralignExportTest";
    EXPECT_TRUE(write(root, key, "Answer", 42, KEY_WRITE));
    int value = 0;
    EXPECT_TRUE(read(root, key, "Answer", value, KEY_READ));
    EXPECT_EQ(value, 42);
    // A value of the wrong type: the box (its first throw used to fault at a moved base),
    // true, and the caller's value kept.
    {
        // Scoped so the watcher stops and joins before the key is deleted.
        exports_test::BoxCloser closer;
        using WriteText = bool (*)(HKEY&, const std::string&, const std::string&, const std::string&, DWORD);
        auto writeText = reinterpret_cast<WriteText>(::GetProcAddress(
            module_,
            "_ZN6VRTAPI13WriteRegistryERP6HKEY__RKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEESA_SA_m"));
        ASSERT_TRUE(writeText);
        EXPECT_TRUE(writeText(root, key, "Hours", "x", KEY_WRITE));
        value = 7;
        // A type mismatch still returns true and leaves value at 7.
        EXPECT_TRUE(read(root, key, "Hours", value, KEY_READ));
        EXPECT_EQ(value, 7);
        const auto boxes = closer.Boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].Text, "Invalid data type for 'Hours'Error: - (ReadRegistry) vrt.");
    }
    // Delete access is asked for alone, with read and write, instead of KEY_ALL_ACCESS.
    EXPECT_TRUE(deleteKey(root, key, KEY_READ | KEY_WRITE | DELETE));
    value = 7;
    EXPECT_FALSE(read(root, key, "Answer", value, KEY_READ));
    // After deletion the read fails and the caller's value is kept.
    EXPECT_EQ(value, 7);
}

}  // namespace
