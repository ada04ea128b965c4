// String lists: the write names values by position, the reads append, the names read sorts.
#include <algorithm>

#include "RegistryTestSupport.h"
#include "vrtapi/Vrtregistry.h"

using namespace VRTAPI;

namespace regtest {
namespace {

class RegistryLists : public RegistryTest {};

// The write stores entry i as the REG_SZ value named "i", and an empty entry becomes a lone zero
// byte. The list read appends after the existing "kept" instead of clearing it.
TEST_F(RegistryLists, WriteNamesValuesByPositionAndReadAppends) {
    EXPECT_TRUE(WriteRegistry(Root, Path, TStrings{"alpha", "", "gamma"}, KEY_WRITE));
    EXPECT_EQ(GetRaw("0").Data, TextBytes("alpha"));
    EXPECT_EQ(GetRaw("1").Data, TextBytes(""));
    EXPECT_EQ(GetRaw("2").Type, DWORD(REG_SZ));
    TStrings list{"kept"};
    EXPECT_TRUE(ReadRegistry(Root, Path, list, KEY_READ));
    EXPECT_EQ(list, (TStrings{"kept", "alpha", "", "gamma"}));
}

TEST_F(RegistryLists, ShorterListLeavesHigherOldValuesInPlace) {
    // Five entries occupy the values "0" through "4".
    EXPECT_TRUE(WriteRegistry(Root, Path, TStrings{"a", "b", "c", "d", "e"}, KEY_WRITE));
    // The three new entries overwrite "0" to "2", and "3" and "4" from the first write are still
    // read back.
    EXPECT_TRUE(WriteRegistry(Root, Path, TStrings{"x", "y", "z"}, KEY_WRITE));
    TStrings list;
    EXPECT_TRUE(ReadRegistry(Root, Path, list, KEY_READ));
    std::sort(list.begin(), list.end());  // the registry decides the listing order
    EXPECT_EQ(list, (TStrings{"d", "e", "x", "y", "z"}));
}

// The names read clears its list and sorts the names without regard to case, giving Apple, banana,
// BLUEBERRY, cherry. The values are appended after "v" in that same order, REG_EXPAND_SZ included.
TEST_F(RegistryLists, NamesAreReplacedAndSortedWithoutCaseValuesFollowThem) {
    SetRaw("banana", REG_SZ, TextBytes("2"));
    SetRaw("Apple", REG_SZ, TextBytes("1"));
    SetRaw("cherry", REG_EXPAND_SZ, TextBytes("3"));
    SetRaw("BLUEBERRY", REG_SZ, TextBytes("b"));
    TStrings names{"old"}, values{"v"};
    EXPECT_TRUE(ReadRegistry(Root, Path, names, values, KEY_READ));
    EXPECT_EQ(names, (TStrings{"Apple", "banana", "BLUEBERRY", "cherry"}));
    EXPECT_EQ(values, (TStrings{"v", "1", "2", "b", "3"}));
}

// Both reads return false for a missing key and also for a key with no values. The lists stay as
// they were and no box is shown.
TEST_F(RegistryLists, MissingOrEmptyKeyGivesFalseAndTouchesNothing) {
    TStrings list{"l"}, names{"n"}, values{"v"};
    EXPECT_FALSE(ReadRegistry(Root, Path, list, KEY_READ));
    EXPECT_FALSE(ReadRegistry(Root, Path, names, values, KEY_READ));
    EXPECT_FALSE(KeyExists());
    EXPECT_TRUE(WriteRegistry(Root, Path, TStrings{}, KEY_WRITE));  // creates the key, writes nothing
    EXPECT_TRUE(KeyExists());
    EXPECT_FALSE(ReadRegistry(Root, Path, list, KEY_READ));
    EXPECT_FALSE(ReadRegistry(Root, Path, names, values, KEY_READ));
    EXPECT_EQ(list, TStrings{"l"});
    EXPECT_EQ(names, TStrings{"n"});
    EXPECT_EQ(values, TStrings{"v"});
    EXPECT_TRUE(Boxes.empty());
}

// One REG_DWORD among text values makes each read return true with a box naming 'b'. Neither list
// gains the text of 'a', and two reads give two identical boxes.
TEST_F(RegistryLists, AValueThatIsNotTextIsShownAndTheListsStay) {
    SetRaw("a", REG_SZ, TextBytes("text"));
    SetDword("b", 3);
    TStrings list{"l"}, names{"n"}, values{"v"};
    EXPECT_TRUE(ReadRegistry(Root, Path, list, KEY_READ));
    EXPECT_TRUE(ReadRegistry(Root, Path, names, values, KEY_READ));
    EXPECT_EQ(list, TStrings{"l"});
    EXPECT_EQ(names, TStrings{"n"});
    EXPECT_EQ(values, TStrings{"v"});
    ASSERT_EQ(Boxes.size(), 2u);
    EXPECT_EQ(Boxes[0].Text, "Invalid data type for 'b'Error: - (ReadRegistry) vrt.");
    EXPECT_EQ(Boxes[1].Text, Boxes[0].Text);
}

}  // namespace
}  // namespace regtest
