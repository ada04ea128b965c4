#pragma once
// The main window in-process, its SNTP client pointed at the tests' responder on loopback.
// Nothing here reaches the machine's clock, the notification area or a modal box: the
// clock, privilege, tray and message-box calls go through seams that record them.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BoxRecorder.h"
#include "PostedTasks.h"
#include "SntpResponder.h"
#include "app/Timesyncunit.h"
#include "sys/Seams.h"
#include "ui/Application.h"

namespace synctest {

constexpr double kSecond = 1.0 / 86400;
constexpr double kMs = kSecond / 1000;

// Runs a function from a posted message: during a command, the anti-freeze inside the
// network wait pumps it.
using Nested = testsupport::PostedTasks;

// The boxes the window shows are in `Boxes`.
class SyncWindow : public ::testing::Test, protected testsupport::BoxRecorder {
protected:
    SyncWindow()
        : clock_(sys::SetLocalTime,
                 [this](const SYSTEMTIME* st) {
                     if (ClockThrows) throw std::runtime_error("not the program's exception");
                     ClockSets.push_back(*st);
                     return ClockResult;
                 }),
          token_(sys::OpenProcessToken,
                 [](HANDLE, DWORD, PHANDLE out) {
                     *out = kToken;
                     return TRUE;
                 }),
          lookup_(sys::LookupPrivilegeValueA,
                  [](LPCSTR, LPCSTR, PLUID luid) {
                      luid->LowPart = 12;
                      luid->HighPart = 0;
                      return TRUE;
                  }),
          adjust_(sys::AdjustTokenPrivileges,
                  [](HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES previous, PDWORD) {
                      if (previous) *previous = TOKEN_PRIVILEGES{};
                      return TRUE;
                  }),
          close_(sys::CloseHandle, [](HANDLE h) { return h == kToken ? TRUE : ::CloseHandle(h); }),
          tray_(sys::Shell_NotifyIconA, [this](DWORD message, PNOTIFYICONDATAA data) {
              if (data && message == NIM_MODIFY && TrayThrowsOn == data->szTip) {
                  TrayThrowsOn = "\x01";
                  throw std::runtime_error("not the program's exception");
              }
              if (data) TrayRecords.push_back({message, data->szTip, data->hIcon});
              return TRUE;
          }) {
        ui::Application().Initialize();
        ui::Application().Title = "Horalign";
        Rebuild();
    }
    ~SyncWindow() override { form.reset(); }

    // A new main window (with a new SNTP client, which has asked no server yet), pointed
    // at the fixture's responder.
    void Rebuild() {
        form.reset();
        form = std::make_unique<app::THoralix>(std::vector<std::string>{});
        // The tests tick by hand.
        form->Timer1.SetEnabled(false);
        form->AutoUpdateEnabled = false;
        form->ApplyServer(0);
        AsBuilt = {form->IdSNTP1.Host, form->IdSNTP1.Port, form->IdSNTP1.ReceiveTimeout};
        PointAt(responder);
        Boxes.clear();
        TrayRecords.clear();
    }

    void PointAt(sntptest::SntpResponder& r, const char* address = "127.0.0.1") {
        form->IdSNTP1.Host = address;
        form->IdSNTP1.Port = r.Port();
    }

    std::string Panel0() const { return form->StatusBar1.Panel(0).Text; }

    struct TrayRecord {
        DWORD Message;
        std::string Tip;
        HICON Icon;
    };

    inline static const HANDLE kToken = reinterpret_cast<HANDLE>(0x5678);

    struct ClientSettings {
        std::string Host;
        int Port, ReceiveTimeout;
    } AsBuilt;
    std::vector<SYSTEMTIME> ClockSets;
    BOOL ClockResult = TRUE;
    bool ClockThrows = false;
    std::vector<TrayRecord> TrayRecords;
    std::string TrayThrowsOn = "\x01";  // one modify with this tip throws; "\x01" is no tip

private:
    sys::SeamGuard<BOOL(const SYSTEMTIME*)> clock_;
    sys::SeamGuard<BOOL(HANDLE, DWORD, PHANDLE)> token_;
    sys::SeamGuard<BOOL(LPCSTR, LPCSTR, PLUID)> lookup_;
    sys::SeamGuard<BOOL(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD)> adjust_;
    sys::SeamGuard<BOOL(HANDLE)> close_;
    sys::SeamGuard<BOOL(DWORD, PNOTIFYICONDATAA)> tray_;

protected:
    sntptest::SntpResponder responder;
    std::unique_ptr<app::THoralix> form;
};

}  // namespace synctest
