// A library of the guard probe's own that offers a SetErrorMode. C linkage
// gives it a symbol of its own beside the platform's, so the loader binds
// the probe variant's import of it here.
#pragma once
#include "GuardProbe.h"
#include "win/WinTypes.h"

extern "C" UINT SetErrorMode(UINT Mode);
