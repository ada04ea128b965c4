#pragma once
// Run-time binding to the Windows Sockets 2 library. The program does not import WS2_32.DLL:
// LoadWinsock loads it and starts the platform, and every entry point is looked up by name
// on its first call. An entry called while the library is not loaded, or whose name the
// library lacks, raises EIdWS2StubError naming the entry.
//
// Include this header before any header that pulls in <winsock2.h> after <windows.h>; it
// uses the socket types that <windows.h> declares.
#include <windows.h>
#include <winsock.h>

namespace net {

// Loads the library and calls its WSAStartup with the version and record given; returns
// WSAStartup's result. Returns 0 without doing anything when the library is already loaded.
// A start-up that fails releases the library again, so a later call starts afresh.
int LoadWinsock(WORD version, WSADATA& data);
// Releases the library once (whoever calls first) and points every entry back at its
// resolver.
void UnloadWinsock();
void ResetWinsockEntries();
bool WinsockLoaded();

// The socket stack's start-up, once per process: loads and starts the platform with version
// 2.2 unless an earlier start-up succeeded. Raises EIdStackInitializationFailed when
// WSAStartup fails.
void StartWinsockOnce();
// Program end: WSACleanup when a start-up succeeded, then UnloadWinsock. Also safe to call
// earlier; a later StartWinsockOnce starts the platform again.
void FinalizeWinsock();

namespace ws2 {

// One entry point: its name and, once resolved, its address in the library.
class TEntrySlot {
public:
    explicit TEntrySlot(const char* name);
    ~TEntrySlot();
    TEntrySlot(const TEntrySlot&) = delete;
    TEntrySlot& operator=(const TEntrySlot&) = delete;

    const char* Name() const { return name_; }
    bool Resolved() const { return proc_ != nullptr; }
    void Reset() { proc_ = nullptr; }

protected:
    // Looks the name up in the loaded library and keeps the address.
    FARPROC Resolve();
    FARPROC proc_ = nullptr;

private:
    const char* name_;
    TEntrySlot* next_ = nullptr;
    friend void ::net::ResetWinsockEntries();
};

template <class Signature>
class TEntry;

template <class R, class... A>
class TEntry<R(A...)> : public TEntrySlot {
public:
    using TEntrySlot::TEntrySlot;
    R operator()(A... args) {
        FARPROC p = proc_ ? proc_ : Resolve();
        typedef R(WINAPI * Fn)(A...);
        return reinterpret_cast<Fn>(reinterpret_cast<void (*)()>(p))(args...);
    }
};

extern TEntry<int()> WSACleanup;
extern TEntry<int()> WSAGetLastError;
extern TEntry<void(int)> WSASetLastError;
extern TEntry<SOCKET(SOCKET, sockaddr*, int*)> accept;
extern TEntry<int(SOCKET, const sockaddr*, int)> bind;
extern TEntry<int(SOCKET)> closesocket;
extern TEntry<int(SOCKET, const sockaddr*, int)> connect;
extern TEntry<int(SOCKET, long, u_long*)> ioctlsocket;
// WSAIoctl; the overlapped record and the completion routine are not used here.
extern TEntry<int(SOCKET, DWORD, void*, DWORD, void*, DWORD, DWORD*, void*, void*)> WSAIoctl;
extern TEntry<int(SOCKET, sockaddr*, int*)> getpeername;
extern TEntry<int(SOCKET, sockaddr*, int*)> getsockname;
extern TEntry<int(SOCKET, int, int, char*, int*)> getsockopt;
extern TEntry<u_long(u_long)> htonl;
extern TEntry<u_short(u_short)> htons;
extern TEntry<unsigned long(const char*)> inet_addr;
extern TEntry<char*(in_addr)> inet_ntoa;
extern TEntry<int(SOCKET, int)> listen;
extern TEntry<u_long(u_long)> ntohl;
extern TEntry<u_short(u_short)> ntohs;
extern TEntry<int(SOCKET, char*, int, int)> recv;
extern TEntry<int(SOCKET, char*, int, int, sockaddr*, int*)> recvfrom;
extern TEntry<int(int, fd_set*, fd_set*, fd_set*, const timeval*)> select;
extern TEntry<int(SOCKET, const char*, int, int)> send;
extern TEntry<int(SOCKET, const char*, int, int, const sockaddr*, int)> sendto;
extern TEntry<int(SOCKET, int, int, const char*, int)> setsockopt;
extern TEntry<int(SOCKET, int)> shutdown;
extern TEntry<SOCKET(int, int, int)> socket;
extern TEntry<hostent*(const char*, int, int)> gethostbyaddr;
extern TEntry<hostent*(const char*)> gethostbyname;
extern TEntry<int(char*, int)> gethostname;
extern TEntry<servent*(int, const char*)> getservbyport;
extern TEntry<servent*(const char*, const char*)> getservbyname;
extern TEntry<protoent*(int)> getprotobynumber;
extern TEntry<protoent*(const char*)> getprotobyname;
extern TEntry<int(SOCKET, fd_set*)> __WSAFDIsSet;

}  // namespace ws2

}  // namespace net
