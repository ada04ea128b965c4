// horalign-recorded.exe: the real program with its clock setter replaced by a recorder, for
// end-to-end runs and soak runs. It never sets the machine's clock: see ClockRecorder.h for
// the log it writes (default: horalign-clock.log beside the .exe) and the environment.
#include <windows.h>

#include "ClockRecorder.h"
#include "app/Program.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    recorded::TClockRecorder recorder("horalign-clock.log");
    return app::RunProgram(instance);
}
