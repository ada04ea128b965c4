#include "net/IdUDPClient.h"

#include <climits>

#include "net/IdException.h"

namespace net {

void TIdUDPClient::Send(const std::string& data) {
    // No datagram can be that long; the transport's own limit answers for anything shorter.
    if (data.size() > static_cast<size_t>(INT_MAX)) throw EIdPackageSizeTooBig();
    SendBuffer(Host, Port, data.data(), static_cast<int>(data.size()));
}

void TIdUDPClient::SendBuffer(const void* buffer, int length) { SendBuffer(Host, Port, buffer, length); }

}  // namespace net
