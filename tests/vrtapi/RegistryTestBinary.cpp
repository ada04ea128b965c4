// The byte-block members: the 260-byte text block, and the reads of small blocks.
#include "RegistryTestSupport.h"
#include "vrtapi/Vrtregistry.h"

using namespace VRTAPI;

namespace regtest {
namespace {

class RegistryBinary : public RegistryTest {};

// Each text is written, checked raw, then read back into a variable preset to other text. The
// empty string and a 259-character text, one byte short of the block so the zero still fits, bound
// the accepted lengths.
TEST_F(RegistryBinary, TextBlockIsAlways260BytesAndReadsBackToTheFirstZero) {
    for (const std::string& text : {std::string("hello"), std::string(), std::string(259, 'x')}) {
        SCOPED_TRACE(text.size());
        EXPECT_TRUE(WriteRegistryBINARY(Root, Path, "Block", text, KEY_WRITE));
        const RawValue raw = GetRaw("Block");
        EXPECT_EQ(raw.Type, DWORD(REG_BINARY));
        // The stored block is 260 bytes whatever the text length. For "hello" that is 5 text
        // bytes, a zero at index 5, and further bytes up to index 259.
        ASSERT_EQ(raw.Data.size(), 260u);
        EXPECT_EQ(std::string(raw.Data.begin(), raw.Data.begin() + text.size()), text);
        // The byte right after the text is zero, and that is where the text read stops.
        EXPECT_EQ(raw.Data[text.size()], 0);
        std::string read = "preset";
        EXPECT_TRUE(ReadRegistryBINARY(Root, Path, "Block", read, KEY_READ));
        // The read replaces "preset" rather than appending to it.
        EXPECT_EQ(read, text);
    }
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(RegistryBinary, TextTooLongForTheBlockIsRefusedAndNothingIsWritten) {
    // 260 characters leave no room for a terminating zero. The write still returns true, but it
    // shows exactly one box and creates no key.
    EXPECT_TRUE(WriteRegistryBINARY(Root, Path, "Block", std::string(260, 'y'), KEY_WRITE));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Failed to set data for 'Block'Error: - (ReadRegistry) vrt.");
    EXPECT_FALSE(KeyExists());
}

TEST_F(RegistryBinary, TextReadTakesABlockWithoutZeroWholeAndUnclassifiedTypes) {
    // Twenty bytes with no zero anywhere are taken whole.
    SetRaw("NoZero", REG_BINARY, Bytes("ABCDEFGHIJKLMNOPQRST"));
    // A REG_NONE value is read as text as well as a REG_BINARY one.
    SetRaw("None", REG_NONE, Bytes("none\0tail"));
    // A zero-length block reads as empty text and replaces the "x".
    SetRaw("Empty", REG_BINARY, {});
    std::string noZero, none, empty = "x";
    EXPECT_TRUE(ReadRegistryBINARY(Root, Path, "NoZero", noZero, KEY_READ));
    EXPECT_TRUE(ReadRegistryBINARY(Root, Path, "None", none, KEY_READ));
    EXPECT_TRUE(ReadRegistryBINARY(Root, Path, "Empty", empty, KEY_READ));
    EXPECT_EQ(noZero, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(none, "none");
    EXPECT_EQ(empty, "");
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(RegistryBinary, IntegerReadCopiesOnlyTheStoredBytesFromTheLowestUp) {
    struct {
        DWORD type;
        std::vector<unsigned char> data;
        std::uint32_t expected;
    } cases[] = {
        {REG_BINARY, {0x34, 0x12}, 0xAABB1234},
        {REG_BINARY, {0x01}, 0xAABBCC01},
        {REG_BINARY, {0x78, 0x56, 0x34, 0x12}, 0x12345678},
        {REG_BINARY, {}, 0xAABBCCDD},
        {REG_NONE, {0x01, 0x02, 0x03}, 0xAA030201},
    };
    for (const auto& c : cases) {
        SetRaw("Bits", c.type, c.data);
        std::uint32_t v = 0xAABBCCDD;
        EXPECT_TRUE(ReadRegistryBINARY(Root, Path, "Bits", v, KEY_READ));
        EXPECT_EQ(v, c.expected) << c.data.size() << " bytes";
    }
    EXPECT_TRUE(Boxes.empty());
}

}  // namespace
}  // namespace regtest
