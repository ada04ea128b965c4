/*
 * Turns shortcuts into display text, makes them from key presses, and runs commands directly or
 * through an action list by their shortcut.
 */
#include "ui/Action.h"

namespace ui {
namespace {

// Digits and capital letters stand for themselves, because their virtual-key codes equal the
// characters. F1 to F24 are numbered from VK_F1. Any other key shows as '#' and its code, e.g.
// 0xBA gives "#186".
std::string KeyName(WORD key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
    switch (key) {
        case VK_BACK: return "BkSp";
        case VK_TAB: return "Tab";
        case VK_RETURN: return "Enter";
        case VK_ESCAPE: return "Esc";
        case VK_SPACE: return "Space";
        case VK_PRIOR: return "PgUp";
        case VK_NEXT: return "PgDn";
        case VK_END: return "End";
        case VK_HOME: return "Home";
        case VK_LEFT: return "Left";
        case VK_UP: return "Up";
        case VK_RIGHT: return "Right";
        case VK_DOWN: return "Down";
        case VK_INSERT: return "Ins";
        case VK_DELETE: return "Del";
        default: break;
    }
    char buf[32];
    wsprintfA(buf, "#%u", key);
    return buf;
}

}  // namespace

// Modifiers are always written in the order Shift, Ctrl, Alt, e.g. scCtrl | scShift | 'S' gives
// "Shift+Ctrl+S".
std::string ShortCutToText(TShortCut shortCut) {
    const WORD key = shortCut & 0xFF;
    // With no key in the low byte there is no shortcut, even if modifier bits are set.
    if (key == 0) return {};
    std::string text;
    if (shortCut & scShift) text += "Shift+";
    if (shortCut & scCtrl) text += "Ctrl+";
    if (shortCut & scAlt) text += "Alt+";
    return text + KeyName(key);
}

TShortCut ShortCutFromKey(WORD key, bool shift, bool ctrl, bool alt) {
    // A key above the low byte would overlap the modifier bits, so it gives no shortcut.
    if (key == 0 || key > 0xFF) return scNone;
    return static_cast<TShortCut>(key | (shift ? scShift : 0) | (ctrl ? scCtrl : 0) | (alt ? scAlt : 0));
}

bool TAction::Execute() {
    if (!Enabled || !OnExecute) return false;
    OnExecute();
    return true;
}

bool TActionList::ExecuteShortCut(TShortCut shortCut) {
    if (shortCut == scNone) return false;
    // The first enabled action in the order added wins. A disabled action with the same shortcut
    // is passed over and does not block a later enabled one.
    for (TAction* action : actions_) {
        if (action->ShortCut == shortCut && action->Enabled) {
            action->Execute();
            // True even when Execute ran no handler, so the key counts as consumed when an enabled
            // action has no OnExecute.
            return true;
        }
    }
    return false;
}

}  // namespace ui
