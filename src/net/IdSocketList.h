#pragma once
// A set of at most 64 socket handles, as one wait set of the stack's Select.
#include <cstdint>
#include <memory>

#include "net/IdStack.h"

namespace net {

class TIdSocketList {
public:
    static constexpr int MaxSockets = 64;

    virtual ~TIdSocketList() = default;
    // Adds a socket (once); a 65th raises EIdStackSetSizeExceeded.
    virtual void Add(TIdStackSocketHandle socket) = 0;
    virtual int Count() const = 0;
    // Raises EIdStackSetSizeExceeded for an index out of range.
    virtual TIdStackSocketHandle Item(int index) const = 0;
    // Removes a socket by moving the last one into its place; an absent socket is ignored.
    virtual void Remove(TIdStackSocketHandle socket) = 0;
    virtual void Clear() = 0;
    bool Contains(TIdStackSocketHandle socket) const;

    // A new list of the stack's socket-list class.
    static std::unique_ptr<TIdSocketList> CreateSocketList();
};

class TIdSocketListWindows : public TIdSocketList {
public:
    void Add(TIdStackSocketHandle socket) override;
    int Count() const override { return count_; }
    TIdStackSocketHandle Item(int index) const override;
    void Remove(TIdStackSocketHandle socket) override;
    void Clear() override { count_ = 0; }

private:
    int count_ = 0;
    TIdStackSocketHandle items_[MaxSockets] = {};
};

}  // namespace net
