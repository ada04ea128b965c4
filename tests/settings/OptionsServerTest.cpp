// Confirming the options dialog against a real SNTP client and the tests' own responder: the
// new server is asked once, and only when the main window shows a server date. Runs only
// inside with_server_hosts.sh, where row 6 of the server table resolves to 127.0.0.1 and the
// other rows to 127.0.0.2, where nothing listens.
#include <winsock2.h>
#include <ws2tcpip.h>

#include "OptionsTestSupport.h"
#include "net/IdSNTP.h"
#include "net/SntpResponder.h"
#include "settings/OptionsTarget.h"
#include "ui/Form.h"
#include "ui/Label.h"
#include "ui/StatusBar.h"

namespace {

using sntptest::SntpResponder;

// The address a name resolves to, or empty text.
std::string Resolve(const char* host) {
    WSADATA data;
    ::WSAStartup(MAKEWORD(2, 2), &data);
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    std::string text;
    if (::getaddrinfo(host, nullptr, &hints, &found) == 0 && found) {
        char buf[64] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, buf, sizeof buf);
        text = buf;
        ::freeaddrinfo(found);
    }
    ::WSACleanup();
    return text;
}

// A stand-in main window with the real parts the dialog changes; its SNTP client asks the
// responder's port.
class OptionsWithServerHosts : public options_test::OptionsTest {
protected:
    void SetUp() override {
        OptionsTest::SetUp();
        ASSERT_EQ(Resolve(settings::Servers[6].Host), "127.0.0.1") << "run inside with_server_hosts.sh";
        ASSERT_EQ(Resolve(settings::Servers[0].Host), "127.0.0.2");
        ui::Application().Initialize();
        main_ = std::make_unique<ui::TForm>(ui::TFormDef{.Caption = "Main", .Width = 264, .Height = 196});
        HostDate.Create(*main_, 10, 48, "");
        ActualDate.Create(*main_, 10, 7, "Computer Date: ");
        StatusBar1.Create(*main_, {0, 177, 264, 19}, {{.Width = 226}, {.Width = 30}});
        IdSNTP1.Host = settings::Servers[0].Host;
        IdSNTP1.Port = responder_.Port();
        IdSNTP1.ReceiveTimeout = 500;
    }

    bool Confirm(const settings::OptionsValues& v) {
        settings::TMainWindowOptions target({
            .AutoUpdateEnabled = AutoUpdateEnabled,
            .UpdateIntervalSecs = UpdateIntervalSecs,
            .StatusBar1 = StatusBar1,
            .HostDate = HostDate,
            .HostDateTime = HostDateTime,
            .Synchronized = Synchronized,
            .ApplyServer =
                [this](int row) {
                    IdSNTP1.Host = settings::Servers[row].Host;
                    ServerDisplayName = settings::Servers[row].DisplayName;
                },
            .GetDateTime = [this] { return IdSNTP1.GetDateTime(); },
            .ShowHostDate = [this](const std::string& date) { HostDate.SetText("Host Date: " + date); },
            .ShowComputerDate = [this](const std::string& date) { ActualDate.SetText("Computer Date: " + date); },
        });
        return settings::ConfirmOptions(v, target);
    }

    SntpResponder responder_;  // row 6 only
    std::unique_ptr<ui::TForm> main_;
    ui::TLabel HostDate, ActualDate;
    ui::TStatusBar StatusBar1;
    net::TIdSNTP IdSNTP1;
    bool AutoUpdateEnabled = false;
    int UpdateIntervalSecs = 3600;
    std::string ServerDisplayName = settings::Servers[0].DisplayName;
    ui::TDateTime HostDateTime = 0;
    bool Synchronized = false;
};

settings::OptionsValues Ncar() {
    settings::OptionsValues v;
    v.HostMachine = 6;
    v.DateFormat = 5;  // "yyyy/mm/dd"
    v.AutoUpdate = true;
    v.Hours = 0;
    v.Mins = 45;
    return v;
}

TEST_F(OptionsWithServerHosts, NoServerDateShownAsksNoServer) {
    responder_.SetHandler(SntpResponder::Answering({}));
    ASSERT_TRUE(Confirm(Ncar()));
    EXPECT_EQ(responder_.Received(), 0);
    EXPECT_EQ(IdSNTP1.Host, settings::Servers[6].Host);
    EXPECT_EQ(ServerDisplayName, "NCAR, Bolder, Colorado");
    EXPECT_TRUE(AutoUpdateEnabled);
    EXPECT_EQ(UpdateIntervalSecs, 2700);
    EXPECT_EQ(StatusBar1.Panel(1).Text, "Auto");
    EXPECT_EQ(HostDate.Text(), "");
    EXPECT_EQ(ActualDate.Text(), "Computer Date: " + Date("yyyy/mm/dd", ui::Today()));
    EXPECT_TRUE(boxes_.Boxes.empty());
}

TEST_F(OptionsWithServerHosts, ShownServerDateAsksTheNewServerOnceAndShowsItInTheNewFormat) {
    responder_.SetHandler(SntpResponder::Answering({.OffsetSeconds = 3 * 86400.0}));  // three days ahead
    HostDate.SetText("Host Date: 28/11/23");
    HostDateTime = ui::EncodeDateTime(2023, 11, 28, 8, 0, 0, 0);
    ASSERT_TRUE(Confirm(Ncar()));
    EXPECT_EQ(responder_.Received(), 1);
    ASSERT_NE(IdSNTP1.ServerTransmitTime, 0.0) << int(IdSNTP1.LastReplyState());
    EXPECT_EQ(HostDate.Text(), "Host Date: " + Date("yyyy/mm/dd", IdSNTP1.ServerTransmitTime));
    EXPECT_EQ(HostDateTime, ui::EncodeDateTime(2023, 11, 28, 8, 0, 0, 0));  // the stored time is not touched
    EXPECT_TRUE(boxes_.Boxes.empty());
}

TEST_F(OptionsWithServerHosts, SilentServerLeavesTheLastServerDateInTheNewFormat) {
    HostDate.SetText("Host Date: 28/11/23");
    HostDateTime = ui::EncodeDateTime(2023, 11, 28, 8, 0, 0, 0);
    ASSERT_TRUE(Confirm(Ncar()));
    EXPECT_EQ(responder_.Received(), 1);
    EXPECT_EQ(HostDate.Text(), "Host Date: " + Date("yyyy/mm/dd", HostDateTime));  // not 1899/12/30
    EXPECT_TRUE(boxes_.Boxes.empty());
}

// Synchronised, the server date follows the computer's: with no reply the refresh shows
// today, not the day of the last query (after midnight, the day before).
TEST_F(OptionsWithServerHosts, SilentServerWhenSynchronisedShowsTodaysDate) {
    HostDate.SetText("Host Date: 28/11/23");
    HostDateTime = ui::Today() - 1 + ui::EncodeTime(23, 59, 0, 0);
    Synchronized = true;
    ASSERT_TRUE(Confirm(Ncar()));
    EXPECT_EQ(responder_.Received(), 1);
    EXPECT_EQ(HostDate.Text(), "Host Date: " + Date("yyyy/mm/dd", ui::Today()));
    EXPECT_TRUE(boxes_.Boxes.empty());
}

}  // namespace
