#pragma once
// How the library's routines report a failure they caught: the failure's message with the
// routine's suffix, shown by the application's exception display.
#include <exception>
#include <string>

namespace VRTAPI::detail {

// The message of a caught exception: the program's own exceptions carry one; others give
// what the runtime says of them.
std::string MessageOf(const std::exception& e);

// Shows message + suffix through ui::Application().ShowException. Never throws.
void ReportFailure(const std::exception& e, const std::string& suffix) noexcept;
void ReportUnknownFailure(const std::string& suffix) noexcept;

}  // namespace VRTAPI::detail
