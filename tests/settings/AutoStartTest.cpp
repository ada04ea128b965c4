/*
 * Tests of the start-with-Windows shortcut: the path it is written to, installing it twice, the
 * boxes shown when the Startup folder is missing or too deep, and a removal that fails on a
 * read-only file. The AutoStart tests set the application title, capture message boxes in a
 * BoxRecorder instead of showing them, and redirect the user's Startup shell folder to a folder of
 * their own for the test's lifetime. The redirect has to exist before any install or remove call,
 * and the ASSERT on GetSpecialFolder confirms it took effect.
 */
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "AutoStartFixture.h"
#include "BoxRecorder.h"
#include "TempFolder.h"
#include "settings/AutoStart.h"
#include "ui/Application.h"
#include "ui/Exception.h"
#include "vrtapi/Shelllink.h"

namespace {

using autostart_test::StartupFolderRedirect;
using testsupport::BoxRecorder;
using testsupport::TempFolder;

// Any readable attributes count, so this is true for a folder as well as a file; it is false when
// the path is missing or cannot be queried.
bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The result is folder, one backslash and "Horalign.lnk", at most 259 characters so that with its
// zero it fits a 260-byte buffer. That puts the longest accepted folder at 246 characters, and 247
// is refused.
TEST(AutoStartPath, IsFolderBackslashNameLnkWithinTheBuffer) {
    EXPECT_EQ(settings::StartupShortcutPath("C:\\Start"), "C:\\Start\\Horalign.lnk");
    const std::string fits(246, 'f');  // 246 + "\Horalign.lnk" = 259 characters and the zero
    EXPECT_EQ(settings::StartupShortcutPath(fits).size(), 259u);
    // Each refused folder is paired with the exact text of the ui::Exception it must raise; an
    // empty folder is reported as not found rather than as too long.
    struct Case {
        std::string folder, message;
    } refused[] = {
        {"", "Startup folder not found"},
        {std::string(247, 'f'), "Startup folder path too long"},
        {std::string(5000, 'f'), "Startup folder path too long"},
    };
    // ADD_FAILURE is reached only when the call returns normally. Only ui::Exception is caught, so
    // any other exception type escapes and fails the test.
    for (const auto& c : refused) {
        try {
            settings::StartupShortcutPath(c.folder);
            ADD_FAILURE() << "accepted a folder of " << c.folder.size();
        } catch (const ui::Exception& e) {
            EXPECT_EQ(e.Message, c.message);
        }
    }
}

// The second install must overwrite the first shortcut, leaving exactly one file and showing no
// box.
TEST(AutoStart, WritesTheShortcutToTheExecutableEachTimeOverTheSameFile) {
    ui::Application().Title = "Horalign";
    BoxRecorder boxes;
    TempFolder startup("hx_startup");
    StartupFolderRedirect redirect(startup.Root());
    // If this failed, the install below would write into the real Startup folder.
    ASSERT_EQ(::GetSpecialFolder(nullptr, CSIDL_STARTUP), startup.Root());

    const std::string exe = ui::Application().ExeName();
    settings::InstallStartupShortcut(exe);
    settings::InstallStartupShortcut(exe);
    EXPECT_EQ(startup.Files(), std::vector<std::string>{"Horalign.lnk"});
    EXPECT_TRUE(boxes.Boxes.empty());

    // Arguments starts as "-" and iconIndex as -1, so the later checks for "" and 0 prove the
    // resolver really wrote those outputs.
    std::string fileName, target, arguments = "-", description, icon, folder;
    WORD hotKey = 1;
    int iconIndex = -1, show = 0;
    ASSERT_TRUE(::ResolveDeskTopIcon(nullptr, (startup.Root() + "\\Horalign.lnk").c_str(), fileName, target,
                                           arguments, description, hotKey, icon, folder, iconIndex, show));
    EXPECT_EQ(target, exe);
    EXPECT_EQ(description, "Horalign");
    EXPECT_EQ(arguments, "");
    EXPECT_EQ(icon, exe);
    EXPECT_EQ(iconIndex, 0);
    // The shortcut's working folder is the executable's own folder.
    EXPECT_EQ(folder, ui::Application().ExeFolder());
}

// GetSpecialFolder answers "" for a redirect to a path that does not exist. The install must then
// show a single stop box with the AutoStart suffix and create no file.
TEST(AutoStart, NoStartupFolderWritesNothingAndSaysSo) {
    ui::Application().Title = "Horalign";
    BoxRecorder boxes;
    StartupFolderRedirect redirect("C:\\no\\such\\Startup");
    ASSERT_EQ(::GetSpecialFolder(nullptr, CSIDL_STARTUP), "");
    settings::InstallStartupShortcut(ui::Application().ExeName());
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "Startup folder not found - Error: (AutoStart) - vrt.");
    EXPECT_EQ(boxes.Boxes[0].Caption, "Horalign");
    EXPECT_EQ(boxes.Boxes[0].Flags, UINT(MB_OK | MB_ICONSTOP));
    // These are the two places a shortcut built from an empty folder could land: the root of the
    // current drive and the root of C:.
    EXPECT_FALSE(Exists("\\Horalign.lnk"));
    EXPECT_FALSE(Exists("C:\\Horalign.lnk"));
}

// The folders are really created, because a missing folder reads back as "" and would hit the
// not-found case instead of the length check.
TEST(AutoStart, StartupFolderTooDeepForTheBufferWritesNothing) {
    ui::Application().Title = "Horalign";
    BoxRecorder boxes;
    TempFolder base("hx_deep");
    // Nested folders until the path is 247 characters: with "\Horalign.lnk" and the zero
    // it needs 261 bytes.
    std::string deep = base.Root();
    while (deep.size() < 247) {
        // Each step adds a backslash and up to 40 letters, with the last step cut to land exactly
        // on 247. For example, from 241 characters, min(40, 247 - 241 - 1) = 5 letters, and 241 +
        // 1 + 5 = 247.
        deep += "\\" + std::string(std::min<size_t>(40, 247 - deep.size() - 1), 'd');
        ASSERT_TRUE(::CreateDirectoryA(deep.c_str(), nullptr)) << deep;
    }
    ASSERT_EQ(deep.size(), 247u);
    StartupFolderRedirect redirect(deep);
    ASSERT_EQ(::GetSpecialFolder(nullptr, CSIDL_STARTUP), deep);
    settings::InstallStartupShortcut(ui::Application().ExeName());
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "Startup folder path too long - Error: (AutoStart) - vrt.");
    EXPECT_FALSE(Exists(deep + "\\Horalign.lnk"));
}

TEST(AutoStart, FailureToRemoveOurShortcutIsReported) {
    ui::Application().Title = "Horalign";
    BoxRecorder boxes;
    TempFolder startup("hx_startup_ro");
    StartupFolderRedirect redirect(startup.Root());
    const std::string exe = ui::Application().ExeName();
    const std::string link = startup.Root() + "\\Horalign.lnk";
    settings::InstallStartupShortcut(exe);
    // A read-only file cannot be deleted, so the removal below must fail and report it. The
    // attribute is cleared again straight after so that the second removal can succeed.
    ASSERT_TRUE(::SetFileAttributesA(link.c_str(), FILE_ATTRIBUTE_READONLY));
    settings::RemoveStartupShortcut(exe);
    ::SetFileAttributesA(link.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_TRUE(Exists(link));
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    // rfind with position 0 only matches at the start, so this checks a prefix. The error number
    // between the two checked parts is left unchecked.
    EXPECT_EQ(boxes.Boxes[0].Text.rfind("Cannot remove " + link + " (error ", 0), 0u) << boxes.Boxes[0].Text;
    EXPECT_TRUE(boxes.Boxes[0].Text.ends_with(") - Error: (AutoStart) - vrt.")) << boxes.Boxes[0].Text;

    // A differently spelt path to the same executable is still ours.
    std::string upper = exe;
    // Each byte is passed as unsigned char so that bytes above 127 never reach toupper as negative
    // values.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    settings::RemoveStartupShortcut(upper);
    EXPECT_FALSE(Exists(link));
}

}  // namespace
