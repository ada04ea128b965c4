/*
 * Writes shortcuts with CreateShortcutLink and reads them back with ResolveDeskTopIcon and
 * IcoPurgteResolveIt, or reads the saved bytes directly. The tests also check the message boxes
 * each failure shows, the mapping from result codes to text, and the name and folder helpers. Each
 * fixture test gets its own folder named after the test, and the BoxRecorder base captures every
 * box instead of showing it. Resolved starts each output at a sentinel, so a test can tell which
 * outputs a call wrote.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "TempFolder.h"
#include "ui/Application.h"
#include "vrtapi/Comowner.h"
#include "vrtapi/Shelllink.h"

namespace {

// A missing path makes GetFileAttributesA return INVALID_FILE_ATTRIBUTES.
bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// A fresh folder under the temporary folder per test, and every box captured.
class ShellLink : public ::testing::Test, protected testsupport::BoxRecorder {
protected:
    // Error boxes take the application title as their caption, so the tests expect "Horalign".
    void SetUp() override { ui::Application().Title = "Horalign"; }

    // The test's own name keeps the folders of different tests apart.
    testsupport::TempFolder folder_{std::string("hx_shell_") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name()};
};

// Each sentinel ("-", 0xFFFF, -7) is a value the reader is not expected to write, so a field still
// holding it was never filled.
struct Resolved {
    bool ok = false;
    std::string fileName = "-", targetPath = "-", arguments = "-", description = "-", iconLocation = "-",
                workingDirectory = "-";
    WORD hotKey = 0xFFFF;
    int iconIndex = -7, showCommand = -7;
};

Resolved Resolve(const std::string& link) {
    Resolved r;
    r.ok = ::ResolveDeskTopIcon(nullptr, link.c_str(), r.fileName, r.targetPath, r.arguments, r.description,
                                      r.hotKey, r.iconLocation, r.workingDirectory, r.iconIndex, r.showCommand);
    return r;
}

// Every property round-trips. The file name is the part of the target after its last backslash,
// and the hotkey reads back as 0 because no hotkey is passed.
TEST_F(ShellLink, WrittenShortcutReadsBackWithEveryProperty) {
    const std::string exe = ui::Application().ExeName();
    const std::string link = folder_.Path("Every.lnk");
    ASSERT_TRUE(::CreateShortcutLink(link, exe, "A description", "/velqor -x", "C:\\windows\\notepad.exe", 3,
                                           "C:\\windows\\"));
    const Resolved r = Resolve(link);
    ASSERT_TRUE(r.ok);
    EXPECT_TRUE(Boxes.empty());
    EXPECT_EQ(r.targetPath, exe);
    EXPECT_EQ(r.fileName, exe.substr(exe.find_last_of('\\') + 1));
    EXPECT_EQ(r.description, "A description");
    EXPECT_EQ(r.arguments, "/velqor -x");
    EXPECT_EQ(r.iconLocation, "C:\\windows\\notepad.exe");
    EXPECT_EQ(r.iconIndex, 3);
    EXPECT_EQ(r.workingDirectory, "C:\\windows\\");
    EXPECT_EQ(r.hotKey, 0);
    // Wine's loader reports SW_SHOWNORMAL whatever the file holds; the header test below
    // reads the written field itself.
    EXPECT_TRUE(r.showCommand == SW_SHOW || r.showCommand == SW_SHOWNORMAL) << r.showCommand;

    // IcoPurgteResolveIt returns only the icon location.
    std::string icon = "-";
    EXPECT_TRUE(::IcoPurgteResolveIt(nullptr, link.c_str(), icon));
    EXPECT_EQ(icon, "C:\\windows\\notepad.exe");
}

// Reads the file's little-endian header: its size of 0x4C (76) bytes at offset 0, the class at
// offset 4 and the show command at offset 60. The written command is 5 even though Wine's reader
// reports SW_SHOWNORMAL.
TEST_F(ShellLink, FileHeaderCarriesShowCommandFive) {
    const std::string link = folder_.Path("Header.lnk");
    ASSERT_TRUE(::CreateShortcutLink(link, ui::Application().ExeName(), "", "", "", 0, ""));
    std::ifstream in(link, std::ios::binary);
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
    ASSERT_GE(bytes.size(), 76u);
    // Assembles four bytes, lowest first; the bytes 4C 00 00 00 give 0x4C.
    auto u32 = [&](size_t at) {
        return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
               uint32_t(bytes[at + 3]) << 24;
    };
    EXPECT_EQ(u32(0), 0x4Cu);       // header size
    EXPECT_EQ(u32(4), 0x00021401u);  // the shell-link class
    EXPECT_EQ(u32(60), 5u);         // show command
}

// An empty working directory becomes the target's folder with its trailing backslash, so
// "C:\Apps\Tool.exe" gives "C:\Apps\".
TEST_F(ShellLink, EmptyWorkingDirectoryBecomesTheTargetsFolder) {
    struct Case {
        std::string target, folder;
    } cases[] = {
        {"C:\\Apps\\Tool.exe", "C:\\Apps\\"},
        {ui::Application().ExeName(), ui::Application().ExeFolder()},
    };
    for (const auto& c : cases) {
        // Both cases write to the same name, relying on overwriting as shown in the next test.
        const std::string link = folder_.Path("Folder.lnk");
        ASSERT_TRUE(::CreateShortcutLink(link, c.target, "", "", "", 0, ""));
        const Resolved r = Resolve(link);
        EXPECT_TRUE(r.ok) << c.target;
        EXPECT_EQ(r.workingDirectory, c.folder) << c.target;
        EXPECT_EQ(r.targetPath, c.target);
    }
    EXPECT_TRUE(Boxes.empty());
}

// The second write replaces the first, so the folder holds exactly one file.
TEST_F(ShellLink, WritingTwiceOverOneNameLeavesOneFileWithTheSecondContent) {
    const std::string link = folder_.Path("Twice.lnk");
    const std::string exe = ui::Application().ExeName();
    ASSERT_TRUE(::CreateShortcutLink(link, exe, "first", "", exe, 0, ""));
    ASSERT_TRUE(::CreateShortcutLink(link, exe, "second", "", exe, 0, ""));
    EXPECT_EQ(folder_.Files(), std::vector<std::string>{"Twice.lnk"});
    EXPECT_EQ(Resolve(link).description, "second");
}

// Saving into missing folders fails, leaves no file and shows exactly one stop box. Its text is
// the mapped failure text followed by " Error:(CreateShortcutLink) - vrt.".
TEST_F(ShellLink, SaveIntoMissingFolderReportsTheMappedTextAndFails) {
    const std::string link = folder_.Path("no\\such\\folder\\X.lnk");
    EXPECT_FALSE(::CreateShortcutLink(link, ui::Application().ExeName(), "", "", "", 0, ""));
    EXPECT_FALSE(Exists(link));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Caption, "Horalign");
    EXPECT_EQ(Boxes[0].Flags, UINT(MB_OK | MB_ICONSTOP));
    // The platform's code for a missing folder is a file-system error outside the table.
    EXPECT_EQ(Boxes[0].Text, "Unknown error Error:(CreateShortcutLink) - vrt.");
}

// A 300-character name is longer than a Windows path may be, so the invalid-argument text is shown
// and no shortened file is left behind.
TEST_F(ShellLink, OverlongShortcutNameIsRefusedNotCut) {
    const std::string link = folder_.Path(std::string(300, 'a') + ".lnk");
    EXPECT_FALSE(::CreateShortcutLink(link, ui::Application().ExeName(), "", "", "", 0, ""));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "One or more arguments are invalid Error:(CreateShortcutLink) - vrt.");
    EXPECT_TRUE(folder_.Files().empty());
}

// Seven failure codes have their own text and S_OK maps to empty text. Every other code checked
// maps to "Unknown error", including S_FALSE, which is a success.
TEST(ShellLinkFailureText, MapsEveryResultCode) {
    struct Case {
        HRESULT code;
        const char* text;
    } cases[] = {
        {S_OK, ""},
        {E_NOTIMPL, "Interface not implemented"},
        {E_FAIL, "Could not create link"},
        {E_UNEXPECTED, "An unexpected error occurred"},
        {CLASS_E_NOAGGREGATION, "Class cannot be created as part"},
        {REGDB_E_CLASSNOTREG, "A specified class is not registered in the registration database"},
        {E_OUTOFMEMORY, "Out of memory"},
        {E_INVALIDARG, "One or more arguments are invalid"},
        {S_FALSE, "Unknown error"},  // a success code other than 0
        {HRESULT_FROM_WIN32(ERROR_PATH_NOT_FOUND), "Unknown error"},
        {E_ACCESSDENIED, "Unknown error"},
    };
    for (const auto& c : cases) EXPECT_EQ(VRTAPI::detail::ShortcutLinkFailureText(c.code), c.text) << std::hex << c.code;
}

// Reading a missing file fails in both readers and leaves their outputs as they were. Each reader
// shows one box, and the suffixes "(ResolveIt)" and "(PurgeResolveIt)" tell the two apart.
TEST_F(ShellLink, ReadFailuresAreReportedWithTheirSuffixes) {
    const std::string missing = folder_.Path("Missing.lnk");
    Resolved r = Resolve(missing);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.description, "-");  // nothing filled
    std::string icon = "-";
    EXPECT_FALSE(::IcoPurgteResolveIt(nullptr, missing.c_str(), icon));
    EXPECT_EQ(icon, "-");
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0].Text, "Failed IShell Link - Level 2Error: -(ResolveIt) vrt.");
    EXPECT_EQ(Boxes[1].Text, "Unable to ResolveError: -(PurgeResolveIt) vrt.");
    EXPECT_EQ(Boxes[1].Caption, "Horalign");
}

// The link points at the printers folder, which has no file-system path (GetSpecialFolder gives ""
// for it below). It is built with the platform's object because CreateShortcutLink takes a path.
TEST_F(ShellLink, TargetWithoutFileSystemPathGivesTheResolveNotice) {
    // A shortcut to the printers folder, written with the platform's own object.
    const std::string link = folder_.Path("Printers.lnk");
    {
        VRTAPI::ComRuntime runtime;
        ASSERT_TRUE(runtime.Ok());
        VRTAPI::ComPtr<IShellLinkA> sl;
        ASSERT_HRESULT_SUCCEEDED(
            ::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA, sl.PutVoid()));
        LPITEMIDLIST printers = nullptr;
        ASSERT_HRESULT_SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_PRINTERS, &printers));
        sl->SetIDList(printers);
        ::CoTaskMemFree(printers);
        sl->SetDescription("untouched");
        VRTAPI::ComPtr<IPersistFile> pf;
        ASSERT_HRESULT_SUCCEEDED(sl->QueryInterface(IID_IPersistFile, pf.PutVoid()));
        std::wstring wide(link.begin(), link.end());
        ASSERT_HRESULT_SUCCEEDED(pf->Save(wide.c_str(), TRUE));
    }
    // Only the file name is cleared. The notice comes in its own box, with a different caption and
    // flags from the error boxes.
    const Resolved r = Resolve(link);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.fileName, "");
    EXPECT_EQ(r.description, "-");  // the remaining outputs are untouched
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Unable to Resolve Desktop Icon.\n\nTry from Explorer or the Desktop Toolbar.");
    EXPECT_EQ(Boxes[0].Caption, "Messenger");
    EXPECT_EQ(Boxes[0].Flags, 0x40040u);
}

// GenerateUniqueFileName forms KZP1.TMP in the folder without creating it, so a second call gives
// the same name. The second argument and a trailing backslash on the folder make no difference,
// and the comparison ignores case.
TEST_F(ShellLink, UniqueFileNameIsOnlyFormed) {
    const std::string first = ::GenerateUniqueFileName(folder_.Root(), "ignored");
    const std::string second = ::GenerateUniqueFileName(folder_.Root());
    EXPECT_EQ(::lstrcmpiA(first.c_str(), folder_.Path("KZP1.TMP").c_str()), 0) << first;
    EXPECT_EQ(second, first);
    EXPECT_TRUE(folder_.Files().empty());
    EXPECT_EQ(::GenerateUniqueFileName(folder_.Root() + "\\"), first);
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(ShellLink, SpecialFolders) {
    const std::string startup = ::GetSpecialFolder(nullptr, CSIDL_STARTUP);
    ASSERT_FALSE(startup.empty());
    // "\Startup" is eight characters long, so the last eight of the path are compared, ignoring
    // case.
    EXPECT_EQ(::lstrcmpiA(startup.substr(startup.size() - 8).c_str(), "\\Startup"), 0) << startup;
    EXPECT_TRUE(::GetFileAttributesA(startup.c_str()) & FILE_ATTRIBUTE_DIRECTORY);
    // An unknown folder id and the virtual printers folder both give empty text without a box.
    EXPECT_EQ(::GetSpecialFolder(nullptr, 0x7777), "");
    EXPECT_EQ(::GetSpecialFolder(nullptr, CSIDL_PRINTERS), "");  // no file-system path
    EXPECT_TRUE(Boxes.empty());
}

}  // namespace
