// The socket stack: addresses as text and records, host resolution, error texts, result
// checks, socket lists and wait sets.
#include "net/IdWinsock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "TransportTestSupport.h"
#include "UdpResponder.h"
#include "net/IdException.h"
#include "net/IdSocketList.h"
#include "net/IdUDPClient.h"

using namespace net;

namespace {

TEST(Stack, IsIPAddress) {
    struct Case {
        const char* text;
        bool address;
    };
    // A leading zero is accepted, while surrounding spaces, octets over 255, overflowing digits,
    // empty parts and names are all rejected.
    const Case cases[] = {
        {"127.0.0.1", true},      {"0.0.0.0", true},     {"255.255.255.255", true}, {"010.1.1.1", true},
        {"192.168.1.300", false}, {"1.2.3.4.5", false},  {"1.2.3", false},          {"1.2.3.", false},
        {"", false},              {"...", false},        {"a.b.c.d", false},        {"1.2.3.-4", false},
        {" 1.2.3.4", false},      {"1.2.3.4 ", false},   {"256.1.1.1", false},      {"1.2.3.99999999999", false},
        {"localhost", false},     {"1..2.3", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TIdStack::IsIPAddress(c.text), c.address) << c.text;
}

TEST(Stack, DottedTextAndAddressRecord) {
    const TIdInAddr a = IdTextToAddress("192.0.2.10");
    EXPECT_EQ(a, (TIdInAddr{{192, 0, 2, 10}}));
    EXPECT_EQ(IdAddressToText(a), "192.0.2.10");
    EXPECT_EQ(IdAddressToText(TIdInAddr{{0, 255, 7, 1}}), "0.255.7.1");

    const TIdSockAddrIn record = IdMakeSockAddr("10.1.2.3", 123);
    uint8_t bytes[16];
    std::memcpy(bytes, &record, sizeof bytes);
    // The record's first 16 bytes are the family 2 (AF_INET) as a little-endian 16-bit value, then
    // port 123 in network order, the four address bytes and eight zero bytes.
    const uint8_t expected[16] = {2, 0, 0, 123, 10, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    std::string ip;
    int port = 0;
    // 65535 checks that the highest port reads back without a sign error.
    IdReadSockAddr(IdMakeSockAddr("1.2.3.4", 65535), ip, port);
    EXPECT_EQ(ip, "1.2.3.4");
    EXPECT_EQ(port, 65535);

    // Text that is not dotted-quad is rejected with a message that quotes it; names are not
    // resolved here.
    for (const char* bad : {"", "1.2.3", "host.example"}) {
        try {
            IdTextToAddress(bad);
            ADD_FAILURE() << bad;
        } catch (const EIdException& e) {
            EXPECT_EQ(e.Message, std::string("\"") + bad + "\" is not a valid IP address.");
        }
    }
}

TEST(Stack, SocketErrorText) {
    // A live component keeps the shared stack, so RequireSocketStack finds one.
    TIdUDPClient keepsTheStack;
    TIdStack& stack = RequireSocketStack();
    struct Case {
        int error;
        const char* text;
    };
    // Codes the stack knows get a text line after the number. Unknown codes, including 0 and -1,
    // get only the number line.
    const Case cases[] = {
        {10035, "Socket Error # 10035\r\nOperation would block. "},
        {10040, "Socket Error # 10040\r\nMessage too long."},
        {10004, "Socket Error # 10004\r\nInterrupted system call."},
        {10047, "Socket Error # 10047\r\nAddress family not supported by protocol family."},
        {10066, "Socket Error # 10066\r\nDirectory not empty"},
        {11001, "Socket Error # 11001\r\nHost not found."},
        {11002, "Socket Error # 11002\r\n"},
        {11004, "Socket Error # 11004\r\n"},
        {12345, "Socket Error # 12345\r\n"},
        {0, "Socket Error # 0\r\n"},
        {-1, "Socket Error # -1\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(stack.SocketErrorText(c.error), c.text) << c.error;
}

TEST(Stack, ResolveHostAsksTheResolverOnlyForNames) {
    ASSERT_EQ(TIdComponent::ComponentCount(), 0);
    nettest::TStackClassGuard guard(&nettest::MakeCountingStack);
    TIdUDPClient keepsTheStack;
    TIdStack& stack = RequireSocketStack();
    auto& resolved = nettest::CountingStack()->Resolved;
    // localhost in any case, and dotted addresses, are answered without the counting stack logging
    // a lookup.
    for (const char* local : {"LOCALHOST", "localhost", "LocalHost", "lOcAlHoSt"})
        EXPECT_EQ(stack.ResolveHost(local), "127.0.0.1") << local;
    EXPECT_EQ(stack.ResolveHost("192.0.2.44"), "192.0.2.44");
    EXPECT_TRUE(resolved.empty());

    // Not addresses: these go to the resolver, which may find nothing for them.
    for (const char* name : {"192.168.1.300", "1.2.3.4.5"}) {
        try {
            stack.ResolveHost(name);
        } catch (const EIdSocketError&) {
        }
    }
    EXPECT_EQ(resolved, (std::vector<std::string>{"192.168.1.300", "1.2.3.4.5"}));
    // A name is looked up again every time.
    resolved.clear();
    // There is no cache, so two lookups of the same name log two entries.
    EXPECT_THROW(stack.ResolveHost("nohost.invalid"), EIdSocketError);
    EXPECT_THROW(stack.ResolveHost("nohost.invalid"), EIdSocketError);
    EXPECT_EQ(resolved.size(), 2u);
    // An empty host is not this machine: it is not found, without asking.
    EXPECT_THROW(stack.ResolveHost(""), EIdSocketError);
    EXPECT_EQ(resolved.size(), 2u);
}

TEST(Stack, NewSocketAndCheckSocketResult) {
    TIdUDPClient keepsTheStack;
    TIdStack& stack = RequireSocketStack();
    try {
        stack.NewSocket(999, 0);
        FAIL() << "no exception";
    } catch (const EIdInvalidSocket& e) {
        EXPECT_EQ(e.Message, "Cannot allocate socket.");
    }
    const TIdStackSocketHandle s = stack.NewSocket(Id_SOCK_DGRAM, 0);
    EXPECT_NE(s, Id_INVALID_SOCKET);
    EXPECT_EQ(stack.CloseSocket(s), 0);

    // Non-negative results are not errors. For -1, the last error is read: a code in the ignore
    // list returns true and is kept in LastSocketError, and any other code throws with its code
    // and text.
    EXPECT_FALSE(stack.CheckSocketResult(0));
    EXPECT_FALSE(stack.CheckSocketResult(48));
    ws2::WSASetLastError(10035);
    EXPECT_TRUE(stack.CheckSocketResult(-1, {10035}));
    EXPECT_EQ(stack.LastSocketError, 10035);
    ws2::WSASetLastError(10054);
    try {
        stack.CheckSocketResult(-1, {10035});
        FAIL() << "no exception";
    } catch (const EIdSocketError& e) {
        EXPECT_EQ(e.ErrorCode, 10054);
        EXPECT_EQ(e.Message, "Socket Error # 10054\r\nConnection reset by peer.");
    }
    // Calls on a socket that is not one fail with the platform's number, not a crash.
    EXPECT_EQ(stack.CloseSocket(s), -1);
    EXPECT_THROW(stack.CheckSocketResult(-1), EIdSocketError);
}

TEST(Stack, ServiceNames) {
    TIdUDPClient keepsTheStack;
    TIdStack& stack = RequireSocketStack();
    // Numeric text is taken as a port. "99999" is outside the 16-bit range and is rejected like an
    // unknown name.
    EXPECT_EQ(stack.GetServByName("123"), 123);
    for (const char* bad : {"nosuchservice", "", "99999"}) {
        try {
            stack.GetServByName(bad);
            ADD_FAILURE() << bad;
        } catch (const EIdInvalidServiceName& e) {
            EXPECT_EQ(e.Message, std::string(bad) + " is not a valid service.");
        }
    }
    EXPECT_TRUE(stack.GetServByPort(-1).empty());
}

// A list that does not keep the limit itself.
class TUnboundedList : public TIdSocketList {
public:
    void Add(TIdStackSocketHandle s) override { items.push_back(s); }
    int Count() const override { return static_cast<int>(items.size()); }
    TIdStackSocketHandle Item(int i) const override { return items.at(static_cast<size_t>(i)); }
    void Remove(TIdStackSocketHandle) override {}
    void Clear() override { items.clear(); }
    std::vector<TIdStackSocketHandle> items;
};

TEST(Stack, SocketListHoldsAtMost64) {
    auto list = TIdSocketList::CreateSocketList();
    // Adds 64 distinct handles, 100 to 163. Re-adding 100 changes nothing, and a 65th distinct
    // handle throws.
    for (TIdStackSocketHandle s = 100; s < 164; ++s) list->Add(s);
    list->Add(100);  // already there
    EXPECT_EQ(list->Count(), 64);
    try {
        list->Add(999);
        FAIL() << "no exception";
    } catch (const EIdStackSetSizeExceeded& e) {
        EXPECT_EQ(e.Message, "Set Size Exceeded.");
    }
    EXPECT_THROW(list->Item(64), EIdStackSetSizeExceeded);
    EXPECT_THROW(list->Item(-1), EIdStackSetSizeExceeded);
    // The last item fills the hole, so removing 101 from index 1 puts 163 there. Removing a handle
    // that is not listed is ignored.
    list->Remove(101);  // the last one takes its place
    EXPECT_EQ(list->Count(), 63);
    EXPECT_EQ(list->Item(1), 163u);
    list->Remove(5000);
    EXPECT_EQ(list->Count(), 63);
}

TEST(Stack, SelectKeepsOnlyReadySocketsAndRefusesMoreThan64) {
    TIdUDPClient keepsTheStack;
    TIdStack& stack = RequireSocketStack();
    const TIdStackSocketHandle quiet = stack.NewSocket(Id_SOCK_DGRAM, 0);
    const TIdStackSocketHandle ready = stack.NewSocket(Id_SOCK_DGRAM, 0);
    ASSERT_EQ(stack.Bind(ready, "127.0.0.1", 0), 0);
    ASSERT_EQ(stack.Bind(quiet, "127.0.0.1", 0), 0);
    std::string ip;
    int port = 0;
    ASSERT_EQ(stack.GetSockName(ready, ip, port), 0);
    EXPECT_EQ(ip, "127.0.0.1");
    // Only ready gets a datagram, so it is the one socket that becomes readable.
    ASSERT_EQ(stack.SendTo(quiet, "x", 1, 0, ip, port), 1);

    TIdSocketListWindows read;
    read.Add(quiet);
    read.Add(ready);
    // Select returns how many sockets are ready and removes the rest from the list.
    EXPECT_EQ(stack.Select(&read, nullptr, nullptr, 5000), 1);
    ASSERT_EQ(read.Count(), 1);
    EXPECT_EQ(read.Item(0), ready);

    TUnboundedList many;
    // The same handle 65 times: Select refuses more than 64 entries even though the list accepts
    // them.
    for (int i = 0; i < 65; ++i) many.Add(ready);
    EXPECT_THROW(stack.Select(&many, nullptr, nullptr, 0), EIdStackSetSizeExceeded);
    stack.CloseSocket(quiet);
    stack.CloseSocket(ready);
}

}  // namespace
