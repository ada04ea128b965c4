#pragma once
// Commands: caption, hint, image, shortcut, visible and enabled state, and the handler
// that runs when the command is executed from a menu item, a toolbar button, its shortcut
// or code. An action list finds the command that a key stroke is the shortcut of.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace ui {

// A key with its modifiers: the virtual-key code in the low byte.
using TShortCut = WORD;
inline constexpr TShortCut scNone = 0;
inline constexpr TShortCut scShift = 0x2000;
inline constexpr TShortCut scCtrl = 0x4000;
inline constexpr TShortCut scAlt = 0x8000;

constexpr TShortCut ShortCut(WORD key, TShortCut modifiers = 0) { return static_cast<TShortCut>(key | modifiers); }
// "F1", "Ctrl+S", "Shift+Alt+Del"; empty for scNone.
std::string ShortCutToText(TShortCut shortCut);
// The shortcut of a key pressed with the modifier keys currently held down.
TShortCut ShortCutFromKey(WORD key, bool shift, bool ctrl, bool alt);

class TAction {
public:
    std::string Caption;
    std::string Hint;
    int ImageIndex = -1;
    TShortCut ShortCut = scNone;
    bool Visible = true;
    bool Enabled = true;
    std::function<void()> OnExecute;

    // Runs OnExecute when the command is enabled; true when a handler ran.
    bool Execute();
};

class TActionList {
public:
    void Add(TAction& action) { actions_.push_back(&action); }
    const std::vector<TAction*>& Actions() const { return actions_; }
    // Executes the enabled command whose shortcut this is (hidden commands too); true when
    // one did.
    bool ExecuteShortCut(TShortCut shortCut);

private:
    std::vector<TAction*> actions_;
};

}  // namespace ui
