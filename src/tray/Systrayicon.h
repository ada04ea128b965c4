#pragma once
// A non-visual component, owned by a window, that keeps one icon in the taskbar's
// notification area: it pushes its image and tooltip to the shell when they change, turns
// the shell's mouse notifications into click, double-click, mouse, enter/leave and balloon
// events, pops up a menu at the cursor, can cycle through the images of an image list, can
// show balloon tips, and minimises the application's main window to the tray.
//
// All icons of a process share one hidden window (TTrayIconHandler) that receives the
// shell's notifications; the three tickers are simple timers.
#include <windows.h>
#include <shellapi.h>
#include <commctrl.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "tray/Simpletimer.h"
#include "ui/Handles.h"
#include "vrtapi/Export.h"

namespace tray {

class TSysTrayIcon;

enum class TBehavior { bhWin95, bhWin2000 };
enum class TBalloonHintIcon { bitNone, bitInfo, bitWarning, bitError };
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

// Shift state: the keys held and the mouse button a notification concerns.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 0x01, ssAlt = 0x02, ssCtrl = 0x04, ssLeft = 0x08, ssRight = 0x10,
                             ssMiddle = 0x20;

using TNotifyEvent = std::function<void(TSysTrayIcon* sender)>;
using TMouseEvent = std::function<void(TSysTrayIcon* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TSysTrayIcon* sender, TShiftState shift, int x, int y)>;
using TCycleEvent = std::function<void(TSysTrayIcon* sender, int nextIndex)>;
using TStartupEvent = std::function<void(TSysTrayIcon* sender, bool& showMainForm)>;

// The shell's balloon icon for each TBalloonHintIcon.
inline constexpr DWORD BalloonIconFlags[] = {NIIF_NONE, NIIF_INFO, NIIF_WARNING, NIIF_ERROR};

// What the tray icon needs of a popup menu; the owner adapts its menu to this.
class TTrayPopupMenu {
public:
    virtual ~TTrayPopupMenu() = default;
    virtual bool AutoPopup() const = 0;
    virtual int ItemCount() const = 0;  // top-level items
    virtual bool IsDefaultItem(int index) const = 0;
    virtual void ClickItem(int index) = 0;
    virtual void SetPopupComponent(TSysTrayIcon* component) = 0;
    // Shows the menu at a screen point and returns when it has closed.
    virtual void Popup(int x, int y) = 0;
};

// The record sent to the shell: the platform's own layout with the balloon members (the
// "version 2" size, without the later GUID and balloon-icon members).
inline constexpr DWORD NotifyDataSize = offsetof(NOTIFYICONDATAA, guidItem);
static_assert(NotifyDataSize == NOTIFYICONDATAA_V2_SIZE);
static_assert(sizeof(void*) != 8 || NotifyDataSize == 504, "64-bit NOTIFYICONDATAA with balloon members");
static_assert(sizeof(void*) != 4 || NotifyDataSize == 488, "32-bit NOTIFYICONDATAA with balloon members");

class HORALIGN_API TSysTrayIcon {
public:
    // `owner` is the window that owns the icon (the main window), or null.
    explicit TSysTrayIcon(HWND owner = nullptr);
    virtual ~TSysTrayIcon();
    TSysTrayIcon(const TSysTrayIcon&) = delete;
    TSysTrayIcon& operator=(const TSysTrayIcon&) = delete;

    // ---- properties ----
    bool DesignPreview() const { return designPreview_; }
    void SetDesignPreview(bool value);

    HIMAGELIST IconList() const { return iconList_; }
    void SetIconList(HIMAGELIST list);  // not owned

    bool CycleIcons() const { return cycleIcons_; }
    void SetCycleIcons(bool on);
    unsigned CycleInterval() const { return cycleInterval_; }
    void SetCycleInterval(unsigned ms);

    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& hint);
    bool ShowHint() const { return showHint_; }
    void SetShowHint(bool value);

    HICON Icon() const { return icon_.get(); }
    void SetIcon(HICON icon);  // copies it

    bool IconVisible() const { return iconVisible_; }
    void SetIconVisible(bool value);

    int IconIndex() const { return iconIndex_; }
    void SetIconIndex(int index);

    bool WantEnterExitEvents() const { return wantEnterExit_; }
    void SetWantEnterExitEvents(bool value);

    TBehavior Behavior() const { return behavior_; }
    void SetBehavior(TBehavior value);

    bool Enabled = true;  // false: every mouse notification is ignored
    TTrayPopupMenu* PopupMenu = nullptr;
    bool LeftPopup = false;  // the left button pops the menu up too
    bool MinimizeToTray = false;

    // ---- events (raised with the icon as sender) ----
    TNotifyEvent OnClick, OnDblClick, OnMouseEnter, OnMouseExit;
    TNotifyEvent OnBalloonHintShow, OnBalloonHintHide, OnBalloonHintTimeout, OnBalloonHintClick;
    TNotifyEvent OnMinimizeToTray;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TCycleEvent OnCycle;
    TStartupEvent OnStartup;

    // ---- operations ----
    // Called by the owner once its definition has been applied.
    virtual void Loaded();
    // A component the icon refers to (its image list or popup menu) is going away.
    virtual void Notification(const void* component);
    virtual bool LoadDefaultIcon();
    virtual bool ShowIcon();    // NIM_ADD
    virtual bool HideIcon();    // NIM_DELETE
    virtual bool ModifyIcon();  // NIM_MODIFY
    bool Refresh() { return ModifyIcon(); }

    // TimeoutSecs is clamped to 10..60.
    bool ShowBalloonHint(const std::string& title, const std::string& text, TBalloonHintIcon iconType,
                         unsigned timeoutSecs);
    bool HideBalloonHint();

    void PopupAtCursor();
    void ShowMainForm();
    void HideMainForm();
    void ShowTaskbarIcon();
    void HideTaskbarIcon();

    // Makes a 16 x 16 icon of `bitmap` with `maskColor` transparent; always true.
    static bool BitmapToIcon(HBITMAP bitmap, ui::OwnedIcon& icon, COLORREF maskColor);
    POINT GetClientIconPos(int x, int y) const;
    static HWND GetTooltipHandle();
    static HWND GetBalloonHintHandle();

    // The identifier the shell knows this icon by.
    UINT IconId() const { return iconId_; }
    // The record as last prepared for the shell.
    const NOTIFYICONDATAA& NotifyData() const { return notifyData_; }

    // The message the shell sends when the taskbar was re-created (0 when not registered).
    static UINT TaskbarRestartMsg();
    // The platform's per-window message filter (ChangeWindowMessageFilterEx), or null where
    // there is none (before Windows 7).
    using MessageFilterFn = BOOL(WINAPI*)(HWND, UINT, DWORD, PCHANGEFILTERSTRUCT);
    static MessageFilterFn PlatformMessageFilter();
    // Lets the shell's "TaskbarCreated" through to `window` when this program runs elevated
    // and the shell does not (a higher integrity level drops it otherwise, and the icon
    // would stay gone after the shell restarts). False when there is no such message or
    // filter, or the filter refused.
    static bool AllowTaskbarRestart(HWND window, MessageFilterFn filter = PlatformMessageFilter());
    // Common-controls version: major * 65536 + minor.
    static DWORD CommonControlsVersion();

protected:
    virtual void Click();
    virtual void DblClick();
    virtual void CycleIcon();
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseEnter();
    virtual void MouseExit();
    virtual void DoMinimizeToTray();

private:
    friend class TTrayIconHandler;
    // One shell notification for this icon, from the shared hidden window.
    void HandleNotification(UINT notification);
    bool InitIcon();
    void ReplaceIcon(HICON icon);  // takes ownership, then ModifyIcon
    void ClickTimerProc();
    void CycleTimerProc();
    void MouseExitTimerProc();
    void HookAppProc(UINT msg, WPARAM wp, LPARAM lp);
    void HookForm();
    void UnhookForm();
    static LRESULT CALLBACK FormSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR id,
                                             DWORD_PTR self);
    LRESULT HookFormProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
    bool OwnerIsWindow() const { return owner_ != nullptr; }

    HWND owner_ = nullptr;
    UINT iconId_ = 0;
    NOTIFYICONDATAA notifyData_{};

    bool designPreview_ = false;
    HIMAGELIST iconList_ = nullptr;
    bool cycleIcons_ = false;
    unsigned cycleInterval_ = 0;
    std::string hint_;
    bool showHint_ = true;
    ui::OwnedIcon icon_;
    bool iconVisible_ = false;
    int iconIndex_ = 0;
    bool wantEnterExit_ = false;
    TBehavior behavior_ = TBehavior::bhWin95;

    std::unique_ptr<TSimpleTimer> cycleTicker_, clickTicker_, leaveTicker_;
    bool leftDownSeen_ = false;
    bool clickPending_ = false;
    bool doubleClickSeen_ = false;
    bool pointerOutside_ = true;
    int lastPointerX_ = 0, lastPointerY_ = 0;
    bool mdiCheckPending_ = true;
    bool inPreviewUpdate_ = false;

    int appHookId_ = 0;
    bool formHooked_ = false;
    // Lives as long as the object: handlers check it to stop when an event freed the icon.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace tray
