#include "app/Program.h"

#include <exception>

#include "app/AuxCommands.h"
#include "app/Timesyncunit.h"
#include "ui/Application.h"
#include "ui/ErrorBox.h"

namespace app {

int RunProgram(HINSTANCE instance) {
    ui::TApplication& app = ui::Application();
    try {
        app.Initialize(instance);
        app.Title = "Horalign";
        app.HelpFile = app::HelpFilePath(app.ExeName());
        app::THoralix horalix;
        app.MainForm = &horalix;
        if (app.ShowMainForm) horalix.ShowAsMainForm();
        app.Run();
        app.MainForm = nullptr;
    } catch (const std::exception& e) {
        app.MainForm = nullptr;
        app.ShowException(e);  // the program's exceptions show their message, others nothing
    } catch (...) {
        app.MainForm = nullptr;
        ui::ShowErrorBox("");
    }
    return 0;
}

}  // namespace app
