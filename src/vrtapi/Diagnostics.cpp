/*
 * Builds each test text and shows it in an OK box titled with the application title.
 */
#include "vrtapi/Diagnostics.h"

#include "sys/Seams.h"
#include "ui/Application.h"

namespace VRTAPI {
namespace {

void Show(const std::string& text) {
    ui::TApplication& app = ui::Application();
    sys::MessageBoxA(app.ActiveWindowForBox(), text.c_str(), app.Title.c_str(), MB_OK);
}

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

void Test(const char* text, const std::string& extra) { Show(Text(text) + extra); }

void Test(const char* text, int) { Show(Text(text)); }

std::string Test(std::string message) {
    Show(message);
    // The returned copy carries the suffix; the box showed the message without it.
    return message + " hi";
}

}  // namespace VRTAPI
