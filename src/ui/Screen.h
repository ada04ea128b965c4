#pragma once
// The process-wide screen cursor: while it is not crDefault, every window of the program
// shows it in its client area instead of its own cursor.
#include <windows.h>

namespace ui {

enum class TCursor { crDefault, crArrow, crHourGlass };

class TScreen {
public:
    TCursor Cursor() const { return cursor_; }
    // Shows the new cursor at once: the given one, or for crDefault the cursor of the
    // window under the mouse.
    void SetCursor(TCursor cursor);
    static HCURSOR CursorHandle(TCursor cursor);

private:
    TCursor cursor_ = TCursor::crDefault;
};

TScreen& Screen();

}  // namespace ui
