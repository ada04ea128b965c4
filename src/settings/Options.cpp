/*
 * Builds the Options dialog: a toolbar with Okay and Help above two pages, one for the date format
 * and time server and one for automatic updates and starting with Windows. The constructor creates
 * every control from the fixed layout, fills them from the stored options and sets whether the
 * interval controls are enabled. Values reads the controls back, and Okay passes them to
 * ConfirmOptions, accepting the dialog only when they are confirmed. ShowSettingsGuarded runs a
 * settings action and turns its exceptions into message boxes.
 */
#include "settings/Options.h"

#include <algorithm>
#include <new>
#include <vector>

#include "resource.h"
#include "ui/ErrorBox.h"
#include "ui/Exception.h"

namespace settings {

namespace {

// The window definition: places in pixels within the client area, the page or the group.
struct Layout {
    int OuterWidth, OuterHeight;
    int ToolBarHeight, ButtonWidth, ButtonHeight;
    ui::TBounds GroupBox2, DateFormat;
    ui::TBounds GroupBox1, Host, MaskEdit1;
    int Label2Left, Label2Top, Label1Left, Label1Top, HostNameTop, PortGap;
    ui::TBounds GroupBox3, AutoUpdate, EHours, MinText, AutoStart, StartMinimized;
    int LabelLeft, HrsLabelTop, UnitLeft, Label5Top;
    int DropDownRows;
};

// With these numbers the host box ends at 16 + 145 = 161, leaving 15 pixels before the port box at
// 176 in a group 247 wide.
constexpr Layout kLayout{
    .OuterWidth = 294,
    .OuterHeight = 295,
    .ToolBarHeight = 29,
    .ButtonWidth = 23,
    .ButtonHeight = 22,
    .GroupBox2 = {16, 16, 177, 65},
    .DateFormat = {16, 26, 126, 21},
    .GroupBox1 = {16, 95, 247, 104},
    .Host = {16, 48, 145, 21},
    .MaskEdit1 = {176, 48, 33, 21},
    .Label2Left = 16,
    .Label2Top = 30,
    .Label1Left = 176,
    .Label1Top = 30,
    .HostNameTop = 78,
    .PortGap = 10,
    .GroupBox3 = {16, 16, 247, 176},
    .AutoUpdate = {10, 0, 92, 16},
    .EHours = {64, 32, 48, 21},
    .MinText = {64, 64, 48, 21},
    .AutoStart = {16, 112, 200, 17},
    .StartMinimized = {16, 140, 200, 17},
    .LabelLeft = 16,
    .HrsLabelTop = 36,
    .UnitLeft = 120,
    .Label5Top = 68,
    .DropDownRows = 14,
};

std::vector<std::string> Texts(const auto& table) { return {table.begin(), table.end()}; }

// Build reads the client size from the created window rather than deriving it from these numbers.
ui::TFormDef FormDefinition() {
    return {.Caption = "Options",
            .Width = kLayout.OuterWidth,
            .Height = kLayout.OuterHeight,
            .OuterSize = true,
            .BorderStyle = ui::TBorderStyle::bsDialog,
            .Position = ui::TPosition::poDesktopCenter,
            .MinimizeBox = false,
            .IconId = IDI_MAINICON};
}

}  // namespace

TOptionsForm::TOptionsForm(ui::TForm& owner, const ToolbarImages& images, IOptionsTarget& target)
    : ui::TForm(FormDefinition(), &owner), target_(target) {
    // Order matters: the controls must exist before values are set. AutoUpdateClick runs once the
    // checkbox holds its loaded state, so the interval controls start enabled or disabled to match
    // it.
    Build(images);
    SetValues(LoadOptions());
    AutoUpdateClick();
    PageControl1.SetActivePage(TabSheet1);
}

void TOptionsForm::Build(const ToolbarImages& images) {
    const Layout& L = kLayout;
    const SIZE client = ClientSize();

    ToolBar1.Create(*this, {0, 0, client.cx, L.ToolBarHeight},
                    {.ButtonWidth = L.ButtonWidth,
                     .ButtonHeight = L.ButtonHeight,
                     .Border = true,
                     .Images = images.Normal,
                     .HotImages = images.Hot,
                     .DisabledImages = images.Disabled});
    OkayButton.Hint = "Okay";
    OkayButton.ImageIndex = 2;
    OkayButton.OnClick = [this] { OkayButtonClick(); };
    ToolBar1.AddButton(OkayButton);
    HelpButton.Hint = "Help";
    HelpButton.ImageIndex = 3;
    HelpButton.OnClick = [this] { target_.ShowHelp(Handle()); };  // the main window's Help command's help
    ToolBar1.AddButton(HelpButton);

    PageControl1.Create(*this, {0, L.ToolBarHeight, client.cx, client.cy - L.ToolBarHeight});
    PageControl1.AddPage(TabSheet1, "Settings");
    PageControl1.AddPage(TabSheet2, "Auto Update");

    // "Settings": the date format and the time server.
    GroupBox2.Create(TabSheet1, L.GroupBox2, "Date Format ");
    DateFormat.Create(GroupBox2, L.DateFormat, ui::TComboStyle::csDropDownList, Texts(DateFormats), L.DropDownRows);
    GroupBox1.Create(TabSheet1, L.GroupBox1, "Atomic Server Settings ");
    Label2.Create(GroupBox1, L.Label2Left, L.Label2Top, "Atomic Clock Host");
    Host.Create(GroupBox1, L.Host, ui::TComboStyle::csDropDownList, Texts(OptionsHostItems), L.DropDownRows);
    // The longest server names in the user's font: the list always drops down wide enough;
    // the closed box grows into the room up to the port, which moves to the group's right
    // edge when that is needed.
    Host.FitListToItems();
    // When the widest name does not fit before the port, the port moves to the group's right edge
    // and the host box takes the room left. For example, wanted 200 gives 16 + 200 + 10 = 226 >
    // 176, so the port goes to 247 - 10 - 33 = 204 and the host box gets min(200, 204 - 10 - 16) =
    // 178. Wanted 140 gives 166, and nothing moves: the box keeps its 145.
    ui::TBounds port = L.MaskEdit1;
    int portLabelLeft = L.Label1Left;
    const int wanted = Host.WidthForItems();
    if (L.Host.Left + wanted + L.PortGap > port.Left) {
        port.Left = L.GroupBox1.Width - L.PortGap - port.Width;
        portLabelLeft = port.Left;
        ui::TBounds host = L.Host;
        host.Width = std::min(wanted, port.Left - L.PortGap - host.Left);
        Host.SetBounds(host);
    }
    Label1.Create(GroupBox1, portLabelLeft, L.Label1Top, "Port");
    // Several rows now ask a host other than the one their name suggests: say which.
    HostName.Create(GroupBox1, L.Label2Left, L.HostNameTop, "");
    Host.OnChange = [this] { ShowHostName(); };
    // Shown only: the SNTP client keeps its own port, so typing is refused rather than
    // silently thrown away.
    MaskEdit1.Create(GroupBox1, port, "000;1; ", "123");
    MaskEdit1.SetReadOnly(true);

    // "Auto Update": the interval, start with Windows, start minimised.
    GroupBox3.Create(TabSheet2, L.GroupBox3);
    AutoUpdate.Create(GroupBox3, L.AutoUpdate, "Auto Update", true);
    AutoUpdate.OnClick = [this] { AutoUpdateClick(); };
    HrsLabel.Create(GroupBox3, L.LabelLeft, L.HrsLabelTop, "Every ");
    EHours.Create(GroupBox3, L.EHours, "1", true, 2);
    // Each up-down is tied to the edit box before it and bounds its value to 0..MaxHours or
    // 0..MaxMins.
    MIUpDownHours.Create(GroupBox3, EHours, 0, MaxHours, DefaultHours);
    Label3.Create(GroupBox3, L.UnitLeft, L.HrsLabelTop, "Hour(s)");
    MinText.Create(GroupBox3, L.MinText, "0", true, 2);
    MinUpDown.Create(GroupBox3, MinText, 0, MaxMins, DefaultMins);
    Label5.Create(GroupBox3, L.UnitLeft, L.Label5Top, "Minute(s)");
    AutoStart.Create(GroupBox3, L.AutoStart, "Auto Start With Windows");
    StartMinimized.Create(GroupBox3, L.StartMinimized, "Start Minimized to Traybox");
}

void TOptionsForm::ShowHostName() {
    // A negative row, or one past the end of the server table, leaves the label empty.
    const int row = Host.ItemIndex();
    HostName.SetText(row >= 0 && row < static_cast<int>(Servers.size()) ? HostNamePrefix + std::string(Servers[row].Host)
                                                                         : std::string());
}

void TOptionsForm::SetValues(const OptionsValues& v) {
    // Stored values are mapped to rows through DateFormatRow and ServerRow rather than used as
    // indexes directly.
    DateFormat.SetItemIndex(DateFormatRow(v.DateFormat));
    Host.SetItemIndex(ServerRow(v.HostMachine));
    // Called directly so the label matches the loaded row from the start.
    ShowHostName();
    AutoUpdate.SetChecked(v.AutoUpdate);
    // Out-of-range stored numbers are clamped; for example, hours of -3 give 0.
    MIUpDownHours.SetPosition(std::clamp(v.Hours, 0, MaxHours));
    MinUpDown.SetPosition(std::clamp(v.Mins, 0, MaxMins));
    AutoStart.SetChecked(v.AutoStart);
    StartMinimized.SetChecked(v.StartMinimized);
}

OptionsValues TOptionsForm::Values() const {
    OptionsValues v;
    // A negative ItemIndex is stored as row 0.
    v.DateFormat = std::max(0, DateFormat.ItemIndex());
    v.HostMachine = std::max(0, Host.ItemIndex());
    v.AutoUpdate = AutoUpdate.Checked();
    v.Hours = MIUpDownHours.Position();
    v.Mins = MinUpDown.Position();
    v.AutoStart = AutoStart.Checked();
    v.StartMinimized = StartMinimized.Checked();
    return v;
}

void TOptionsForm::AutoUpdateClick() {
    // The checkbox alone decides whether the seven interval controls take input. Their values stay
    // as they are.
    const bool on = AutoUpdate.Checked();
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{&HrsLabel, &EHours, &MIUpDownHours, &Label3, &MinText,
                                                                &MinUpDown, &Label5})
        c->SetEnabled(on);
}

void TOptionsForm::OkayButtonClick() {
    // Refused values send the user to the Auto Update page with the hours box focused, and
    // ModalResult is left unset.
    if (!ConfirmOptions(Values(), target_)) {
        PageControl1.SetActivePage(TabSheet2);
        ::SetFocus(EHours.Handle());
        return;
    }
    ModalResult = ui::mrOk;
}

void ShowSettingsGuarded(const std::function<void()>& body) {
    // A ui::Exception shows its own message in the error box. Out of memory and anything else show
    // a fixed text.
    try {
        body();
    } catch (const ui::Exception& e) {
        ui::ShowErrorBox(e.Message, ShowSettingsSuffix);
    } catch (const std::bad_alloc&) {
        ui::ShowMessenger("Out of Memory", ui::MessengerStopFlags);
    } catch (...) {
        ui::ShowMessenger("Unexpected Error", ui::MessengerStopFlags);
    }
}

}  // namespace settings
