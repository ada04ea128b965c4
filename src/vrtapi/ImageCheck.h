#pragma once
// An exported value that holds its own address. The compiler lays it out as an absolute
// address, which the image's base relocations correct when the loader moves the image; so
// when it no longer equals its own address, the image was moved without being relocated,
// and the difference is how far. include/Horalign.h uses it to finish loading horalign.exe
// where the system's loader left that undone.
#include "vrtapi/Export.h"

extern "C" HORALIGN_API const void* const HoralignImageCheck;
