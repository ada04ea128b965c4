/*
 * Defines the self-addressed value: its initialiser is its own address.
 */
#include "vrtapi/ImageCheck.h"

extern "C" const void* const HoralignImageCheck = &HoralignImageCheck;
