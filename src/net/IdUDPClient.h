#pragma once
// The UDP client: sends datagrams to Host:Port and receives the answers on the same socket.
#include <string>

#include "net/IdUDPBase.h"

namespace net {

class TIdUDPClient : public TIdUDPBase {
public:
    using TIdUDPBase::TIdUDPBase;

    // One datagram with the bytes of the string to Host:Port.
    void Send(const std::string& data);
    // One datagram with the bytes given to Host:Port.
    void SendBuffer(const void* buffer, int length);
    using TIdUDPBase::SendBuffer;
};

}  // namespace net
