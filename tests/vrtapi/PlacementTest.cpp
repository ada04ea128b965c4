// Window placement saved to and loaded from the registry, on a real top-level window, with
// Wine's reg tool reading back what was stored.
#include <map>
#include <sstream>
#include <vector>

#include "RegistryTestSupport.h"
#include "ui/Application.h"
#include "ui/Window.h"
#include "vrtapi/FormPlacement.h"
#include "vrtapi/Vrtregistry.h"

namespace {

using regtest::RegistryTest;

// Its type is TPlacementForm, so its values are named "PlacementForm1" and so on (its
// window class name is another).
class TPlacementForm : public ui::TWindow {
public:
    // Creates a 640 by 480 overlapped window at (100, 100) and shows it without activating it.
    TPlacementForm() {
        ui::CreateParams p;
        p.ClassName = "HoralignPlacementTestWindow";
        p.Text = "Placement";
        p.Style = WS_OVERLAPPEDWINDOW;
        p.X = 100, p.Y = 100, p.Width = 640, p.Height = 480;
        Create(p);
        ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);
    }
    // Sets the outer position and size, which Rect reads back through GetWindowRect.
    void Place(int x, int y, int w, int h) {
        ::ShowWindow(Handle(), SW_SHOWNOACTIVATE);
        ::SetWindowPos(Handle(), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT Rect() const {
        RECT r{};
        ::GetWindowRect(Handle(), &r);
        return r;
    }

protected:
    // Any size is allowed, so the test measures the routines rather than the platform's
    // smallest tracking size.
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override {
        // Returning 0 after lowering ptMinTrackSize marks the message as handled.
        if (msg == WM_GETMINMAXINFO) {
            reinterpret_cast<MINMAXINFO*>(lp)->ptMinTrackSize = {1, 1};
            return 0;
        }
        return TWindow::WndProc(msg, wp, lp);
    }
};

// Every value of the key as `reg query` shows it: name -> "TYPE data".
using Listing = std::map<std::string, std::string>;

// Fixture on RegistryTest that uses its Root, Path and Relative. Values are written through the
// library and read back with reg.exe.
class Placement : public RegistryTest {
protected:
    // One window serves every test: under Wine without a window manager, taking a window
    // down waits two seconds for the manager that never answers.
    static void SetUpTestSuite() {
        // The application is initialised before its first window is created.
        ui::Application().Initialize(::GetModuleHandleA(nullptr));
        shared_ = new TPlacementForm;
    }
    static void TearDownTestSuite() {
        delete shared_;
        shared_ = nullptr;
    }
    // Each test starts with the shared window shown normally, whatever the previous test left.
    void SetUp() override {
        RegistryTest::SetUp();
        ::ShowWindow(form.Handle(), SW_SHOWNORMAL);
    }

    Listing Query() const {
        // Only lines starting with four spaces are value lines, and they split into name, type and
        // data. A line listing PlacementForm1 as REG_DWORD 0x258 becomes PlacementForm1 ->
        // "REG_DWORD 0x258"; headers and blank lines are skipped.
        const regtest::ProcessResult r = regtest::RunProcess("reg.exe query \"HKCU\\" + Relative + "\"");
        Listing values;
        std::istringstream in(r.Output);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string name, type, data;
            if (line.rfind("    ", 0) == 0 && fields >> name >> type >> data) values[name] = type + " " + data;
        }
        return values;
    }

    // Writes an integer value directly under the suffixed name, for example PlacementForm1.
    void Store(const std::string& suffix, int value) {
        ASSERT_TRUE(VRTAPI::WriteRegistry(Root, Path, "PlacementForm" + suffix, value, KEY_WRITE));
    }

    static inline TPlacementForm* shared_ = nullptr;
    // A reference to the one window created in SetUpTestSuite, for every test to use.
    TPlacementForm& form = *shared_;
};

// Formats a DWORD the way reg query lists it, in lowercase hex without padding: 600 gives
// REG_DWORD 0x258.
std::string Dword(unsigned v) {
    char text[16];
    std::snprintf(text, sizeof text, "REG_DWORD 0x%x", v);
    return text;
}

TEST_F(Placement, SaveStoresTheValuesOfTheModeRaisedToTheirMinimums) {
    const std::string F = "PlacementForm";
    // Modes 1 and 7 store size (1, 2), position (3, 4) and IsMas; mode 0 stores only position and
    // mode 2 only size. Small values are raised: width 500 becomes 600, height 300 becomes 400,
    // and negative coordinates become 0.
    struct Case {
        int x, y, w, h;
        BYTE mode;
        Listing expected;
    } cases[] = {
        {-10, -20, 500, 300, 1,
         {{F + "1", Dword(600)}, {F + "2", Dword(400)}, {F + "3", Dword(0)}, {F + "4", Dword(0)}, {F + "IsMas", Dword(0)}}},
        {30, 40, 500, 300, 0, {{F + "3", Dword(30)}, {F + "4", Dword(40)}, {F + "IsMas", Dword(0)}}},
        {30, 40, 500, 300, 2, {{F + "1", Dword(600)}, {F + "2", Dword(400)}, {F + "IsMas", Dword(0)}}},
        {50, 60, 800, 600, 7,
         {{F + "1", Dword(800)}, {F + "2", Dword(600)}, {F + "3", Dword(50)}, {F + "4", Dword(60)}, {F + "IsMas", Dword(0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        ::RegDeleteTreeA(HKEY_CURRENT_USER, Relative.c_str());
        form.Place(c.x, c.y, c.w, c.h);
        const RECT r = form.Rect();
        // Confirms the window really took the placement, so any difference lies in the save.
        ASSERT_EQ(r.left, c.x);
        ASSERT_EQ(r.top, c.y);
        ASSERT_EQ(r.right - r.left, c.w);
        SaveFormDetail(Root, Path, form, c.mode);
        // The key was deleted before this case, so the listing holds only what this save wrote.
        EXPECT_EQ(Query(), c.expected);
    }
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(Placement, LoadAppliesStoredValuesAsStored) {
    // Loading applies values as they are: a width of 100 stays 100 and off-screen positions are
    // kept. A missing value leaves that part as placed, and the mode limits which values are
    // applied.
    struct Case {
        std::vector<std::pair<const char*, int>> stored;
        BYTE mode;
        RECT expected;  // left, top, right, bottom
    } cases[] = {
        {{}, 1, {200, 150, 200 + 640, 150 + 480}},                                     // nothing stored
        {{{"1", 100}}, 2, {200, 150, 200 + 100, 150 + 480}},                           // only a small width
        {{{"3", -50}, {"4", -60}}, 7, {-50, -60, -50 + 640, -60 + 480}},               // off screen, kept
        {{{"1", 700}, {"2", 500}, {"3", 10}, {"4", 20}}, 0, {10, 20, 10 + 640, 20 + 480}},  // position only
        {{{"1", 700}, {"2", 500}, {"3", 10}, {"4", 20}}, 2, {200, 150, 200 + 700, 150 + 500}},  // size only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + std::to_string(c.stored.size()) + " values");
        ::RegDeleteTreeA(HKEY_CURRENT_USER, Relative.c_str());
        for (const auto& [suffix, value] : c.stored) Store(suffix, value);
        form.Place(200, 150, 640, 480);
        LoadFormDetail(Root, Path, form, c.mode);
        const RECT r = form.Rect();
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
        if (c.stored.empty()) {
            EXPECT_FALSE(KeyExists()) << "a load never creates the key";
        }
    }
    EXPECT_TRUE(Boxes.empty());
}

// Loading must end the maximised state and apply exactly the four values the save wrote, whatever
// rectangle those describe.
TEST_F(Placement, MaximisedWindowComesBackNormalWithTheSavedPlacement) {
    form.Place(120, 90, 640, 480);
    ::ShowWindow(form.Handle(), SW_MAXIMIZE);
    ASSERT_TRUE(::IsZoomed(form.Handle()));
    SaveFormDetail(Root, Path, form, 1);
    int saved[4] = {};
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(VRTAPI::ReadRegistry(Root, Path, "PlacementForm" + std::to_string(i + 1), saved[i], KEY_READ));

    LoadFormDetail(Root, Path, form, 1);
    EXPECT_FALSE(::IsZoomed(form.Handle()));
    EXPECT_FALSE(::IsIconic(form.Handle()));
    const RECT r = form.Rect();
    EXPECT_EQ(r.right - r.left, saved[0]);
    EXPECT_EQ(r.bottom - r.top, saved[1]);
    EXPECT_EQ(r.left, saved[2]);
    EXPECT_EQ(r.top, saved[3]);

    // With nothing stored, only the state changes.
    ::RegDeleteTreeA(HKEY_CURRENT_USER, Relative.c_str());
    form.Place(120, 90, 640, 480);
    ::ShowWindow(form.Handle(), SW_MAXIMIZE);
    LoadFormDetail(Root, Path, form, 1);
    EXPECT_FALSE(::IsZoomed(form.Handle()));
    const RECT n = form.Rect();
    // Position and size stay as they were placed before maximising.
    EXPECT_EQ(n.left, 120);
    EXPECT_EQ(n.right - n.left, 640);
}

// PlacementForm1 holds text instead of a DWORD. ReadRegistry reports it in one box and the width
// falls back to 600, while the valid height 333 is applied.
TEST_F(Placement, WrongTypeIsReportedAndGivesThePreset) {
    SetRaw("PlacementForm1", REG_SZ, regtest::TextBytes("a"));
    Store("2", 333);
    form.Place(200, 150, 640, 480);
    LoadFormDetail(Root, Path, form, 2);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_EQ(Boxes[0].Text, "Invalid data type for 'PlacementForm1'Error: - (ReadRegistry) vrt.");
    const RECT r = form.Rect();
    EXPECT_EQ(r.right - r.left, 600);
    EXPECT_EQ(r.bottom - r.top, 333);
}

// The size probe answers by values 1 and 2 and the position probe by 3 and 4, so mode 0 shows only
// a position and mode 2 only a size.
TEST_F(Placement, ProbesAnswerByTheValuesEachModeStores) {
    struct Case {
        int mode;  // -1: nothing saved
        bool size, position;
    } cases[] = {{-1, false, false}, {0, false, true}, {2, true, false}, {1, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        ::RegDeleteTreeA(HKEY_CURRENT_USER, Relative.c_str());
        if (c.mode >= 0) SaveFormDetail(Root, Path, form, static_cast<BYTE>(c.mode));
        EXPECT_EQ(IsFormSizeSavedToRegistry(Root, Path, form, 0xDEADBEEF), c.size);
        EXPECT_EQ(IsFormPostionSavedToRegistry(Root, Path, form), c.position);
    }
    EXPECT_TRUE(Boxes.empty());
}

// For a ui window the name comes from its C++ type; otherwise it is the window class name with a
// leading T dropped. A null window gives an empty name.
TEST_F(Placement, ValuesAreNamedAfterTheWindowsObjectName) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "TRawPanel";
    ::RegisterClassExA(&wc);
    HWND raw = ::CreateWindowExA(0, "TRawPanel", "", WS_CHILD, 0, 0, 10, 10, form.Handle(), nullptr,
                                 wc.hInstance, nullptr);
    HWND label = ::CreateWindowExA(0, "Static", "", WS_CHILD, 0, 0, 10, 10, form.Handle(), nullptr,
                                   wc.hInstance, nullptr);
    struct Case {
        HWND window;
        const char* name;
    } cases[] = {{form.Handle(), "PlacementForm"}, {raw, "RawPanel"}, {label, "Static"}, {nullptr, ""}};
    for (const Case& c : cases) EXPECT_EQ(VRTAPI::detail::FormObjectName(c.window), c.name);
    ::DestroyWindow(raw);
    ::DestroyWindow(label);

    // Namespaces and template arguments are dropped, then a leading T only when a capital follows:
    // TAboutHX gives AboutHX, while Timer and T stay as they are.
    struct Type {
        const char* type;
        const char* name;
    } types[] = {{"app::THoralix", "Horalix"}, {"settings::TOptionsForm", "OptionsForm"},
                 {"(anonymous namespace)::TAboutHX", "AboutHX"}, {"ui::TForm", "Form"},
                 {"Holder<TThing>", "Holder"}, {"T", "T"}, {"Timer", "Timer"}, {"", ""}};
    for (const Type& t : types) EXPECT_EQ(VRTAPI::detail::ObjectNameOf(t.type), t.name) << t.type;
}

// The caller's name replaces the object name as the value prefix, so two windows of one class
// store Left1 to LeftIsMas and Right1 to RightIsMas side by side.
TEST_F(Placement, CallerNamedValuesKeepTwoWindowsOfOneClassApart) {
    TPlacementForm second;
    form.Place(100, 110, 700, 500);
    second.Place(300, 310, 800, 600);
    SaveFormDetail(Root, Path, form.Handle(), "Left", 1);
    SaveFormDetail(Root, Path, second.Handle(), "Right", 1);
    EXPECT_EQ(Query(), (Listing{{"Left1", Dword(700)}, {"Left2", Dword(500)}, {"Left3", Dword(100)},
                                {"Left4", Dword(110)}, {"LeftIsMas", Dword(0)}, {"Right1", Dword(800)},
                                {"Right2", Dword(600)}, {"Right3", Dword(300)}, {"Right4", Dword(310)},
                                {"RightIsMas", Dword(0)}}));
    EXPECT_TRUE(IsFormSizeSavedToRegistry(Root, Path, "Left"));
    EXPECT_TRUE(IsFormPostionSavedToRegistry(Root, Path, "Right"));
    EXPECT_FALSE(IsFormSizeSavedToRegistry(Root, Path, "Middle"));
    EXPECT_FALSE(IsFormSizeSavedToRegistry(Root, Path, form));  // nothing under the object name

    form.Place(0, 0, 640, 480);
    second.Place(0, 0, 640, 480);
    LoadFormDetail(Root, Path, form.Handle(), "Left", 1);
    LoadFormDetail(Root, Path, second.Handle(), "Right", 1);
    const RECT l = form.Rect(), r = second.Rect();
    EXPECT_EQ((std::vector<LONG>{l.left, l.top, l.right - l.left, l.bottom - l.top}),
              (std::vector<LONG>{100, 110, 700, 500}));
    EXPECT_EQ((std::vector<LONG>{r.left, r.top, r.right - r.left, r.bottom - r.top}),
              (std::vector<LONG>{300, 310, 800, 600}));
    EXPECT_TRUE(Boxes.empty());
}

TEST_F(Placement, NoWindowMeansNothingStoredOrChanged) {
    // Neither handle stores anything, so the key is never created.
    SaveFormDetail(Root, Path, HWND(nullptr), 1);
    SaveFormDetail(Root, Path, reinterpret_cast<HWND>(0x12345678), 1);
    EXPECT_FALSE(KeyExists());
    Store("1", 700);
    // Loading for no window raises no box, and the size probe for no window answers false even
    // though PlacementForm1 now exists.
    LoadFormDetail(Root, Path, HWND(nullptr), 1);
    EXPECT_FALSE(IsFormSizeSavedToRegistry(Root, Path, HWND(nullptr)));
    EXPECT_TRUE(Boxes.empty());
}

}  // namespace
