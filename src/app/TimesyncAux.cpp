// The main window's help, about and web commands: thin handlers over the help and shell
// routines and the about box.
#include "app/About.h"
#include "app/AuxCommands.h"
#include "app/Timesyncunit.h"
#include "ui/Application.h"

namespace app {

// No guard of its own: a failure goes to the application's exception display.
void THoralix::ActionHelpExecute() {
    ui::TApplication& application = ui::Application();
    application.HelpFile = HelpFilePath(application.ExeName());
    ShowHelpIntroduction(Handle(), application.HelpFile);
}

void THoralix::ActionAboutExecute() { ShowAboutBox(this); }

void THoralix::ActionAboutVRTExecute() { OpenMakerSite(); }

void THoralix::ActionCheckForUpdatesExecute() { OpenDownloadPage(); }

void THoralix::ActionFeedbackExecute() { OpenFeedbackMail(); }

}  // namespace app
