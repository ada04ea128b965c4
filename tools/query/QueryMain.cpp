// horalign-query [HOST]: asks a time server once, the way the main window's Get Atomic Time
// does, and prints what the window would show and the exact figures behind it. It never
// sets the clock. Without HOST it asks the server chosen in the settings.
// horalign-query --sync: asks the clock service (and only the service) to synchronise the
// clock from the server chosen in the settings, and prints its outcome.
//
// Exit status: 0 a usable reply (with --sync: the service set the clock), 1 no usable reply
// (none came, or it was rejected; with --sync: the service did not set the clock), 2 a
// network error (or another failure of the exchange), 3 a usage error, 4 (--sync) no
// answer from the service. "--help", "-h" and "/?" print the usage and exit 0.
#include <windows.h>

#include <cstdio>
#include <string>

#include "net/IdException.h"
#include "net/IdSNTP.h"
#include "service/ClockServiceClient.h"
#include "settings/Settings.h"
#include "sys/Seams.h"
#include "ui/DateTime.h"
#include "vrtapi/Vrtregistry.h"

namespace {

constexpr int MainWindowReceiveTimeout = 500;  // ms, as the main window's client waits

// A console program has no window to own a box: what the library would show goes to stderr.
int ConsoleBox(HWND, LPCSTR text, LPCSTR caption, UINT) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return IDOK;
}

int ReadSetting(const char* name, int fallback) {
    HKEY root = HKEY_CURRENT_USER;
    int value = fallback;
    VRTAPI::ReadRegistry(root, settings::Key, name, value, KEY_READ);
    return value;
}

std::string OneLine(std::string text) {
    for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " ");
    return text;
}

const char* LeapText(int leap) {
    switch (leap) {
        case 0: return "no warning";
        case 1: return "last minute of the day has 61 seconds";
        case 2: return "last minute of the day has 59 seconds";
        default: return "clock not synchronised";
    }
}

constexpr int UsageErrorStatus = 3;

constexpr int NoServiceStatus = 4;

constexpr const char* UsageText =
    "usage: horalign-query [HOST]\n"
    "       horalign-query --sync\n"
    "Asks the time server HOST (name or dotted address; default: the server chosen in\n"
    "Horalign's settings) once, and prints the server's time, the round-trip delay and\n"
    "the adjustment this computer's clock needs. Never sets the clock.\n"
    "With --sync, asks the Horalign clock service to set the clock from the server chosen\n"
    "in the settings, and prints its outcome.\n"
    "Exit status: 0 usable reply (--sync: clock set), 1 no usable reply (--sync: clock not\n"
    "set), 2 network error, 3 usage error, 4 (--sync) no answer from the clock service.\n";

bool IsHelp(const std::string& arg) { return arg == "-h" || arg == "--help" || arg == "/?"; }

// A host name or address never starts with '-' or '/'; such an argument is a switch this
// tool does not have.
bool IsHostArgument(const std::string& arg) { return !arg.empty() && arg[0] != '-' && arg[0] != '/'; }

// Asks the clock service for the configured row and prints its outcome.
int SyncThroughService(int row) {
    std::printf("Used: %s (%s)\n", settings::Servers[row].DisplayName, settings::Servers[row].Host);
    const service::TServiceResult result = service::TClockServiceClient().Synchronize(row);
    std::printf("Clock service: %s\n", service::ResultText(result).c_str());
    if (result.Answer != service::TServiceAnswer::Answered) return NoServiceStatus;
    switch (result.Reply.Outcome) {
        case service::TOutcome::Set: return 0;
        case service::TOutcome::NetworkError: return 2;
        default: return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    sys::MessageBoxA = ConsoleBox;
    if (argc == 2 && IsHelp(argv[1])) {
        std::fputs(UsageText, stdout);
        return 0;
    }
    const bool sync = argc == 2 && std::string(argv[1]) == "--sync";
    if (argc > 2 || (argc == 2 && !sync && !IsHostArgument(argv[1]))) {
        std::fputs(UsageText, stderr);
        return UsageErrorStatus;
    }

    ui::ShortDateFormat() =
        settings::DateFormats[settings::DateFormatRow(ReadSetting(settings::DateFormatValue, settings::DefaultDateFormat))];
    if (sync)
        return SyncThroughService(
            settings::ServerRow(ReadSetting(settings::HostMachineValue, settings::DefaultHostMachine)));
    std::string host, name;
    if (argc == 2) {
        host = name = argv[1];
    } else {
        const int row = settings::ServerRow(ReadSetting(settings::HostMachineValue, settings::DefaultHostMachine));
        host = settings::Servers[row].Host;
        name = std::string(settings::Servers[row].DisplayName) + " (" + host + ")";
    }

    try {
        net::TIdSNTP sntp;
        sntp.Host = host;
        sntp.ReceiveTimeout = MainWindowReceiveTimeout;
        const double hostTime = sntp.GetDateTime();

        std::printf("Used: %s\n", name.c_str());
        using State = net::TIdSNTP::TReplyState;
        if (sntp.LastReplyState() == State::NoReply) {
            std::printf("No usable reply: no reply from %s within %d ms\n", host.c_str(), sntp.ReceiveTimeout);
            return 1;
        }
        // The window's four texts only for a usable reply: without one the window shows
        // none of them.
        if (sntp.LastReplyState() != State::Rejected) {
            std::printf("Host Time: %s\n", ui::TimeText(hostTime).c_str());
            std::printf("Host Date: %s\n", ui::DateText(hostTime).c_str());
            std::printf("Approx. Round trip delay %s\n", ui::DurationText(sntp.RoundTripTime).c_str());
            std::printf("Adjustment Time: %s\n", ui::DurationText(sntp.GetAdjustmentTime()).c_str());
        }
        const net::TSntpMessage& reply = sntp.LastReply();
        std::printf("Offset: %+.1f ms\n", sntp.GetAdjustmentTime() * 86400000.0);
        std::printf("Delay: %+.1f ms\n", sntp.RoundTripTime * 86400000.0);
        std::printf("Stratum: %d\n", reply.Stratum);
        std::printf("Leap indicator: %d (%s)\n", net::LeapIndicator(reply), LeapText(net::LeapIndicator(reply)));
        if (sntp.LastReplyState() == State::Rejected) {
            std::printf("No usable reply: rejected: %s\n", net::RejectionReason(reply, sntp.StratumCheck).c_str());
            return 1;
        }
        return 0;
    } catch (const net::EIdException& e) {
        std::printf("Network error: %s\n", OneLine(e.Message).c_str());
        return 2;
    }
}
