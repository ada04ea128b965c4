/*
 * Tests icon counting, fetching and merging, using the test executable's own icon resources and
 * .ico files rebuilt from them in a temporary folder. WriteIconFile turns a resource icon group
 * into a file. Read turns a TIcon back into pixels and a transparency flag per pixel via
 * GetIconInfo and GetDIBits. SolidIcon builds icons with known pixels, so MergeIcons can be
 * checked pixel by pixel. BoxRecorder captures message boxes, so a test can require that nothing
 * was reported.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "TempFolder.h"
#include "vrtapi/IconUtils.h"

namespace {

using testsupport::BoxRecorder;
using testsupport::TempFolder;

// Full path of the running test executable, whose resources hold the icons.
std::string ExePath() {
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return path;
}

// Writes the icon group `id` of this executable (the program's own icons) back out as an .ico
// file, keeping only the images whose width passes `keep`.
template <class Keep>
void WriteIconFile(const std::string& path, int id, Keep keep) {
#pragma pack(push, 2)
    // One entry of a resource icon group, packed to 14 bytes. An .ico directory entry differs: it
    // is 16 bytes and holds a file offset where this holds the resource id.
    struct GroupEntry {
        BYTE width, height, colors, reserved;
        WORD planes, bitCount;
        DWORD bytes;
        WORD id;
    };
#pragma pack(pop)
    static_assert(sizeof(GroupEntry) == 14);
    HMODULE self = ::GetModuleHandleA(nullptr);
    HRSRC group = ::FindResourceA(self, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(3 + 11));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    // The group header is three WORDs (reserved, type, count), so the count sits at byte 4 and the
    // entries start at byte 6.
    const auto* dir = static_cast<const BYTE*>(::LockResource(::LoadResource(self, group)));
    WORD count = 0;
    std::memcpy(&count, dir + 4, 2);
    std::vector<std::pair<GroupEntry, std::string>> images;
    for (WORD i = 0; i < count; ++i) {
        GroupEntry e;
        std::memcpy(&e, dir + 6 + i * sizeof e, sizeof e);
        // A width byte of 0 stands for 256 pixels, so the filter sees the real width.
        if (!keep(e.width ? e.width : 256)) continue;
        HRSRC res = ::FindResourceA(self, MAKEINTRESOURCEA(e.id), MAKEINTRESOURCEA(3));  // RT_ICON
        ASSERT_NE(res, nullptr);
        const char* data = static_cast<const char*>(::LockResource(::LoadResource(self, res)));
        images.push_back({e, std::string(data, ::SizeofResource(self, res))});
    }
    // The .ico header has the same six-byte layout, with type 1 for icons.
    std::string file(6, '\0');
    const WORD header[3] = {0, 1, static_cast<WORD>(images.size())};
    std::memcpy(file.data(), header, 6);
    // Image data follows the header and every 16-byte entry, so with two images the first begins
    // at 6 + 32 = 38.
    DWORD offset = static_cast<DWORD>(6 + 16 * images.size());
    for (auto& [e, data] : images) {
        // The fourth byte is reserved and is written as zero.
        BYTE entry[16] = {e.width, e.height, e.colors, 0};
        std::memcpy(entry + 4, &e.planes, 2);
        std::memcpy(entry + 6, &e.bitCount, 2);
        const DWORD bytes = static_cast<DWORD>(data.size());
        std::memcpy(entry + 8, &bytes, 4);
        std::memcpy(entry + 12, &offset, 4);
        file.append(reinterpret_cast<const char*>(entry), 16);
        offset += bytes;
    }
    // Images are appended in entry order, which matches the offsets computed above.
    for (auto& [e, data] : images) file += data;
    HANDLE h = ::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    ::WriteFile(h, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
    ::CloseHandle(h);
}

struct IconFiles : TempFolder {
    IconFiles() : TempFolder("horalign_icons") {
        // Group 1 in full, and the same group with only its 32-pixel images, so that file has no
        // small image.
        WriteIconFile(Path("horalign.ico"), 1, [](int) { return true; });
        WriteIconFile(Path("large_only.ico"), 1, [](int w) { return w == 32; });
        File("notes.txt", "no icons here");
    }
};

// The image of an icon as 32-bit pixels (0x00RRGGBB) and a transparency flag per pixel.
struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> color;
    std::vector<bool> transparent;
    // Masks off the top byte, leaving 0x00RRGGBB for comparison.
    std::uint32_t At(int x, int y) const { return color[y * width + x] & 0xFFFFFF; }
    bool Clear(int x, int y) const { return transparent[y * width + x]; }
};

std::vector<std::uint32_t> Bits(HBITMAP bitmap, int width, int height) {
    // GetDIBits converts the bitmap to 32 bits per pixel whatever its own format. The negative
    // height gives rows from the top, so index y * width + x is row y.
    std::vector<std::uint32_t> bits(width * height);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;  // top-down
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    HDC dc = ::GetDC(nullptr);
    ::GetDIBits(dc, bitmap, 0, height, bits.data(), &bi, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, dc);
    return bits;
}

Image Read(const TIcon& icon) {
    Image img;
    ICONINFO info{};
    // An empty icon, or one whose parts cannot be read, gives a zero-size image with no pixels.
    if (icon.Empty() || !::GetIconInfo(icon.Handle(), &info)) return img;
    img.width = icon.Width(), img.height = icon.Height();
    // GetIconInfo hands over both bitmaps, and they are deleted once their pixels are copied.
    img.color = Bits(info.hbmColor, img.width, img.height);
    // A nonzero mask pixel marks a transparent pixel.
    for (std::uint32_t m : Bits(info.hbmMask, img.width, img.height)) img.transparent.push_back((m & 0xFFFFFF) != 0);
    ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);
    return img;
}

TEST(IconUtils, CountsTheIconsOfAFile) {
    IconFiles files;
    BoxRecorder boxes;
    struct Case {
        std::string file;
        int count;
    } cases[] = {
        {ExePath(), 4},  // the program's four icons
        {files.Path("horalign.ico"), 1},
        {files.Path("notes.txt"), 0},
        {files.Path("missing.exe"), 0},
        {"", 0},
    };
    // The executable has four icon groups. A text file, a missing file and an empty name all count
    // zero, and no case may raise a box.
    for (const Case& c : cases) EXPECT_EQ(GetNumOfIcons(c.file), c.count) << c.file;
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST(IconUtils, FetchesSmallLargeOrAssociatedIcons) {
    IconFiles files;
    BoxRecorder boxes;
    // Expected widths come from the system's small and large icon metrics, so the cases hold at
    // any display scale.
    const int small = ::GetSystemMetrics(SM_CXSMICON), large = ::GetSystemMetrics(SM_CXICON);
    const std::string exe = ExePath();
    struct Case {
        std::string file;
        WORD index;
        BYTE size;
        int width;  // 0: no icon
    } cases[] = {
        {exe, 0, IconSmall, small},
        {exe, 0, IconLarge, large},
        {exe, 3, IconSmall, small},
        {exe, 0, IconAssociated, large},
        {exe, 4, IconSmall, large},  // beyond the file's icons: the associated one
        {files.Path("horalign.ico"), 0, IconSmall, small},
        {files.Path("horalign.ico"), 0, IconLarge, large},
        {files.Path("large_only.ico"), 0, IconSmall, large},  // no small image: the large one, unscaled
        {std::string(300, 'a') + ".exe", 0, IconSmall, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.substr(0, 80) + " #" + std::to_string(c.index) + " size " + std::to_string(c.size));
        // TIcon owns the returned handle, so each icon is released at the end of its iteration.
        TIcon icon(FetchIconEx(::GetModuleHandleA(nullptr), c.file, c.index, c.size));
        // The 304-character name is longer than MAX_PATH, and the expected result is no icon at
        // all.
        if (c.width == 0) {
            EXPECT_TRUE(icon.Empty());
        } else {
            ASSERT_FALSE(icon.Empty());
            EXPECT_EQ(icon.Width(), c.width);
        }
    }
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST(IconUtils, IndexBeyondTheFileGivesTheFilesFirstIcon) {
    const std::string exe = ExePath();
    const HINSTANCE self = ::GetModuleHandleA(nullptr);
    // Index 9 is past the file's four icons. Matching icon 0 while differing from icon 1 shows
    // that the first icon is returned, not just any icon of the file.
    const Image beyond = Read(TIcon(FetchIconEx(self, exe, 9, IconLarge)));
    const Image first = Read(TIcon(FetchIconEx(self, exe, 0, IconLarge)));
    const Image tray = Read(TIcon(FetchIconEx(self, exe, 1, IconLarge)));
    ASSERT_GT(beyond.width, 0);
    EXPECT_EQ(beyond.color, first.color);
    EXPECT_NE(beyond.color, tray.color);
}

// Registers a document type whose files open with this test program, for the test's lifetime.
class DocumentType {
public:
    // The open command runs this test executable, so documents of the type take their icon from
    // it.
    explicit DocumentType(const std::string& extension) : extension_(extension) {
        const std::string command = "\"" + ExePath() + "\" \"%1\"";
        Set(extension_, "HoralignTestDocument");
        Set("HoralignTestDocument\\shell\\open\\command", command);
    }
    ~DocumentType() {
        ::RegDeleteTreeA(HKEY_CLASSES_ROOT, extension_.c_str());
        ::RegDeleteTreeA(HKEY_CLASSES_ROOT, "HoralignTestDocument");
    }

private:
    static void Set(const std::string& key, const std::string& value) {
        HKEY k = nullptr;
        // Writes each key's default value; value.size() + 1 counts the terminating null that
        // REG_SZ data carries. A key that cannot be created is skipped silently.
        if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr) == 0) {
            ::RegSetValueExA(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                             static_cast<DWORD>(value.size() + 1));
            ::RegCloseKey(k);
        }
    }
    std::string extension_;
};

TEST(IconUtils, DocumentGetsTheIconOfItsProgram) {
    IconFiles files;
    DocumentType type(".horalignprobe");
    files.File("letter.horalignprobe", "a document");
    const HINSTANCE self = ::GetModuleHandleA(nullptr);
    // The document has no icons of its own, so the associated icon must be the program's large
    // icon, pixel for pixel.
    const Image doc = Read(TIcon(FetchIconEx(self, files.Path("letter.horalignprobe"), 0, IconAssociated)));
    const Image program = Read(TIcon(FetchIconEx(self, ExePath(), 0, IconLarge)));
    ASSERT_GT(doc.width, 0);
    EXPECT_EQ(doc.color, program.color);
}

TEST(IconUtils, MissingFileGivesNoIconAndNoFailure) {
    BoxRecorder boxes;
    TIcon icon(FetchIconEx(::GetModuleHandleA(nullptr), "C:\\no\\such\\file.exe", 0, IconLarge));
    (void)icon;  // the system may offer a generic icon for an unknown file; it must not fail
    // A missing file counts zero icons and reports nothing.
    EXPECT_EQ(GetNumOfIcons("C:\\no\\such\\file.exe"), 0);
    EXPECT_TRUE(boxes.Boxes.empty());
}

// A solid icon of one colour, fully opaque, with one pixel of another colour.
TIcon SolidIcon(int size, std::uint32_t rgb, int spotX = -1, int spotY = -1, std::uint32_t spotRgb = 0) {
    // Colour pixels go in row by row. Mask rows are padded to a multiple of 16 bits, as
    // CreateBitmap requires, and all-zero mask bits make every pixel opaque.
    std::vector<std::uint32_t> pixels(size * size, rgb);
    if (spotX >= 0) pixels[spotY * size + spotX] = spotRgb;
    HBITMAP color = ::CreateBitmap(size, size, 1, 32, pixels.data());
    std::vector<BYTE> maskBits(((size + 15) / 16) * 2 * size, 0);
    HBITMAP mask = ::CreateBitmap(size, size, 1, 1, maskBits.data());
    // TRUE marks an icon rather than a cursor, so the hotspot is unused. The bitmaps are deleted
    // right after the icon is created.
    ICONINFO info{TRUE, 0, 0, mask, color};
    TIcon icon(::CreateIconIndirect(&info));
    ::DeleteObject(color);
    ::DeleteObject(mask);
    return icon;
}

TEST(IconUtils, MergedIconHasTheBaseSizeAndTheBackgroundBecomesTransparent) {
    const HMODULE self = ::GetModuleHandleA(nullptr);
    // Resource 1 is loaded at 48 pixels and resource 12 at 16, so the size cases have a larger and
    // a smaller icon.
    TIcon big(static_cast<HICON>(::LoadImageA(self, MAKEINTRESOURCEA(1), IMAGE_ICON, 48, 48, 0)));
    TIcon little(static_cast<HICON>(::LoadImageA(self, MAKEINTRESOURCEA(12), IMAGE_ICON, 16, 16, 0)));
    ASSERT_EQ(big.Width(), 48);
    ASSERT_EQ(little.Width(), 16);
    BoxRecorder boxes;
    struct Case {
        const TIcon &base, &overlay;
        int size;
    } cases[] = {{big, little, 48}, {little, big, 16}, {big, big, 48}};
    // The merged icon takes the base's size, whichever of the two is larger.
    for (const Case& c : cases) {
        TIcon merged = MergeIcons(c.base, c.overlay, RGB(255, 0, 255));
        EXPECT_EQ(merged.Width(), c.size);
        EXPECT_EQ(merged.Height(), c.size);
    }

    // The overlay is expected to cover (2, 2) but not (12, 12) or (10, 10). The base's spot at
    // (10, 10) therefore shows through, and because it has the background colour passed to
    // MergeIcons, it becomes transparent.
    const std::uint32_t red = 0xFF0000, blue = 0x0000FF, teal = 0x008080;
    TIcon base = SolidIcon(16, red, 10, 10, teal);
    TIcon overlay = SolidIcon(8, blue);
    const Image out = Read(MergeIcons(base, overlay, RGB(0, 0x80, 0x80)));
    ASSERT_EQ(out.width, 16);
    EXPECT_FALSE(out.Clear(2, 2));
    EXPECT_EQ(out.At(2, 2), blue);  // the overlay lies over the base
    EXPECT_FALSE(out.Clear(12, 12));
    EXPECT_EQ(out.At(12, 12), red);
    EXPECT_TRUE(out.Clear(10, 10));  // the base's pixel of the background colour
    EXPECT_TRUE(boxes.Boxes.empty());
}

TEST(IconUtils, MergingOntoNoIconIsReported) {
    BoxRecorder boxes;
    TIcon none;
    TIcon overlay = SolidIcon(8, 0x0000FF);
    // Merging onto an empty base gives an empty icon and exactly one error box naming MergeIcons.
    EXPECT_TRUE(MergeIcons(none, overlay, 0).Empty());
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    EXPECT_EQ(boxes.Boxes[0].Text, "There is no base icon to merge onto Error: (MergeIcons) - vrt.");
}

}  // namespace
