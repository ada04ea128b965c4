/*
 * Counts this process's threads by taking a snapshot of every thread on the system and keeping
 * only those whose owner is the current process.
 */
#pragma once
// The number of threads of this process now.
#include <windows.h>
#include <tlhelp32.h>

inline int ThreadCount() {
    HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    // -1 means no snapshot could be taken, so a caller can tell it from any real count.
    if (snap == INVALID_HANDLE_VALUE) return -1;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    for (BOOL more = Thread32First(snap, &entry); more; more = Thread32Next(snap, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snap);
    return count;
}
