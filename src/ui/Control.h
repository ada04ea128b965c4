#pragma once
// Base of the child controls: creation inside a parent at a place given in pixels, the
// form's font, text, enabled and visible state, position.
#include <windows.h>

#include <string>

#include "ui/Window.h"

namespace ui {

// A place within the parent's client area, in pixels.
struct TBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    bool operator==(const TBounds&) const = default;
};

class TControl : public TWindow {
public:
    std::string Text() const;
    virtual void SetText(const std::string& text);

    bool Enabled() const;
    void SetEnabled(bool enabled);
    // The control's own visible flag (its parent may still be hidden).
    bool Visible() const;
    void SetVisible(bool visible);

    TBounds Bounds() const;
    void SetBounds(const TBounds& bounds);

protected:
    // Fills the client area, except `keep` (client coordinates; may be empty), with the
    // parent's background as a static control gets it (WM_CTLCOLORSTATIC).
    void FillParentBackground(HDC dc, const RECT& keep = {}) const;

    // Creates the control as a visible child of `parent` and gives it the form's font.
    HWND CreateControl(const TWindow& parent, const TBounds& bounds, const char* className, DWORD style,
                       DWORD exStyle = 0, const std::string& text = {}, UINT classStyle = CS_DBLCLKS);
};

}  // namespace ui
