/*
 * Exercises FindFiles, FindFilesEx, PurgeList and the backslash check against a temporary folder
 * tree and, for PurgeList, drive letters mapped onto its folders. Seam guards from sys/Seams.h
 * replace GetLogicalDriveStringsA and GetDriveTypeA while each guard lives, so the drive list and
 * drive types are fixed by the test while file access stays real. MappedDrive and the TempFolder
 * fixtures undo their work in their destructors, so declaration order matters: the drives,
 * declared after the tree, are unmapped before the folders they point at are removed.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TempFolder.h"
#include "sys/Seams.h"
#include "vrtapi/FileSearch.h"

namespace {

using testsupport::TempFolder;

// Takes the list by value so the caller's list keeps the order the search produced; sorting makes
// the comparison independent of enumeration order.
StringList Sorted(StringList list) {
    std::sort(list.begin(), list.end());
    return list;
}

// root/  a.txt b.log hidden.txt(H) system.txt(S) readonly.txt(R)
//        Sub/c.txt  Sub/Deeper/d.txt Sub/Deeper/e.log
//        HiddenDir(H)/h.txt  SystemDir(S)/s.txt  dir.txt/inner.txt
struct SearchTree : TempFolder {
    // Hidden, system and read-only files are all expected in results, while the hidden and system
    // folders and a folder whose name matches *.txt test what the search skips or descends into.
    SearchTree() : TempFolder("horalign_search") {
        File("a.txt");
        File("b.log");
        File("hidden.txt", "x", FILE_ATTRIBUTE_HIDDEN);
        File("system.txt", "x", FILE_ATTRIBUTE_SYSTEM);
        File("readonly.txt", "x", FILE_ATTRIBUTE_READONLY);
        Dir("Sub");
        File("Sub\\c.txt");
        Dir("Sub\\Deeper");
        File("Sub\\Deeper\\d.txt");
        File("Sub\\Deeper\\e.log");
        Dir("HiddenDir");
        // The hidden attribute is set only after h.txt exists inside the folder, and the directory
        // flag is kept alongside it.
        File("HiddenDir\\h.txt");
        ::SetFileAttributesA(Path("HiddenDir").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY);
        Dir("SystemDir");
        File("SystemDir\\s.txt");
        ::SetFileAttributesA(Path("SystemDir").c_str(), FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY);
        // A folder whose name matches the mask: the expected lists show it is descended into but
        // never returned itself.
        Dir("dir.txt");
        File("dir.txt\\inner.txt");
    }
};

TEST(FileSearch, FindsFilesByMaskWithHiddenFilesButNotHiddenFolders) {
    SearchTree tree;
    // Stops the test where the file system ignores the hidden attribute, since leaving out
    // HiddenDir would then prove nothing.
    ASSERT_TRUE(::GetFileAttributesA(tree.Path("HiddenDir").c_str()) & FILE_ATTRIBUTE_HIDDEN);
    const std::string r = tree.Root() + "\\";
    struct Case {
        const char* mask;
        bool recurse, full;
        StringList expected;
    } cases[] = {
        {"*.txt", false, true, {r + "a.txt", r + "hidden.txt", r + "readonly.txt", r + "system.txt"}},
        {"*.txt", true, true,
         {r + "Sub\\Deeper\\d.txt", r + "Sub\\c.txt", r + "a.txt", r + "dir.txt\\inner.txt", r + "hidden.txt",
          r + "readonly.txt", r + "system.txt"}},
        {"*.txt", true, false, {"a.txt", "c.txt", "d.txt", "hidden.txt", "inner.txt", "readonly.txt", "system.txt"}},
        {"*.log", true, true, {r + "Sub\\Deeper\\e.log", r + "b.log"}},
        {"*.none", true, true, {}},
    };
    for (const Case& c : cases) {
        // Each case runs with and without a trailing backslash on the directory, and both must
        // give the same result.
        for (const std::string& dir : {tree.Root(), r}) {
            SCOPED_TRACE(std::string(c.mask) + " in " + dir + (c.recurse ? " recursive" : "") + (c.full ? " full" : ""));
            auto found = FindFiles(dir, c.mask, c.recurse, c.full);
            // FindFiles is compared with the expected list only after sorting, but FindFilesEx
            // must match FindFiles element for element, order included.
            auto foundEx = FindFilesEx(dir, c.mask, c.recurse, c.full);
            // Success is required even for the *.none case, so an empty match list is not a
            // failure.
            ASSERT_TRUE(found && foundEx);
            EXPECT_EQ(Sorted(*found), Sorted(c.expected));
            EXPECT_EQ(*foundEx, *found);
        }
    }
}

TEST(FileSearch, ListsADirectorysFilesBeforeThoseOfItsSubDirectories) {
    SearchTree tree;
    const std::string r = tree.Root() + "\\";
    auto found = FindFiles(tree.Root(), "*.txt", true, true);
    ASSERT_TRUE(found);
    // Position of a full path in the result. An absent path gives the list's size, so it counts as
    // coming after every present one.
    auto at = [&](const std::string& p) { return std::find(found->begin(), found->end(), r + p) - found->begin(); };
    for (const char* top : {"a.txt", "hidden.txt", "readonly.txt", "system.txt"}) {
        EXPECT_LT(at(top), at("Sub\\c.txt")) << top;
        EXPECT_LT(at(top), at("dir.txt\\inner.txt")) << top;
    }
    // Depth first: a sub-folder's own files come before those of its sub-folders.
    EXPECT_LT(at("Sub\\c.txt"), at("Sub\\Deeper\\d.txt"));
}

TEST(FileSearch, MissingDirectoryGivesAnEmptyList) {
    // A folder that does not exist is not an error: the result is present and empty.
    auto found = FindFiles("C:\\no\\such\\folder\\here", "*.*", true, true);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->empty());
}

TEST(FileSearch, EmptyDirectorySearchesTheRootOfTheCurrentDrive) {
    SearchTree tree;
    char saved[MAX_PATH] = {};
    ::GetCurrentDirectoryA(MAX_PATH, saved);
    // An empty directory means the root of the current drive, so the current directory is first
    // moved onto the temporary tree's drive.
    ASSERT_TRUE(::SetCurrentDirectoryA(tree.Root().c_str()));
    // The process id keeps the probe name apart between runs; substr(0, 3) takes the drive root
    // from the tree's path.
    const std::string probe = "horalign_root_probe_" + std::to_string(::GetCurrentProcessId()) + ".tmp";
    const std::string probePath = tree.Root().substr(0, 3) + probe;  // e.g. C:\horalign_root_probe_42.tmp
    HANDLE h = ::CreateFileA(probePath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ::CloseHandle(h);
    // The probe is deleted and the directory restored before any assertion, so a failed check
    // leaves neither behind.
    auto found = FindFiles("", probe, false, true);
    ::DeleteFileA(probePath.c_str());
    ::SetCurrentDirectoryA(saved);
    ASSERT_TRUE(found);
    // The result starts with a lone backslash; the drive letter is not part of the path.
    EXPECT_EQ(*found, StringList{"\\" + probe});
}

TEST(FileSearch, TrailingBackslashIgnoresDoubleByteTrailBytes) {
    // Code page 932 treats 0x95 as a lead byte, so the 0x5C after it is a trail byte and not a
    // path separator.
    ASSERT_TRUE(::IsDBCSLeadByteEx(932, 0x95)) << "code page 932 is needed for this test";
    struct Case {
        std::string path;
        UINT codePage;
        bool expected;
    } cases[] = {
        {"C:\\Data\\", 1252, true},
        {"C:\\Data", 1252, false},
        {"", 1252, false},
        {"\\", 1252, true},
        {"C:\\\x95\x5c", 932, false},   // a double-byte character whose trail byte is '\'
        {"C:\\\x95\x5c\\", 932, true},  // ... followed by a real backslash
        {"C:\\\x95\x5c", 1252, true},   // in a single-byte code page it is a backslash
        {"C:\\\x95", 932, false},       // a lone lead byte at the end
    };
    // EndsWithBackslash must honour the given code page's character boundaries rather than look at
    // the last byte alone; an empty path gives false.
    for (const Case& c : cases)
        EXPECT_EQ(VRTAPI::detail::EndsWithBackslash(c.path, c.codePage), c.expected) << c.path << " cp " << c.codePage;
}

// Maps a drive letter to a folder of drive C: for the test's lifetime. Under Wine (whose
// prefix the environment names) that is a link in the prefix's drive table, since a drive
// defined with DefineDosDevice does not reach the file system there; Wine starts Unix
// programs handed to CreateProcess without a handle to wait on, so the test watches the
// drive appear and go. Elsewhere DefineDosDevice serves.
class MappedDrive {
public:
    // For 'Q', root_ is Q:\. Without WINEPREFIX the mapping is a DOS device. With it, only folders
    // on drive C: can be linked, because the link target is written relative to the prefix's
    // drive_c folder.
    MappedDrive(char letter, const std::string& folder) : root_(std::string(1, letter) + ":\\") {
        char prefix[MAX_PATH] = {};
        if (!::GetEnvironmentVariableA("WINEPREFIX", prefix, MAX_PATH)) {
            device_ = root_.substr(0, 2);
            ok_ = ::DefineDosDeviceA(0, device_.c_str(), folder.c_str()) && WaitFor(true);
            return;
        }
        // Any other folder leaves ok_ false, and the test reports that as a failure.
        if (folder.rfind("C:\\", 0) != 0) return;
        // For C:\Temp\x the target is ../drive_c/Temp/x, which resolves from the dosdevices
        // folder.
        std::string target = "../drive_c/" + folder.substr(3);
        std::replace(target.begin(), target.end(), '\\', '/');
        // letter | 0x20 lowers an ASCII capital, so 'Q' gives the entry q:.
        link_ = std::string(prefix) + "/dosdevices/" + char(letter | 0x20) + ":";
        // -sfn replaces an existing link of that name rather than creating a new link inside the
        // folder it points to.
        ok_ = Run("/bin/ln -sfn \"" + target + "\" \"" + link_ + "\"") && WaitFor(true);
    }
    ~MappedDrive() {
        // The link is removed only if it was made, and the wait makes sure the letter is gone
        // before the tree's folders are deleted.
        if (!link_.empty() && Run("/bin/rm -f \"" + link_ + "\"")) WaitFor(false);
        if (!device_.empty()) ::DefineDosDeviceA(DDD_REMOVE_DEFINITION, device_.c_str(), nullptr);
    }
    bool Ok() const { return ok_; }

private:
    // Takes the command by value because CreateProcessA may write into its command-line buffer. It
    // returns as soon as the process starts, so true means only that it was launched.
    static bool Run(std::string command) {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!::CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return false;
        if (pi.hThread) ::CloseHandle(pi.hThread);
        if (pi.hProcess) ::CloseHandle(pi.hProcess);
        return true;
    }
    // Polls up to 100 times, 50 ms apart (about five seconds), until the root's existence matches
    // present.
    bool WaitFor(bool present) const {
        for (int i = 0; i < 100; ++i) {
            if ((::GetFileAttributesA(root_.c_str()) != INVALID_FILE_ATTRIBUTES) == present) return true;
            ::Sleep(50);
        }
        return false;
    }

    std::string root_, link_, device_;
    bool ok_ = false;
};

TEST(FileSearch, PurgeListSearchesOnlyFixedAndNetworkDrivesInLetterOrder) {
    TempFolder tree("horalign_purge");
    for (const char* d : {"q", "r", "s", "t"}) tree.Dir(d);
    tree.File("q\\x.lnk");
    tree.File("q\\notes.txt");
    tree.Dir("q\\Sub");
    tree.File("q\\Sub\\y.lnk");
    // The hidden folder must be skipped, while r.lnk, a hidden file, is still expected in the
    // result.
    tree.Dir("q\\Hidden", FILE_ATTRIBUTE_HIDDEN);
    tree.File("q\\Hidden\\z.lnk");
    tree.File("r\\r.lnk", "x", FILE_ATTRIBUTE_HIDDEN);
    tree.File("s\\s.lnk");
    tree.File("t\\t.lnk");
    MappedDrive q('Q', tree.Path("q")), r('R', tree.Path("r")), s('S', tree.Path("s")), t('T', tree.Path("t"));
    // Without its drives the test would prove nothing: that is a failure, not a skip.
    ASSERT_TRUE(q.Ok() && r.Ok() && s.Ok() && t.Ok()) << "the drive letters Q: to T: could not be mapped";
    // Confirms that the mapping reaches the file system before the seams take over.
    ASSERT_NE(::GetFileAttributesA("Q:\\x.lnk"), INVALID_FILE_ATTRIBUTES);

    // The list is out of order and mixes letter cases; B: is not in it.
    static const char kDrives[] = "R:\\\0a:\\\0Q:\\\0s:\\\0T:\\\0";
    // Like the real call, the fake answers a buffer that is too small with the size it needs.
    // Otherwise it copies the whole double-null-terminated list and returns 20, its length without
    // the final null.
    sys::SeamGuard drives(sys::GetLogicalDriveStringsA, [](DWORD size, LPSTR buffer) -> DWORD {
        if (size < sizeof kDrives) return sizeof kDrives;
        std::copy(std::begin(kDrives), std::end(kDrives), buffer);
        return sizeof kDrives - 1;
    });
    std::vector<std::string> asked;
    // Records each root asked about. The expected order A:, Q:, R:, S:, T: shows that drives are
    // upper-cased and sorted before their type is checked, and that removable A: is still asked
    // about.
    sys::SeamGuard types(sys::GetDriveTypeA, [&](LPCSTR root) -> UINT {
        asked.push_back(root);
        switch (root[0]) {
            case 'Q': return DRIVE_FIXED;
            case 'R': return DRIVE_REMOTE;
            case 'S': return DRIVE_CDROM;
            case 'T': return DRIVE_RAMDISK;
            default: return DRIVE_REMOVABLE;
        }
    });
    const StringList found = PurgeList(12345);
    EXPECT_EQ(asked, (std::vector<std::string>{"A:\\", "Q:\\", "R:\\", "S:\\", "T:\\"}));
    // Q: first (its files, then its visible sub-folder), then R:; nothing of S:, T: or the hidden folder.
    EXPECT_EQ(found, (StringList{"Q:\\x.lnk", "Q:\\Sub\\y.lnk", "R:\\r.lnk"}));
}

TEST(FileSearch, PurgeListWithoutDrivesIsEmpty) {
    // Returning 0 means there are no drives, so the type seam fails the test if it is ever called.
    sys::SeamGuard drives(sys::GetLogicalDriveStringsA, [](DWORD, LPSTR) -> DWORD { return 0; });
    sys::SeamGuard types(sys::GetDriveTypeA, [](LPCSTR) -> UINT {
        ADD_FAILURE() << "no drive to ask about";
        return DRIVE_FIXED;
    });
    EXPECT_TRUE(PurgeList().empty());
}

}  // namespace
