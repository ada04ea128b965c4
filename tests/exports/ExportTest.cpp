// Loads horalign.exe (beside this program) without running it and checks its export table:
// the utility library's routines and the reusable classes are there, and a routine called
// through GetProcAddress works. Only routines that need none of the program's start-up are
// called: the executable's own start-up code never runs when it is loaded this way.
//
// Windows binds the imports of an executable loaded as a library; Wine binds them only for
// DLLs. Where the loader left them unbound, the test binds them itself, the way the Windows
// loader would, before it calls anything.
#include <gtest/gtest.h>
#include <windows.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::string ExeBeside(const char* name) {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s = path;
    return s.substr(0, s.find_last_of('\\') + 1) + name;
}

template <class T>
const T* At(HMODULE module, DWORD rva) {
    return reinterpret_cast<const T*>(reinterpret_cast<const BYTE*>(module) + rva);
}

const IMAGE_NT_HEADERS* Headers(HMODULE module) {
    return At<IMAGE_NT_HEADERS>(module, At<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
}

void BindImportsIfUnbound(HMODULE module) {
    const IMAGE_DATA_DIRECTORY& dir = Headers(module)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return;
    for (auto* d = At<IMAGE_IMPORT_DESCRIPTOR>(module, dir.VirtualAddress); d->Name; ++d) {
        if (!d->OriginalFirstThunk) continue;
        auto* lookup = At<IMAGE_THUNK_DATA>(module, d->OriginalFirstThunk);
        auto* slot = const_cast<IMAGE_THUNK_DATA*>(At<IMAGE_THUNK_DATA>(module, d->FirstThunk));
        if (slot->u1.Function != lookup->u1.AddressOfData) continue;  // bound by the loader
        HMODULE dll = ::LoadLibraryA(At<char>(module, d->Name));
        for (; lookup->u1.AddressOfData; ++lookup, ++slot) {
            const FARPROC target =
                IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)
                    ? ::GetProcAddress(dll, MAKEINTRESOURCEA(IMAGE_ORDINAL(lookup->u1.Ordinal)))
                    : ::GetProcAddress(dll, At<IMAGE_IMPORT_BY_NAME>(module, lookup->u1.AddressOfData)->Name);
            DWORD old = 0;
            ::VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, PAGE_READWRITE, &old);
            slot->u1.Function = reinterpret_cast<ULONG_PTR>(target);
            ::VirtualProtect(&slot->u1.Function, sizeof slot->u1.Function, old, &old);
        }
    }
}

class Horalign : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        module_ = ::LoadLibraryA(ExeBeside("horalign.exe").c_str());
        if (module_) BindImportsIfUnbound(module_);
    }
    static void TearDownTestSuite() {
        if (module_) ::FreeLibrary(module_);
        module_ = nullptr;
    }

    // Every name in the export table.
    static std::set<std::string> ExportNames() {
        std::set<std::string> names;
        const IMAGE_DATA_DIRECTORY& dir = Headers(module_)->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
        if (!dir.VirtualAddress) return names;
        const auto* exports = At<IMAGE_EXPORT_DIRECTORY>(module_, dir.VirtualAddress);
        const DWORD* nameRvas = At<DWORD>(module_, exports->AddressOfNames);
        for (DWORD i = 0; i < exports->NumberOfNames; ++i) names.insert(At<char>(module_, nameRvas[i]));
        return names;
    }

    static HMODULE module_;
};

HMODULE Horalign::module_ = nullptr;

TEST_F(Horalign, LoadsAsALibrary) { ASSERT_NE(module_, nullptr) << ::GetLastError(); }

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
    };
    auto contains = [](const std::string& name, const std::string& fragment) {
        return name.find(fragment) != std::string::npos;
    };
    for (const std::string& fragment : expected) {
        bool found = false;
        for (const std::string& name : names) found = found || contains(name, fragment);
        EXPECT_TRUE(found) << fragment;
    }
    // Exactly the interface: nothing of the runtime or of the program's internals.
    for (const std::string& name : names) {
        bool known = false;
        for (const std::string& fragment : expected) known = known || contains(name, fragment);
        EXPECT_TRUE(known) << name;
        EXPECT_FALSE(contains(name, "detail")) << name;
    }
}

TEST_F(Horalign, CallsAnExportedRoutine) {
    ASSERT_NE(module_, nullptr);
    // int GetNumOfIcons(const std::string& file)
    using Fn = int (*)(const std::string&);
    auto count = reinterpret_cast<Fn>(
        ::GetProcAddress(module_, "_Z13GetNumOfIconsRKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count(ExeBeside("horalign.exe")), 4);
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
    EXPECT_TRUE(deleteKey(root, key, KEY_READ | KEY_WRITE | DELETE));
    value = 7;
    EXPECT_FALSE(read(root, key, "Answer", value, KEY_READ));
    EXPECT_EQ(value, 7);
}

}  // namespace
