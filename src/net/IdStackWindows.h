#pragma once
// The socket stack over Windows Sockets 2, reached through the run-time binding. Its
// constructor starts the socket platform (once per process).
#include "net/IdStack.h"

namespace net {

class TIdStackWindows : public TIdStack {
public:
    // Raises EIdStackInitializationFailed when the platform does not start, EIdWS2StubError
    // when its library cannot be loaded.
    TIdStackWindows();

    void PopulateLocalAddresses() override;
    std::string LocalAddress() override;
    const std::vector<std::string>& LocalAddresses() override;

    TIdStackSocketHandle Accept(TIdStackSocketHandle s, std::string& ip, int& port) override;
    int Bind(TIdStackSocketHandle s, const std::string& ip, int port) override;
    int CloseSocket(TIdStackSocketHandle s) override;
    int Connect(TIdStackSocketHandle s, const std::string& ip, int port) override;
    std::string GetHostByName(const std::string& name) override;
    std::string GetHostName() override;
    std::string GetHostByAddr(const std::string& address) override;
    int GetServByName(const std::string& name) override;
    std::vector<std::string> GetServByPort(int port) override;
    uint16_t HToNs(uint16_t value) override;
    int Listen(TIdStackSocketHandle s, int backlog) override;
    uint16_t NToHs(uint16_t value) override;
    uint32_t HToNl(uint32_t value) override;
    uint32_t NToHl(uint32_t value) override;
    int Recv(TIdStackSocketHandle s, void* buffer, int length, int flags) override;
    int RecvFrom(TIdStackSocketHandle s, void* buffer, int length, int flags, std::string& ip, int& port) override;
    int Select(TIdSocketList* read, TIdSocketList* write, TIdSocketList* except, int timeoutMs) override;
    int Send(TIdStackSocketHandle s, const void* buffer, int length, int flags) override;
    int SendTo(TIdStackSocketHandle s, const void* buffer, int length, int flags, const std::string& ip,
               int port) override;
    int SetSockOpt(TIdStackSocketHandle s, int level, int option, const void* value, int length) override;
    TIdStackSocketHandle Socket(int family, int type, int protocol) override;
    int Shutdown(TIdStackSocketHandle s, int how) override;
    // Adds "Host not found." for 11001 to the table of the base.
    std::string SocketErrorText(int error) override;
    int WSGetLastError() override;
    int GetPeerName(TIdStackSocketHandle s, std::string& ip, int& port) override;
    int GetSockName(TIdStackSocketHandle s, std::string& ip, int& port) override;
    int GetSockOpt(TIdStackSocketHandle s, int level, int option, void* value, int& length) override;
    int IOControl(TIdStackSocketHandle s, uint32_t code, const void* value, int length) override;
    std::string TInAddrToString(const TIdInAddr& address) override;
    TIdInAddr TranslateStringToTInAddr(const std::string& text) override;
    // The platform's gethostbyname, loading and starting the library for its own use.
    TIdHostLookup HostLookup() const override;
};

}  // namespace net
