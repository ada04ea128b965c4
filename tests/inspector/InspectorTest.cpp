// The window inspector against a running fixture window program: the records it prints for
// the window tree, the status bar, the toolbar and an open popup menu, parsed back the way
// the end-to-end tests parse them.
#include <gtest/gtest.h>
#include <windows.h>

#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "InspectorText.h"

namespace {

// ---- Reading the output --------------------------------------------------------------

struct Record {
    // Kind is the line's first token. Fields holds the key=value pairs, and a repeated key keeps
    // its last value.
    std::string Kind;
    std::map<std::string, std::string> Fields;
    // An absent key yields the sentinel "<missing>" instead of inserting an entry. A comparison
    // against an absent field then fails and shows that value.
    const std::string& operator[](const std::string& key) const {
        static const std::string none = "<missing>";
        const auto it = Fields.find(key);
        return it == Fields.end() ? none : it->second;
    }
};

// "KIND key=value key="quoted \"text\"" ..." with the inspector's escapes undone.
std::optional<Record> ParseLine(const std::string& line) {
    Record r;
    // When the line has no space, the whole line becomes the kind and the loop below does not run.
    size_t i = line.find(' ');
    r.Kind = line.substr(0, i);
    // A line starting with a space has an empty kind and is rejected.
    if (r.Kind.empty()) return std::nullopt;
    while (i != std::string::npos && i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        const size_t eq = line.find('=', i);
        // A token without '=' makes the whole line unparsable.
        if (eq == std::string::npos) return std::nullopt;
        const std::string key = line.substr(i, eq - i);
        std::string value;
        i = eq + 1;
        if (i < line.size() && line[i] == '"') {
            // A quoted value ends at the first unescaped quote. A backslash that is the line's
            // last character is kept as a literal character.
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                if (line[i] != '\\' || i + 1 >= line.size()) {
                    value += line[i];
                    continue;
                }
                const char e = line[++i];
                if (e == 't') value += '\t';
                else if (e == 'n') value += '\n';
                else if (e == 'r') value += '\r';
                else if (e == 'x' && i + 2 < line.size()) {
                    // The \x escape takes exactly two hex digits, for example "\x7f" gives
                    // stoi("7f", 16) = 127. Adding 2 leaves i on the second digit, and the loop's
                    // ++i moves past it. With fewer than two characters left, the 'x' is kept as a
                    // literal.
                    value += static_cast<char>(std::stoi(line.substr(i + 1, 2), nullptr, 16));
                    i += 2;
                } else value += e;
            }
            // The loop reached the end of the line without meeting a closing quote.
            if (i >= line.size()) return std::nullopt;  // no closing quote
            // Steps past the closing quote, so the next iteration starts at the following space.
            ++i;
        } else {
            // An unquoted value runs to the next space. At the end of the line, end is npos, which
            // sets i to npos and ends the outer loop.
            const size_t end = line.find(' ', i);
            value = line.substr(i, end == std::string::npos ? std::string::npos : end - i);
            i = end;
        }
        r.Fields[key] = value;
    }
    return r;
}

std::vector<Record> ParseOutput(const std::string& output) {
    std::vector<Record> records;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        // getline splits on '\n' only, so output with CRLF line endings would leave a '\r' here
        // and fail this check.
        EXPECT_TRUE(line.empty() || line.back() != '\r') << "lines end in a bare newline";
        if (line.empty()) continue;
        const auto r = ParseLine(line);
        // An unparsable line adds a failure, but parsing continues so later records are still
        // returned.
        EXPECT_TRUE(r) << "unparsable: " << line;
        if (r) records.push_back(*r);
    }
    return records;
}

// With an empty key, only the kind is matched. Otherwise the value is compared through operator[],
// so a record lacking the key compares as "<missing>".
std::vector<Record> Select(const std::vector<Record>& records, const std::string& kind, const std::string& key = {},
                           const std::string& value = {}) {
    std::vector<Record> out;
    for (const Record& r : records)
        if (r.Kind == kind && (key.empty() || r[key] == value)) out.push_back(r);
    return out;
}

// ---- Processes ---------------------------------------------------------------------------

std::string ExeFolder() {
    char path[MAX_PATH] = {};
    // The folder keeps its trailing separator. If no separator is found, npos + 1 wraps to 0 and
    // the result is empty.
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder = path;
    return folder.substr(0, folder.find_last_of("\\/") + 1);
}

using RunResult = testsupport::ChildResult;
// The inspector's errors stay out of the records the tests parse.
RunResult Run(const std::string& commandLine) { return testsupport::RunChild(commandLine, false); }

// The executable path is quoted so that spaces in the folder survive. `args` is appended exactly
// as given.
RunResult Inspect(const std::string& args) { return Run("\"" + ExeFolder() + "inspector.exe\" " + args); }

// In/out state for the EnumWindows callback: the process id and class name to match, and the first
// window found.
struct FindByProcess {
    DWORD Pid;
    const char* Class;
    HWND Found = nullptr;
};

BOOL CALLBACK FindWindowOf(HWND w, LPARAM lp) {
    auto* f = reinterpret_cast<FindByProcess*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    // Only visible windows of the fixture's process with an exactly matching class are taken.
    // Returning FALSE stops the enumeration at the first such window.
    if (pid == f->Pid && lstrcmpA(cls, f->Class) == 0 && IsWindowVisible(w)) {
        f->Found = w;
        return FALSE;
    }
    return TRUE;
}

// The fixture window program, running for the whole suite.
class Fixture {
public:
    Fixture() {
        STARTUPINFOA si{};
        si.cb = sizeof si;
        std::string cmd = "\"" + ExeFolder() + "inspector_fixture.exe\"";
        // If the process does not start, pi_ stays zeroed and Main stays null, so SetUp fails
        // every test in the suite.
        if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_)) return;
        // This class name must match MainClass in the fixture program.
        Main = WaitForWindow("InspectorFixtureMain");
    }
    ~Fixture() {
        if (pi_.hProcess) {
            // The destructor waits up to 10 s for the terminated process before closing both
            // handles.
            TerminateProcess(pi_.hProcess, 0);
            WaitForSingleObject(pi_.hProcess, 10000);
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
        }
    }
    HWND WaitForWindow(const char* cls, DWORD timeoutMs = 20000) const {
        // This polls every 100 ms. `waited` counts only the sleeps, so the default of 20000 allows
        // at most 200 polls plus the time spent enumerating.
        for (DWORD waited = 0; waited < timeoutMs; waited += 100) {
            FindByProcess f{pi_.dwProcessId, cls};
            EnumWindows(FindWindowOf, reinterpret_cast<LPARAM>(&f));
            if (f.Found) return f.Found;
            Sleep(100);
        }
        return nullptr;
    }
    HWND Main = nullptr;

private:
    PROCESS_INFORMATION pi_{};
};

class InspectorOnFixture : public ::testing::Test {
protected:
    // One fixture process serves every test in the suite, so a test that changes its state, such
    // as opening the menu, must undo it.
    static void SetUpTestSuite() { fixture_ = new Fixture; }
    static void TearDownTestSuite() {
        delete fixture_;
        fixture_ = nullptr;
    }
    // Asserting in SetUp skips the test body when the fixture window never appeared.
    void SetUp() override { ASSERT_TRUE(fixture_->Main) << "the fixture window did not come up"; }
    static Fixture* fixture_;
};
Fixture* InspectorOnFixture::fixture_ = nullptr;

// The title is quoted because it is passed on the inspector's command line and contains a space.
constexpr const char* Title = "\"Inspector Fixture\"";

// ---- Tests -----------------------------------------------------------------------------

TEST(InspectorText, QuotesWithCEscapesAndFormatsHandles) {
    struct {
        std::string in, out;
    } cases[] = {
        {"plain", "\"plain\""},
        {"", "\"\""},
        {"a\tb\nc", "\"a\\tb\\nc\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\dir\\", "\"C:\\\\dir\\\\\""},
        {std::string("cr\r\x01\x7f", 5), "\"cr\\r\\x01\\x7f\""},
        {"caf\xe9", "\"caf\xe9\""},  // ANSI text passes unchanged
    };
    for (const auto& c : cases) {
        EXPECT_EQ(inspector::Quote(c.in), c.out);
        // Each quoted value is also parsed back, so the quoting and ParseLine's unescaping must
        // stay inverse to each other.
        const auto r = ParseLine("X v=" + inspector::Quote(c.in));
        ASSERT_TRUE(r);
        EXPECT_EQ((*r)["v"], c.in) << "the parser undoes the quoting";
    }
    EXPECT_EQ(inspector::Hex(std::uintptr_t{0}), "0x0");
    EXPECT_EQ(inspector::Hex(std::uintptr_t{0x1004e}), "0x1004e");
}

TEST_F(InspectorOnFixture, PrintsTheWindowTreeAndItsOwnedWindows) {
    const RunResult run = Inspect(Title);
    ASSERT_EQ(run.ExitCode, 0u) << run.Output;
    const auto records = ParseOutput(run.Output);
    // The handle is formatted the same way the inspector prints it, so it can be compared as a
    // string.
    const std::string main = inspector::Hex(fixture_->Main);

    // The first record must be the matched top-level window itself.
    ASSERT_FALSE(records.empty());
    const Record& top = records.front();
    EXPECT_EQ(top.Kind, "WINDOW");
    EXPECT_EQ(top["hwnd"], main);
    EXPECT_EQ(top["parent"], "0x0");
    EXPECT_EQ(top["class"], "InspectorFixtureMain");
    EXPECT_EQ(top["text"], "Inspector Fixture");
    EXPECT_EQ(top["enabled"], "1");
    EXPECT_EQ(top["visible"], "1");
    RECT rc{};
    GetWindowRect(fixture_->Main, &rc);
    // The rect field is left,top,width,height in screen coordinates, derived here from the same
    // GetWindowRect.
    EXPECT_EQ(top["rect"], std::to_string(rc.left) + "," + std::to_string(rc.top) + "," +
                               std::to_string(rc.right - rc.left) + "," + std::to_string(rc.bottom - rc.top));

    struct {
        const char* cls;
        const char* text;
        const char* enabled;
        const char* visible;
    } children[] = {
        {"ToolbarWindow32", "", "1", "1"},
        {"Static", "Label \"quoted\"\tand tab", "1", "1"},
        {"Button", "Disabled", "0", "1"},
        {"Button", "Hidden", "1", "0"},
        {"msctls_statusbar32", "Ready", "1", "1"},
    };
    // Direct children are the records whose parent field equals the main window's handle.
    const auto direct = Select(records, "WINDOW", "parent", main);
    for (const auto& c : children) {
        bool found = false;
        // Every record matching the class and text is checked, not only the first one.
        for (const Record& r : direct)
            if (r["class"] == c.cls && r["text"] == c.text) {
                found = true;
                EXPECT_EQ(r["enabled"], c.enabled) << c.text;
                EXPECT_EQ(r["visible"], c.visible) << c.text;
            }
        EXPECT_TRUE(found) << c.cls << " " << c.text;
    }

    // The owned tool window comes with its own child, after the main window's tree.
    const auto tool = Select(records, "WINDOW", "text", "Fixture Tool");
    ASSERT_EQ(tool.size(), 1u);
    EXPECT_EQ(tool[0]["parent"], main);
    EXPECT_EQ(tool[0]["rect"], "650,100,200,120");
    // The tool window's own child is found by its parent field, which is the tool window's handle.
    const auto ok = Select(records, "WINDOW", "parent", tool[0]["hwnd"]);
    ASSERT_EQ(ok.size(), 1u);
    EXPECT_EQ(ok[0]["text"], "OK");
}

TEST_F(InspectorOnFixture, ReadsStatusPanelsAndToolButtonsFromTheOtherProcess) {
    const RunResult run = Inspect(Title);
    ASSERT_EQ(run.ExitCode, 0u);
    const auto records = ParseOutput(run.Output);

    const auto bars = Select(records, "WINDOW", "class", "msctls_statusbar32");
    ASSERT_EQ(bars.size(), 1u);
    // The panels are checked in record order, which must follow panel indices 0, 1 and 2.
    const auto panels = Select(records, "STATUSPANEL", "hwnd", bars[0]["hwnd"]);
    ASSERT_EQ(panels.size(), 3u);
    const char* panelTexts[] = {"Ready", "Used: \"NIST 1\"", "C:\\path\\file"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(panels[i]["index"], std::to_string(i));
        EXPECT_EQ(panels[i]["text"], panelTexts[i]);
    }

    const auto toolbars = Select(records, "WINDOW", "class", "ToolbarWindow32");
    ASSERT_EQ(toolbars.size(), 1u);
    const auto buttons = Select(records, "TOOLBUTTON", "hwnd", toolbars[0]["hwnd"]);
    struct {
        // The separator is expected to have id 0, empty text, enabled=0 and no hint.
        const char *id, *text, *enabled, *visible, *separator, *hint;
    } expected[] = {
        {"101", "Get Time", "1", "1", "0", "Hint for 101"},
        {"0", "", "0", "1", "1", ""},
        {"102", "Synchronize", "0", "1", "0", "Hint for 102"},
        {"103", "Hidden", "1", "0", "0", "Hint for 103"},
        {"104", "Close \"it\"", "1", "1", "0", "Hint for 104"},
    };
    ASSERT_EQ(buttons.size(), std::size(expected));
    // The order of the records must follow the toolbar's button indices.
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        const Record& b = buttons[i];
        EXPECT_EQ(b["index"], std::to_string(i));
        EXPECT_EQ(b["id"], expected[i].id);
        EXPECT_EQ(b["text"], expected[i].text);
        EXPECT_EQ(b["enabled"], expected[i].enabled);
        EXPECT_EQ(b["visible"], expected[i].visible);
        EXPECT_EQ(b["separator"], expected[i].separator);
        EXPECT_EQ(b["hint"], expected[i].hint);
    }
}

TEST_F(InspectorOnFixture, NoMatchExitsOneAndAllListsEveryTopLevelWindowAlone) {
    // A title that matches nothing gives exit code 1 and prints no records.
    const RunResult none = Inspect("\"No Such Window\"");
    EXPECT_EQ(none.ExitCode, 1u);
    EXPECT_TRUE(ParseOutput(none.Output).empty());

    // With --all, the top-level windows are still listed, but the exit code stays 1 because the
    // title did not match.
    const RunResult all = Inspect("--all \"No Such Window\"");
    EXPECT_EQ(all.ExitCode, 1u);
    const auto records = ParseOutput(all.Output);
    const auto main = Select(records, "WINDOW", "hwnd", inspector::Hex(fixture_->Main));
    ASSERT_EQ(main.size(), 1u);
    EXPECT_EQ(main[0]["text"], "Inspector Fixture");
    EXPECT_EQ(Select(records, "WINDOW", "text", "Fixture Tool").size(), 1u);
    // No descendants of windows that do not match.
    EXPECT_TRUE(Select(records, "WINDOW", "class", "Static").empty());
    EXPECT_TRUE(Select(records, "WINDOW", "class", "msctls_statusbar32").empty());
    EXPECT_TRUE(Select(records, "STATUSPANEL").empty());
    EXPECT_TRUE(Select(records, "TOOLBUTTON").empty());

    // An unknown option gives exit code 2.
    EXPECT_EQ(Inspect("--bogus").ExitCode, 2u);
}

TEST_F(InspectorOnFixture, ListsTheItemsOfAnOpenPopupMenu) {
    // WM_APP + 1 is the fixture's menu message. Posting returns at once, so WaitForWindow polls
    // for the visible menu window of class "#32768".
    PostMessageA(fixture_->Main, WM_APP + 1, 0, 0);
    const HWND menuWindow = fixture_->WaitForWindow("#32768");
    ASSERT_TRUE(menuWindow) << "the popup menu did not open";

    const RunResult run = Inspect(std::string("--menus ") + Title);
    EXPECT_EQ(run.ExitCode, 0u);
    const auto records = ParseOutput(run.Output);
    const auto items = Select(records, "MENUITEM");
    struct {
        const char *id, *text, *enabled, *separator;
    } expected[] = {
        {"201", "&Open\tCtrl+O", "1", "0"},
        {"202", "Disabled", "0", "0"},
        {"0", "", "0", "1"},
        {"203", "Checked", "1", "0"},
        {"-1", "More", "1", "0"},
    };
    // Exactly five items are expected, so "Inner" from the submenu must not be listed. The full
    // output is printed on failure.
    ASSERT_EQ(items.size(), std::size(expected)) << run.Output;
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        // All items must report the same menu handle, and it must not be 0x0.
        EXPECT_EQ(items[i]["menu"], items[0]["menu"]);
        EXPECT_NE(items[i]["menu"], "0x0");
        EXPECT_EQ(items[i]["index"], std::to_string(i));
        EXPECT_EQ(items[i]["id"], expected[i].id);
        EXPECT_EQ(items[i]["text"], expected[i].text);
        EXPECT_EQ(items[i]["enabled"], expected[i].enabled);
        EXPECT_EQ(items[i]["separator"], expected[i].separator);
    }
    // The menu window itself is one of the main window's owned windows.
    EXPECT_EQ(Select(records, "WINDOW", "class", "#32768").size(), 1u);

    // Without --menus no items are read.
    EXPECT_TRUE(Select(ParseOutput(Inspect(Title).Output), "MENUITEM").empty());

    // Close the menu again (Escape, as the menu's own loop reads it).
    PostMessageA(menuWindow, WM_KEYDOWN, VK_ESCAPE, 0);
    // Waits up to 5 s for the menu window to hide, so the shared fixture is left without an open
    // menu.
    for (int i = 0; i < 50 && IsWindowVisible(menuWindow); ++i) Sleep(100);
    EXPECT_FALSE(IsWindowVisible(menuWindow));
}

}  // namespace
