#pragma once
// Records the message boxes a test provokes instead of showing them.
#include <windows.h>

#include <string>
#include <vector>

#include "sys/Seams.h"

struct RecordedBox {
    std::string text, caption;
    UINT flags = 0;
};

class BoxRecorder {
public:
    BoxRecorder()
        : guard_(sys::MessageBoxA, [this](HWND, LPCSTR text, LPCSTR caption, UINT flags) {
              boxes.push_back({text ? text : "", caption ? caption : "", flags});
              return IDOK;
          }) {}

    std::vector<RecordedBox> boxes;

private:
    sys::SeamGuard<int(HWND, LPCSTR, LPCSTR, UINT)> guard_;
};
