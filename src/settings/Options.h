#pragma once
// The options dialog: date format, time server, automatic update interval, start with
// Windows and start minimised. It loads its controls from the stored settings when it is
// made; confirming stores them all and applies them to the running main window at once.
// It has no cancel button: its close box stores and applies nothing.
#include <functional>

#include "settings/OptionsLogic.h"
#include "ui/CheckBox.h"
#include "ui/ComboBox.h"
#include "ui/Edit.h"
#include "ui/Form.h"
#include "ui/GroupBox.h"
#include "ui/ImageList.h"
#include "ui/Label.h"
#include "ui/MaskEdit.h"
#include "ui/PageControl.h"
#include "ui/ToolBar.h"
#include "ui/ToolButton.h"
#include "ui/UpDown.h"

namespace settings {

inline constexpr const char* ShowSettingsSuffix = " Error: () - vrt";
inline constexpr const char* HostNamePrefix = "Asks: ";

// The toolbar's three image lists (normal, highlighted, disabled): the main window's.
struct ToolbarImages {
    const ui::TImageList* Normal = nullptr;
    const ui::TImageList* Hot = nullptr;
    const ui::TImageList* Disabled = nullptr;
};

class TOptionsForm : public ui::TForm {
public:
    // Builds the window (hidden) and loads the seven settings into it. `target` is what a
    // confirmation changes; both it and `owner` must outlive the dialog.
    TOptionsForm(ui::TForm& owner, const ToolbarImages& images, IOptionsTarget& target);

    ui::TToolButton OkayButton, HelpButton;
    ui::TToolBar ToolBar1;
    ui::TPageControl PageControl1;
    ui::TTabSheet TabSheet1, TabSheet2;
    // "Settings" page
    ui::TGroupBox GroupBox2, GroupBox1;
    ui::TComboBox DateFormat, Host;
    ui::TLabel Label2, Label1;
    ui::TLabel HostName;  // the host the chosen row asks
    ui::TMaskEdit MaskEdit1;
    // "Auto Update" page
    ui::TGroupBox GroupBox3;
    ui::TCheckBox AutoUpdate;
    ui::TLabel HrsLabel, Label3, Label5;
    ui::TEdit EHours, MinText;
    ui::TUpDown MIUpDownHours, MinUpDown;
    ui::TCheckBox AutoStart, StartMinimized;

    // The interval controls follow the Auto Update box.
    void AutoUpdateClick();
    // Confirms: refuses an automatic update without an interval (staying open on the "Auto
    // Update" page with the focus on the hours), otherwise stores, applies and closes with
    // the OK result.
    void OkayButtonClick();

    // The controls' values as they stand.
    OptionsValues Values() const;
    // Puts values into the controls (as loading does).
    void SetValues(const OptionsValues& values);

    // The host line under the server list follows the chosen row.
    void ShowHostName();

private:
    void Build(const ToolbarImages& images);

    IOptionsTarget& target_;
};

// Runs `body` (which makes and shows the dialog) inside the Show Settings command's guard:
// the program's exceptions go to the error box with ShowSettingsSuffix, an allocation
// failure to the "Out of Memory" notice, anything else to the "Unexpected Error" notice.
void ShowSettingsGuarded(const std::function<void()>& body);

}  // namespace settings
