#pragma once
// Marks the routines and classes that horalign.exe exports, so that other programs can load
// the executable and call its utility library, tray icon, timer and controls.
//
// The executable is linked with the whole of horalign_core (see the top CMakeLists.txt), so
// every object that carries an export is in the image even when the program itself never
// calls it. Test programs and tools that link horalign_core get the same exports; they are
// harmless there. A program that uses horalign.exe includes include/Horalign.h, which
// defines HORALIGN_IMPORT so that the same declarations import instead.
#ifdef HORALIGN_IMPORT
#define HORALIGN_API __declspec(dllimport)
#else
#define HORALIGN_API __declspec(dllexport)
#endif
