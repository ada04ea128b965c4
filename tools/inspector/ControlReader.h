#pragma once
// Reading windows and common controls of another process. Plain window texts travel with
// the message; status bar and toolbar requests carry pointers, so their buffers are made in
// the target's memory and read back from there. Every request has a time-out, so a hung
// target cannot hang the inspector.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "InspectorText.h"

namespace inspector {

// SendMessageTimeout with the inspector's time-out; nothing when the target did not answer.
std::optional<LRESULT> Ask(HWND window, UINT msg, WPARAM wp = 0, LPARAM lp = 0);

std::string WindowClass(HWND window);
std::string WindowText(HWND window);
WindowRecord ReadWindow(HWND window, HWND shownParent);

std::vector<std::string> ReadStatusPanels(HWND statusBar);
std::vector<ButtonRecord> ReadToolButtons(HWND toolBar);

}  // namespace inspector
