#pragma once
// A top-level window to hold the controls under test.
#include <windows.h>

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

}  // namespace controls_test
