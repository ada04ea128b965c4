#include "service/ClockPipeServer.h"

#include <sddl.h>

#include <utility>

namespace service {
namespace {

// Longer than any request, so that a message one byte too long still reads in whole and is
// refused for its length; a longer one ends the read with ERROR_MORE_DATA and is read to its
// end (so that its writer can take the refusal) up to a bound, past which it is dropped.
constexpr DWORD ReadBufferBytes = 64;
constexpr DWORD LongestReadBytes = 65536;
constexpr DWORD PipeBufferBytes = 256;

}  // namespace

TClockPipeServer::TClockPipeServer(TExchange exchange, TPipeServerLimits limits, std::string name)
    : exchange_(std::move(exchange)), limits_(limits), name_(std::move(name)) {}

DWORD TClockPipeServer::Open() {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorA(PipeSecurity, SDDL_REVISION_1, &descriptor,
                                                                nullptr))
        return ::GetLastError();
    OwnedLocal descriptorOwner(descriptor);
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};

    ioDone_.reset(::CreateEventA(nullptr, TRUE, FALSE, nullptr));
    if (!ioDone_) return ::GetLastError();
    pipe_.reset(ValidOrNone(::CreateNamedPipeA(
        name_.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, PipeBufferBytes,
        PipeBufferBytes, 0, &attributes)));
    return pipe_ ? NO_ERROR : ::GetLastError();
}

OVERLAPPED* TClockPipeServer::Begin() {
    io_ = {};
    io_.hEvent = ioDone_.get();
    ::ResetEvent(ioDone_.get());
    return &io_;
}

TClockPipeServer::TWait TClockPipeServer::Complete(BOOL started, HANDLE stop, DWORD timeoutMs, DWORD& bytes,
                                                   DWORD& error) {
    bytes = 0;
    error = started ? NO_ERROR : ::GetLastError();
    if (error != ERROR_IO_PENDING) {
        // Done already: only a finished transfer has a count to collect.
        if (error == NO_ERROR || error == ERROR_MORE_DATA) ::GetOverlappedResult(pipe_.get(), &io_, &bytes, FALSE);
        return TWait::Done;
    }
    const HANDLE handles[] = {ioDone_.get(), stop};
    const DWORD waited = ::WaitForMultipleObjects(2, handles, FALSE, timeoutMs);
    TWait result = TWait::Done;
    if (waited != WAIT_OBJECT_0) {
        result = waited == WAIT_OBJECT_0 + 1 ? TWait::Stopped : TWait::TimedOut;
        ::CancelIoEx(pipe_.get(), &io_);
    }
    // After a cancel this waits for the I/O to end, which it does at once; the buffers it
    // used must stay until then.
    error = ::GetOverlappedResult(pipe_.get(), &io_, &bytes, TRUE) ? NO_ERROR : ::GetLastError();
    return result;
}

void TClockPipeServer::Serve(HANDLE stop) {
    while (::WaitForSingleObject(stop, 0) != WAIT_OBJECT_0) {
        DWORD bytes = 0, error = NO_ERROR;
        const BOOL started = ::ConnectNamedPipe(pipe_.get(), Begin());
        if (Complete(started, stop, INFINITE, bytes, error) == TWait::Stopped) return;
        // ERROR_PIPE_CONNECTED: the client came between the last disconnect and this call.
        // Anything else (a client that came and went already): free the instance again.
        if (error == NO_ERROR || error == ERROR_PIPE_CONNECTED) ServeClient(stop);
        ::DisconnectNamedPipe(pipe_.get());
    }
}

void TClockPipeServer::ServeClient(HANDLE stop) {
    char buffer[ReadBufferBytes];
    DWORD bytes = 0, error = NO_ERROR;
    // A client that says nothing in time, or leaves, is dropped without a reply.
    const ULONGLONG deadline = ::GetTickCount64() + limits_.RequestWaitMs;
    BOOL started = ::ReadFile(pipe_.get(), buffer, sizeof buffer, nullptr, Begin());
    if (Complete(started, stop, limits_.RequestWaitMs, bytes, error) != TWait::Done) return;
    std::string request(buffer, bytes);
    for (DWORD total = bytes; error == ERROR_MORE_DATA; total += bytes) {
        const ULONGLONG now = ::GetTickCount64();
        if (total > LongestReadBytes || now >= deadline) return;
        started = ::ReadFile(pipe_.get(), buffer, sizeof buffer, nullptr, Begin());
        if (Complete(started, stop, static_cast<DWORD>(deadline - now), bytes, error) != TWait::Done) return;
        // Too long already: only the length matters for the refusal.
        request.resize(RequestSize + 1);
    }
    if (error != NO_ERROR) return;

    const std::string reply = EncodeReply(Answer(request));
    started = ::WriteFile(pipe_.get(), reply.data(), static_cast<DWORD>(reply.size()), nullptr, Begin());
    if (Complete(started, stop, limits_.ReplyWaitMs, bytes, error) != TWait::Done || error != NO_ERROR) return;

    // Disconnecting throws away what the client has not read yet, so the reply stays until
    // the client closes its end (a read then fails) or the wait ends. Whatever else it sends
    // meanwhile is read and ignored.
    const ULONGLONG lingerEnd = ::GetTickCount64() + limits_.ReplyWaitMs;
    for (ULONGLONG now = ::GetTickCount64(); now < lingerEnd; now = ::GetTickCount64()) {
        started = ::ReadFile(pipe_.get(), buffer, sizeof buffer, nullptr, Begin());
        if (Complete(started, stop, static_cast<DWORD>(lingerEnd - now), bytes, error) != TWait::Done) return;
        if (error != NO_ERROR && error != ERROR_MORE_DATA) return;
    }
}

TClockReply TClockPipeServer::Answer(const std::string& request) const {
    const TParsedRequest parsed = ParseRequest(request);
    if (parsed.Fault != TRequestFault::None) {
        TClockReply refusal;
        refusal.Outcome = TOutcome::Refused;
        refusal.Detail = static_cast<uint32_t>(parsed.Fault);
        return refusal;
    }
    return exchange_(parsed.Request.Row);
}

}  // namespace service
