#pragma once
// A top-level window built from a definition: caption, client or outer size, border style,
// position, owner. It shows modelessly or modally (with a modal result and a message loop
// of its own), holds the commands whose shortcuts it dispatches, and drops down the menus
// of its menu toolbars on Alt with an access key.
#include <functional>
#include <string>

#include "ui/Action.h"
#include "ui/Window.h"

namespace ui {

enum class TBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class TPosition { poDesigned, poDesktopCenter, poOwnerFormCenter };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

inline constexpr int mrNone = 0;
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;

struct TFormDef {
    std::string Caption;
    int Width = 0, Height = 0;  // the client area, or the outer size when OuterSize is set
    bool OuterSize = false;
    TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
    TPosition Position = TPosition::poDesigned;
    int Left = 0, Top = 0;  // for poDesigned
    bool MinimizeBox = true;
    bool MaximizeBox = false;
    int IconId = 1;  // icon resource of the window; 0 for none
};

class TForm : public TWindow {
public:
    // Creates the window hidden. `owner` (may be null) is the window it belongs to.
    explicit TForm(const TFormDef& def, TForm* owner = nullptr);

    TForm* Owner() const { return owner_; }
    std::string Caption() const;
    void SetCaption(const std::string& caption);
    SIZE ClientSize() const;
    TBorderStyle BorderStyle() const { return def_.BorderStyle; }

    TWindowState WindowState() const;
    // Before the first show this decides how the window first appears.
    void SetWindowState(TWindowState state);

    void Show();
    void Hide();
    bool Visible() const;
    // Shows the form as the program's main window: minimised through the application when
    // its window state says so, otherwise normally.
    void ShowAsMainForm();

    // Shows the form modally: the other windows of the program are disabled and a message
    // loop runs until ModalResult is set; returns it.
    int ShowModal();
    int ModalResult = mrNone;
    bool Modal() const { return modal_; }

    // Closing: a modal form ends with mrCancel; otherwise OnClose runs and the form hides,
    // and closing the main form ends the program.
    void Close();
    std::function<void()> OnClose;

    // The commands whose shortcuts this form dispatches.
    TActionList Actions;

    bool PreTranslate(MSG& msg) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    void PlaceAtStart();
    bool IsMainForm() const;

    TFormDef def_;
    TForm* owner_ = nullptr;
    TWindowState initialState_ = TWindowState::wsNormal;
    bool shown_ = false;
    bool modal_ = false;
};

}  // namespace ui
