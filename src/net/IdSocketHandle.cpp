#include "net/IdSocketHandle.h"

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "net/IdAntiFreezeBase.h"
#include "net/IdComponent.h"
#include "net/IdException.h"
#include "net/IdSocketList.h"

namespace net {

namespace {

uint64_t NowMs() {
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now().time_since_epoch())
                                     .count());
}

}  // namespace

TIdSocketHandle::TIdSocketHandle() { Reset(); }

TIdSocketHandle::~TIdSocketHandle() {
    try {
        CloseSocket();
    } catch (...) {
        // No stack left to close with: nothing more can be done here.
    }
}

void TIdSocketHandle::OpenSocket(int type, int protocol) {
    CloseSocket();
    handle_ = RequireSocketStack().NewSocket(type, protocol);
    allocated_ = true;
}

void TIdSocketHandle::CloseSocket() {
    if (!allocated_) return;
    allocated_ = false;
    const TIdStackSocketHandle s = handle_;
    handle_ = Id_INVALID_SOCKET;
    TIdStack& stack = RequireSocketStack();
    stack.Shutdown(s, Id_SD_Send);
    stack.CloseSocket(s);
}

void TIdSocketHandle::Connect() {
    TIdStack& stack = RequireSocketStack();
    stack.CheckSocketResult(stack.Connect(handle_, PeerIP, PeerPort));
}

void TIdSocketHandle::SendDatagram(const std::string& ip, int port, const void* buffer, int length) {
    TIdStack& stack = RequireSocketStack();
    if (length < 0) stack.RaiseSocketError(Id_WSAEINVAL);  // the platforms disagree on this one
    const int sent = stack.SendTo(handle_, buffer, length, 0, ip, port);
    if (sent == Id_SOCKET_ERROR) {
        if (stack.WSGetLastError() == Id_WSAEMSGSIZE) throw EIdPackageSizeTooBig();
        stack.CheckSocketResult(sent);
    }
    if (sent != length) throw EIdNotAllBytesSent();
}

bool TIdSocketHandle::SelectReadable(int timeoutMs) {
    TIdSocketListWindows read;
    read.Add(handle_);
    return RequireSocketStack().Select(&read, nullptr, nullptr, timeoutMs) == 1;
}

bool TIdSocketHandle::WaitReadable(int timeoutMs) {
    if (!allocated_) throw EIdConnClosedGracefully();
    if (timeoutMs < 0 && timeoutMs != IdTimeoutInfinite) timeoutMs = 0;
    // How long the queue's service held the thread, the longest of this wait; kept on every
    // way out (a nested wait on this handle keeps its own figure meanwhile).
    uint64_t longest = 0;
    struct TKeep {
        const uint64_t& longest;
        uint32_t& kept;
        ~TKeep() { kept = static_cast<uint32_t>(std::min<uint64_t>(longest, UINT32_MAX)); }
    } keep{longest, lastWaitDispatchMs_};
    const auto pump = [&longest](bool readable) {
        const uint64_t start = NowMs();
        TIdAntiFreezeBase::PumpIfDue(!readable, false);
        longest = std::max(longest, NowMs() - start);
    };
    if (TIdAntiFreezeBase::IsInForce()) {
        // Slices of the idle time-out; a longer wait starts with the remainder, so that every
        // later slice is a whole one. The queue is serviced after each slice, and may close
        // this socket or end the program: then waiting on is pointless.
        const int slice = std::max(1, TIdAntiFreezeBase::Registered()->IdleTimeOut);
        if (timeoutMs == IdTimeoutInfinite) {
            for (;;) {
                const bool readable = SelectReadable(slice);
                pump(readable);
                if (readable) return true;
                if (!allocated_) throw EIdConnClosedGracefully();
                if (TIdAntiFreezeBase::WaitsAbandoned()) return false;
            }
        }
        int slices = timeoutMs > slice ? (timeoutMs + slice - 1) / slice : 1;
        int next = timeoutMs - (slices - 1) * slice;
        for (; slices > 0; --slices, next = slice) {
            const bool readable = SelectReadable(next);
            pump(readable);
            if (readable) return true;
            if (!allocated_ || TIdAntiFreezeBase::WaitsAbandoned()) return false;
        }
        return false;
    }
    const bool readable = SelectReadable(timeoutMs);
    pump(readable);
    return readable;
}

int TIdSocketHandle::ReceiveDatagram(void* buffer, int length, int flags, std::string& peerIP, int& peerPort) {
    return RequireSocketStack().RecvFrom(handle_, buffer, length, flags, peerIP, peerPort);
}

void TIdSocketHandle::SetSockOpt(int level, int option, const void* value, int length) {
    TIdStack& stack = RequireSocketStack();
    stack.CheckSocketResult(stack.SetSockOpt(handle_, level, option, value, length));
}

void TIdSocketHandle::UpdateBindingLocal() {
    TIdStack& stack = RequireSocketStack();
    stack.CheckSocketResult(stack.GetSockName(handle_, IP, Port));
}

void TIdSocketHandle::Reset(bool resetLocal) {
    CloseSocket();
    handle_ = Id_INVALID_SOCKET;
    allocated_ = false;
    PeerIP.clear();
    PeerPort = 0;
    if (resetLocal) {
        IP.clear();
        Port = 0;
    }
}

}  // namespace net
