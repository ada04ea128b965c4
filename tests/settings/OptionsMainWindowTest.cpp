// The options dialog over the real main window, opened through its Show Settings command:
// the chosen server is the one the next query asks and names in the status bar, and a shown
// server date is asked for once more, from the new server, in the new format. Runs only inside
// with_server_hosts.sh (row 6 of the server table on 127.0.0.1, the others on 127.0.0.2).
#include <functional>
#include <string>
#include <vector>

#include "OptionsTestSupport.h"
#include "PostedTasks.h"
#include "app/Timesyncunit.h"
#include "net/SntpResponder.h"
#include "settings/Options.h"
#include "sys/Seams.h"

namespace {

using sntptest::SntpResponder;
using testsupport::PostedTasks;  // runs the dialog's choices inside its modal loop

class OptionsMainWindowWithServerHosts : public options_test::OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        ui::Application().Initialize();
        responder_.SetHandler(SntpResponder::Answering({}));
        main_ = std::make_unique<app::THoralix>(std::vector<std::string>{});
        main_->Timer1.SetEnabled(false);
        main_->IdSNTP1.Port = responder_.Port();
        ASSERT_EQ(main_->ServerDisplayName, settings::Servers[0].DisplayName);
    }
    void TearDown() override {
        main_.reset();
        OptionsTest::TearDown();
    }

    // Opens the dialog with the main window's command and lets `choose` set its controls
    // before Okay is clicked.
    void Confirm(const std::function<void(settings::TOptionsForm&)>& choose) {
        tasks_.Post([this, choose] {
            HWND h = ::FindWindowA(nullptr, "Options");
            auto* form = dynamic_cast<settings::TOptionsForm*>(ui::TWindow::FromHandle(h));
            ASSERT_NE(form, nullptr) << "the dialog is not open";
            EXPECT_EQ(::GetWindow(h, GW_OWNER), main_->Handle());
            choose(*form);
            form->OkayButtonClick();
        });
        main_->ActionShowSettings.Execute();
        EXPECT_EQ(::FindWindowA(nullptr, "Options"), nullptr) << "the dialog stayed open";
    }

    SntpResponder responder_;
    std::unique_ptr<app::THoralix> main_;
    PostedTasks tasks_;
    sys::SeamGuard<BOOL(DWORD, PNOTIFYICONDATAA)> tray_{sys::Shell_NotifyIconA,
                                                        [](DWORD, PNOTIFYICONDATAA) { return TRUE; }};
};

TEST_F(OptionsMainWindowWithServerHosts, TheChosenServerIsAskedAndNamedAfterTheNextQuery) {
    Confirm([](settings::TOptionsForm& f) {
        EXPECT_EQ(f.Host.Items().at(f.Host.ItemIndex()), "NIST 1, Gaithersburg, Maryland");
        f.Host.SetItemIndex(6);  // "NCAR, Boulder, Colorado"
        f.DateFormat.SetItemIndex(5);  // "yyyy/mm/dd"
    });
    EXPECT_EQ(responder_.Received(), 0) << "no server date was shown, so none is asked for";
    EXPECT_EQ(main_->ActualDate.Text(), "Computer Date: " + Date("yyyy/mm/dd", ui::Today()));

    main_->ActionGetTime.Execute();
    EXPECT_EQ(responder_.Received(), 1);
    EXPECT_EQ(main_->StatusBar1.Panel(0).Text, "Used: NCAR, Bolder, Colorado");
    EXPECT_EQ(main_->HostDate.Text(), "Host Date: " + Date("yyyy/mm/dd", main_->HostDateTime));

    // Now a server date is shown: confirming asks the server once and shows its date anew.
    const ui::TDateTime shown = main_->HostDateTime;
    Confirm([](settings::TOptionsForm& f) { f.DateFormat.SetItemIndex(11); });  // "mm/dd/yyyy"
    EXPECT_EQ(responder_.Received(), 2) << main_->StatusBar1.Panel(0).Text << " / " << main_->HostDate.Text() << " / " << (main_->HostDateTime);
    EXPECT_EQ(main_->HostDate.Text(), "Host Date: " + Date("mm/dd/yyyy", main_->IdSNTP1.ServerTransmitTime));
    EXPECT_EQ(main_->HostDateTime, shown);  // only the label is re-rendered
    EXPECT_EQ(options_test::RegQuerySettings().at("DateFormat"), "REG_DWORD 0xb");
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// The dialog's Help button opens the main window's help at its introduction.
TEST_F(OptionsMainWindowWithServerHosts, TheHelpButtonOpensTheProgramsHelp) {
    std::vector<std::string> files;
    std::vector<UINT> commands;
    sys::SeamGuard help(sys::WinHelpA, [&](HWND, LPCSTR file, UINT command, ULONG_PTR) {
        files.push_back(file ? file : "");
        commands.push_back(command);
        return TRUE;
    });
    Confirm([](settings::TOptionsForm& f) { f.HelpButton.Click(); });
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0], ui::Application().ExeFolder() + "Help\\HORALIGN.HLP");
    EXPECT_EQ(commands[0], UINT(HELP_CONTEXT));
}

}  // namespace
