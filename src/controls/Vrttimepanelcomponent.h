#pragma once
// A small panel for entering a time of day: a drop-down list of hours, a drop-down list of
// minutes (both take typed text as well as picks) and, in 12-hour display, two flat push-like "am"/"pm" radio buttons of which
// exactly one is down. Every change the user makes updates Time and raises OnChange.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "controls/OwnedHandles.h"
#include "ui/DateTime.h"
#include "ui/Window.h"
#include "vrtapi/Export.h"

namespace controls {

class HORALIGN_API VRTTimePanelComponent : public ui::TWindow {
public:
    // Layout in pixels, relative to the panel.
    static constexpr int Width12hr = 121;
    static constexpr int Width24hr = 99;
    static constexpr int PanelHeight = 32;
    static constexpr int DefaultWidth = 185;  // the width before a display mode is chosen
    static constexpr RECT HoursRect{6, 6, 6 + 38, 6 + 21};
    static constexpr RECT MinutesRect{55, 6, 55 + 38, 6 + 21};
    static constexpr RECT AmRect{96, 4, 96 + 20, 4 + 12};
    static constexpr RECT PmRect{96, 16, 96 + 20, 16 + 12};

    // Child control ids; the buttons' tags are 1 (am) and 2 (pm).
    static constexpr int HoursId = 101, MinutesId = 102, AmId = 103, PmId = 104;
    static constexpr int AmTag = 1, PmTag = 2;

    // Creates the panel as a child of owner at (left, top). A failure is shown in the error
    // box; the object then has no window and its operations do nothing harmful.
    explicit VRTTimePanelComponent(HWND owner, int left = 0, int top = 0);
    ~VRTTimePanelComponent() override;

    static void Register();

    void DisplayAs12hrs(bool mode);
    void SetDisplayAs12hr(bool mode) { displayAs12hr_ = mode; }
    bool GetDisplayAs12hr() const { return displayAs12hr_; }

    void SetTime(ui::TDateTime value);
    ui::TDateTime GetTime() const { return time_; }

    void SetEnabled(bool value);
    bool GetEnabled() const;

    void SetFocusEX();

    // Time until target: target - Time when target is later, 0 when equal, and for a target
    // earlier in the day a whole day less the difference.
    ui::TDateTime CalculateHours(ui::TDateTime target);

    void FillCBs();
    void FormatTime();
    void MakeampmVisible();

    // Runs after the control has been read from a form description: 12-hour display showing
    // the current local time.
    void Loaded();

    // Child handlers (the panel calls them from the children's notifications).
    void ampmButtonClick(HWND sender);
    void OnCBChangeHrs(HWND sender);
    void OnCBChangeMins(HWND sender);

    std::function<void(VRTTimePanelComponent& sender)> OnChange;

    HWND HoursList() const { return hours_.get(); }
    HWND MinutesList() const { return minutes_.get(); }
    HWND AmButton() const { return am_.get(); }
    HWND PmButton() const { return pm_.get(); }

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    void HandleDestroyed() override;

private:
    void Construct(HWND owner, int left, int top);
    HWND MakeChild(const char* cls, const char* text, DWORD style, const RECT& r, int id);
    void RequireChildren() const;
    void Paint();
    void Changed();
    std::string ListText(HWND list) const;
    void ListNotification(HWND list, UINT code);
    void CommitTyped(HWND list);
    void ChangeFrom(HWND list);

    bool displayAs12hr_ = false;
    ui::TDateTime time_ = 0;
    std::optional<bool> enabled_;  // the value last given through SetEnabled
    HWND picked_ = nullptr;        // the list whose pick is being reported
    HWND typed_ = nullptr;         // the list with typed text not yet taken
    HWND focusBeforeClick_ = nullptr;  // where the focus goes back after an am or pm click
    UniqueFont buttonFont_;
    UniqueWindow am_, pm_, hours_, minutes_;
};

}  // namespace controls
