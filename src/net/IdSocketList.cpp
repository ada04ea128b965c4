/*
 * Holds up to 64 handles in a fixed array without order: Add does nothing for a handle already
 * held and raises when full, and Contains scans through the virtual Count and Item.
 */
#include "net/IdSocketList.h"

#include "net/IdException.h"

namespace net {

bool TIdSocketList::Contains(TIdStackSocketHandle socket) const {
    for (int i = 0; i < Count(); ++i)
        if (Item(i) == socket) return true;
    return false;
}

std::unique_ptr<TIdSocketList> TIdSocketList::CreateSocketList() { return std::make_unique<TIdSocketListWindows>(); }

void TIdSocketListWindows::Add(TIdStackSocketHandle socket) {
    if (Contains(socket)) return;
    if (count_ >= MaxSockets) throw EIdStackSetSizeExceeded();
    items_[count_++] = socket;
}

TIdStackSocketHandle TIdSocketListWindows::Item(int index) const {
    if (index < 0 || index >= count_) throw EIdStackSetSizeExceeded();
    return items_[index];
}

void TIdSocketListWindows::Remove(TIdStackSocketHandle socket) {
    for (int i = 0; i < count_; ++i) {
        if (items_[i] == socket) {
            // The last handle moves into the gap, so order is not kept.
            items_[i] = items_[--count_];
            return;
        }
    }
}

}  // namespace net
