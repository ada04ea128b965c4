// The shared socket stack lives from the first network component to the last.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "TransportTestSupport.h"
#include "net/IdException.h"
#include "net/IdUDPClient.h"

using namespace net;
using nettest::TCountingStack;

namespace {

// A stack factory that always throws, for testing how components handle a failed creation.
std::unique_ptr<TIdStack> FailingStack() { throw EIdStackInitializationFailed(); }

class StackLifetime : public ::testing::Test {
protected:
    // The counters are static and shared by every test, so they are reset here.
    void SetUp() override {
        ASSERT_EQ(TIdComponent::ComponentCount(), 0);
        TCountingStack::Created = TCountingStack::Freed = 0;
    }
};

TEST_F(StackLifetime, CreatedByTheFirstComponentAndFreedWithTheLast) {
    // The guard installs MakeCountingStack as the factory, so Created and Freed count how many
    // stacks are made and freed.
    nettest::TStackClassGuard guard(&nettest::MakeCountingStack);
    EXPECT_EQ(SharedSocketStack(), nullptr);
    {
        TIdUDPClient first;
        TIdStack* stack = SharedSocketStack();
        ASSERT_NE(stack, nullptr);
        {
            // A plain component shares the first one's stack: the count is 2 but only one stack
            // was made.
            TIdComponent second;
            EXPECT_EQ(TIdComponent::ComponentCount(), 2);
            EXPECT_EQ(SharedSocketStack(), stack);
            EXPECT_EQ(TCountingStack::Created, 1);
        }
        EXPECT_EQ(TCountingStack::Freed, 0);
        EXPECT_EQ(SharedSocketStack(), stack);
    }
    EXPECT_EQ(TIdComponent::ComponentCount(), 0);
    EXPECT_EQ(TCountingStack::Freed, 1);
    EXPECT_EQ(SharedSocketStack(), nullptr);
    {
        TIdComponent third;
        // After the last component freed the stack, the next one makes a fresh stack, so Created
        // is 2.
        EXPECT_EQ(TCountingStack::Created, 2);
        EXPECT_NE(SharedSocketStack(), nullptr);
    }
    EXPECT_EQ(TCountingStack::Freed, 2);
}

TEST_F(StackLifetime, AFailedCreationLeavesTheCountRightAndTheNextComponentGetsAStack) {
    {
        nettest::TStackClassGuard guard(&FailingStack);
        // The throwing constructor must undo its count; otherwise the next component would see a
        // count of 1 and no stack.
        EXPECT_THROW(TIdUDPClient client, EIdStackInitializationFailed);
        EXPECT_EQ(TIdComponent::ComponentCount(), 0);
        EXPECT_EQ(SharedSocketStack(), nullptr);
        EXPECT_THROW(TIdComponent again, EIdStackInitializationFailed);
        EXPECT_EQ(TIdComponent::ComponentCount(), 0);
    }
    nettest::TStackClassGuard guard(&nettest::MakeCountingStack);
    TIdUDPClient client;
    EXPECT_EQ(TIdComponent::ComponentCount(), 1);
    EXPECT_NE(SharedSocketStack(), nullptr);
    EXPECT_EQ(TCountingStack::Created, 1);
}

// Four threads each make and drop 50 components. Stacks may be freed and remade any number of
// times depending on overlap, so only Created >= 1 and Created == Freed are fixed.
TEST_F(StackLifetime, ComponentsComingAndGoingOnSeveralThreadsKeepCountAndStackInStep) {
    nettest::TStackClassGuard guard(&nettest::MakeCountingStack);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 50; ++i) {
                TIdComponent c;
                if (!SharedSocketStack()) ADD_FAILURE() << "a component without a stack";
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(TIdComponent::ComponentCount(), 0);
    EXPECT_EQ(SharedSocketStack(), nullptr);
    EXPECT_GE(TCountingStack::Created, 1);
    EXPECT_EQ(TCountingStack::Created, TCountingStack::Freed);
}

}  // namespace
