#pragma once
// What a program includes to use the library that horalign.exe exports: the utility routines
// (registry, shell links, form placement, operating-system detection, file search, icons,
// diagnostic boxes), the tray icon and simple timer, and the time panel and tab control.
//
// Build with the same compiler as horalign.exe (the interface passes standard-library
// types), put this folder and the project's src/ on the include path, and link the import
// library the build writes beside horalign.exe (libhoralign.dll.a). See the README.
//
// Loading. horalign.exe is a program, and a loader treats a program loaded as a library
// differently from a DLL: the executable's start-up code never runs (the library needs
// none), and some loaders (Wine's) neither bind its imports nor apply its base relocations
// when they place it at another address than the one it was built for, which every program
// built with the default image base makes them do. FinishLoading does what such a loader
// left undone and nothing where it did its work. It runs by itself before main() in a
// program linked with the import library; a program that loads horalign.exe with
// LoadLibrary calls horalign::Load instead.
#ifndef HORALIGN_IMPORT
#define HORALIGN_IMPORT
#endif

#include <windows.h>

#include "controls/Vrttimepanelcomponent.h"
#include "controls/Vrtttabcontrol_1.h"
#include "tray/Simpletimer.h"
#include "tray/Systrayicon.h"
#include "vrtapi/ImageCheck.h"
#include "vrtapi/Vrtapi.h"

namespace horalign {
namespace loading {

template <class T>
T* At(HMODULE module, DWORD rva) {
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + rva);
}

inline IMAGE_NT_HEADERS* Headers(HMODULE module) {
    return At<IMAGE_NT_HEADERS>(module, At<IMAGE_DOS_HEADER>(module, 0)->e_lfanew);
}

inline const IMAGE_DATA_DIRECTORY& Directory(HMODULE module, int entry) {
    return Headers(module)->OptionalHeader.DataDirectory[entry];
}

// Writes one pointer-sized slot of the image, whatever the protection of its page.
inline bool Patch(ULONG_PTR* slot, ULONG_PTR value) {
    DWORD old = 0;
    if (!::VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return false;
    *slot = value;
    ::VirtualProtect(slot, sizeof *slot, old, &old);
    return true;
}

// Applies the base relocations when the image stands at another address than its absolute
// addresses assume. `check` is the address of HoralignImageCheck in the image.
inline bool Relocate(HMODULE module, const void* const* check) {
    const INT_PTR delta = reinterpret_cast<const BYTE*>(check) - static_cast<const BYTE*>(*check);
    if (delta == 0) return true;  // placed where it was built for, or relocated already
    const IMAGE_DATA_DIRECTORY& dir = Directory(module, IMAGE_DIRECTORY_ENTRY_BASERELOC);
    if (!dir.VirtualAddress || !dir.Size) return false;
    DWORD offset = 0;
    while (offset + sizeof(IMAGE_BASE_RELOCATION) <= dir.Size) {
        const auto* block = At<IMAGE_BASE_RELOCATION>(module, dir.VirtualAddress + offset);
        if (block->SizeOfBlock < sizeof *block) return false;
        const auto* entries = reinterpret_cast<const WORD*>(block + 1);
        const DWORD count = (block->SizeOfBlock - sizeof *block) / sizeof(WORD);
        for (DWORD i = 0; i < count; ++i) {
            const int type = entries[i] >> 12;
            if (type == IMAGE_REL_BASED_ABSOLUTE) continue;  // padding
            if (type != IMAGE_REL_BASED_DIR64 && type != IMAGE_REL_BASED_HIGHLOW) return false;
            auto* slot = At<BYTE>(module, block->VirtualAddress + (entries[i] & 0xFFF));
            if (type == IMAGE_REL_BASED_DIR64) {
                auto* p = reinterpret_cast<ULONG_PTR*>(slot);
                if (!Patch(p, *p + delta)) return false;
            } else {
                DWORD old = 0;
                if (!::VirtualProtect(slot, sizeof(DWORD), PAGE_READWRITE, &old)) return false;
                *reinterpret_cast<DWORD*>(slot) += static_cast<DWORD>(delta);
                ::VirtualProtect(slot, sizeof(DWORD), old, &old);
            }
        }
        offset += block->SizeOfBlock;
    }
    return *check == check;
}

// Binds every import the loader left pointing at its name.
inline bool BindImports(HMODULE module) {
    const IMAGE_DATA_DIRECTORY& dir = Directory(module, IMAGE_DIRECTORY_ENTRY_IMPORT);
    if (!dir.VirtualAddress) return true;
    for (auto* d = At<IMAGE_IMPORT_DESCRIPTOR>(module, dir.VirtualAddress); d->Name; ++d) {
        if (!d->OriginalFirstThunk) continue;
        auto* lookup = At<IMAGE_THUNK_DATA>(module, d->OriginalFirstThunk);
        auto* slot = At<IMAGE_THUNK_DATA>(module, d->FirstThunk);
        if (slot->u1.Function != lookup->u1.AddressOfData) continue;  // bound by the loader
        HMODULE dll = ::LoadLibraryA(At<char>(module, d->Name));
        if (!dll) return false;
        for (; lookup->u1.AddressOfData; ++lookup, ++slot) {
            const FARPROC target =
                IMAGE_SNAP_BY_ORDINAL(lookup->u1.Ordinal)
                    ? ::GetProcAddress(dll, MAKEINTRESOURCEA(IMAGE_ORDINAL(lookup->u1.Ordinal)))
                    : ::GetProcAddress(dll, At<IMAGE_IMPORT_BY_NAME>(module, lookup->u1.AddressOfData)->Name);
            if (!target || !Patch(&slot->u1.Function, reinterpret_cast<ULONG_PTR>(target))) return false;
        }
    }
    return true;
}

}  // namespace loading

// Finishes loading horalign.exe (`module`) where the loader left that undone; true when it
// is ready to be called. Safe to call more than once.
//
// It also pins the module: it stays loaded until the process ends, whatever FreeLibrary is
// called. The library's static objects are released by the C runtime's exit processing,
// with which an executable registers them; code of an unloaded module would run then.
inline bool FinishLoading(HMODULE module) {
    if (!module) return false;
    const auto* check = reinterpret_cast<const void* const*>(::GetProcAddress(module, "HoralignImageCheck"));
    if (!check) return false;
    HMODULE pinned = nullptr;
    return loading::Relocate(module, check) && loading::BindImports(module) &&
           ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_PIN | GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                                reinterpret_cast<LPCSTR>(check), &pinned);
}

// LoadLibrary and FinishLoading: null when it cannot be made ready.
inline HMODULE Load(const char* path) {
    HMODULE module = ::LoadLibraryA(path);
    if (module && !FinishLoading(module)) {
        ::FreeLibrary(module);
        return nullptr;
    }
    return module;
}

// A program linked with the import library has horalign.exe loaded before its own start-up
// code runs; this finishes the loading then, before main().
inline const bool LinkedImageReady = FinishLoading(::GetModuleHandleA("horalign.exe"));

}  // namespace horalign
