#include "app/Program.h"

#include <exception>

#include "app/AuxCommands.h"
#include "app/SingleInstance.h"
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
        // A second start (the Startup shortcut, then a Start-menu click) shows the running
        // instance's window instead of a second window, icon and automatic cycle.
        TSingleInstance instance;
        if (!instance.First()) {
            instance.ActivateFirst();
            return 0;
        }
        app::THoralix horalix;
        app.MainForm = &horalix;
        struct ShowOnRequest {
            ui::TApplication& app;
            int id;
            ~ShowOnRequest() { app.UnhookMainWindow(id); }
        } showOnRequest{app, app.HookMainWindow([&horalix](UINT msg, WPARAM, LPARAM, LRESULT& result) {
                            if (msg != ShowInstanceMessage()) return false;
                            horalix.SysTrayIcon1.ShowMainForm();
                            result = 0;
                            return true;
                        })};
        instance.Publish(app.Handle());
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
