#pragma once
// The UDP component: one datagram socket, opened on first use and kept across exchanges,
// with the operations that send a datagram to a host and port and receive one with a time-out.
#include <memory>
#include <string>

#include "net/IdComponent.h"
#include "net/IdSocketHandle.h"

namespace net {

class TIdUDPBase : public TIdComponent {
public:
    explicit TIdUDPBase(ui::TWindow* owner = nullptr);
    // Makes the component inactive, which closes the socket.
    ~TIdUDPBase() override;

    int BufferSize = 8192;              // receive buffer length of ReceiveString, in bytes
    std::string Host;                   // destination of Send
    int Port = 0;                       // destination port of Send
    int ReceiveTimeout = IdTimeoutInfinite;  // used by a receive called with -1, in ms
    // Bound of a name lookup that runs beside the window (main thread, anti-freeze in
    // force), in ms; -2: none, the lookup runs on the calling thread.
    int ResolveTimeout = IdTimeoutInfinite;

    // True while loading with Active remembered as true, or when the socket is open.
    virtual bool GetActive();
    // Opens (GetBinding) or closes (CloseBinding) the socket; while loading only remembers.
    void SetActive(bool value);
    bool BroadcastEnabled() const { return broadcastEnabled_; }
    // Stores the value and, when the socket is open, applies it.
    void SetBroadcastEnabled(bool value);

    // The socket handle, created if absent; opens a datagram socket if none is open and
    // applies the broadcast option to it (also when broadcast is off).
    virtual TIdSocketHandle& GetBinding();
    // Frees the socket handle, which closes the socket. Called from a handler that runs
    // inside this component's own receive wait, it closes the socket only and the handle
    // object stays until the wait is over.
    virtual void CloseBinding();
    // The socket handle if one exists, else none.
    TIdSocketHandle* Binding() const { return binding_.get(); }

    // One datagram to host:port: resolves the host, opens the socket if needed, sends.
    void SendBuffer(const std::string& host, int port, const void* buffer, int length);

    // Waits at most timeoutMs (-1: ReceiveTimeout, -2: no limit) for one datagram and reads
    // it into the buffer. Returns its length, with the sender's address and port; when
    // nothing arrived in time returns 0 with an empty address and port 0. A failed read raises
    // EIdSocketError (10040 "Message too long." for a datagram longer than the buffer).
    int ReceiveBuffer(void* buffer, int length, std::string& peerIP, int& peerPort, int timeoutMs = IdTimeoutDefault);
    int ReceiveBuffer(void* buffer, int length, int timeoutMs = IdTimeoutDefault);
    // The same into a string of up to BufferSize bytes; empty when nothing arrived in time.
    std::string ReceiveString(std::string& peerIP, int& peerPort, int timeoutMs = IdTimeoutDefault);
    std::string ReceiveString(int timeoutMs = IdTimeoutDefault);

    // Applies the Active value remembered while loading.
    void Loaded() override;

protected:
    virtual void BroadcastEnabledChanged();

private:
    std::unique_ptr<TIdSocketHandle> binding_;
    int waiting_ = 0;  // receive waits of this component in progress (nested through the queue)
    bool activeWhileLoading_ = false;
    bool broadcastEnabled_ = false;
};

}  // namespace net
