// The about box built in-process: its window, its controls and texts, the decoded banner,
// the modal show, and the error box for a banner that cannot be decoded.
#include <gtest/gtest.h>

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "app/About.h"
#include "ui/Application.h"
#include "ui/Form.h"
#include "ui/Timer.h"

namespace {

using testsupport::Box;
using testsupport::BoxRecorder;

struct Child {
    HWND Hwnd;
    std::string Class;
    RECT Rect;  // in the about box's client coordinates
    LONG Style;
};

// The child windows of `top`, keyed by upper-case class name (the first of each class in z-order).
std::map<std::string, Child> ChildrenByClass(HWND top) {
    struct Ctx {
        HWND top;
        std::map<std::string, Child> out;
    } ctx{top, {}};
    EnumChildWindows(
        top,
        [](HWND h, LPARAM lp) -> BOOL {
            auto* c = reinterpret_cast<Ctx*>(lp);
            char cls[64] = {};
            GetClassNameA(h, cls, sizeof cls);
            CharUpperA(cls);  // system classes answer in their own letter case ("Edit")
            RECT r;
            GetWindowRect(h, &r);
            MapWindowPoints(HWND_DESKTOP, c->top, reinterpret_cast<POINT*>(&r), 2);
            c->out.emplace(cls, Child{h, cls, r, GetWindowLongA(h, GWL_STYLE)});
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.out;
}

std::string WindowText(HWND h) {
    std::vector<char> buf(static_cast<size_t>(GetWindowTextLengthA(h)) + 1);
    GetWindowTextA(h, buf.data(), static_cast<int>(buf.size()));
    return buf.data();
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

ui::TFormDef MainDef() {
    return {.Caption = "Horalign", .Width = 264, .Height = 196, .BorderStyle = ui::TBorderStyle::bsSingle,
            .Position = ui::TPosition::poDesigned, .Left = 60, .Top = 40};
}

class About : public ::testing::Test {
protected:
    void SetUp() override { ui::Application().Initialize(); }
};

TEST_F(About, WindowControlsAndTexts) {
    ui::TForm main(MainDef());
    main.Show();
    app::TAboutHX box(&main);
    HWND h = box.Handle();

    // Borderless, 338 x 196, captioned, owned by and centred on the main window.
    const LONG style = GetWindowLongA(h, GWL_STYLE);
    EXPECT_FALSE(style & (WS_CAPTION | WS_BORDER | WS_THICKFRAME | WS_DLGFRAME));
    RECT client, wr, mr;
    GetClientRect(h, &client);
    EXPECT_EQ(client.right, 338);
    EXPECT_EQ(client.bottom, 196);
    EXPECT_EQ(WindowText(h), "About Horalign");
    EXPECT_EQ(GetWindow(h, GW_OWNER), main.Handle());
    GetWindowRect(h, &wr);
    GetWindowRect(main.Handle(), &mr);
    EXPECT_NEAR((wr.left + wr.right) / 2, (mr.left + mr.right) / 2, 1);
    EXPECT_NEAR((wr.top + wr.bottom) / 2, (mr.top + mr.bottom) / 2, 1);

    const auto children = ChildrenByClass(h);
    struct Place {
        const char* cls;
        RECT rect;
    } places[] = {
        {"TPANEL", {0, 0, 338, 196}},
        {"TIMAGE", {16, 8, 316, 81}},
        {"EDIT", {16, 96, 329, 185}},
        {"BUTTON", {304, 72, 327, 94}},
    };
    for (const auto& p : places) {
        ASSERT_TRUE(children.count(p.cls)) << p.cls;
        const RECT& r = children.at(p.cls).Rect;
        EXPECT_EQ(r.left, p.rect.left) << p.cls;
        EXPECT_EQ(r.top, p.rect.top) << p.cls;
        EXPECT_EQ(r.right, p.rect.right) << p.cls;
        EXPECT_EQ(r.bottom, p.rect.bottom) << p.cls;
    }

    // The close button: flat, with the 16 x 16 glyph, over the banner's corner, and no tab
    // stop. At rest only the glyph's pixels are the button's, so the banner's corner beneath
    // its top-left stays visible.
    EXPECT_EQ(box.SpeedButton1.Glyph().Count(), 1);
    EXPECT_EQ(box.SpeedButton1.Glyph().Width(), 16);
    EXPECT_FALSE(children.at("BUTTON").Style & WS_TABSTOP);
    EXPECT_EQ(ChildWindowFromPointEx(box.Panel1.Handle(), POINT{310, 78}, CWP_ALL), box.SpeedButton1.Handle());
    HRGN shape = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(box.SpeedButton1.Handle(), shape), ERROR);
    EXPECT_FALSE(PtInRegion(shape, 1, 1));    // over the banner, outside the glyph
    EXPECT_TRUE(PtInRegion(shape, 11, 11));   // the glyph's middle
    DeleteObject(shape);

    // The white panel with a lowered outer and a raised inner bevel.
    EXPECT_EQ(box.Panel1.Color(), RGB(255, 255, 255));
    EXPECT_EQ(box.Panel1.BevelOuter(), ui::TBevel::bvLowered);
    EXPECT_EQ(box.Panel1.BevelInner(), ui::TBevel::bvRaised);

    // The banner: a decoded 300 x 73 picture, navy to blue, not a blank bitmap.
    BITMAP bm{};
    ASSERT_TRUE(GetObjectA(box.Image1.Bitmap(), sizeof bm, &bm));
    EXPECT_EQ(bm.bmWidth, 300);
    EXPECT_EQ(bm.bmHeight, 73);
    ASSERT_NE(bm.bmBits, nullptr);
    const auto* corner = static_cast<const uint8_t*>(bm.bmBits);  // blue, green, red
    EXPECT_GT(corner[0], corner[2] + 40) << "top-left pixel is not blue";

    // The memo: a multi-line box with a vertical scroll bar that may be edited, holding the
    // lines of the box, the last one empty.
    const Child& memo = children.at("EDIT");
    EXPECT_TRUE(memo.Style & WS_VSCROLL);
    EXPECT_TRUE(memo.Style & ES_MULTILINE);
    EXPECT_FALSE(memo.Style & ES_READONLY);
    const auto lines = SplitLines(WindowText(memo.Hwnd));
    EXPECT_EQ(lines, app::AboutLines());
    // No line is wrapped: the control counts one line per entry plus the empty one after
    // the last line break.
    EXPECT_EQ(SendMessageA(memo.Hwnd, EM_GETLINECOUNT, 0, 0), LRESULT(lines.size() + 1));
    ASSERT_EQ(lines.size(), 17u);
    EXPECT_EQ(lines[0].rfind(std::string(19, ' ') + "Horalign ", 0), 0u) << lines[0];  // the version: VersionTest
    for (size_t i : {1, 2}) {
        EXPECT_EQ(lines[i].rfind(std::string(19, ' '), 0), 0u) << lines[i];  // indented likewise
        EXPECT_NE(lines[i].find("VRT Technology"), std::string::npos) << lines[i];
    }
    for (size_t i : {3, 6, 10, 16}) EXPECT_EQ(lines[i], "") << i;
    EXPECT_NE(lines[4].find("http://www.vrt-technology.example.com/"), std::string::npos);
    EXPECT_NE(lines[5].find("feedback@vrt-technology.example.com"), std::string::npos);
    EXPECT_NE(lines[15].find("address above"), std::string::npos);  // the terms end with the address
    for (const auto& line : lines) {
        const auto at = line.find('@');
        if (at != std::string::npos) {
            EXPECT_NE(line.find("example.com", at), std::string::npos) << line;
        }
    }
}

TEST_F(About, ShowsModallyOverTheDisabledMainWindowAndIsFreedWhenClosed) {
    ui::TForm main(MainDef());
    main.Show();
    BoxRecorder boxes;
    bool sawBox = false, ownerDisabled = false;
    ui::TTimer timer(50, true);
    timer.OnTimer = [&] {
        HWND about = FindWindowA(nullptr, "About Horalign");
        if (!about || !IsWindowVisible(about)) return;
        sawBox = true;
        ownerDisabled = !IsWindowEnabled(main.Handle());
        // A click on the close button, as the button control reports it to its parent.
        auto* form = dynamic_cast<app::TAboutHX*>(ui::TWindow::FromHandle(about));
        ASSERT_NE(form, nullptr);
        SendMessageA(form->SpeedButton1.Handle(), BM_CLICK, 0, 0);
    };
    app::ShowAboutBox(&main);
    timer.SetEnabled(false);
    EXPECT_TRUE(sawBox);
    EXPECT_TRUE(ownerDisabled);
    EXPECT_TRUE(IsWindowEnabled(main.Handle()));
    EXPECT_EQ(FindWindowA(nullptr, "About Horalign"), nullptr);  // freed after it closed
    EXPECT_TRUE(boxes.Boxes.empty());
}

// Esc closes the box wherever the focus is, the memo's text selected or not, and nothing in
// it is destroyed while it is open (a multi-line edit answers Esc by closing its parent).
TEST_F(About, EscAnywhereClosesTheBoxWithItsContentsIntact) {
    ui::TForm main(MainDef());
    main.Show();
    for (const bool inMemo : {true, false}) {
        SCOPED_TRACE(inMemo ? "memo" : "button");
        bool panelAlive = false, closedByEsc = false;
        int ticks = 0;
        ui::TTimer timer(50, true);
        timer.OnTimer = [&] {
            HWND about = FindWindowA(nullptr, "About Horalign");
            if (!about || !IsWindowVisible(about)) return;
            auto* form = dynamic_cast<app::TAboutHX*>(ui::TWindow::FromHandle(about));
            ASSERT_NE(form, nullptr);
            if (++ticks == 1) {
                // What the memo does with Esc on its own: its panel must survive it.
                SendMessageA(form->Panel1.Handle(), WM_CLOSE, 0, 0);
                EXPECT_TRUE(IsWindow(form->Panel1.Handle()));
                HWND target = inMemo ? form->Memo1.Handle() : form->SpeedButton1.Handle();
                SetFocus(target);
                if (inMemo) SendMessageA(target, EM_SETSEL, 0, -1);  // Ctrl+A
                PostMessageA(target, WM_KEYDOWN, VK_ESCAPE, 0x00010001);
                PostMessageA(target, WM_KEYUP, VK_ESCAPE, 0xC0010001);
                return;
            }
            // Still open on the next tick: Esc did not close it; close it the usual way.
            panelAlive = IsWindow(form->Panel1.Handle()) != FALSE;
            SendMessageA(form->SpeedButton1.Handle(), BM_CLICK, 0, 0);
        };
        app::ShowAboutBox(&main);
        closedByEsc = ticks == 1;
        timer.SetEnabled(false);
        EXPECT_TRUE(closedByEsc) << "the box stayed open after Esc (panel alive: " << panelAlive << ")";
        EXPECT_TRUE(IsWindowEnabled(main.Handle()));
        EXPECT_EQ(FindWindowA(nullptr, "About Horalign"), nullptr);
    }
}

TEST_F(About, ABannerThatCannotBeDecodedGivesTheErrorBox) {
    ui::TForm main(MainDef());
    main.Show();
    const auto good = app::BannerJpeg();
    std::vector<uint8_t> flipped(good.begin(), good.end());
    for (size_t i = 200; i < flipped.size(); i += 7) flipped[i] ^= 0xA5;  // scrambled scan data and tables
    const std::vector<uint8_t> cases[] = {
        {},                                                        // nothing
        {good.begin(), good.begin() + 100},                        // cut inside the headers
        {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 0},  // not a JPEG
        {good.begin(), good.begin() + 2},                          // start-of-image marker alone
    };
    for (const auto& bytes : cases) {
        BoxRecorder boxes;
        app::ShowAboutBox(&main, std::span<const uint8_t>(bytes));
        ASSERT_EQ(boxes.Boxes.size(), 1u) << bytes.size();
        const Box& b = boxes.Boxes[0];
        EXPECT_NE(b.Text.find(" Error: (About) - vrt."), std::string::npos) << b.Text;
        EXPECT_EQ(b.Text.substr(b.Text.size() - 22), " Error: (About) - vrt.");
        EXPECT_EQ(b.Caption, "Horalign");
        EXPECT_EQ(b.Flags, UINT(MB_OK | MB_ICONSTOP));
        EXPECT_EQ(FindWindowA(nullptr, "About Horalign"), nullptr);
        EXPECT_TRUE(IsWindowEnabled(main.Handle()));
    }
    // Scrambled data may still decode (libjpeg carries on through corrupt scans); either
    // way nothing crashes and at most one box appears.
    BoxRecorder boxes;
    ui::TTimer closer(50, true);
    closer.OnTimer = [&] {
        HWND about = FindWindowA(nullptr, "About Horalign");
        if (auto* form = dynamic_cast<app::TAboutHX*>(ui::TWindow::FromHandle(about))) form->SpeedButton1Click();
    };
    app::ShowAboutBox(&main, std::span<const uint8_t>(flipped));
    closer.SetEnabled(false);
    EXPECT_LE(boxes.Boxes.size(), 1u);
}

}  // namespace
