// horalign-service.exe: the clock service, and its install and uninstall commands.
#include "service/ServiceProgram.h"

int main(int argc, char** argv) { return service::RunServiceProgram(argc, argv); }
