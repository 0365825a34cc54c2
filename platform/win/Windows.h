// Umbrella header of the Windows API subset.
#pragma once
#include "win/WinTypes.h"
#include "win/WinClock.h"
#include "win/WinMessages.h"
#include "win/WinWindows.h"
#include "win/WinTimers.h"
#include "win/WinHooks.h"
#include "win/WinRegions.h"
#include "win/WinDC.h"
#include "win/WinPaint.h"
#include "win/WinInput.h"
#include "win/WinCursor.h"
#include "win/WinScreen.h"
