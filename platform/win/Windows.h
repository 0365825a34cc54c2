// Umbrella header of the Windows API subset.
#pragma once
#include "win/WinTypes.h"
#include "win/WinSync.h"
#include "win/WinFiles.h"
#include "win/WinRegistry.h"
