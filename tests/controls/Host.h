#pragma once
// A top-level window to hold the controls under test, and a recorder for the message boxes
// they would show.
#include <windows.h>

#include <string>
#include <vector>

#include "sys/Seams.h"
#include "ui/Application.h"
#include "ui/Window.h"

namespace controls_test {

class Host : public ui::TWindow {
public:
    Host() {
        ui::Application().Initialize();
        ui::CreateParams p;
        p.ClassName = "HoralignControlsTestHost";
        p.Text = "controls under test";
        p.Width = 400;
        p.Height = 300;
        Create(p);
    }
};

struct Box {
    std::string Text, Caption;
    UINT Flags;
};

class BoxRecorder {
public:
    BoxRecorder()
        : guard_(sys::MessageBoxA, [this](HWND, LPCSTR text, LPCSTR caption, UINT flags) {
              Boxes.push_back({text, caption, flags});
              return IDOK;
          }) {}
    std::vector<Box> Boxes;

private:
    sys::SeamGuard<int(HWND, LPCSTR, LPCSTR, UINT)> guard_;
};

}  // namespace controls_test
