#pragma once
// The command line of horalign-service.exe:
//     horalign-service install      register the service (administrator)
//     horalign-service uninstall    stop and remove it (administrator)
//     horalign-service              run as the service (the service control manager does this)
namespace service {

// Exit status 0 done, 1 failed, 3 usage error (or started by hand without an argument).
int RunServiceProgram(int argc, char** argv);

}  // namespace service
