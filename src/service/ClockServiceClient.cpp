/*
 * Talks to the clock service over its named pipe. Send opens the pipe, retrying while another
 * caller holds its one instance, then switches it to message reads, writes the request as one
 * message and reads one reply message, which ParseReply checks. Each step can end in a
 * TServiceResult: Answer says how far the exchange got, and Problem says in words why it stopped.
 * Every wait runs against a steady-clock deadline. While the anti-freeze is in force, waits go in
 * slices with the window's messages pumped between them.
 */
#include "service/ClockServiceClient.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <utility>

#include "net/IdAntiFreezeBase.h"
#include "service/ServiceHandles.h"
#include "ui/SystemErrorText.h"

namespace service {
namespace {

// The longest a message-dispatching wait goes without dispatching, where the anti-freeze
// names no shorter slice.
constexpr DWORD MaxSliceMs = 100;
constexpr DWORD WriteWaitMs = 2000;
constexpr DWORD ReadBufferBytes = 64;  // longer than a reply, so a longer one shows

// Milliseconds on the steady clock, which does not move when the system clock is set, so deadlines
// hold across the clock change the service itself makes.
uint64_t NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

// The anti-freeze's IdleTimeOut kept between 1 and MaxSliceMs: 250 gives 100, 0 gives 1, 40 gives
// 40. It reads the registered anti-freeze, so it is only called after IsInForce has been checked.
DWORD SliceMs() {
    return std::min<DWORD>(MaxSliceMs,
                           static_cast<DWORD>(std::max(1, net::TIdAntiFreezeBase::Registered()->IdleTimeOut)));
}

// Waits up to `timeoutMs` for the event; with an anti-freeze in force, in slices with the
// window's messages dispatched after each. True when the event came.
bool WaitFor(HANDLE event, DWORD timeoutMs) {
    // Without the anti-freeze this is one plain wait. With it, a message ends
    // MsgWaitForMultipleObjects early with another result, and the loop pumps and waits again for
    // what is left; with 2000 ms and 100 ms slices and no messages, that is about twenty rounds.
    const uint64_t deadline = NowMs() + timeoutMs;
    for (;;) {
        const uint64_t now = NowMs();
        const DWORD rest = deadline > now ? static_cast<DWORD>(deadline - now) : 0;
        if (!net::TIdAntiFreezeBase::IsInForce()) return ::WaitForSingleObject(event, rest) == WAIT_OBJECT_0;
        if (::MsgWaitForMultipleObjects(1, &event, FALSE, std::min(rest, SliceMs()), QS_ALLINPUT) == WAIT_OBJECT_0)
            return true;
        // Checked only after a last wait with a zero timeout, so an event set right at the
        // deadline still counts.
        if (rest == 0) return false;
        net::TIdAntiFreezeBase::PumpIfDue(true, false);
        if (net::TIdAntiFreezeBase::WaitsAbandoned()) return false;  // the program is ending
    }
}

// One overlapped transfer on the pipe, waited for; cancelled when the wait ends first.
// NO_ERROR, the transfer's error, or WAIT_TIMEOUT.
DWORD Transfer(HANDLE pipe, bool write, void* data, DWORD size, DWORD timeoutMs, DWORD& bytes) {
    OwnedHandle done(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!done) return ::GetLastError();
    OVERLAPPED io{};
    io.hEvent = done.get();
    const BOOL started =
        write ? ::WriteFile(pipe, data, size, nullptr, &io) : ::ReadFile(pipe, data, size, nullptr, &io);
    bytes = 0;
    if (!started && ::GetLastError() != ERROR_IO_PENDING) return ::GetLastError();
    const bool came = WaitFor(done.get(), timeoutMs);
    if (!came) ::CancelIoEx(pipe, &io);
    // Waits, even after a cancel, until the transfer has really ended, because `io` and the
    // caller's buffer live on the caller's stack and must not be written after this returns.
    const DWORD error = ::GetOverlappedResult(pipe, &io, &bytes, TRUE) ? NO_ERROR : ::GetLastError();
    // When the wait ran out, the timeout is reported rather than the cancelled transfer's own
    // error.
    return came ? error : WAIT_TIMEOUT;
}

TServiceResult Failure(TServiceAnswer answer, std::string problem) {
    TServiceResult result;
    result.Answer = answer;
    result.Problem = std::move(problem);
    return result;
}

std::string ErrorText(DWORD error) {
    return ui::SystemErrorText(error) + " (error " + std::to_string(error) + ")";
}

std::string Seconds(DWORD ms) {
    char text[32];
    // One decimal: 10000 ms gives "10.0 s", 2500 gives "2.5 s".
    std::snprintf(text, sizeof text, "%.1f s", ms / 1000.0);
    return text;
}

}  // namespace

TClockServiceClient::TClockServiceClient(TClientLimits limits, std::string name)
    : limits_(limits), name_(std::move(name)) {}

bool TClockServiceClient::ServiceListening() const {
    // Free: the wait ends at once; busy: it times out; no pipe: it fails at once.
    return ::WaitNamedPipeA(name_.c_str(), 1) || ::GetLastError() == ERROR_SEM_TIMEOUT;
}

TServiceResult TClockServiceClient::Synchronize(int row) const { return Send(EncodeRequest({row})); }

TServiceResult TClockServiceClient::Send(const std::string& request) const {
    // Connect: the service has one instance of its pipe; while it serves another caller the
    // pipe is busy and the platform queues this one in WaitNamedPipe.
    const uint64_t deadline = NowMs() + limits_.ConnectWaitMs;
    OwnedHandle pipe;
    for (;;) {
        // Share mode 0 and OPEN_EXISTING open only an instance the service has created. The SQOS
        // flags let the service identify the caller but not act as it.
        pipe.reset(ValidOrNone(::CreateFileA(name_.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                             FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION,
                                             nullptr)));
        if (pipe) break;
        const DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return Failure(TServiceAnswer::NoService, "the clock service is not running");
        // Any other error, such as access denied, counts as no usable service rather than a reason
        // to wait.
        if (error != ERROR_PIPE_BUSY)
            return Failure(TServiceAnswer::NoService, "the clock service's pipe cannot be opened: " + ErrorText(error));
        const uint64_t now = NowMs();
        if (now >= deadline)
            return Failure(TServiceAnswer::Busy, "the clock service was busy with other callers for " +
                                                     Seconds(limits_.ConnectWaitMs));
        DWORD wait = static_cast<DWORD>(deadline - now);
        // The wait is cut to one slice so messages can be pumped between tries. It is at least 1
        // ms, because a zero timeout asks WaitNamedPipe for the pipe's default wait. Its result is
        // ignored, since another caller may take the freed instance first and CreateFile is tried
        // again either way.
        if (net::TIdAntiFreezeBase::IsInForce()) wait = std::min(wait, SliceMs());
        ::WaitNamedPipeA(name_.c_str(), std::max<DWORD>(wait, 1));
        if (net::TIdAntiFreezeBase::IsInForce()) net::TIdAntiFreezeBase::PumpIfDue(true, false);
    }
    // Client ends start in byte read mode. Message mode makes one ReadFile return one whole
    // message, or ERROR_MORE_DATA when it does not fit.
    DWORD mode = PIPE_READMODE_MESSAGE;
    if (!::SetNamedPipeHandleState(pipe.get(), &mode, nullptr, nullptr))
        return Failure(TServiceAnswer::NoAnswer, "the clock service's pipe is not a message pipe: " +
                                                     ErrorText(::GetLastError()));

    std::string bytes = request;
    DWORD moved = 0;
    DWORD error = Transfer(pipe.get(), true, bytes.data(), static_cast<DWORD>(bytes.size()), WriteWaitMs, moved);
    if (error != NO_ERROR)
        return Failure(TServiceAnswer::NoAnswer, "the request could not be sent: " + ErrorText(error));

    char reply[ReadBufferBytes];
    error = Transfer(pipe.get(), false, reply, sizeof reply, limits_.ReplyWaitMs, moved);
    if (error == WAIT_TIMEOUT)
        return Failure(TServiceAnswer::NoAnswer, "no reply from the clock service within " +
                                                     Seconds(limits_.ReplyWaitMs));
    if (error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED)
        return Failure(TServiceAnswer::NoAnswer, "the clock service closed the connection without a reply");
    if (error != NO_ERROR && error != ERROR_MORE_DATA)
        return Failure(TServiceAnswer::NoAnswer, "the reply could not be read: " + ErrorText(error));
    const TParsedReply parsed =
        ParseReply(error == ERROR_MORE_DATA ? std::string_view(reply, 0) : std::string_view(reply, moved));
    if (parsed.Fault != TReplyFault::None)
        return Failure(TServiceAnswer::NoAnswer,
                       std::string("the clock service's reply is broken: ") + ReplyFaultText(parsed.Fault));
    TServiceResult result;
    result.Answer = TServiceAnswer::Answered;
    result.Reply = parsed.Reply;
    return result;
}

std::string ResultText(const TServiceResult& result) {
    if (result.Answer != TServiceAnswer::Answered) return result.Problem;
    const TClockReply& r = result.Reply;
    std::string text = OutcomeText(r.Outcome);
    char figures[96];
    switch (r.Outcome) {
        case TOutcome::Set:
        case TOutcome::Rejected:
        case TOutcome::NotSet:
            // Microseconds shown as milliseconds: OffsetUs -1234 and DelayUs 456 give ": offset
            // -1.234 ms, delay 0.456 ms".
            std::snprintf(figures, sizeof figures, ": offset %+.3f ms, delay %.3f ms", r.OffsetUs / 1000.0,
                          r.DelayUs / 1000.0);
            text += figures;
            break;
        default: break;
    }
    // Detail is read as a system error code for NotSet, as a socket error for NetworkError (shown
    // only when nonzero), and as a TRequestFault for Refused.
    if (r.Outcome == TOutcome::NotSet) text += " (" + ErrorText(r.Detail) + ")";
    if (r.Outcome == TOutcome::NetworkError && r.Detail) text += " (socket error " + std::to_string(r.Detail) + ")";
    if (r.Outcome == TOutcome::Refused)
        text += std::string(" (") + RequestFaultText(static_cast<TRequestFault>(r.Detail)) + ")";
    return text;
}

}  // namespace service
