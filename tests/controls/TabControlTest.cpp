// The tab control with tab IDs and statuses, over the platform's tab control.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "Host.h"
#include "controls/ComponentPalette.h"
#include "controls/StatusImages.h"
#include "controls/Vrttimepanelcomponent.h"
#include "controls/Vrtttabcontrol_1.h"
#include "ui/Exception.h"

namespace {

using controls::VrTTTabControl_1;
using controls_test::Host;
using testsupport::BoxRecorder;
using Texts = std::vector<std::string>;

// The icon index the platform's tab control holds for each tab.
std::vector<int> TabImages(HWND tabs) {
    // Collects one entry per tab in tab order, asking the platform control directly rather than
    // the wrapper.
    std::vector<int> images;
    const int n = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        TCITEMA item{};
        item.mask = TCIF_IMAGE;
        // The -99 sentinel makes a failed TCM_GETITEMA show up as -99 instead of a stale value.
        item.iImage = -99;
        SendMessageA(tabs, TCM_GETITEMA, i, reinterpret_cast<LPARAM>(&item));
        images.push_back(item.iImage);
    }
    return images;
}

class TabControl : public ::testing::Test {
public:
    // Each test gets a fresh control as a child of the fixture's host window, at 5,5 and 300 by
    // 120.
    void SetUp() override { tabs = std::make_unique<VrTTTabControl_1>(host.Handle(), 5, 5, 300, 120); }
    void AddTabs(std::initializer_list<const char*> captions) {
        for (const char* c : captions) tabs->AddTab(c);
    }
    Texts Statuses() {
        Texts t;
        // Reads the status list through the public accessors, one index at a time from 0 to the
        // count.
        for (int i = 0; i < tabs->TabStatusCount(); ++i) t.push_back(tabs->GetStatus(i));
        return t;
    }
    Texts Ids() {
        Texts t;
        for (int i = 0; i < tabs->TabIDCount(); ++i) t.push_back(tabs->GetID(i));
        return t;
    }

    Host host;
    // Declared after host, so it is destroyed first, while its parent window still exists.
    std::unique_ptr<VrTTTabControl_1> tabs;
};

TEST_F(TabControl, SetInsertsBeforeAnEntryAndAppendsPastTheEnd) {
    // The same rule on both lists.
    struct List {
        const char* name;
        // Member-function pointers let one table of steps run unchanged against both setters and
        // both readers.
        void (VrTTTabControl_1::*set)(int, const std::string&);
        Texts (TabControl::*read)();
    } lists[] = {{"status", &VrTTTabControl_1::SetStatus, &TabControl::Statuses},
                 {"ID", &VrTTTabControl_1::SetID, &TabControl::Ids}};
    const struct {
        int index;
        const char* text;
        Texts want;
    } steps[] = {
        {0, "3", {"3"}},                          // empty list: appended
        {5, "5", {"3", "5"}},                     // past the end, whatever the index
        {0, "7", {"7", "3", "5"}},                // inserted, nothing replaced
        {9, "1", {"7", "3", "5", "1"}},
        {4, "2", {"7", "3", "5", "1", "2"}},      // index == count appends
        {2, "8", {"7", "3", "8", "5", "1", "2"}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.name);
        for (const auto& s : steps) {
            (tabs.get()->*l.set)(s.index, s.text);
            EXPECT_EQ((this->*l.read)(), s.want) << "after setting " << s.text << " at " << s.index;
        }
        // A negative index is the only case that throws; the list keeps its six entries.
        EXPECT_THROW((tabs.get()->*l.set)(-1, "0"), ui::Exception);  // the index error reaches the caller
        EXPECT_EQ((this->*l.read)().size(), 6u);
    }
    EXPECT_EQ(tabs->TabStatusCount(), 6);
    EXPECT_EQ(tabs->TabIDCount(), 6);
    EXPECT_EQ(tabs->TabCount(), 0);  // the lists do not make tabs
}

TEST_F(TabControl, GetPastTheEndIsEmptyAndANegativeIndexShowsTheBoundsMessage) {
    // Every message box shown while this recorder lives is collected with its text, caption and
    // flags.
    BoxRecorder boxes;
    tabs->SetStatus(0, "3");
    tabs->SetID(0, "10");
    // Past the end a read quietly returns an empty string and shows no box.
    EXPECT_EQ(tabs->GetStatus(1), "");
    EXPECT_EQ(tabs->GetID(1), "");
    EXPECT_EQ(tabs->GetStatus(1000), "");
    EXPECT_TRUE(boxes.Boxes.empty());

    // A negative index still returns an empty string, but shows a box whose wording differs
    // between the status and the ID list.
    EXPECT_EQ(tabs->GetStatus(-1), "");
    EXPECT_EQ(tabs->GetID(-2), "");
    ASSERT_EQ(boxes.Boxes.size(), 2u);
    EXPECT_EQ(boxes.Boxes[0].Text, "List index out of bounds (-1) Error:TT bounds error1 - vrt.");
    EXPECT_EQ(boxes.Boxes[1].Text, "List index out of bounds (-2) Error:Bounds error2 - vrt.");
    EXPECT_EQ(boxes.Boxes[0].Caption, ui::Application().Title);
    EXPECT_EQ(boxes.Boxes[0].Flags, UINT(MB_OK | MB_ICONSTOP));
}

TEST_F(TabControl, MoveToTabOnTabIDSelectsTheFirstMatch) {
    AddTabs({"one", "two", "three", "four"});
    tabs->SetTabIndex(3);
    // Passing the current count as the index appends, so the IDs sit at 0..3 with the non-numeric
    // one last.
    for (const char* id : {"10", "20", "20", "oops"}) tabs->SetID(tabs->TabIDCount(), id);
    // Two entries hold 20; the search stops at the first, index 1, and the platform's selection
    // follows.
    tabs->MoveToTabOnTabID(20);
    EXPECT_EQ(tabs->GetTabIndex(), 1);
    EXPECT_EQ(SendMessageA(tabs->Handle(), TCM_GETCURSEL, 0, 0), 1);
    tabs->MoveToTabOnTabID(10);
    EXPECT_EQ(tabs->GetTabIndex(), 0);
    // No match: the search reaches the entry that is not a number, whose error reaches the
    // caller; the selection stays.
    EXPECT_THROW(tabs->MoveToTabOnTabID(30), ui::Exception);
    EXPECT_EQ(tabs->GetTabIndex(), 0);
    tabs->ClearID();
    // Both texts are accepted as numbers, a leading space and a plus sign included, so the later
    // search for 30 runs to the end without an error.
    for (const char* id : {" 7", "+8"}) tabs->SetID(tabs->TabIDCount(), id);
    // No entry matches and none fails to parse, so the call returns and the selection stays at 0.
    tabs->MoveToTabOnTabID(30);
    EXPECT_EQ(tabs->GetTabIndex(), 0);
    tabs->MoveToTabOnTabID(8);
    EXPECT_EQ(tabs->GetTabIndex(), 1);
}

TEST_F(TabControl, ClearsEmptyTheirOwnListOnlyAndClearAllRemovesTheTabs) {
    AddTabs({"a", "b", "c"});
    // Index 9 is past the end each time, so the values are appended in order.
    for (const char* s : {"1", "2", "3"}) tabs->SetStatus(9, s);
    for (const char* s : {"10", "20"}) tabs->SetID(9, s);

    tabs->ClearID();
    EXPECT_EQ(tabs->TabIDCount(), 0);
    EXPECT_EQ(tabs->TabStatusCount(), 3);
    EXPECT_EQ(tabs->TabCount(), 3);

    tabs->SetID(0, "10");
    tabs->ClearStatus();
    EXPECT_EQ(tabs->TabStatusCount(), 0);
    EXPECT_EQ(tabs->TabIDCount(), 1);
    EXPECT_EQ(tabs->TabCount(), 3);

    tabs->SetStatus(0, "4");
    // ClearAll empties both lists and removes every tab from the platform control as well.
    tabs->ClearAll();
    EXPECT_EQ(tabs->TabStatusCount(), 0);
    EXPECT_EQ(tabs->TabIDCount(), 0);
    EXPECT_EQ(tabs->TabCount(), 0);
    EXPECT_EQ(SendMessageA(tabs->Handle(), TCM_GETITEMCOUNT, 0, 0), 0);
}

TEST_F(TabControl, EachTabAsksItsStatusForItsIcon) {
    AddTabs({"alpha", "beta", "gamma"});
    // While the status list is empty, every tab shows icon 0.
    EXPECT_EQ(TabImages(tabs->Handle()), (std::vector<int>{0, 0, 0}));  // no statuses: icon 0

    const struct {
        const char* step;
        std::function<void(VrTTTabControl_1&)> act;
        std::vector<int> want;
    } steps[] = {
        {"first status", [](auto& t) { t.SetStatus(0, "3"); }, {3, -1, -1}},  // no status yet: no icon
        {"two more", [](auto& t) { t.SetStatus(1, "5"); t.SetStatus(2, "1"); }, {3, 5, 1}},
        {"insert at 0", [](auto& t) { t.SetStatus(0, "2"); }, {2, 3, 5}},
        {"new tab", [](auto& t) { t.AddTab("delta"); }, {2, 3, 5, 1}},
        {"tab deleted", [](auto& t) { t.DeleteTab(0); }, {2, 3, 5}},
        {"not a number", [](auto& t) { t.SetStatus(1, "x"); }, {2, -1, 3}},
        {"statuses cleared", [](auto& t) { t.ClearStatus(); }, {0, 0, 0}},
    };
    for (const auto& s : steps) {
        s.act(*tabs);
        EXPECT_EQ(TabImages(tabs->Handle()), s.want) << s.step;
    }
}

TEST_F(TabControl, GetImageIndexLetsMissingAndNonNumericStatusesThrough) {
    // Any index yields 0 while the list is empty, even one past any tab.
    EXPECT_EQ(tabs->GetImageIndex(7), 0);  // empty status list
    tabs->SetStatus(0, "4");
    tabs->SetStatus(1, "four");
    EXPECT_EQ(tabs->GetImageIndex(0), 4);
    // Unlike the tab icons, which show -1, this call throws for a non-numeric status, an index
    // past the end and a negative index.
    EXPECT_THROW(tabs->GetImageIndex(1), ui::Exception);
    EXPECT_THROW(tabs->GetImageIndex(2), ui::Exception);
    EXPECT_THROW(tabs->GetImageIndex(-1), ui::Exception);
}

TEST_F(TabControl, ShowsTheStatusGlyphsUntilGivenOtherImagesOrNone) {
    // Reads the image list the platform control currently shows, independent of what the wrapper
    // reports.
    const auto shown = [&] { return reinterpret_cast<HIMAGELIST>(SendMessageA(tabs->Handle(), TCM_GETIMAGELIST, 0, 0)); };
    // A new control starts with its own list of status glyphs, StatusImageCount images, already
    // shown.
    HIMAGELIST own = tabs->GetImages();
    ASSERT_TRUE(own);
    EXPECT_EQ(ImageList_GetImageCount(own), controls::StatusImageCount);
    EXPECT_EQ(shown(), own);

    controls::UniqueImageList mine(ImageList_Create(16, 16, ILC_COLOR24, 1, 0));
    tabs->SetImages(mine.get());
    EXPECT_EQ(shown(), mine.get());
    EXPECT_EQ(tabs->GetImages(), mine.get());
    // Null removes the images entirely; the control does not fall back to its own glyphs.
    tabs->SetImages(nullptr);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(tabs->GetImages(), nullptr);
}

TEST_F(TabControl, CarriesTheCallersDataPointer) {
    EXPECT_EQ(tabs->GetData(), nullptr);
    int value = 0;
    tabs->SetData(&value);
    EXPECT_EQ(tabs->GetData(), &value);
    tabs->ClearAll();
    // The data pointer is not touched by ClearAll.
    EXPECT_EQ(tabs->GetData(), &value);
}

TEST(TabControlConstruction, AWindowThatCannotBeMadeIsReportedAndTheListsStillWork) {
    ui::Application().Initialize();
    BoxRecorder boxes;
    // No parent window is given, so creation fails; the constructor reports it in one box instead
    // of throwing.
    VrTTTabControl_1 tabs(nullptr, 0, 0, 100, 50);
    ASSERT_EQ(boxes.Boxes.size(), 1u);
    const std::string& text = boxes.Boxes[0].Text;
    // Only the fixed start and the suffix are compared, since the middle of the message is not
    // fixed by the test.
    EXPECT_EQ(text.substr(0, 36), "Cannot create the tab control window");
    EXPECT_EQ(text.substr(text.size() - 14), " Error: - vrt.");
    EXPECT_FALSE(tabs.Handle());
    // Without a window the lists still work, AddTab does nothing and the tab index reads -1.
    tabs.SetStatus(0, "1");
    tabs.AddTab("ignored");
    EXPECT_EQ(tabs.GetStatus(0), "1");
    EXPECT_EQ(tabs.TabCount(), 0);
    EXPECT_EQ(tabs.GetTabIndex(), -1);
}

TEST(TabControlConstruction, RegisterPutsTheClassOnThePackagePage) {
    // Calling Register twice checks that a repeat adds no second palette entry.
    VrTTTabControl_1::Register();
    VrTTTabControl_1::Register();
    const auto entries = controls::PaletteEntries();
    EXPECT_EQ(std::count(entries.begin(), entries.end(), controls::PaletteEntry{"VrTTTabControl_1", "VRT"}), 1);
}

}  // namespace

namespace {

TEST(ControlsLifetime, ObjectsOutlivingTheirWindowsStayHarmless) {
    ui::Application().Initialize();
    BoxRecorder boxes;
    // Held by pointer so the host can be destroyed in the middle of the test while the controls
    // live on.
    auto host = std::make_unique<Host>();
    VrTTTabControl_1 tabs(host->Handle(), 0, 0, 100, 50);
    controls::VRTTimePanelComponent panel(host->Handle());
    panel.DisplayAs12hrs(true);
    tabs.AddTab("a");
    host.reset();  // the owner goes first and takes the children's windows with it
    EXPECT_FALSE(tabs.Handle());
    EXPECT_FALSE(panel.Handle());
    EXPECT_FALSE(panel.HoursList());
    EXPECT_EQ(tabs.TabCount(), 0);
    // Calls on objects whose windows are gone show no boxes and do not crash.
    tabs.SetStatus(0, "2");
    panel.SetEnabled(false);
    EXPECT_TRUE(boxes.Boxes.empty());
}

}  // namespace
