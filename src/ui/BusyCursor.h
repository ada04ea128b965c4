#pragma once
// Shows the hourglass for the whole program while it lives, and puts back the screen cursor
// it found on every way out of the scope, an exception included.
#include "ui/Screen.h"

namespace ui {

class TBusyCursor {
public:
    TBusyCursor() : saved_(Screen().Cursor()) { Screen().SetCursor(TCursor::crHourGlass); }
    ~TBusyCursor() { Screen().SetCursor(saved_); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    TCursor saved_;
};

}  // namespace ui
