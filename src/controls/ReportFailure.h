#pragma once
// The controls' failure display: the exception's message with the operation's suffix in the
// application's error box.
#include <exception>
#include <string>

#include "ui/ErrorBox.h"
#include "ui/Exception.h"

namespace controls {

inline std::string ExceptionMessage(const std::exception& e) {
    if (const auto* own = dynamic_cast<const ui::Exception*>(&e)) return own->Message;
    return e.what();
}

inline void ReportFailure(const std::exception& e, const std::string& suffix) {
    ui::ShowErrorBox(ExceptionMessage(e), suffix);
}

// Runs `f` inside an operation's guard: a failure of any kind is shown with the suffix (one
// that is not an exception object carries no message, so the suffix stands alone). True when
// `f` ended normally.
template <class F>
bool Guarded(const std::string& suffix, F&& f) {
    try {
        f();
        return true;
    } catch (const std::exception& e) {
        ReportFailure(e, suffix);
    } catch (...) {
        ui::ShowErrorBox({}, suffix);
    }
    return false;
}

}  // namespace controls
