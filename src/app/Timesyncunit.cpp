#include "app/Timesyncunit.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "app/AuxCommands.h"
#include "app/TimeCommands.h"
#include "resource.h"
#include "settings/Settings.h"
#include "ui/ErrorBox.h"
#include "ui/Exception.h"
#include "ui/Font.h"
#include "vrtapi/Vrtregistry.h"

namespace app {
namespace {

// The window definition: every place in pixels, within the client area or the parent panel.
struct Layout {
    int ClientWidth, ClientHeight;
    ui::TBounds TopBand, MenuBar, LogoPanel, Logo;
    int MenuButtonWidth, MenuButtonHeight;
    ui::TBounds ToolBar1;
    int ToolButtonWidth, ToolButtonHeight, SeparatorWidth;
    ui::TBounds Panel1;
    int LabelLeft, ActualDateTop, ActualTimeTop, HostDateTop, HostTimeTop, RoundTripDelayTop, AdjustmentTimeTop;
    ui::TBounds Animate1, StatusBar1;
    int StatusPanel0Width, StatusPanel1Width;
};

constexpr Layout kLayout{
    .ClientWidth = 264,
    .ClientHeight = 196,
    .TopBand = {0, 0, 264, 27},
    .MenuBar = {0, 2, 182, 23},
    .LogoPanel = {182, 0, 82, 27},
    .Logo = {1, 1, 79, 24},
    .MenuButtonWidth = 49,
    .MenuButtonHeight = 21,
    .ToolBar1 = {0, 27, 264, 25},
    .ToolButtonWidth = 23,
    .ToolButtonHeight = 22,
    .SeparatorWidth = 10,
    .Panel1 = {0, 52, 264, 125},
    .LabelLeft = 10,
    .ActualDateTop = 7,
    .ActualTimeTop = 23,
    .HostDateTop = 48,
    .HostTimeTop = 64,
    .RoundTripDelayTop = 87,
    .AdjustmentTimeTop = 103,
    .Animate1 = {178, 11, 75, 100},
    .StatusBar1 = {0, 177, 264, 19},
    .StatusPanel0Width = 226,
    .StatusPanel1Width = 30,
};

// Pixels `text` takes in the forms' font.
int TextWidth(const std::string& text, bool bold) { return ui::TextSize(ui::FormFont(bold), text).cx; }

// How much wider than designed the window must be for the user's formats: no label of the
// white panel may run under the animation with the widest texts it can show (12-hour times,
// four-digit years, a delay or adjustment under a day), and the longest server name must fit
// the status bar's first panel.
int ExtraWidth() {
    const Layout& L = kLayout;
    int widest = 0;
    const auto consider = [&widest](const std::string& text, bool bold) {
        widest = std::max(widest, TextWidth(text, bold));
    };
    const ui::TDateTime day = ui::EncodeDate(2088, 12, 28);
    for (const char* pattern : settings::DateFormats) {
        const std::string date = ui::FormatDate(pattern, day, ui::UserDateSeparator());
        consider(ComputerDatePrefix + date, true);
        consider(HostDatePrefix + date, false);
    }
    for (const int hour : {10, 12, 22, 23}) {
        const std::string time = ui::TimeText(ui::EncodeTime(hour, 58, 58, 0));
        consider(ComputerTimePrefix + time, true);
        consider(HostTimePrefix + time, false);
    }
    const std::string span = ui::DurationText(ui::EncodeTime(23, 58, 58, 0));
    consider(RoundTripDelayPrefix + span, false);
    consider(AdjustmentTimePrefix + span, false);
    constexpr int LabelGap = 4;
    int extra = L.LabelLeft + widest + LabelGap - L.Animate1.Left;

    int longestServer = 0;
    for (const auto& server : settings::Servers)
        longestServer = std::max(longestServer, TextWidth(UsedPrefix + std::string(server.DisplayName), false));
    constexpr int PanelMargins = 10;  // the panel's border and the text's indent
    return std::max({0, extra, longestServer + PanelMargins - L.StatusPanel0Width});
}

// The designed layout made `extra` pixels wider; everything right of the labels moves.
Layout Widened(int extra) {
    Layout L = kLayout;
    L.ClientWidth += extra;
    L.TopBand.Width += extra;
    L.LogoPanel.Left += extra;
    L.ToolBar1.Width += extra;
    L.Panel1.Width += extra;
    L.Animate1.Left += extra;
    L.StatusBar1.Width += extra;
    L.StatusPanel0Width += extra;
    return L;
}

constexpr COLORREF kMaskColor = RGB(255, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The settings reads: current user's hive, the program's key, read-only; a missing key or
// value leaves the preset default.
template <class T>
T ReadSetting(const char* name, T value) {
    HKEY root = HKEY_CURRENT_USER;
    VRTAPI::ReadRegistry(root, settings::Key, name, value, KEY_READ);
    return value;
}

ui::TFormDef FormDefinition() {
    const Layout L = Widened(ExtraWidth());
    return {.Caption = "Horalign",
            .Width = L.ClientWidth,
            .Height = L.ClientHeight,
            .BorderStyle = ui::TBorderStyle::bsSingle,
            .Position = ui::TPosition::poDesktopCenter,
            .IconId = IDI_MAINICON};
}

}  // namespace

THoralix::THoralix(std::vector<std::string> params, StepProbe probe)
    : ui::TForm(FormDefinition()), params_(std::move(params)), probe_(std::move(probe)) {
    DefineCommands();
    BuildParts();
    DefineTimeClient();
    BuildTrayIcon();
    HostDateTime = 0.0;
    ServerDisplayName.clear();
    try {
        HostTime.SetText("");
        RoundTripDelay.SetText("");
        AdjustmentTime.SetText("");
        HostDate.SetText("");
        Probe("Constructor");
        Timer1.SetEnabled(true);
        ui::ShortDateFormat() = "dd/mm/yy";
        Animate1.Open("MYAVI");
        Animate1.Play();
        if (ReadSetting(settings::StartMinimizedValue, settings::DefaultStartMinimized))
            SetWindowState(ui::TWindowState::wsMinimized);
    } catch (const ui::Exception& e) {
        ui::ShowErrorBox(e.Message, ConstructorSuffix);
    }
    OnClose = [this] { FormClose(); };
    FormCreate();
}

THoralix::~THoralix() { Timer1.SetEnabled(false); }

void THoralix::Probe(const std::string& step) const {
    if (probe_) probe_(step);
}

void THoralix::DefineCommands() {
    struct Definition {
        ui::TAction& action;
        const char* caption;
        const char* hint;
        int image;
        ui::TShortCut shortCut;
        void (THoralix::*handler)();
    };
    const Definition definitions[] = {
        {ActionGetTime, "&Get Atomic Time", "Get Atomic Time", 0, ui::ShortCut(VK_F1),
         &THoralix::ActionGetTimeExecute},
        {ActionSynchronize, "&Synchronize", "Update your PC Time and Date", 1, ui::ShortCut(VK_F2),
         &THoralix::ActionSynchronizeExecute},
        {ActionShowSettings, "S&how Settings", "Show Settings", 4, ui::ShortCut('S', ui::scCtrl),
         &THoralix::ActionShowSettingsExecute},
        {ActionHelp, "&Help Contents", "Help On Horalign", -1, ui::ShortCut(VK_F3), &THoralix::ActionHelpExecute},
        {ActionAbout, "&About Horalign", "", 6, ui::ShortCut('A', ui::scCtrl), &THoralix::ActionAboutExecute},
        {ActionCheckForUpdates, "Check for Updates", "", -1, ui::ShortCut(VK_F12),
         &THoralix::ActionCheckForUpdatesExecute},
        {ActionAboutVRT, "About VRT Technology", "", 7, ui::ShortCut('M', ui::scCtrl),
         &THoralix::ActionAboutVRTExecute},
        {ActionFeedback, "Feedback", "Tell us what you think.", -1, ui::ShortCut('F', ui::scCtrl),
         &THoralix::ActionFeedbackExecute},
    };
    for (const Definition& d : definitions) {
        d.action.Caption = d.caption;
        d.action.Hint = d.hint;
        d.action.ImageIndex = d.image;
        d.action.ShortCut = d.shortCut;
        d.action.OnExecute = [this, handler = d.handler] { (this->*handler)(); };
        Actions.Add(d.action);
    }

    MainMenu1.Items = {
        {.Caption = "&Actions", .Items = {{.Action = &ActionGetTime}, {.Action = &ActionSynchronize}}},
        {.Caption = "&Options", .Items = {{.Action = &ActionShowSettings}}},
        {.Caption = "&Help",
         .Items = {{.Action = &ActionHelp},
                   {.Action = &ActionAbout},
                   {.Action = &ActionCheckForUpdates},
                   {.Caption = "-"},
                   {.Action = &ActionAboutVRT},
                   {.Action = &ActionFeedback}}},
    };

    // The tray icon's menu: its shortcuts are shown only, since the menu belongs to no
    // control of the window.
    TrayMenu.Images = &ImageListNormal;
    TrayMenu.Items = {
        {.Caption = "Restore",
         .Hint = "Restore Horalign",
         .ShortCut = ui::ShortCut('R', ui::scCtrl),
         .OnClick = [this] { Restore1Click(); }},
        {.Caption = "-"},
        {.Caption = "Close Horalign",
         .Hint = "Close Horalign",
         .ShortCut = ui::ShortCut('X', ui::scCtrl),
         .ImageIndex = 2,
         .OnClick = [this] { Close1Click(); }},
    };
}

void THoralix::BuildParts() {
    // The form was made as wide as the user's formats need (FormDefinition).
    const Layout L = Widened(ClientSize().cx - kLayout.ClientWidth);
    ImageListNormal.LoadMasked(IDB_TOOLBAR_NORMAL, 16, kMaskColor);
    ImageListHot.LoadMasked(IDB_TOOLBAR_HOT, 16, kMaskColor);
    ImageListDisabled.LoadMasked(IDB_TOOLBAR_DISABLED, 16, kMaskColor);

    // Top band: the main menu as caption buttons, and the logo.
    TopBand.Create(*this, L.TopBand, ui::TBevel::bvNone);
    MenuBar.Create(TopBand, L.MenuBar,
                   {.ShowCaptions = true, .ButtonWidth = L.MenuButtonWidth, .ButtonHeight = L.MenuButtonHeight});
    MenuBar.MenuImages = &ImageListNormal;
    ui::TToolButton* headings[] = {&ActionsButton, &OptionsButton, &HelpButton};
    for (size_t i = 0; i < MainMenu1.Items.size(); ++i) {
        headings[i]->MenuItem = &MainMenu1.Items[i];
        MenuBar.AddButton(*headings[i]);
    }
    LogoPanel.Create(TopBand, L.LogoPanel, ui::TBevel::bvLowered);
    Logo.Create(LogoPanel, L.Logo);
    Logo.LoadFromResource(IDB_LOGO);

    // Second band: the command buttons.
    ToolBar1.Create(*this, L.ToolBar1,
                    {.ButtonWidth = L.ToolButtonWidth,
                     .ButtonHeight = L.ToolButtonHeight,
                     .Images = &ImageListNormal,
                     .HotImages = &ImageListHot,
                     .DisabledImages = &ImageListDisabled});
    Upload.Action = &ActionGetTime;
    SyncButton.Action = &ActionSynchronize;
    ToolButton3.Hint = "Okay";
    ToolButton3.ImageIndex = 2;
    ToolButton3.OnClick = [this] { ToolButton3Click(); };
    ToolButton2.Hint = "Help";
    ToolButton2.ImageIndex = 3;
    ToolButton2.OnClick = [this] { ActionHelp.Execute(); };
    ToolBar1.AddButton(Upload);
    ToolBar1.AddSeparator(L.SeparatorWidth);
    ToolBar1.AddButton(SyncButton);
    ToolBar1.AddSeparator(L.SeparatorWidth);
    ToolBar1.AddButton(ToolButton3);
    ToolBar1.AddButton(ToolButton2);

    // The white panel with the clocks and the animation.
    Panel1.Create(*this, L.Panel1, ui::TBevel::bvLowered, ui::TBevel::bvRaised, kWhite);
    ActualDate.Create(Panel1, L.LabelLeft, L.ActualDateTop, "ActualDate", true);
    ActualTime.Create(Panel1, L.LabelLeft, L.ActualTimeTop, "ActualTime", true);
    HostDate.Create(Panel1, L.LabelLeft, L.HostDateTop, "HostDate");
    HostTime.Create(Panel1, L.LabelLeft, L.HostTimeTop, "HostTime");
    RoundTripDelay.Create(Panel1, L.LabelLeft, L.RoundTripDelayTop, "RoundTripDelay");
    AdjustmentTime.Create(Panel1, L.LabelLeft, L.AdjustmentTimeTop, "AdjustmentTime");
    Animate1.Create(Panel1, L.Animate1);

    StatusBar1.Create(*this, L.StatusBar1,
                      {{.Width = L.StatusPanel0Width},
                       {.Width = L.StatusPanel1Width, .Alignment = ui::TAlignment::taCenter}});

    Timer1.OnTimer = [this] { Timer1Timer(); };
}

void THoralix::ApplyServer(int row) {
    ServerRow = settings::ServerRow(row);
    const settings::Server& server = settings::Servers[static_cast<size_t>(ServerRow)];
    ServerHost = server.Host;
    IdSNTP1.Host = server.Host;
    ServerDisplayName = server.DisplayName;
}

void THoralix::FormCreate() {
    try {
        for (const std::string& param : params_) {
            if (Lower(param) == HideAboutSwitch) {
                ActionAbout.Visible = false;
                ActionAboutVRT.Visible = false;
            }
        }
        Probe("FormCreate");
        const int dateFormat = ReadSetting(settings::DateFormatValue, settings::DefaultDateFormat);
        ui::ShortDateFormat() = settings::DateFormats[static_cast<size_t>(settings::DateFormatRow(dateFormat))];
        const ui::TDateTime now = ui::Now();
        ActualTime.SetText(ComputerTimePrefix + ui::TimeText(now));
        ActualDate.SetText(ComputerDatePrefix + ui::DateText(std::floor(now)));
        shownDay_ = std::floor(now);
        Synchronized = false;
        ApplyServer(ReadSetting(settings::HostMachineValue, settings::DefaultHostMachine));
        Timer1.SetEnabled(true);
        AutoUpdateEnabled = ReadSetting(settings::AutoUpdateValue, settings::DefaultAutoUpdate);
        StatusBar1.SetPanelText(1, AutoUpdateEnabled ? "Auto" : "");
        const int hours = ReadSetting(settings::HoursValue, settings::DefaultHours);
        const int mins = ReadSetting(settings::MinsValue, settings::DefaultMins);
        UpdateIntervalSecs = settings::IntervalSecs(hours, mins);
        SecondsCounter = 0;
    } catch (const ui::Exception& e) {
        ui::ShowErrorBox(e.Message, OnCreateSuffix);
    }
}

void THoralix::Timer1Timer() {
    try {
        const ui::TDateTime now = CurrentTime();
        ActualTime.SetText(ComputerTimePrefix + ui::TimeText(now));
        // A new day: the computer date, and the host date while it follows the computer.
        const bool newDay = std::floor(now) != shownDay_;
        if (newDay) {
            shownDay_ = std::floor(now);
            ActualDate.SetText(ComputerDatePrefix + ui::DateText(shownDay_));
        }
        if (!HostTime.Text().empty() && Synchronized) {
            HostTime.SetText(HostTimePrefix + ui::TimeText(now));
            if (newDay) HostDate.SetText(HostDatePrefix + ui::DateText(shownDay_));
        } else if (!HostTime.Text().empty()) {
            const ui::TDateTime before = HostDateTime;
            HostDateTime += ui::EncodeTime(0, 0, 1, 0);
            HostTime.SetText(HostTimePrefix + ui::TimeText(HostDateTime));
            if (ui::DecodeDate(HostDateTime).Day != ui::DecodeDate(before).Day)
                HostDate.SetText(HostDatePrefix + ui::DateText(HostDateTime));
        }
        if (!AutoUpdateEnabled) {
            cyclePending_ = false;
            resumeCountdown_ = 0;
            return;
        }
        if (resumeCountdown_ > 0 && --resumeCountdown_ == 0) cyclePending_ = true;
        if (cyclePending_ || SecondsCounter >= UpdateIntervalSecs) {
            if (queryRunning_) {
                // Another exchange holds the client (a person's F1 or F2, the options
                // dialog's refresh) and would turn the cycle's commands away: the cycle runs
                // at the first tick after it ends, once, instead of a whole interval later.
                cyclePending_ = true;
            } else {
                // Cleared first: a tick that runs inside the cycle's network wait starts no
                // second cycle.
                cyclePending_ = false;
                SecondsCounter = 0;
                RunCycle();
            }
        }
        ++SecondsCounter;
    } catch (const ui::Exception& e) {
        ui::ShowErrorBox(e.Message, Timer1TimerSuffix);
        Timer1.SetEnabled(false);
    }
}

void THoralix::FormClose() {
    // A query or a synchronisation may be waiting under this close (it ran from the network
    // wait): it ends at once and sets nothing, and the program ends without waiting for it.
    IdAntiFreeze1.AbandonWaits();
    SysTrayIcon1.SetIconVisible(false);
    QuitHelp(Handle(), ui::Application().HelpFile);  // ends a help viewer this window started
}

LRESULT THoralix::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    // The session ends (log-off, shut-down): the process ends right after this, so it ends
    // as a close does, and no exchange waiting under it sets the clock.
    if (msg == WM_ENDSESSION && wp) {
        Close();
        return 0;
    }
    // Back from sleep or hibernation: the tick stood still meanwhile, so the countdown knows
    // nothing of the hours asleep. The cycle runs once, a little after the network has had
    // time to come back.
    if (msg == WM_POWERBROADCAST && wp == PBT_APMRESUMEAUTOMATIC) {
        if (AutoUpdateEnabled) resumeCountdown_ = ResumeDelayTicks;
        return TRUE;
    }
    const LRESULT result = ui::TForm::WndProc(msg, wp, lp);
    // Shown, hidden (into the tray), minimised or restored: nothing animates while the
    // window cannot be seen.
    if (msg == WM_WINDOWPOSCHANGED) Animate1.FollowWindow();
    return result;
}


// ---- the tray icon ----

// The icon goes into the notification area with the window; minimising the window takes
// the window and its task button away and leaves the icon; a click on the icon restores.
void THoralix::BuildTrayIcon() {
    TrayIcon = tray::TTrayIconList(::GetModuleHandleA(nullptr), {IDI_TRAY_IDLE, IDI_TRAY_NOCONN, IDI_TRAY_UPDATING});
    SysTrayIcon1.SetIconList(TrayIcon.Handle());
    SysTrayIcon1.SetCycleInterval(0);
    SysTrayIcon1.SetIconVisible(true);
    SysTrayIcon1.SetIconIndex(0);
    SysTrayIcon1.PopupMenu = &TrayMenuLink;
    SysTrayIcon1.MinimizeToTray = true;
    SysTrayIcon1.OnClick = [this](tray::TSysTrayIcon*) { Restore1Click(); };
    SysTrayIcon1.Loaded();
}

void THoralix::Restore1Click() {
    if (ui::Application().IsMinimized()) ui::Application().Restore();
}

void THoralix::Close1Click() { Close(); }

void THoralix::ToolButton3Click() { Close(); }

}  // namespace app
