#pragma once
// The anti-freeze placed on the main window: services the message queue through the
// application object.
#include "net/IdAntiFreezeBase.h"

namespace net {

class TIdAntiFreeze : public TIdAntiFreezeBase {
public:
    using TIdAntiFreezeBase::TIdAntiFreezeBase;

    // With ApplicationHasPriority: dispatches every waiting message. Otherwise dispatches
    // exactly one message if one is waiting. Never waits for a message.
    void PumpMessages() override;
};

}  // namespace net
