#pragma once
// The utility library in one include: everything horalign.exe exports of it.
#include "vrtapi/Diagnostics.h"
#include "vrtapi/Export.h"
#include "vrtapi/FileSearch.h"
#include "vrtapi/FormPlacement.h"
#include "vrtapi/Icon.h"
#include "vrtapi/IconUtils.h"
#include "vrtapi/OsDetect.h"
