#pragma once
// The common root of the network components and the anti-freeze: an owned, named component
// that knows whether it is still being loaded from its owner's definition.
#include <string>

namespace ui {
class TWindow;
}

namespace net {

class TIdBaseComponent {
public:
    // The owner is recorded only; the owner keeps the component as a member and ends it.
    explicit TIdBaseComponent(ui::TWindow* owner = nullptr) : owner_(owner) {}
    virtual ~TIdBaseComponent() = default;
    TIdBaseComponent(const TIdBaseComponent&) = delete;
    TIdBaseComponent& operator=(const TIdBaseComponent&) = delete;

    ui::TWindow* Owner() const { return owner_; }
    std::string Name;

    // Loading: between BeginLoading and Loaded the owner is still setting the stored
    // properties; components remember some settings until then.
    bool Loading() const { return loading_; }
    void BeginLoading() { loading_ = true; }
    virtual void Loaded() { loading_ = false; }

private:
    ui::TWindow* owner_;
    bool loading_ = false;
};

}  // namespace net
