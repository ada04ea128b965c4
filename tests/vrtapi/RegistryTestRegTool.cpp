// Cross-check with the platform's own reg tool, run as a child process: it must show what
// our writes stored, and what it stores in the wrong type must give our reads' boxes.
#include <sstream>

#include "RegistryTestSupport.h"
#include "settings/Settings.h"
#include "vrtapi/Vrtregistry.h"

using namespace VRTAPI;

namespace regtest {

namespace {

// The line of `reg query ... /v name` that shows the value: its type and data fields.
struct QueryLine {
    // Type is the first word after the name. Data is the rest of the line with leading whitespace
    // skipped, so text containing spaces stays whole.
    std::string Type, Data;
};
// Scans the tool's output line by line, dropping a trailing carriage return and leading spaces. It
// takes the first line that begins with the name, and returns an empty QueryLine when none does.
QueryLine FindValue(const std::string& output, const std::string& name) {
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t start = line.find_first_not_of(' ');
        if (start == std::string::npos || line.compare(start, name.size(), name) != 0) continue;
        std::istringstream fields(line.substr(start + name.size()));
        QueryLine q;
        fields >> q.Type;
        std::getline(fields >> std::ws, q.Data);
        return q;
    }
    return {};
}

class RegistryRegTool : public RegistryTest {
protected:
    // The key is given to the tool as a quoted HKCU path with no leading backslash.
    std::string KeyArg() const { return "\"HKCU\\" + Relative + "\""; }
    ProcessResult Reg(const std::string& args) { return RunProcess("reg.exe " + args); }
    // The query must exit with 0; its output is then parsed for the one value.
    QueryLine Query(const std::string& name) {
        const ProcessResult r = Reg("query " + KeyArg() + " /v " + name);
        EXPECT_EQ(r.ExitCode, 0u) << r.Output;
        return FindValue(r.Output, name);
    }
};

// What the tool shows for each write: 48 shows as 0x30, and -2L as 0xfffffffe. The colour shows
// without leading zeros as 0xff8040. The double 0.5 appears as its 8 bytes, lowest first, and "AB"
// as 41 42 followed by 258 zero bytes, 260 in all.
TEST_F(RegistryRegTool, RegQueryShowsWhatOurWritesStored) {
    ASSERT_TRUE(WriteRegistry(Root, Path, settings::HoursValue, 48, KEY_WRITE));
    ASSERT_TRUE(WriteRegistry(Root, Path, settings::AutoUpdateValue, true, KEY_WRITE));
    ASSERT_TRUE(WriteRegistry(Root, Path, "Negative", -2L, KEY_WRITE));
    ASSERT_TRUE(WriteRegistry(Root, Path, "Colour", TColor(0x00FF8040), KEY_WRITE));
    ASSERT_TRUE(WriteRegistry(Root, Path, "Text", std::string("Hello World"), KEY_WRITE));
    ASSERT_TRUE(WriteRegistry(Root, Path, "Half", 0.5, KEY_WRITE));
    ASSERT_TRUE(WriteRegistryBINARY(Root, Path, "Block", "AB", KEY_WRITE));
    ASSERT_TRUE(Boxes.empty());

    struct {
        const char* name;
        const char* type;
        std::string data;
    } expected[] = {
        {"Hours", "REG_DWORD", "0x30"},
        {"AutoUpdate", "REG_DWORD", "0x1"},
        {"Negative", "REG_DWORD", "0xfffffffe"},
        {"Colour", "REG_DWORD", "0xff8040"},
        {"Text", "REG_SZ", "Hello World"},
        {"Half", "REG_BINARY", "000000000000E03F"},
        {"Block", "REG_BINARY", "4142" + std::string(258 * 2, '0')},
    };
    for (const auto& e : expected) {
        const QueryLine q = Query(e.name);
        EXPECT_EQ(q.Type, e.type) << e.name;
        EXPECT_EQ(q.Data, e.data) << e.name;
    }
}

// Wrong types stored by the tool itself. "7" as REG_SZ fits in 4 bytes and is the wrong type,
// while "12345" does not fit and cannot be fetched. 600 hex digits make 300 bytes, too large for
// the 260-byte block.
TEST_F(RegistryRegTool, WrongTypesStoredByRegAddGiveTheBoxesAndKeepTheDefaults) {
    struct {
        std::string add;   // arguments of reg add after the key
        bool binaryText;   // read with the byte-block text read, else as Hours
        std::string box;
    } cases[] = {
        {"/v Hours /t REG_SZ /d 7 /f", false, "Invalid data type for 'Hours'"},
        {"/v Hours /t REG_SZ /d 12345 /f", false, "Failed to get data for 'Hours'"},
        {"/v Block /t REG_BINARY /d " + std::string(600, 'A') + " /f", true, "Invalid data type for 'Block'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.add.substr(0, 40));
        const ProcessResult r = Reg("add " + KeyArg() + " " + c.add);
        ASSERT_EQ(r.ExitCode, 0u) << r.Output;
        // Clearing the boxes first means only this read's box is counted.
        Boxes.clear();
        if (c.binaryText) {
            std::string text = "default";
            EXPECT_TRUE(ReadRegistryBINARY(Root, Path, "Block", text, KEY_READ));
            EXPECT_EQ(text, "default");
        } else {
            int hours = settings::DefaultHours;
            EXPECT_TRUE(ReadRegistry(Root, Path, settings::HoursValue, hours, KEY_READ));
            EXPECT_EQ(hours, settings::DefaultHours);
        }
        ASSERT_EQ(Boxes.size(), 1u);
        EXPECT_EQ(Boxes[0].Text, c.box + "Error: - (ReadRegistry) vrt.");
        EXPECT_EQ(Boxes[0].Caption, "Horalign");
    }
    // The 300-byte block is still stored, so the refused read left the value alone.
    EXPECT_EQ(GetRaw("Block").Data.size(), 300u);
}

// Values the tool stores with the right types read back normally. The hex 0102 gives bytes 01 02,
// which land in the low end of 0xFFFFFFFF to make 0xFFFF0201.
TEST_F(RegistryRegTool, RegAddOfTheRightTypesReadsBack) {
    ASSERT_EQ(Reg("add " + KeyArg() + " /v Mins /t REG_DWORD /d 59 /f").ExitCode, 0u);
    ASSERT_EQ(Reg("add " + KeyArg() + " /v Name /t REG_SZ /d \"time server\" /f").ExitCode, 0u);
    ASSERT_EQ(Reg("add " + KeyArg() + " /v Bits /t REG_BINARY /d 0102 /f").ExitCode, 0u);
    int mins = 0;
    std::string name;
    std::uint32_t bits = 0xFFFFFFFF;
    EXPECT_TRUE(ReadRegistry(Root, Path, "Mins", mins, KEY_READ));
    EXPECT_TRUE(ReadRegistry(Root, Path, "Name", name, KEY_READ));
    EXPECT_TRUE(ReadRegistryBINARY(Root, Path, "Bits", bits, KEY_READ));
    EXPECT_EQ(mins, 59);
    EXPECT_EQ(name, "time server");
    EXPECT_EQ(bits, 0xFFFF0201u);
    EXPECT_TRUE(Boxes.empty());
}

}  // namespace
}  // namespace regtest
