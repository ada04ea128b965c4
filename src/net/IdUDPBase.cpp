#include "net/IdUDPBase.h"

#include <algorithm>

#include "net/IdStack.h"

namespace net {

namespace {

// No datagram is longer than this, so a larger receive buffer would only cost memory.
constexpr int LargestDatagram = 65536;

}  // namespace

TIdUDPBase::TIdUDPBase(ui::TWindow* owner) : TIdComponent(owner) {}

TIdUDPBase::~TIdUDPBase() {
    try {
        SetActive(false);
    } catch (...) {
    }
}

bool TIdUDPBase::GetActive() {
    return activeWhileLoading_ || (binding_ && binding_->HandleAllocated());
}

void TIdUDPBase::SetActive(bool value) {
    if (GetActive() == value) return;
    if (Loading()) {
        activeWhileLoading_ = value;
    } else if (value) {
        GetBinding();
    } else {
        CloseBinding();
    }
}

void TIdUDPBase::Loaded() {
    TIdComponent::Loaded();
    const bool value = activeWhileLoading_;
    activeWhileLoading_ = false;
    SetActive(value);
}

void TIdUDPBase::SetBroadcastEnabled(bool value) {
    if (broadcastEnabled_ == value) return;
    broadcastEnabled_ = value;
    BroadcastEnabledChanged();
}

void TIdUDPBase::BroadcastEnabledChanged() {
    if (binding_ && binding_->HandleAllocated()) {
        const int flag = broadcastEnabled_ ? -1 : 0;
        binding_->SetSockOpt(Id_SOL_SOCKET, Id_SO_BROADCAST, &flag, sizeof flag);
    }
}

TIdSocketHandle& TIdUDPBase::GetBinding() {
    if (!binding_) binding_ = std::make_unique<TIdSocketHandle>();
    if (!binding_->HandleAllocated()) {
        binding_->OpenSocket(Id_SOCK_DGRAM, Id_IPPROTO_IP);
        const int flag = broadcastEnabled_ ? -1 : 0;
        binding_->SetSockOpt(Id_SOL_SOCKET, Id_SO_BROADCAST, &flag, sizeof flag);
        // Windows reports a datagram that an earlier send could not deliver (a port nobody
        // listens on) as a failed receive, 10054, on the socket's next read, which would
        // fail the exchange after it. A datagram client has no use for that report. Where
        // the platform lacks the control the result is ignored: the SNTP client skips the
        // error instead.
        const int report = 0;  // a BOOL
        RequireSocketStack().IOControl(binding_->Handle(), Id_SIO_UDP_CONNRESET, &report, sizeof report);
    }
    return *binding_;
}

void TIdUDPBase::CloseBinding() {
    if (waiting_ > 0) {
        if (binding_) binding_->CloseSocket();
        return;
    }
    binding_.reset();
}

void TIdUDPBase::SendBuffer(const std::string& host, int port, const void* buffer, int length) {
    const std::string ip = RequireSocketStack().ResolveHost(host, ResolveTimeout);
    GetBinding().SendDatagram(ip, port, buffer, length);
}

int TIdUDPBase::ReceiveBuffer(void* buffer, int length, std::string& peerIP, int& peerPort, int timeoutMs) {
    if (timeoutMs == IdTimeoutDefault) timeoutMs = ReceiveTimeout;
    TIdSocketHandle& binding = GetBinding();
    // The anti-freeze may run handlers during the wait; one of them may make the component
    // inactive, which must not free the handle this wait is using.
    struct TWaitMark {
        int& count;
        explicit TWaitMark(int& c) : count(++c) {}
        ~TWaitMark() { --count; }
    } mark(waiting_);
    if (!binding.WaitReadable(timeoutMs) || !binding.HandleAllocated()) {
        peerIP.clear();
        peerPort = 0;
        return 0;
    }
    const int received = binding.ReceiveDatagram(buffer, std::max(length, 0), 0, peerIP, peerPort);
    RequireSocketStack().CheckSocketResult(received);
    return received;
}

int TIdUDPBase::ReceiveBuffer(void* buffer, int length, int timeoutMs) {
    std::string peerIP;
    int peerPort = 0;
    return ReceiveBuffer(buffer, length, peerIP, peerPort, timeoutMs);
}

std::string TIdUDPBase::ReceiveString(std::string& peerIP, int& peerPort, int timeoutMs) {
    std::string data(static_cast<size_t>(std::clamp(BufferSize, 0, LargestDatagram)), '\0');
    const int received = ReceiveBuffer(data.data(), static_cast<int>(data.size()), peerIP, peerPort, timeoutMs);
    data.resize(static_cast<size_t>(std::max(received, 0)));
    return data;
}

std::string TIdUDPBase::ReceiveString(int timeoutMs) {
    std::string peerIP;
    int peerPort = 0;
    return ReceiveString(peerIP, peerPort, timeoutMs);
}

}  // namespace net
