// Quitting while an exchange waits: the close (or the end of the session) runs from inside
// the network wait; the wait ends at once, nothing is set afterwards, and no later command
// asks the server again.
#include <functional>

#include "SyncFixture.h"

using namespace synctest;
using sntptest::SntpResponder;

namespace {

class QuitWhileWaiting : public SyncWindow {};

}  // namespace

TEST_F(QuitWhileWaiting, TheWaitEndsAtOnceAndNothingIsSet) {
    const struct {
        const char* what;
        bool queryFirst;  // a query just before, so Synchronize waits out the four seconds
        bool endSession;  // the session ends instead of a close
    } cases[] = {
        {"close during the reply wait", false, false},
        {"close during the four-second spacing", true, false},
        {"session ends during the reply wait", false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Rebuild();
        // The reply comes after the first 250 ms slice, in which the quit runs.
        responder.SetHandler(SntpResponder::Answering({.OffsetSeconds = 2.5, .LateMs = 400}));
        if (k.queryFirst) {
            const int before = responder.Received();
            form->ActionGetTimeExecute();
            ASSERT_EQ(responder.Received() - before, 1);
        }
        const int received = responder.Received();
        Nested nested;
        bool quit = false;
        nested.Post([&] {
            quit = true;
            if (k.endSession)
                ::SendMessageA(form->Handle(), WM_ENDSESSION, TRUE, 0);
            else
                form->Close();
        });
        const ULONGLONG start = ::GetTickCount64();
        form->ActionSynchronizeExecute();
        const ULONGLONG took = ::GetTickCount64() - start;

        ASSERT_TRUE(quit) << "no message was dispatched during the wait";
        EXPECT_TRUE(ClockSets.empty());
        EXPECT_LT(took, 1000u);
        EXPECT_EQ(responder.Received() - received, k.queryFirst ? 0 : 1);
        EXPECT_FALSE(form->SysTrayIcon1.IconVisible());
        EXPECT_TRUE(Boxes.empty());

        // A command that runs afterwards asks nobody.
        form->ActionGetTimeExecute();
        form->ActionSynchronizeExecute();
        ::Sleep(500);
        EXPECT_EQ(responder.Received() - received, k.queryFirst ? 0 : 1);
        EXPECT_TRUE(ClockSets.empty());
    }
}
