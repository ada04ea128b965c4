// The UDP client against a real peer on 127.0.0.1: datagrams out and back, time-outs, the
// socket kept across exchanges, and the failures of the transport.
#include "net/IdWinsock.h"

#include <gtest/gtest.h>

#include "TransportTestSupport.h"
#include "UdpResponder.h"
#include "net/IdException.h"
#include "net/IdUDPClient.h"

using namespace net;
using nettest::TUdpResponder;

namespace {

// A client aimed at the responder, with a time-out long enough for any loaded machine; the
// silent cases set their own short one.
struct TClient : TIdUDPClient {
    explicit TClient(int port) {
        Host = "127.0.0.1";
        Port = port;
        ReceiveTimeout = 5000;
    }
};

TEST(UdpClient, DatagramGoesOutAndComesBackWithItsSender) {
    TUdpResponder peer(TUdpResponder::Echo());
    TClient client(peer.Port());
    for (const char* host : {"127.0.0.1", "LocalHost"}) {
        client.Host = host;
        // The embedded NUL and the byte after it check that all 7 bytes travel, not just the part
        // before the first zero.
        client.Send(std::string("time?\0!", 7));
        // ip and port start with junk, so the checks show they are overwritten.
        std::string ip = "x";
        int port = -1;
        EXPECT_EQ(client.ReceiveString(ip, port), std::string("time?\0!", 7)) << host;
        EXPECT_EQ(ip, "127.0.0.1");
        EXPECT_EQ(port, peer.Port());
    }
}

TEST(UdpClient, SilentPeerGivesEmptyResultAfterTheTimeOut) {
    TUdpResponder peer(TUdpResponder::Silent());
    TClient client(peer.Port());
    // 200 ms instead of 5000 keeps the wait on the silent peer short.
    client.ReceiveTimeout = 200;
    client.Send("anyone?");
    std::string ip = "stale";
    int port = 4711;
    // On time-out the result is empty and both out-parameters are cleared to "" and 0 rather than
    // left as they were.
    EXPECT_EQ(client.ReceiveString(ip, port), "");
    EXPECT_EQ(ip, "");
    EXPECT_EQ(port, 0);
    char buffer[16];
    // With its own 50 ms wait, ReceiveBuffer returns 0 bytes on time-out instead of throwing.
    EXPECT_EQ(client.ReceiveBuffer(buffer, sizeof buffer, 50), 0);
}

TEST(UdpClient, FirstSendOpensTheSocketAndLaterExchangesReuseIt) {
    TUdpResponder peer(TUdpResponder::Echo());
    TClient client(peer.Port());
    // The client starts inactive and unbound; Send opens the socket itself.
    EXPECT_FALSE(client.GetActive());
    EXPECT_EQ(client.Binding(), nullptr);
    client.Send("one");
    ASSERT_NE(client.Binding(), nullptr);
    // The handle is kept to check afterwards that later exchanges did not replace the socket.
    const TIdStackSocketHandle socket = client.Binding()->Handle();
    EXPECT_EQ(client.ReceiveString(), "one");
    client.Send("two");
    EXPECT_EQ(client.ReceiveString(), "two");
    client.Send("three");
    EXPECT_EQ(client.ReceiveString(), "three");
    EXPECT_EQ(client.Binding()->Handle(), socket);

    // All three datagrams came from one nonzero source port, which must match the binding's Port
    // once UpdateBindingLocal has read it from the socket.
    const auto received = peer.Received();
    ASSERT_EQ(received.size(), 3u);
    EXPECT_NE(received[0].SenderPort, 0);
    EXPECT_EQ(received[1].SenderPort, received[0].SenderPort);
    EXPECT_EQ(received[2].SenderPort, received[0].SenderPort);
    client.Binding()->UpdateBindingLocal();
    EXPECT_EQ(client.Binding()->Port, received[0].SenderPort);
}

TEST(UdpClient, ReplyLongerThanTheBufferIsMessageTooLongAndTheSocketStaysUsable) {
    TUdpResponder peer(TUdpResponder::Reply(std::string(100, 'r')));
    TClient client(peer.Port());
    client.BufferSize = 48;
    client.Send("q");
    try {
        // A reply of 100 bytes into a 48-byte buffer raises EIdSocketError with code 10040 and the
        // formatted text, not a cut-off string.
        client.ReceiveString();
        FAIL() << "no exception";
    } catch (const EIdSocketError& e) {
        EXPECT_EQ(e.ErrorCode, 10040);
        EXPECT_EQ(e.Message, "Socket Error # 10040\r\nMessage too long.");
    }
    client.BufferSize = 8192;
    // After the error, the same client with a large buffer receives the full reply to a new
    // request.
    client.Send("q");
    EXPECT_EQ(client.ReceiveString(), std::string(100, 'r'));
}

TEST(UdpClient, ReceiveBufferSizesBeyondAnyDatagramOrBelowZeroAreHandled) {
    TUdpResponder peer(TUdpResponder::Reply("reply"));
    TClient client(peer.Port());
    client.BufferSize = 1 << 30;  // no datagram is that long: allocates only what one can be
    client.Send("q");
    EXPECT_EQ(client.ReceiveString(), "reply");
    // Zero and negative sizes fail with 10040, just like a buffer too small for the 5-byte reply.
    for (int size : {0, -5}) {
        client.BufferSize = size;
        client.Send("q");
        try {
            client.ReceiveString();
            ADD_FAILURE() << "no exception for BufferSize " << size;
        } catch (const EIdSocketError& e) {
            EXPECT_EQ(e.ErrorCode, 10040) << size;
        }
    }
}

TEST(UdpClient, UnresolvableHostIsHostNotFound) {
    TClient client(123);
    // Both the unresolvable name and the empty host fail inside Send with code 11001 and "Host not
    // found.".
    for (const char* host : {"nohost.invalid", ""}) {
        client.Host = host;
        try {
            client.Send("q");
            ADD_FAILURE() << "no exception for '" << host << "'";
        } catch (const EIdSocketError& e) {
            EXPECT_EQ(e.ErrorCode, 11001) << host;
            EXPECT_EQ(e.Message, "Socket Error # 11001\r\nHost not found.") << host;
        }
    }
}

TEST(UdpClient, ClosedPortEndsInASocketErrorOrNothingNeverACrash) {
    // Nobody listens at this port, so the receive may end in a platform error or in a plain
    // time-out; the test accepts either.
    TClient client(nettest::ClosedLoopbackPort());
    client.ReceiveTimeout = 200;
    client.Send("q");
    try {
        std::string ip = "x";
        int port = -1;
        EXPECT_EQ(client.ReceiveString(ip, port), "");
        EXPECT_EQ(ip, "");
    } catch (const EIdSocketError& e) {
        EXPECT_NE(e.ErrorCode, 0);
        // A thrown error must carry a nonzero code and a message starting with "Socket Error # ".
        EXPECT_EQ(e.Message.rfind("Socket Error # ", 0), 0u);
    }
    // Still usable afterwards.
    TUdpResponder peer(TUdpResponder::Echo());
    // Pointed at a live responder afterwards, the same client must still complete a round trip.
    client.Port = peer.Port();
    client.Send("again");
    EXPECT_EQ(client.ReceiveString(), "again");
}

TEST(UdpClient, BadPortsAndOversizedDatagrams) {
    TClient client(0);
    // Port 0 is no destination: the platform refuses the send.
    EXPECT_THROW(client.Send("q"), EIdSocketError);
    // The highest port is an ordinary one.
    client.Port = 65535;
    EXPECT_NO_THROW(client.Send("q"));
    // Ports outside 0 to 65535 raise EIdException with a message naming the port, unlike port 0,
    // which the platform refuses as EIdSocketError.
    for (int port : {-1, 65536, 1 << 20}) {
        client.Port = port;
        try {
            client.Send("q");
            ADD_FAILURE() << "no exception for port " << port;
        } catch (const EIdException& e) {
            EXPECT_EQ(e.Message, "Port " + std::to_string(port) + " is out of range (0 to 65535).");
        }
    }
    TUdpResponder peer(TUdpResponder::Echo());
    client.Port = peer.Port();
    // 70000 bytes is more than one datagram can carry, so Send throws EIdPackageSizeTooBig.
    EXPECT_THROW(client.Send(std::string(70000, 'x')), EIdPackageSizeTooBig);
    try {
        // A negative length surfaces as EIdSocketError with code 10022.
        client.SendBuffer("q", -1);
        ADD_FAILURE() << "no exception for a negative length";
    } catch (const EIdSocketError& e) {
        EXPECT_EQ(e.ErrorCode, 10022);
    }
    // None of it spoiled the socket.
    client.Send("fine");
    EXPECT_EQ(client.ReceiveString(), "fine");
}

TEST(UdpClient, ShortSendIsNotAllBytesSent) {
    // The factory takes effect only if this test makes the shared stack, so no component may exist
    // yet; the guard restores the previous factory at the end of the scope.
    ASSERT_EQ(TIdComponent::ComponentCount(), 0);
    nettest::TStackClassGuard guard(&nettest::MakeCountingStack);
    TUdpResponder peer(TUdpResponder::Echo());
    TClient client(peer.Port());
    // The stack now reports one byte fewer than it sent, 47 of 48, which the client must turn into
    // EIdNotAllBytesSent.
    nettest::CountingStack()->ShortenSends = true;
    try {
        client.Send(std::string(48, 'x'));
        FAIL() << "no exception";
    } catch (const EIdNotAllBytesSent& e) {
        EXPECT_EQ(e.Message, "Not all bytes sent.");
    }
    nettest::CountingStack()->ShortenSends = false;
    // The platform did send it all; the echo waits on the socket.
    EXPECT_EQ(client.ReceiveString(), std::string(48, 'x'));
    client.Send("whole");
    EXPECT_EQ(client.ReceiveString(), "whole");
}

TEST(UdpClient, ActiveOpensAndClosesAndAppliesTheBroadcastOption) {
    TIdUDPClient client;
    auto broadcastOption = [&] {
        // value starts at 7, so a result of 0 shows that GetSockOpt wrote it.
        int value = 7, size = sizeof value;
        TIdStack& stack = RequireSocketStack();
        EXPECT_EQ(stack.GetSockOpt(client.Binding()->Handle(), Id_SOL_SOCKET, Id_SO_BROADCAST, &value, size), 0);
        return value;
    };
    client.SetActive(true);
    ASSERT_TRUE(client.GetActive());
    EXPECT_EQ(broadcastOption(), 0);
    // On an open client the setting reaches the socket at once.
    client.SetBroadcastEnabled(true);
    EXPECT_NE(broadcastOption(), 0);
    client.SetActive(false);
    EXPECT_FALSE(client.GetActive());
    // Deactivating drops the binding entirely, not just its socket.
    EXPECT_EQ(client.Binding(), nullptr);
    // Opened again, the socket takes the stored setting at once.
    client.SetActive(true);
    EXPECT_NE(broadcastOption(), 0);
    client.SetActive(false);

    // While loading the value is only remembered; it takes effect when loading ends.
    client.BeginLoading();
    // While loading, SetActive(true) is only recorded: GetActive reports true, but no binding
    // exists until Loaded.
    client.SetActive(true);
    EXPECT_TRUE(client.GetActive());
    EXPECT_EQ(client.Binding(), nullptr);
    client.Loaded();
    ASSERT_NE(client.Binding(), nullptr);
    EXPECT_TRUE(client.Binding()->HandleAllocated());
}

TEST(UdpClient, WaitingOnAHandleWithoutSocketIsClosedGracefully) {
    // A component must exist for the shared stack to exist, which the bare handle needs to open a
    // socket.
    TIdUDPClient keepsTheStack;
    TIdSocketHandle handle;
    EXPECT_EQ(handle.Handle(), Id_INVALID_SOCKET);
    try {
        // A handle without a socket treats a wait as a closed connection and throws
        // EIdConnClosedGracefully.
        handle.WaitReadable(0);
        FAIL() << "no exception";
    } catch (const EIdConnClosedGracefully& e) {
        EXPECT_EQ(e.Message, "Connection Closed Gracefully.");
    }
    handle.OpenSocket();
    EXPECT_TRUE(handle.HandleAllocated());
    // An open socket with nothing queued returns false at once for a zero wait.
    EXPECT_FALSE(handle.WaitReadable(0));
    handle.PeerIP = "1.2.3.4";
    handle.IP = "127.0.0.1";
    // Reset(false) closes the socket and clears the peer address but keeps the local IP.
    handle.Reset(false);
    EXPECT_FALSE(handle.HandleAllocated());
    EXPECT_EQ(handle.PeerIP, "");
    EXPECT_EQ(handle.IP, "127.0.0.1");
}

}  // namespace
