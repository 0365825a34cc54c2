// Umbrella header of the Windows API subset.
#pragma once
#include "win/WinTypes.h"
#include "win/WinDIB.h"
