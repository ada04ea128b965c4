/*
 * Binds the Windows Sockets 2 library at run time, sharing three process-wide items: an atomic
 * module handle, a linked chain of entry slots and a started flag. Each ws2 entry joins the chain
 * during static initialisation. It resolves its address by name on its first call, from whichever
 * library is loaded then. LoadWinsock or StartWinsockOnce must run before any entry is called, or
 * the entry raises WSANOTINITIALISED. UnloadWinsock frees the library and clears every cached
 * address, so a later load resolves afresh, and a static finalizer cleans up and unloads at
 * program end.
 */
#include "net/IdWinsock.h"

#include <atomic>

#include "net/IdException.h"
#include "net/IdResourceStrings.h"

namespace net {

namespace {

constexpr char LibraryName[] = "WS2_32.DLL";
constexpr WORD StackVersion = 0x0202;

// Process-wide: the loaded library, the chain of entries, and whether a start-up succeeded.
std::atomic<HMODULE> g_library{nullptr};
// Constant-initialised, so the head is null before any entry's constructor runs, whatever order
// dynamic initialisation takes.
constinit ws2::TEntrySlot* g_entries = nullptr;
// A plain bool, written only by StartWinsockOnce and FinalizeWinsock.
bool g_started = false;

}  // namespace

namespace ws2 {

// Pushes the slot onto the head of the chain, so the entries below end up chained in reverse order
// of definition.
TEntrySlot::TEntrySlot(const char* name) : name_(name), next_(g_entries) { g_entries = this; }

TEntrySlot::~TEntrySlot() {
    // Walks with a pointer to the link itself, so unlinking the head and unlinking an inner slot
    // are the same assignment.
    for (TEntrySlot** p = &g_entries; *p; p = &(*p)->next_) {
        if (*p == this) {
            *p = next_;
            break;
        }
    }
}

FARPROC TEntrySlot::Resolve() {
    HMODULE library = g_library.load();
    // With no library loaded, the error code is WSANOTINITIALISED, the same code the platform
    // reports for a call made before start-up.
    if (!library) throw EIdWS2StubError(WSANOTINITIALISED, rs::FormatText(rs::WS2CallError, name_));
    FARPROC p = ::GetProcAddress(library, name_);
    if (!p) throw EIdWS2StubError(::GetLastError(), rs::FormatText(rs::WS2CallError, name_));
    // Cached so later calls skip the lookup until Reset clears it.
    proc_ = p;
    return p;
}

TEntry<int()> WSACleanup{"WSACleanup"};
TEntry<int()> WSAGetLastError{"WSAGetLastError"};
TEntry<void(int)> WSASetLastError{"WSASetLastError"};
TEntry<SOCKET(SOCKET, sockaddr*, int*)> accept{"accept"};
TEntry<int(SOCKET, const sockaddr*, int)> bind{"bind"};
TEntry<int(SOCKET)> closesocket{"closesocket"};
TEntry<int(SOCKET, const sockaddr*, int)> connect{"connect"};
TEntry<int(SOCKET, long, u_long*)> ioctlsocket{"ioctlsocket"};
TEntry<int(SOCKET, DWORD, void*, DWORD, void*, DWORD, DWORD*, void*, void*)> WSAIoctl{"WSAIoctl"};
TEntry<int(SOCKET, sockaddr*, int*)> getpeername{"getpeername"};
TEntry<int(SOCKET, sockaddr*, int*)> getsockname{"getsockname"};
TEntry<int(SOCKET, int, int, char*, int*)> getsockopt{"getsockopt"};
TEntry<u_long(u_long)> htonl{"htonl"};
TEntry<u_short(u_short)> htons{"htons"};
TEntry<unsigned long(const char*)> inet_addr{"inet_addr"};
TEntry<char*(in_addr)> inet_ntoa{"inet_ntoa"};
TEntry<int(SOCKET, int)> listen{"listen"};
TEntry<u_long(u_long)> ntohl{"ntohl"};
TEntry<u_short(u_short)> ntohs{"ntohs"};
TEntry<int(SOCKET, char*, int, int)> recv{"recv"};
TEntry<int(SOCKET, char*, int, int, sockaddr*, int*)> recvfrom{"recvfrom"};
TEntry<int(int, fd_set*, fd_set*, fd_set*, const timeval*)> select{"select"};
TEntry<int(SOCKET, const char*, int, int)> send{"send"};
TEntry<int(SOCKET, const char*, int, int, const sockaddr*, int)> sendto{"sendto"};
TEntry<int(SOCKET, int, int, const char*, int)> setsockopt{"setsockopt"};
TEntry<int(SOCKET, int)> shutdown{"shutdown"};
TEntry<SOCKET(int, int, int)> socket{"socket"};
TEntry<hostent*(const char*, int, int)> gethostbyaddr{"gethostbyaddr"};
TEntry<hostent*(const char*)> gethostbyname{"gethostbyname"};
TEntry<int(char*, int)> gethostname{"gethostname"};
TEntry<servent*(int, const char*)> getservbyport{"getservbyport"};
TEntry<servent*(const char*, const char*)> getservbyname{"getservbyname"};
TEntry<protoent*(int)> getprotobynumber{"getprotobynumber"};
TEntry<protoent*(const char*)> getprotobyname{"getprotobyname"};
TEntry<int(SOCKET, fd_set*)> __WSAFDIsSet{"__WSAFDIsSet"};

}  // namespace ws2

int LoadWinsock(WORD version, WSADATA& data) {
    // The early return leaves the WSADATA record untouched; the caller only sees 0.
    if (g_library.load()) return 0;
    HMODULE library = ::LoadLibraryA(LibraryName);
    if (!library) throw EIdWS2StubError(::GetLastError(), rs::FormatText(rs::WS2LoadError, LibraryName));
    typedef int(WINAPI * StartupFn)(WORD, WSADATA*);
    FARPROC p = ::GetProcAddress(library, "WSAStartup");
    if (!p) {
        // Read before FreeLibrary, which could overwrite the thread's last error.
        const DWORD error = ::GetLastError();
        ::FreeLibrary(library);
        throw EIdWS2StubError(error, rs::FormatText(rs::WS2CallError, "WSAStartup"));
    }
    // Converted through a plain function-pointer type before the call type, so the FARPROC is
    // never cast directly between unrelated function types.
    const int result = reinterpret_cast<StartupFn>(reinterpret_cast<void (*)()>(p))(version, &data);
    if (result != 0) {
        // Not started: keep nothing, so the next attempt loads and starts afresh instead of
        // finding a library that looks ready.
        ::FreeLibrary(library);
        return result;
    }
    HMODULE expected = nullptr;
    // When another thread stored a library first, this copy is released and the stored one kept,
    // so the shared handle is set at most once per load.
    if (!g_library.compare_exchange_strong(expected, library)) ::FreeLibrary(library);
    return 0;
}

void ResetWinsockEntries() {
    // Every cached address points into a library that may be gone; clearing them makes each
    // entry's next call resolve in the library loaded at that time.
    for (ws2::TEntrySlot* e = g_entries; e; e = e->next_) e->Reset();
}

void UnloadWinsock() {
    // The exchange hands the handle to exactly one caller, so two concurrent unloads free it once.
    if (HMODULE library = g_library.exchange(nullptr)) ::FreeLibrary(library);
    ResetWinsockEntries();
}

bool WinsockLoaded() { return g_library.load() != nullptr; }

void StartWinsockOnce() {
    // Both checks are needed because UnloadWinsock can clear the library without resetting
    // g_started; in that case the platform is loaded and started again.
    if (g_started && WinsockLoaded()) return;
    WSADATA data{};
    if (LoadWinsock(StackVersion, data) != 0) throw EIdStackInitializationFailed();
    g_started = true;
}

void FinalizeWinsock() {
    if (g_started && WinsockLoaded()) {
        try {
            // The entry raises EIdWS2StubError if the name cannot be resolved; swallowing it lets
            // the flag reset and the unload still happen.
            ws2::WSACleanup();
        } catch (...) {
        }
    }
    g_started = false;
    UnloadWinsock();
}

namespace {

// Program end: the platform is cleaned up and the library released once. Defined after the
// entries, so it runs before they go.
struct TWinsockFinalizer {
    ~TWinsockFinalizer() { FinalizeWinsock(); }
} g_finalizer;

}  // namespace

}  // namespace net
