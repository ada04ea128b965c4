#pragma once
// The base of the UDP and SNTP components: the status and work-progress events, the work
// table, and the process-wide bookkeeping that keeps the shared socket stack alive while any
// network component exists.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "net/IdBaseComponent.h"

namespace net {

class TIdStack;
class TIdComponent;

enum class TIdStatus { Resolving, Connecting, Connected, Disconnecting, Disconnected, StatusText, Transfer, Ready, Aborted };

// The text of a status value ("Resolving hostname %s.", ..., "%s" for the last four).
const char* IdStatusText(TIdStatus status);

enum class TIdWorkMode { Read = 0, Write = 1 };

using TIdStatusEvent = std::function<void(TIdComponent* sender, TIdStatus status, const std::string& text)>;
using TWorkEvent = std::function<void(TIdComponent* sender, TIdWorkMode mode, int32_t count)>;
using TWorkBeginEvent = std::function<void(TIdComponent* sender, TIdWorkMode mode, int32_t size)>;
using TWorkEndEvent = std::function<void(TIdComponent* sender, TIdWorkMode mode)>;

struct TIdWorkInfo {
    int32_t Position = 0;  // amount done
    int32_t Size = 0;      // amount announced at the outermost start
    int32_t Depth = 0;     // nesting level of open work
};

class TIdComponent : public TIdBaseComponent {
public:
    // The first live component creates the shared socket stack; a failure to create it
    // propagates and leaves the count as it was.
    explicit TIdComponent(ui::TWindow* owner = nullptr);
    ~TIdComponent() override;

    TIdStatusEvent OnStatus;
    TWorkEvent OnWorkProgress;
    TWorkBeginEvent OnWorkStart;
    TWorkEndEvent OnWorkFinish;

    virtual void StartWork(TIdWorkMode mode, int32_t size);
    virtual void ReportWork(TIdWorkMode mode, int32_t count);
    virtual void FinishWork(TIdWorkMode mode);

    const TIdWorkInfo& WorkInfo(TIdWorkMode mode) const { return work_[static_cast<int>(mode)]; }

    // The number of live network components (read under the stack lock).
    static int32_t ComponentCount();

private:
    std::array<TIdWorkInfo, 2> work_{};
};

// The process-wide socket stack: present whenever at least one TIdComponent exists.
TIdStack* SharedSocketStack();
// The same, raising EIdException when no network component exists.
TIdStack& RequireSocketStack();

}  // namespace net
