#include "vrtapi/LibraryError.h"

#include "ui/Application.h"
#include "ui/Exception.h"

namespace VRTAPI::detail {

std::string MessageOf(const std::exception& e) {
    if (const auto* own = dynamic_cast<const ui::Exception*>(&e)) return own->Message;
    return e.what();
}

void ReportFailure(const std::exception& e, const std::string& suffix) noexcept {
    try {
        ui::Application().ShowException(ui::Exception(MessageOf(e) + suffix));
    } catch (...) {
        // Nothing is left to report with: the box itself could not be shown.
    }
}

void ReportUnknownFailure(const std::string& suffix) noexcept {
    try {
        ui::Application().ShowException(ui::Exception(suffix));
    } catch (...) {
    }
}

}  // namespace VRTAPI::detail
