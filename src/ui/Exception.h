#pragma once
// The program's general exception type: it carries a message text. Handlers catch it at the
// edge of each command and show the message with their own suffix in the error box.
#include <exception>
#include <string>
#include <utility>

namespace ui {

class Exception : public std::exception {
public:
    explicit Exception(std::string message) : Message(std::move(message)) {}
    const char* what() const noexcept override { return Message.c_str(); }

    std::string Message;
};

}  // namespace ui
