// Round trips of every typed member against the real registry, the stored forms they
// leave, and what reads and writes do with missing keys, paths, names and access masks.
#include <cstring>
#include <limits>

#include "RegistryTestSupport.h"
#include "vrtapi/Vrtregistry.h"

using namespace VRTAPI;

namespace regtest {
namespace {

// Copies the four bytes of v as they lie in memory; on the platform's little-endian targets this
// is the stored form of a REG_DWORD, so -7 gives F9 FF FF FF.
std::vector<unsigned char> DwordBytes(std::int32_t v) {
    std::vector<unsigned char> b(4);
    std::memcpy(b.data(), &v, 4);
    return b;
}
// The eight in-memory bytes of v, the form the tests expect for values of type double and
// TDateTimeValue stored as REG_BINARY.
std::vector<unsigned char> DoubleBytes(double v) {
    std::vector<unsigned char> b(8);
    std::memcpy(b.data(), &v, 8);
    return b;
}

// Adds a round-trip helper to the RegistryTest fixture, whose Root, Path, GetRaw, SetDword,
// KeyExists and Boxes the tests below use.
class RegistryValues : public RegistryTest {
protected:
    // Writes `written`, checks the stored type and bytes, then reads it back into a variable
    // that starts as `preset`.
    template <class T>
    void RoundTrip(const std::string& name, const T& written, T preset, DWORD type,
                   const std::vector<unsigned char>& bytes) {
        // One test runs many round trips, so every failure inside carries the value name it came
        // from.
        SCOPED_TRACE(name);
        EXPECT_TRUE(WriteRegistry(Root, Path, name, written, KEY_WRITE));
        // The stored type and bytes are checked through GetRaw before ReadRegistry runs, so the
        // stored form is tested apart from the read path.
        const RawValue raw = GetRaw(name);
        // An ASSERT inside a helper returns only from the helper: a missing value skips the
        // comparisons here, and the calling test goes on with its next round trip.
        ASSERT_TRUE(raw.Found);
        EXPECT_EQ(raw.Type, type);
        EXPECT_EQ(raw.Data, bytes);
        // Every call below passes a preset that differs from the written value, so a read that
        // leaves the variable untouched shows up as a failure.
        T read = preset;
        EXPECT_TRUE(ReadRegistry(Root, Path, name, read, KEY_READ));
        // TDateTimeValue is compared through its Value field; every other type is compared with
        // ==.
        if constexpr (std::is_same_v<T, TDateTimeValue>)
            EXPECT_EQ(read.Value, written.Value);
        else
            EXPECT_EQ(read, written);
    }
};

// Integers, bools and colours are expected as REG_DWORD, doubles and date values as eight-byte
// REG_BINARY, and strings as REG_SZ, including both int extremes, an empty string and a long one.
TEST_F(RegistryValues, EveryMemberStoresItsFormAndReadsItBack) {
    RoundTrip<int>("Int", -123456, 0, REG_DWORD, DwordBytes(-123456));
    RoundTrip<int>("IntMax", std::numeric_limits<int>::max(), 0, REG_DWORD, DwordBytes(0x7fffffff));
    RoundTrip<int>("IntMin", std::numeric_limits<int>::min(), 0, REG_DWORD, DwordBytes(INT32_MIN));
    RoundTrip<long>("Long", -7L, 0L, REG_DWORD, DwordBytes(-7));
    // A bool is stored as the DWORD 1 or 0.
    RoundTrip<bool>("True", true, false, REG_DWORD, DwordBytes(1));
    RoundTrip<bool>("False", false, true, REG_DWORD, DwordBytes(0));
    RoundTrip<TColor>("Colour", TColor(0x00FF8040), TColor(0), REG_DWORD, DwordBytes(0x00FF8040));
    RoundTrip<double>("Double", -3.25e100, 0.0, REG_BINARY, DoubleBytes(-3.25e100));
    RoundTrip<TDateTimeValue>("When", TDateTimeValue{45000.5}, TDateTimeValue{1.0}, REG_BINARY,
                              DoubleBytes(45000.5));
    RoundTrip<std::string>("Text", "Hello, world", "x", REG_SZ, TextBytes("Hello, world"));
    RoundTrip<std::string>("Empty", "", "x", REG_SZ, TextBytes(""));
    const std::string big(100000, 'q');
    // At 100000 characters, this checks that long text is neither cut short nor refused.
    RoundTrip<std::string>("Big", big, "", REG_SZ, TextBytes(big));
    // Boxes records the message boxes shown by the code under test, as the access-mask test below
    // shows; none of these round trips may show one.
    EXPECT_TRUE(Boxes.empty());
}

// A string literal must pick the text overload rather than turning the pointer into a bool, and a
// null char pointer must be written as empty text.
TEST_F(RegistryValues, StringLiteralIsWrittenAsTextNotAsBoolean) {
    EXPECT_TRUE(WriteRegistry(Root, Path, "Literal", "abc", KEY_WRITE));
    EXPECT_EQ(GetRaw("Literal").Type, DWORD(REG_SZ));
    EXPECT_EQ(GetRaw("Literal").Data, TextBytes("abc"));
    const char* none = nullptr;
    EXPECT_TRUE(WriteRegistry(Root, Path, "Null", none, KEY_WRITE));
    EXPECT_EQ(GetRaw("Null").Data, TextBytes(""));
}

// Each reader, including both ReadRegistryBINARY forms, must return false and leave its variable
// as set, first with no key at all and then with the key present but no "Hours" value.
TEST_F(RegistryValues, ReadsOfMissingKeyOrValueReturnFalseAndTouchNothing) {
    // Missing key, then an existing key without the value.
    for (bool keyThere : {false, true}) {
        SCOPED_TRACE(keyThere ? "value missing" : "key missing");
        // On the second pass SetDword creates the key holding another value, so only the name
        // "Hours" is missing.
        if (keyThere) SetDword("Other", 1);
        int i = 11;
        long l = 12;
        bool b = true;
        double d = 1.5;
        TDateTimeValue t{2.5};
        TColor c = TColor(13);
        std::string s = "keep";
        std::uint32_t u = 14;
        std::string bin = "keep";
        EXPECT_FALSE(ReadRegistry(Root, Path, "Hours", i, KEY_READ));
        EXPECT_FALSE(ReadRegistry(Root, Path, "Hours", l, KEY_READ));
        EXPECT_FALSE(ReadRegistry(Root, Path, "Hours", b, KEY_READ));
        EXPECT_FALSE(ReadRegistry(Root, Path, "Hours", d, KEY_READ));
        EXPECT_FALSE(ReadRegistry(Root, Path, "Hours", t, KEY_READ));
        EXPECT_FALSE(ReadRegistry(Root, Path, "Hours", c, KEY_READ));
        EXPECT_FALSE(ReadRegistry(Root, Path, "Hours", s, KEY_READ));
        EXPECT_FALSE(ReadRegistryBINARY(Root, Path, "Hours", u, KEY_READ));
        EXPECT_FALSE(ReadRegistryBINARY(Root, Path, "Hours", bin, KEY_READ));
        EXPECT_EQ(i, 11);
        EXPECT_EQ(l, 12);
        EXPECT_TRUE(b);
        EXPECT_EQ(d, 1.5);
        EXPECT_EQ(t.Value, 2.5);
        EXPECT_EQ(c, TColor(13));
        EXPECT_EQ(s, "keep");
        EXPECT_EQ(u, 14u);
        EXPECT_EQ(bin, "keep");
        // On the first pass the key must still be absent after nine reads.
        EXPECT_EQ(KeyExists(), keyThere) << "a read never creates the key";
    }
    EXPECT_TRUE(Boxes.empty());
}

// The key lies three levels below Path, none of which exist (checked first), so one write has to
// create every level.
TEST_F(RegistryValues, WriteCreatesTheKeyAndItsParents) {
    const std::string deep = Path + "\\One\\Two\\Three";
    ASSERT_FALSE(KeyExists());
    EXPECT_TRUE(WriteRegistry(Root, deep, "Mins", 30, KEY_WRITE));
    EXPECT_TRUE(KeyExists("One\\Two\\Three"));
    EXPECT_EQ(GetRaw("Mins", "One\\Two\\Three").Data, DwordBytes(30));
}

// Per the test name, Path and Relative differ only by a leading backslash; a value written through
// either must be readable through the other.
TEST_F(RegistryValues, PathIsTakenFromTheRootWithOrWithoutLeadingBackslash) {
    EXPECT_TRUE(WriteRegistry(Root, Path, "A", 1, KEY_WRITE));
    EXPECT_TRUE(WriteRegistry(Root, Relative, "B", 2, KEY_WRITE));
    int a = 0, b = 0;
    EXPECT_TRUE(ReadRegistry(Root, Relative, "A", a, KEY_READ));
    EXPECT_TRUE(ReadRegistry(Root, Path, "B", b, KEY_READ));
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}

// Registry value names ignore letter case, so a read with other casing finds the value, and a
// write as "HOURS" replaces it instead of adding a second name.
TEST_F(RegistryValues, NamesMatchInAnyLetterCase) {
    EXPECT_TRUE(WriteRegistry(Root, Path, "Hours", 3, KEY_WRITE));
    int hours = 0;
    EXPECT_TRUE(ReadRegistry(Root, Path, "hOURS", hours, KEY_READ));
    EXPECT_EQ(hours, 3);
    EXPECT_TRUE(WriteRegistry(Root, Path, "HOURS", 4, KEY_WRITE));
    EXPECT_EQ(ValueNames().size(), 1u);
    EXPECT_EQ(GetRaw("hours").Data, DwordBytes(4));
}

// A raw 5 reads as true, and writing that bool back stores 1, so the original number is not kept.
TEST_F(RegistryValues, AnyNonZeroNumberReadsTrueAndIsWrittenBackAsOne) {
    SetDword("AutoUpdate", 5);
    bool autoUpdate = false;
    EXPECT_TRUE(ReadRegistry(Root, Path, "AutoUpdate", autoUpdate, KEY_READ));
    EXPECT_TRUE(autoUpdate);
    EXPECT_TRUE(WriteRegistry(Root, Path, "AutoUpdate", autoUpdate, KEY_WRITE));
    EXPECT_EQ(GetRaw("AutoUpdate").Data, DwordBytes(1));
}

// Writes and reads open the key with the mask the caller passes, not with a mask of their own.
TEST_F(RegistryValues, TheCallersAccessMaskIsTheOneUsed) {
    SetDword("Hours", 9);
    // A read-only mask cannot write: the registry refuses the data.
    EXPECT_TRUE(WriteRegistry(Root, Path, "Hours", 2, KEY_READ));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Failed to set data for 'Hours'Error: - (ReadRegistry) vrt.");
    EXPECT_EQ(Boxes[0].Caption, "Horalign");
    EXPECT_EQ(Boxes[0].Flags, UINT(MB_OK | MB_ICONSTOP));
    EXPECT_EQ(GetRaw("Hours").Data, DwordBytes(9));
    // A write-only mask cannot see the value, so the read finds nothing.
    int hours = 1;
    EXPECT_FALSE(ReadRegistry(Root, Path, "Hours", hours, KEY_WRITE));
    EXPECT_EQ(hours, 1);
}

// An empty name addresses the key's default value, which round-trips like any named string.
TEST_F(RegistryValues, EmptyNameIsTheKeysDefaultValue) {
    EXPECT_TRUE(WriteRegistry(Root, Path, "", std::string("default"), KEY_WRITE));
    std::string s;
    EXPECT_TRUE(ReadRegistry(Root, Path, "", s, KEY_READ));
    EXPECT_EQ(s, "default");
}

// With an unusable root, reads and writes return false without a message box; with an overlong
// name, the write returns true but shows a box quoting the whole name.
TEST_F(RegistryValues, BadRootsAndOverlongNamesNeverCrash) {
    // An HKEY value that was never opened and is not one of the predefined roots.
    HKEY bogus = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x1234));
    int i = 5;
    EXPECT_FALSE(ReadRegistry(bogus, Path, "Hours", i, KEY_READ));
    EXPECT_FALSE(WriteRegistry(bogus, Path, "Hours", i, KEY_WRITE));
    EXPECT_EQ(i, 5);
    EXPECT_TRUE(Boxes.empty());

    const std::string longName(20000, 'n');  // beyond the registry's 16383 characters
    EXPECT_TRUE(WriteRegistry(Root, Path, longName, 1, KEY_WRITE));
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Failed to set data for '" + longName + "'Error: - (ReadRegistry) vrt.");
    // The read of the overlong name finds nothing and leaves i at 5.
    EXPECT_FALSE(ReadRegistry(Root, Path, longName, i, KEY_READ));
    EXPECT_EQ(i, 5);
}

}  // namespace
}  // namespace regtest
