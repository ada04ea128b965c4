#include "net/IdSNTP.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "net/IdAntiFreezeBase.h"
#include "net/IdException.h"
#include "net/IdStack.h"
#include "sys/Seams.h"

namespace net {
namespace {

// Large enough for any UDP datagram, so that no datagram, however long, fails the read:
// a long one from the server is an answer with trailing fields, one from elsewhere is
// discarded like any other.
constexpr int ReceiveBufferBytes = 65536;

constexpr DWORD TokenAccess = TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY;  // 0x28
static_assert(TokenAccess == 0x28);
static_assert(sizeof(TOKEN_PRIVILEGES) == 16);

// Closes a token through the seam when it goes.
class TokenOwner {
public:
    TokenOwner() = default;
    ~TokenOwner() {
        if (handle_) sys::CloseHandle(handle_);
    }
    TokenOwner(const TokenOwner&) = delete;
    TokenOwner& operator=(const TokenOwner&) = delete;
    HANDLE* Receive() { return &handle_; }
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_ = nullptr;
};

bool IsNtPlatform() {
    OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    return sys::GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

bool SameAddress(const std::string& a, const std::string& b) {
    if (!IdIsIPAddress(a) || !IdIsIPAddress(b)) return false;
    return IdTextToAddress(a) == IdTextToAddress(b);
}

// Milliseconds on the performance counter. GetTickCount64 advances in steps of 10 to 16 ms
// (under Wine too), so a spacing measured with it can end that much short.
uint64_t MonotonicMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace

TIdSNTP::TIdSNTP(ui::TWindow* owner) : TIdUDPClient(owner) {
    Port = 123;
    StratumCheck = true;
    ResolveTimeout = DefaultResolveTimeoutMs;
}

bool TIdSNTP::ReplyRejected(const TSntpMessage& reply) const { return net::ReplyRejected(reply, StratumCheck); }

bool TIdSNTP::WaitForRequestInterval(const std::string& address) {
    for (;;) {
        if (!requested_ || !SameAddress(address, lastAddress_)) return true;
        const uint64_t elapsed = MonotonicMs() - lastRequestMs_;
        if (elapsed >= MinimumRequestIntervalMs) return true;
        const DWORD rest = static_cast<DWORD>(MinimumRequestIntervalMs - elapsed);
        if (!TIdAntiFreezeBase::IsInForce()) {
            ::Sleep(rest);
            continue;
        }
        // In slices, servicing the window after each; a nested exchange that runs in the
        // meantime moves the last request on, which the next round sees.
        const int idle = std::max(1, TIdAntiFreezeBase::Registered()->IdleTimeOut);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, std::min<DWORD>(rest, static_cast<DWORD>(idle)), QS_ALLINPUT);
        TIdAntiFreezeBase::PumpIfDue(true, false);
        if (TIdAntiFreezeBase::WaitsAbandoned()) return false;
    }
}

bool TIdSNTP::ReceiveReply(const std::string& address, int port, const TSntpMessage& request, TSntpMessage& reply,
                           double& destination) {
    std::vector<char> buffer(ReceiveBufferBytes);
    const bool unlimited = ReceiveTimeout < 0;
    const uint64_t deadline = MonotonicMs() + static_cast<uint64_t>(std::max(ReceiveTimeout, 0));
    for (bool first = true;; first = false) {
        const uint64_t now = MonotonicMs();
        if (!first && !unlimited && now >= deadline) return false;
        const int wait = unlimited ? ReceiveTimeout : static_cast<int>(deadline > now ? deadline - now : 0);
        std::string peerIP;
        int peerPort = 0;
        int n = 0;
        try {
            n = ReceiveBuffer(buffer.data(), static_cast<int>(buffer.size()), peerIP, peerPort, wait);
        } catch (const EIdSocketError& e) {
            // An earlier datagram of this socket was reported undeliverable: not an answer,
            // and no reason to stop waiting for this request's.
            if (e.ErrorCode != Id_WSAECONNRESET) throw;
            continue;
        }
        if (peerIP.empty()) return false;  // nothing arrived in time
        destination = ui::Now();  // before anything is decoded
        // A reading made late is no measurement: the round trip would look longer by the
        // delay and the offset be wrong by half of it. Late, when the window's messages
        // held the thread for more than a slice of the wait (a drag, a menu, a modal box
        // run from there), or when the reading comes after the time-out.
        const TIdAntiFreezeBase* af = TIdAntiFreezeBase::Registered();
        const uint32_t slice = af ? static_cast<uint32_t>(std::max(1, af->IdleTimeOut)) : 0;
        if (Binding() && Binding()->LastWaitDispatchMs() > slice) return false;
        if (!unlimited && MonotonicMs() - lastRequestMs_ > static_cast<uint64_t>(ReceiveTimeout)) return false;
        // Only the server's answer to this very request counts: stale replies to earlier
        // requests and datagrams from any other sender are dropped.
        if (n < static_cast<int>(SntpMessageSize) || peerPort != port || !SameAddress(peerIP, address)) continue;
        const TSntpMessage candidate = FromBytes(std::string(buffer.data(), SntpMessageSize));
        if (!AnswersRequest(candidate, request)) continue;
        reply = candidate;
        return true;
    }
}

double TIdSNTP::GetDateTime() {
    // A program that is ending asks no server: nothing it learnt could be used.
    if (TIdAntiFreezeBase::WaitsAbandoned()) {
        lastState_ = TReplyState::NoReply;
        return 0;
    }
    std::string address;
    try {
        address = RequireSocketStack().ResolveHost(Host, ResolveTimeout);
    } catch (const EIdWaitAbandoned&) {
        lastState_ = TReplyState::NoReply;  // the program ended during the lookup
        return 0;
    }
    const int port = Port;
    if (!WaitForRequestInterval(address)) {
        lastState_ = TReplyState::NoReply;
        return 0;
    }

    // Everything slow comes before the clock is read: the name is resolved and the socket
    // open, so the measured span holds only the datagram's trip and the server's answer.
    GetBinding();
    const TSntpMessage request = BuildRequest(DateTimeToNtp(ui::Now()));
    BufferSize = static_cast<int>(SntpMessageSize);
    const std::string bytes = ToBytes(request);
    SendBuffer(address, port, bytes.data(), static_cast<int>(bytes.size()));
    requested_ = true;
    lastAddress_ = address;
    lastRequestMs_ = MonotonicMs();

    TSntpMessage reply;
    double destination = 0;
    if (!ReceiveReply(address, port, request, reply, destination)) {
        lastState_ = TReplyState::NoReply;
        return 0;
    }
    // Decoded in full before any field changes: a time-zone failure leaves all six as they were.
    const double t1 = NtpToDateTime(ReadTimestamp(reply.OriginateTimestamp));
    const double t2 = NtpToDateTime(ReadTimestamp(reply.ReceiveTimestamp));
    const double t3 = NtpToDateTime(ReadTimestamp(reply.TransmitTimestamp));
    DestinationTime = destination;
    OriginateTime = t1;
    ServerReceiveTime = t2;
    ServerTransmitTime = t3;
    RoundTripTime = RoundTripDelay(t1, t2, t3, destination);
    ClockOffset = ClockOffsetOf(t1, t2, t3, destination);
    lastReply_ = reply;
    if (ReplyRejected(reply)) {
        lastState_ = TReplyState::Rejected;
        return 0;
    }
    lastState_ = TReplyState::Accepted;
    return NtpToDateTime(ReadTimestamp(reply.TransmitTimestamp));
}

bool TIdSNTP::SyncTime() {
    lastClockError_ = NO_ERROR;
    if (GetDateTime() == 0) return false;
    // The person asked to quit while the reply was on its way: the clock stays as it is.
    if (TIdAntiFreezeBase::WaitsAbandoned()) return false;
    return SetLocalClock(OriginateTime + ClockOffset + RoundTripTime, lastClockError_);
}

bool TIdSNTP::ClockPrivilegeMissing() const {
    return lastClockError_ == ERROR_NOT_ALL_ASSIGNED || lastClockError_ == ERROR_PRIVILEGE_NOT_HELD;
}

bool TIdSNTP::SetLocalClock(ui::TDateTime value) {
    unsigned long error = 0;
    return SetLocalClock(value, error);
}

bool TIdSNTP::SetLocalClock(ui::TDateTime value, unsigned long& error) {
    const bool nt = IsNtPlatform();
    TokenOwner token;
    TOKEN_PRIVILEGES previous{};
    DWORD enabled = NO_ERROR;
    if (nt) {
        if (!sys::OpenProcessToken(sys::GetCurrentProcess(), TokenAccess, token.Receive())) {
            error = ::GetLastError();
            return false;
        }
        TOKEN_PRIVILEGES wanted{};
        wanted.PrivilegeCount = 1;
        wanted.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
        // Without the privilege's identifier nothing can be enabled; the clock stays as it is.
        if (!sys::LookupPrivilegeValueA(nullptr, SE_SYSTEMTIME_NAME, &wanted.Privileges[0].Luid)) {
            error = ::GetLastError();
            return false;
        }
        DWORD previousLength = 0;
        ::SetLastError(NO_ERROR);
        if (!sys::AdjustTokenPrivileges(token.Get(), FALSE, &wanted, sizeof previous, &previous, &previousLength)) {
            error = ::GetLastError();
            return false;
        }
        // Success with ERROR_NOT_ALL_ASSIGNED: the account does not hold the privilege.
        enabled = ::GetLastError();
    }
    const SYSTEMTIME st = ui::DateTimeToSystemTime(value);
    // SetLocalTime converts the local time with the daylight-saving state in force before
    // the call: when the new time lies across a change of that state, the first call leaves
    // the clock an hour off. The platform's documented remedy is a second call with the same
    // time, which converts with the state the first one brought. Both must succeed.
    bool set = sys::SetLocalTime(&st) != FALSE;
    if (set) set = sys::SetLocalTime(&st) != FALSE;
    error = set ? NO_ERROR : enabled == ERROR_NOT_ALL_ASSIGNED ? ERROR_NOT_ALL_ASSIGNED : ::GetLastError();
    if (nt) sys::AdjustTokenPrivileges(token.Get(), FALSE, &previous, 0, nullptr, nullptr);
    return set;
}

}  // namespace net
