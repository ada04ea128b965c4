#pragma once
// The main window: the computer's clock and the server's clock with a one-second tick, the
// countdown to the automatic query-and-synchronise cycle, the menu presented on a toolbar,
// the command toolbar, the status bar and the eight commands.
#include <functional>
#include <string>
#include <vector>

#include "tray/Systrayicon.h"
#include "tray/Trayiconlist.h"
#include "tray/Traymenulink.h"
#include "ui/Action.h"
#include "ui/Animate.h"
#include "ui/Application.h"
#include "ui/DateTime.h"
#include "ui/Form.h"
#include "ui/Image.h"
#include "ui/ImageList.h"
#include "ui/Label.h"
#include "ui/Menu.h"
#include "ui/Panel.h"
#include "ui/StatusBar.h"
#include "ui/Timer.h"
#include "ui/ToolBar.h"
#include "net/IdAntiFreeze.h"
#include "net/IdSNTP.h"
#include "service/ClockServiceClient.h"

namespace app {

inline constexpr const char* ConstructorSuffix = " Error: (Constructor) - vrt";
inline constexpr const char* OnCreateSuffix = " Error: (OnCreate) - vrt";
inline constexpr const char* Timer1TimerSuffix = " Error: (Timer1Timer) - vrt";
// The switch that hides the two about commands (compared in lower case).
inline constexpr const char* HideAboutSwitch = "/velqor";
// Ticks (seconds) from the platform's report of a resume from sleep to the cycle it brings:
// the network needs a few seconds to come back.
inline constexpr int ResumeDelayTicks = 10;

class THoralix : public ui::TForm {
public:
    // Called with the name of a guarded step ("Constructor", "FormCreate") as it runs, so
    // that a caller can watch or interrupt it.
    using StepProbe = std::function<void(const std::string& step)>;

    // Builds the window and runs FormCreate. `params` are the command-line arguments after
    // the program path.
    explicit THoralix(std::vector<std::string> params = ui::Application().Params(), StepProbe probe = {});
    ~THoralix() override;

    // ---- parts of the window ----
    // Declared before the controls that refer to them, so that they outlive those.
    ui::TAction ActionGetTime, ActionSynchronize, ActionShowSettings, ActionHelp, ActionAbout, ActionAboutVRT,
        ActionCheckForUpdates, ActionFeedback;
    ui::TMenuItem MainMenu1;  // its items are the three headings
    ui::TPopupMenu TrayMenu;
    ui::TImageList ImageListNormal, ImageListHot, ImageListDisabled;  // the toolbar strips
    ui::TToolButton ActionsButton, OptionsButton, HelpButton;         // the menu headings
    ui::TToolButton Upload, SyncButton, ToolButton3, ToolButton2;

    ui::TPanel TopBand;
    ui::TToolBar MenuBar;
    ui::TPanel LogoPanel;
    ui::TImage Logo;
    ui::TToolBar ToolBar1;
    ui::TPanel Panel1;  // the white panel
    ui::TLabel ActualDate, ActualTime, HostDate, HostTime, RoundTripDelay, AdjustmentTime;
    ui::TAnimate Animate1;
    ui::TStatusBar StatusBar1;
    ui::TTimer Timer1{1000, false};
    net::TIdAntiFreeze IdAntiFreeze1{this};  // keeps the window responsive while IdSNTP1 waits
    net::TIdSNTP IdSNTP1{this};
    service::TClockServiceClient ClockService;  // sets the clock when this process may not

    // ---- the tray icon ----
    // Declared last, so the icon leaves the notification area and lets go of the window
    // before the window's parts go.
    tray::TTrayIconList TrayIcon;  // 0 idle, 1 no connection, 2 updating
    tray::TTrayMenuLink TrayMenuLink{TrayMenu};
    tray::TSysTrayIcon SysTrayIcon1{Handle()};

    // ---- fields ----
    ui::TDateTime HostDateTime = 0.0;
    std::string ServerDisplayName;
    std::string ServerHost;  // host of the configured server row, for the SNTP client
    int ServerRow = 0;       // the configured row of the server table
    bool AutoUpdateEnabled = false;
    int UpdateIntervalSecs = 0;
    int SecondsCounter = 0;
    bool Synchronized = false;

    // ---- handlers ----
    void FormCreate();
    void Timer1Timer();
    void FormClose();
    virtual void ActionGetTimeExecute();
    virtual void ActionSynchronizeExecute();
    void IdSNTP1Status(net::TIdComponent* ASender, net::TIdStatus AStatus, const std::string& AStatusText);
    virtual void ActionShowSettingsExecute();
    virtual void ActionHelpExecute();
    virtual void ActionAboutExecute();
    virtual void ActionAboutVRTExecute();
    virtual void ActionCheckForUpdatesExecute();
    virtual void ActionFeedbackExecute();
    virtual void Restore1Click();
    virtual void Close1Click();
    virtual void ToolButton3Click();

    // Picks the server row (out-of-range rows use row 0): host and display name.
    void ApplyServer(int row);
    // Start with Windows: writes the Startup shortcut to the program (TimesyncOptions.cpp).
    void InstallStartupShortcut();

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;
    // The computer's clock as the tick reads it.
    virtual ui::TDateTime CurrentTime() const { return ui::Now(); }

private:
    void BuildParts();
    // IdSNTP1's stored settings and its status handler (TimeCommands.cpp).
    void DefineTimeClient();
    // The failure display of Get Atomic Time.
    void ShowNoConnection();
    // A Synchronize that did not set the clock: status panel 0 and the tray hint.
    void ShowAdjustmentFailed();
    // The automatic cycle: Get Atomic Time, then Synchronize when the query reached the
    // server (TimeCommands.cpp).
    void RunCycle();
    void BuildTrayIcon();
    void DefineCommands();
    void Probe(const std::string& step) const;

    // Set while IdSNTP1 waits for a reply. The anti-freeze runs the window's messages during
    // that wait, so a key, a menu command or a tick may ask for another exchange there; it is
    // turned away instead of taking the waiting exchange's reply from under it.
    bool queryRunning_ = false;
    // Set while the automatic cycle runs its two commands.
    bool cycleRunning_ = false;
    // The cycle came due while another exchange ran; it runs at the next free tick.
    bool cyclePending_ = false;
    // Ticks left until the cycle after a resume from sleep; 0: none waiting.
    int resumeCountdown_ = 0;
    // The last Get Atomic Time ended in its failure display.
    bool noConnection_ = false;
    // Raises a flag for its lifetime.
    class TFlagGuard {
    public:
        explicit TFlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
        ~TFlagGuard() { flag_ = false; }
        TFlagGuard(const TFlagGuard&) = delete;
        TFlagGuard& operator=(const TFlagGuard&) = delete;

    private:
        bool& flag_;
    };

    std::vector<std::string> params_;
    StepProbe probe_;
    ui::TDateTime shownDay_ = 0;  // the day of the computer's clock at the last tick
};

}  // namespace app
