// The run-time binding to the socket library: entries before loading, loading once, missing
// names, and a start-up that fails.
#include "net/IdWinsock.h"

#include <gtest/gtest.h>

#include <cstring>

#include "net/IdComponent.h"
#include "net/IdException.h"
#include "net/IdUDPClient.h"

using namespace net;

namespace {

// Puts the process back where a program starts: nothing loaded, nothing started.
class StackBinding : public ::testing::Test {
protected:
    // No component may be alive, because components keep the stack; FinalizeWinsock then lets each
    // test start from an unloaded library.
    void SetUp() override {
        ASSERT_EQ(TIdComponent::ComponentCount(), 0);
        FinalizeWinsock();
    }
    void TearDown() override { FinalizeWinsock(); }

    // Undoes a start-up made by LoadWinsock itself.
    static void CleanUp() {
        // WSACleanup is itself a ws2 entry, so it must run before UnloadWinsock drops the library.
        ws2::WSACleanup();
        UnloadWinsock();
    }
};

// Returns the caught error by value. When nothing is thrown it records a non-fatal failure and
// returns a blank error, so the caller's checks fail instead of crashing.
template <class Call>
EIdWS2StubError StubErrorOf(Call call) {
    try {
        call();
    } catch (const EIdWS2StubError& e) {
        return e;
    }
    ADD_FAILURE() << "no EIdWS2StubError";
    return EIdWS2StubError(0, "");
}

TEST_F(StackBinding, AnEntryCalledBeforeLoadingRaisesTheStubErrorWithItsName) {
    ASSERT_FALSE(WinsockLoaded());
    const EIdWS2StubError e = StubErrorOf([] { ws2::WSAGetLastError(); });
    // 10093 is WSANOTINITIALISED. A failed call must also leave the entry unresolved, as the check
    // on socket below shows.
    EXPECT_EQ(e.Win32Error, 10093u);
    EXPECT_EQ(e.Title, "Error on call Winsock2 library function WSAGetLastError");
    EXPECT_EQ(e.Message, e.Title + ": " + e.Win32ErrorMessage);
    const EIdWS2StubError s = StubErrorOf([] { ws2::socket(AF_INET, SOCK_DGRAM, 0); });
    EXPECT_EQ(s.Title, "Error on call Winsock2 library function socket");
    EXPECT_FALSE(ws2::socket.Resolved());
}

TEST_F(StackBinding, LoadingTwiceStartsOnceAndEntriesResolveOnFirstCall) {
    WSADATA first{};
    ASSERT_EQ(LoadWinsock(0x0202, first), 0);
    EXPECT_EQ(first.wVersion, 0x0202);
    WSADATA second;
    // The 0xCC fill shows whether the second load writes the record: wVersion stays 0xCCCC when
    // WSAStartup is not called again.
    std::memset(&second, 0xCC, sizeof second);
    EXPECT_EQ(LoadWinsock(0x0202, second), 0);
    EXPECT_EQ(second.wVersion, 0xCCCC);  // not started again

    EXPECT_FALSE(ws2::htons.Resolved());
    // On little-endian x86, htons swaps the bytes, so 0x1234 becomes 0x3412. The first call is
    // what resolves the entry.
    EXPECT_EQ(ws2::htons(0x1234), 0x3412);
    EXPECT_TRUE(ws2::htons.Resolved());
    CleanUp();
    // CleanUp resets every resolved entry, so calling it afterwards raises the stub error again.
    EXPECT_FALSE(ws2::htons.Resolved());
    EXPECT_THROW(ws2::htons(1), EIdWS2StubError);
}

TEST_F(StackBinding, ANameTheLibraryLacksRaisesTheStubError) {
    WSADATA data{};
    ASSERT_EQ(LoadWinsock(0x0202, data), 0);
    ws2::TEntry<int()> missing{"NoSuchWinsockEntry"};
    const EIdWS2StubError e = StubErrorOf([&] { missing(); });
    EXPECT_EQ(e.Title, "Error on call Winsock2 library function NoSuchWinsockEntry");
    EXPECT_NE(e.Win32Error, 0u);
    EXPECT_FALSE(missing.Resolved());
    CleanUp();
}

TEST_F(StackBinding, AFailedStartUpKeepsNothingLoaded) {
    WSADATA data{};
    // A failed start-up must leave nothing loaded, and a later load with a valid version must
    // still succeed.
    EXPECT_NE(LoadWinsock(0x0000, data), 0);  // no such version
    EXPECT_FALSE(WinsockLoaded());
    EXPECT_EQ(LoadWinsock(0x0202, data), 0);
    EXPECT_TRUE(WinsockLoaded());
    CleanUp();
}

TEST_F(StackBinding, TheStackStartsThePlatformAgainAfterItWasFinalized) {
    {
        TIdUDPClient client;
        EXPECT_TRUE(WinsockLoaded());
        client.SetActive(true);
        EXPECT_TRUE(client.GetActive());
    }
    FinalizeWinsock();
    EXPECT_FALSE(WinsockLoaded());
    TIdUDPClient client;
    client.SetActive(true);
    EXPECT_TRUE(client.GetActive());
}

// With error 0 no ": " and text are appended, so the Message equals the Title.
TEST(StackBindingError, MessageIsTheTitleAloneWithoutAnErrorNumber) {
    const EIdWS2StubError e(0, "Error on loading Winsock2 library (WS2_32.DLL)");
    EXPECT_EQ(e.Message, "Error on loading Winsock2 library (WS2_32.DLL)");
    EXPECT_EQ(e.Win32ErrorMessage, "");
}

}  // namespace
