#pragma once
// Host-name lookups that the window does not wait for: the lookup runs on a thread of its
// own while the calling thread services the window after every slice, as the socket waits
// do, and gives up after a time-out. A resolver that does not answer (a slow or unreachable
// name server) then costs the exchange, never the window.
#include <functional>
#include <string>

namespace net {

// What a lookup found: the first IPv4 address as dotted text, or the resolver's error
// number (11001 and its companions) with an empty address.
struct TIdLookupResult {
    std::string Address;
    int Error = 0;
};

// A lookup that may run on another thread and outlive whoever gave it: it holds no reference
// to the socket stack or to anything else the program may free while it runs.
using TIdHostLookup = std::function<TIdLookupResult(const std::string& name)>;

// The platform's resolver, self-contained: it loads and starts the socket library for its
// own use, so that the program's end does not pull the library from under a lookup still
// running.
TIdLookupResult IdLookupHostByName(const std::string& name);

enum class TIdLookupEnd {
    Found,      // Address holds the address
    Failed,     // Error holds the resolver's error
    TimedOut,   // no answer within the time-out; the lookup goes on unheeded and ends alone
    Abandoned,  // the program is ending (the anti-freeze abandoned the waits)
};

struct TIdLookupOutcome {
    TIdLookupEnd End = TIdLookupEnd::Failed;
    TIdLookupResult Result;
};

// Runs `lookup` for `name` on a thread of its own and waits at most timeoutMs for it, in
// slices of the anti-freeze's idle time-out with the window's messages serviced after each.
// Meant for the main thread with an anti-freeze in force; elsewhere it waits in one piece.
TIdLookupOutcome IdLookupWhileServicing(const TIdHostLookup& lookup, const std::string& name, int timeoutMs);

}  // namespace net
