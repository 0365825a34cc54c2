// Guards around a hosted plug-in's library: an error mode that keeps the
// system's error boxes away, a vectored handler that ends the process
// quietly (exit code 0) on an access to address 0, and five of the
// module's imports redirected to stubs that do nothing and answer 0:
// SetErrorMode ("kernel32.dll") and the four message boxes ("user32.dll").
//
// Hooks are kept per module: a second plug-in of the same library shares
// them, and the module's imports get their real addresses back when its
// last plug-in unhooks. The error mode and the handlers stay for the rest
// of the process. For the user-interface thread only.
#pragma once
#include "win/Windows.h"

// Error mode with SEM_FAILCRITICALERRORS, SEM_NOGPFAULTERRORBOX and
// SEM_NOOPENFILEERRORBOX added; with InstallHandler one more vectored
// handler in front of the others (never removed).
void InstallPluginGuards(bool InstallHandler);
// Redirects SetErrorMode of Module and, with HookMessageBoxes, its message
// boxes.
void HookPluginModule(HMODULE Module, bool HookMessageBoxes);
// Gives back one hold of Module's hooks; the last one writes the real
// addresses back.
void UnhookPluginModule(HMODULE Module);
