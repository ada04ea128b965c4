// Values of the wrong type or size: each read shows its failure in the error box, returns
// true and leaves the caller's variable (its default) as it was.
#include <functional>

#include "RegistryTestSupport.h"
#include "vrtapi/Vrtregistry.h"

using namespace VRTAPI;

namespace regtest {
namespace {

// Reads `name` into a variable preset to a sentinel; reports the result and whether the
// variable kept the sentinel.
struct Outcome {
    // What the read call returned.
    bool Result;
    // True when the variable still equals the sentinel it was preset to.
    bool Untouched;
};
using Reader = std::function<Outcome(HKEY&, const std::string&, const std::string&)>;

// Builds a reader for the typed ReadRegistry overload. TDateTimeValue is compared through its
// Value member, and every other type with ==.
template <class T>
Reader ReaderOf(T sentinel) {
    return [sentinel](HKEY& root, const std::string& path, const std::string& name) {
        T v = sentinel;
        const bool r = ReadRegistry(root, path, name, v, KEY_READ);
        if constexpr (std::is_same_v<T, TDateTimeValue>)
            return Outcome{r, v.Value == sentinel.Value};
        else
            return Outcome{r, v == sentinel};
    };
}
// The same as ReaderOf, but through ReadRegistryBINARY.
template <class T>
Reader BinaryReaderOf(T sentinel) {
    return [sentinel](HKEY& root, const std::string& path, const std::string& name) {
        T v = sentinel;
        const bool r = ReadRegistryBINARY(root, path, name, v, KEY_READ);
        return Outcome{r, v == sentinel};
    };
}

// Together with the message below, these are the two openings a box can have. The test appends the
// value name and the fixed tail.
constexpr const char* Invalid = "Invalid data type for '";
constexpr const char* Failed = "Failed to get data for '";

// One stored value and its expected box. Member labels the trace, Type and Data are written raw,
// Read reads them back, and Message is the expected opening.
struct Case {
    const char* Member;
    Reader Read;
    DWORD Type;
    std::vector<unsigned char> Data;
    const char* Message;
};

class RegistryErrors : public RegistryTest {};

TEST_F(RegistryErrors, WrongTypeOrSizeShowsTheBoxAndKeepsTheDefault) {
    const Reader asInt = ReaderOf<int>(1), asLong = ReaderOf<long>(1L), asBool = ReaderOf<bool>(true),
                 asColour = ReaderOf<TColor>(TColor(7)), asDouble = ReaderOf<double>(0.5),
                 asDate = ReaderOf<TDateTimeValue>(TDateTimeValue{0.5}), asText = ReaderOf<std::string>("dflt"),
                 asBinInt = BinaryReaderOf<std::uint32_t>(0xDEADBEEF),
                 asBinText = BinaryReaderOf<std::string>("dflt");
    // These sizes sit on either side of the 4-byte, 8-byte and 260-byte reads.
    const std::vector<unsigned char> four(4, 1), eight(8, 1), nine(9, 1), b260(260, 'a'), b300(300, 'a');
    // The sizes include the stored zero. TextBytes("7") is 2 bytes, which fits 4 and is refused as
    // the wrong type, while "12345" is 6 bytes and cannot be fetched. For double, "1234567" is
    // exactly 8 bytes and gives Invalid, and "12345678" is 9 bytes and gives Failed.
    const std::vector<Case> cases = {
        // The 32-bit members read into 4 bytes: what fits is the wrong type, what does not
        // fit cannot be fetched.
        {"int", asInt, REG_SZ, TextBytes("7"), Invalid},
        {"int", asInt, REG_SZ, TextBytes("abc"), Invalid},
        {"int", asInt, REG_SZ, TextBytes("12345"), Failed},
        {"int", asInt, REG_BINARY, four, Invalid},
        {"int", asInt, REG_BINARY, eight, Failed},
        {"int", asInt, REG_NONE, {}, Invalid},
        {"long", asLong, REG_SZ, TextBytes("7"), Invalid},
        {"long", asLong, REG_SZ, TextBytes("12345"), Failed},
        {"bool", asBool, REG_BINARY, four, Invalid},
        {"bool", asBool, REG_SZ, TextBytes("12345"), Failed},
        {"colour", asColour, REG_SZ, TextBytes("r"), Invalid},
        {"colour", asColour, REG_MULTI_SZ, b300, Failed},
        // The date-time and double members: exactly 8 bytes of a byte block.
        {"double", asDouble, REG_DWORD, four, Invalid},
        {"double", asDouble, REG_BINARY, four, Invalid},
        {"double", asDouble, REG_BINARY, nine, Failed},
        {"double", asDouble, REG_SZ, TextBytes("1234567"), Invalid},
        {"double", asDouble, REG_SZ, TextBytes("12345678"), Failed},
        {"date-time", asDate, REG_DWORD, four, Invalid},
        {"date-time", asDate, REG_BINARY, {1, 2, 3}, Invalid},
        {"date-time", asDate, REG_BINARY, b300, Failed},
        // Text and byte-block reads ask for the size first: every misfit is the wrong type.
        {"text", asText, REG_DWORD, four, Invalid},
        {"text", asText, REG_BINARY, b300, Invalid},
        {"text", asText, REG_MULTI_SZ, TextBytes("a"), Invalid},
        {"binary int", asBinInt, REG_DWORD, four, Invalid},
        {"binary int", asBinInt, REG_BINARY, {1, 2, 3, 4, 5}, Invalid},
        {"binary int", asBinInt, REG_SZ, TextBytes("a"), Invalid},
        {"binary text", asBinText, REG_BINARY, std::vector<unsigned char>(261, 'a'), Invalid},
        {"binary text", asBinText, REG_BINARY, b300, Invalid},
        {"binary text", asBinText, REG_SZ, TextBytes("a"), Invalid},
        {"binary text", asBinText, REG_DWORD, four, Invalid},
    };
    // Each case stores its own value name, so values left by earlier cases never feed a later
    // read.
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(std::string(c.Member) + " case " + std::to_string(i));
        const std::string name = "Value" + std::to_string(i);
        SetRaw(name, c.Type, c.Data);
        // Clearing the boxes first means only this read's box is counted.
        Boxes.clear();
        const Outcome o = c.Read(Root, Path, name);
        EXPECT_TRUE(o.Result) << "a read that showed a box returns true";
        EXPECT_TRUE(o.Untouched) << "the caller's default stands";
        ASSERT_EQ(Boxes.size(), 1u);
        // The box text is the opening, the quoted name, and the fixed tail. The caption and the
        // OK-with-stop-icon flags are the same for every case.
        EXPECT_EQ(Boxes[0].Text, c.Message + name + "'Error: - (ReadRegistry) vrt.");
        EXPECT_EQ(Boxes[0].Caption, "Horalign");
        EXPECT_EQ(Boxes[0].Flags, UINT(MB_OK | MB_ICONSTOP));
    }
}

// REG_EXPAND_SZ text comes back unexpanded. Bytes after the first zero are ignored, and a
// zero-length value gives empty text that replaces "x".
TEST_F(RegistryErrors, TextReadsAcceptExpandableTextAndStopAtTheFirstZero) {
    SetRaw("Expand", REG_EXPAND_SZ, TextBytes("%SystemRoot%\\x"));
    SetRaw("Zero", REG_SZ, {'a', 'b', 0, 'c', 'd', 0});
    SetRaw("Nothing", REG_SZ, {});
    std::string expand, zero, nothing = "x";
    EXPECT_TRUE(ReadRegistry(Root, Path, "Expand", expand, KEY_READ));
    EXPECT_TRUE(ReadRegistry(Root, Path, "Zero", zero, KEY_READ));
    EXPECT_TRUE(ReadRegistry(Root, Path, "Nothing", nothing, KEY_READ));
    EXPECT_EQ(expand, "%SystemRoot%\\x");
    EXPECT_EQ(zero, "ab");
    EXPECT_EQ(nothing, "");
    EXPECT_TRUE(Boxes.empty());
}

}  // namespace
}  // namespace regtest
