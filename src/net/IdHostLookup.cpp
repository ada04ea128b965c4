/*
 * Resolves host names to an IPv4 address without stalling the window. IdLookupHostByName loads and
 * starts the socket library for its own use and asks its resolver. IdLookupWhileServicing runs
 * such a lookup on a detached thread while the caller waits in slices, servicing the message queue
 * through the anti-freeze between them. The two threads share one TLookupState through shared
 * pointers: the thread stores its result under the lock and then signals the event.
 */
#include "net/IdWinsock.h"  // first: the socket types of <windows.h>

#include "net/IdHostLookup.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "net/IdAntiFreezeBase.h"
#include "net/IdStack.h"
#include "ui/Handles.h"

namespace net {
namespace {

// The library's own name; the lookup loads it for itself.
constexpr const char* SocketLibrary = "WS2_32.DLL";

struct FreeModule {
    void operator()(HMODULE m) const { ::FreeLibrary(m); }
};
using OwnedModule = ui::Owned<HMODULE, FreeModule>;

template <class Fn>
Fn Entry(HMODULE library, const char* name) {
    return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(::GetProcAddress(library, name)));
}

uint64_t NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// What the lookup thread and the waiting thread share; the last of the two frees it.
struct TLookupState {
    // A manual-reset event, created unsignalled: once set it stays set, so a wait that starts
    // after the thread has finished still sees it. If creation fails the handle is empty, and the
    // waiter checks for that.
    ui::Owned<HANDLE, ui::CloseKernelHandle> Done{::CreateEventA(nullptr, TRUE, FALSE, nullptr)};
    std::mutex Lock;
    TIdLookupResult Result;
};

}  // namespace

TIdLookupResult IdLookupHostByName(const std::string& name) {
    TIdLookupResult result;
    result.Error = Id_WSAHOST_NOT_FOUND;
    OwnedModule library(::LoadLibraryA(SocketLibrary));
    if (!library) return result;
    using StartupFn = int(WINAPI*)(WORD, WSADATA*);
    using CleanupFn = int(WINAPI*)();
    using LookupFn = hostent*(WINAPI*)(const char*);
    using ErrorFn = int(WINAPI*)();
    const auto startup = Entry<StartupFn>(library.get(), "WSAStartup");
    const auto cleanup = Entry<CleanupFn>(library.get(), "WSACleanup");
    const auto lookup = Entry<LookupFn>(library.get(), "gethostbyname");
    const auto lastError = Entry<ErrorFn>(library.get(), "WSAGetLastError");
    WSADATA data{};
    // A missing entry point or a failed start-up reports host-not-found, and the library is still
    // freed by its owner.
    if (!startup || !cleanup || !lookup || !lastError || startup(MAKEWORD(2, 2), &data) != 0) return result;
    // The record lives in this thread's own storage of the library, until its next call.
    if (const hostent* host = lookup(name.c_str())) {
        // Only an IPv4 record with at least one address counts. Any other record leaves the
        // default error.
        if (host->h_addrtype == AF_INET && host->h_length == 4 && host->h_addr_list && host->h_addr_list[0]) {
            TIdInAddr address;
            std::memcpy(address.Bytes, host->h_addr_list[0], 4);
            result.Address = IdAddressToText(address);
            result.Error = 0;
        }
    } else {
        const int error = lastError();
        // A failed lookup that reports error 0 still counts as host-not-found.
        result.Error = error ? error : Id_WSAHOST_NOT_FOUND;
    }
    cleanup();
    return result;
}

TIdLookupOutcome IdLookupWhileServicing(const TIdHostLookup& lookup, const std::string& name, int timeoutMs) {
    auto state = std::make_shared<TLookupState>();
    // The lambda copies the lookup, the name and the shared state, so the thread holds everything
    // it uses after this call has returned.
    const auto run = [state, lookup, name] {
        TIdLookupResult result;
        try {
            result = lookup(name);
        } catch (...) {
            result.Error = Id_WSAHOST_NOT_FOUND;
        }
        std::lock_guard guard(state->Lock);
        state->Result = std::move(result);
        ::SetEvent(state->Done.get());
    };
    const auto found = [&state] {
        std::lock_guard guard(state->Lock);
        TIdLookupOutcome outcome;
        outcome.Result = state->Result;
        outcome.End = outcome.Result.Address.empty() ? TIdLookupEnd::Failed : TIdLookupEnd::Found;
        return outcome;
    };
    if (!state->Done) {
        run();  // no event to wait on: the lookup runs here, as it would without this wait
        return found();
    }
    try {
        std::thread(run).detach();
    } catch (const std::system_error&) {
        run();  // no thread to be had: the same
        return found();
    }

    // A negative time-out counts as zero. The first round then waits no time, services the window
    // once, and ends TimedOut unless the result is already there.
    const uint64_t deadline = NowMs() + static_cast<uint64_t>(std::max(timeoutMs, 0));
    const HANDLE done = state->Done.get();
    for (;;) {
        const uint64_t now = NowMs();
        const DWORD rest = deadline > now ? static_cast<DWORD>(deadline - now) : 0;
        if (!TIdAntiFreezeBase::IsInForce()) {
            if (::WaitForSingleObject(done, rest) == WAIT_OBJECT_0) return found();
            return {TIdLookupEnd::TimedOut, {}};
        }
        // Each slice lasts the idle time-out, at least 1 ms, and is cut short by the time left or
        // by arriving input. Example: 250 ms slices with 600 ms left wait 250, 250, then 100.
        const DWORD slice = static_cast<DWORD>(std::max(1, TIdAntiFreezeBase::Registered()->IdleTimeOut));
        if (::MsgWaitForMultipleObjects(1, &done, FALSE, std::min(rest, slice), QS_ALLINPUT) == WAIT_OBJECT_0)
            return found();
        // Passing idle as true makes the queue serviced whatever OnlyWhenIdle says.
        TIdAntiFreezeBase::PumpIfDue(true, false);
        if (TIdAntiFreezeBase::WaitsAbandoned()) return {TIdLookupEnd::Abandoned, {}};
        // Checked after servicing, so the last slice still services the window before TimedOut is
        // returned.
        if (rest == 0) return {TIdLookupEnd::TimedOut, {}};
    }
}

}  // namespace net
