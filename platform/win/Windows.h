// Umbrella header of the Windows API subset.
#pragma once
#include "win/WinTypes.h"
#include "win/WinSync.h"
#include "win/WinFiles.h"
#include "win/WinRegistry.h"
#include "win/WinLibrary.h"
#include "win/WinCOM.h"
#include "win/WinDIB.h"
