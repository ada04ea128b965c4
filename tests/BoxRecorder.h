#pragma once
// Records the message boxes a test provokes instead of showing them: a modal box would
// hang the test. Shared by the test programs; it lives beside their folders so that it is
// not a test program of its own. Use it as a local for one scope, or as a base of a fixture
// whose tests read `Boxes`.
#include <windows.h>

#include <string>
#include <vector>

#include "sys/Seams.h"

namespace testsupport {

struct Box {
    std::string Text, Caption;
    UINT Flags = 0;
};

class BoxRecorder {
public:
    BoxRecorder()
        : guard_(sys::MessageBoxA, [this](HWND, LPCSTR text, LPCSTR caption, UINT flags) {
              Boxes.push_back({text ? text : "", caption ? caption : "", flags});
              return IDOK;
          }) {}

    std::vector<Box> Boxes;  // in the order shown; a null text or caption is recorded empty

private:
    sys::SeamGuard<int(HWND, LPCSTR, LPCSTR, UINT)> guard_;
};

}  // namespace testsupport
