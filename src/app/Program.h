#pragma once
// The whole run of the program: the application object, the main window, the message loop,
// and the display of a failure that escapes them. WinMain calls it; so does the test build
// of the program, after it has put its recording seams in place.
#include <windows.h>

namespace app {

int RunProgram(HINSTANCE instance);

}  // namespace app
