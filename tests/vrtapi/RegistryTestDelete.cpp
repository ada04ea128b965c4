// The two deletes: missing things are no failure, refusals are shown, the root is never
// deleted.
#include "RegistryTestSupport.h"
#include "vrtapi/Vrtregistry.h"

using namespace VRTAPI;

namespace regtest {
namespace {

class RegistryDelete : public RegistryTest {};

TEST_F(RegistryDelete, ValueDeleteRemovesOnlyThatValueAndMissingIsNoFailure) {
    SetDword("Hours", 1);
    SetDword("Mins", 2);
    // Value names match without regard to case, so "hours" removes "Hours".
    EXPECT_TRUE(DeleteRegistryKeyValue(HKEY_CURRENT_USER, Path, "hours", KEY_WRITE));
    EXPECT_FALSE(GetRaw("Hours").Found);
    EXPECT_TRUE(GetRaw("Mins").Found);
    // A second delete of the now-missing value still returns true.
    EXPECT_TRUE(DeleteRegistryKeyValue(HKEY_CURRENT_USER, Path, "Hours", KEY_WRITE));
    // A key that does not exist counts as success, and the delete does not create it.
    EXPECT_TRUE(DeleteRegistryKeyValue(HKEY_CURRENT_USER, Path + "\\Nowhere", "Hours", KEY_WRITE));
    EXPECT_FALSE(KeyExists("Nowhere"));
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(RegistryDelete, ValueDeleteRefusedByTheMaskIsShownAndFalse) {
    SetDword("Hours", 1);
    // A KEY_READ mask refuses the delete. The call returns false, the value stays, and one box
    // names the value.
    EXPECT_FALSE(DeleteRegistryKeyValue(HKEY_CURRENT_USER, Path, "Hours", KEY_READ));
    EXPECT_TRUE(GetRaw("Hours").Found);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Failed to delete value 'Hours'Error: - (Delete Registry) vrt.");
}

TEST_F(RegistryDelete, KeyDeleteTakesTheWholeTreeAndMissingIsNoFailure) {
    SetDword("Top", 1);
    SetDword("Mid", 2, "A");
    SetDword("Leaf", 3, "A\\B\\C");
    SetDword("Side", 4, "D");
    // The whole tree, nested subkeys included, goes under either mask, even KEY_READ. "Top"
    // rebuilds the key after each round so the next round has something to delete.
    for (DWORD mask : {DWORD(KEY_READ), DWORD(KEY_ALL_ACCESS)}) {
        EXPECT_TRUE(DeleteRegistryKey(HKEY_CURRENT_USER, Path, mask));
        EXPECT_FALSE(KeyExists());
        SetDword("Top", 1);
    }
    EXPECT_TRUE(KeyExists());
    EXPECT_TRUE(DeleteRegistryKey(HKEY_CURRENT_USER, Path + "\\", KEY_WRITE));  // a leaf, listable or not
    EXPECT_FALSE(KeyExists());
    // Deleting a key that is already gone returns true and shows no box.
    EXPECT_TRUE(DeleteRegistryKey(HKEY_CURRENT_USER, Path, KEY_READ));
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(RegistryDelete, TheRootItselfIsNeverDeleted) {
    SetDword("Keep", 1);
    // An empty path, a single backslash and a double backslash all refuse the delete. Each returns
    // false with a box quoting the path, and "Keep" survives all three.
    for (const char* path : {"", "\\", "\\\\"}) {
        Boxes.clear();
        EXPECT_FALSE(DeleteRegistryKey(HKEY_CURRENT_USER, path, KEY_ALL_ACCESS)) << path;
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Text, "Failed to delete key '" + std::string(path) + "'Error: - (Delete Registry) vrt.");
    }
    EXPECT_TRUE(GetRaw("Keep").Found);
}

}  // namespace
}  // namespace regtest
