// horalign-service-recorded.exe: the clock service with its clock setter replaced by a
// recorder, registered as the service in the test prefix. It never sets the machine's
// clock: see ClockRecorder.h for the log it writes (default: horalign-service-clock.log
// beside the .exe; the service control manager starts it without the test's environment).
#include "ClockRecorder.h"
#include "service/ServiceProgram.h"

int main(int argc, char** argv) {
    recorded::TClockRecorder recorder("horalign-service-clock.log");
    return service::RunServiceProgram(argc, argv);
}
