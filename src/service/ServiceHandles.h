#pragma once
// Owners for the handles of the clock service and its client: service control manager
// handles, kernel handles (events, pipes, threads) and LocalAlloc'd memory.
#include <windows.h>

#include "ui/Handles.h"

namespace service {

struct CloseServiceHandleOf {
    void operator()(SC_HANDLE h) const { ::CloseServiceHandle(h); }
};
struct CloseKernelHandle {
    void operator()(HANDLE h) const { ::CloseHandle(h); }
};
struct FreeLocalMemory {
    void operator()(HLOCAL h) const { ::LocalFree(h); }
};

using OwnedService = ui::Owned<SC_HANDLE, CloseServiceHandleOf>;
using OwnedHandle = ui::Owned<HANDLE, CloseKernelHandle>;
using OwnedLocal = ui::Owned<HLOCAL, FreeLocalMemory>;

// CreateFile and CreateNamedPipe report failure as INVALID_HANDLE_VALUE, the owner as none.
inline HANDLE ValidOrNone(HANDLE h) { return h == INVALID_HANDLE_VALUE ? nullptr : h; }

}  // namespace service
