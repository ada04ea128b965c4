// The one version number: the project's version (CMake's, given to this program as
// HORALIGN_CMAKE_VERSION) is what the version resources of the programs, the manifest and
// the about box's product line say.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/About.h"

namespace {

// Holds the three parts of the project's dotted version, zero-initialised so fields that the parse
// does not fill keep a defined value.
struct ProjectVersion {
    unsigned Major = 0, Minor = 0, Patch = 0;
};

ProjectVersion Parse(const std::string& text) {
    ProjectVersion v;
    // All three fields must be read; a version such as "1.2" fails this check and prints the text,
    // and the test goes on with the unread patch left at zero.
    EXPECT_EQ(std::sscanf(text.c_str(), "%u.%u.%u", &v.Major, &v.Minor, &v.Patch), 3) << text;
    return v;
}

// Taken from the build-time definition, so every check below compares against the version the
// build was configured with.
const std::string Cmake = HORALIGN_CMAKE_VERSION;

// Returns the running test executable's folder with its trailing backslash, so the programs built
// beside it are reached by appending a file name.
std::string ProgramFolder() {
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string s(path, n);
    return s.substr(0, s.find_last_of('\\') + 1);
}

// Looks up one string in the block's string table under the fixed language and code-page key. A
// missing entry comes back as "<missing>", so the comparison fails on a readable value instead of
// a null pointer.
std::string StringValue(const std::vector<char>& block, const char* name) {
    void* value = nullptr;
    UINT length = 0;
    const std::string path = std::string("\\StringFileInfo\\040904E4\\") + name;
    if (!VerQueryValueA(block.data(), path.c_str(), &value, &length) || !value) return "<missing>";
    return static_cast<const char*>(value);
}

TEST(Version, EveryProgramsVersionResourceIsTheProjectVersion) {
    const ProjectVersion v = Parse(Cmake);
    // Only major and minor appear in the product name; for a project version 2.5.1 the line
    // carries "2.5".
    const std::string product = "Horalign " + std::to_string(v.Major) + "." + std::to_string(v.Minor) + " Ltd. Edition";
    struct Case {
        const char* File;
        const char* OriginalFilename;
    };
    // The test executable is expected to report the main program's original file name, while the
    // other two programs report their own.
    for (const Case& c : {Case{"horalign.exe", "horalign.exe"}, Case{"test_app.exe", "horalign.exe"},
                          Case{"horalign-service.exe", "horalign-service.exe"},
                          Case{"horalign-query.exe", "horalign-query.exe"}}) {
        SCOPED_TRACE(c.File);
        const std::string path = ProgramFolder() + c.File;
        DWORD handle = 0;
        const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
        ASSERT_GT(size, 0u) << "no version resource in " << path;
        std::vector<char> block(size);
        ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
        // The fixed block packs major into the high word and minor into the low word of MS, and
        // patch into the high word of LS with a zero fourth part; 2.5.1 gives MS 0x00020005 and LS
        // 0x00010000.
        EXPECT_EQ(fixed->dwFileVersionMS, (v.Major << 16) | v.Minor);
        EXPECT_EQ(fixed->dwFileVersionLS, v.Patch << 16);
        EXPECT_EQ(fixed->dwProductVersionMS, (v.Major << 16) | v.Minor);
        EXPECT_EQ(fixed->dwProductVersionLS, v.Patch << 16);
        EXPECT_EQ(StringValue(block, "FileVersion"), Cmake + ".0");
        EXPECT_EQ(StringValue(block, "ProductVersion"), Cmake + ".0");
        EXPECT_EQ(StringValue(block, "ProductName"), product);
        EXPECT_EQ(StringValue(block, "OriginalFilename"), c.OriginalFilename);
    }
}

TEST(Version, TheManifestAndTheAboutBoxShowTheProjectVersion) {
    // The manifest is looked up in the test executable itself, since a null module means the
    // calling process's own image.
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    ASSERT_NE(found, nullptr);
    // Resource data carries no terminating zero of its own, so the string is built from the
    // resource's size.
    const std::string manifest(static_cast<const char*>(LockResource(LoadResource(nullptr, found))),
                               SizeofResource(nullptr, found));
    EXPECT_NE(manifest.find("name=\"Horalign\" version=\"" + Cmake + ".0\""), std::string::npos) << manifest;

    const ProjectVersion v = Parse(Cmake);
    // The first about-box line is the product line indented by 19 spaces; at() throws if the box
    // has no lines.
    EXPECT_EQ(app::AboutLines().at(0), std::string(19, ' ') + "Horalign " + std::to_string(v.Major) + "." +
                                           std::to_string(v.Minor) + " Ltd. Edition");
}

}  // namespace
