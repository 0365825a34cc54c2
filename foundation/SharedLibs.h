// Finds and loads the outside libraries of the system: from the maker's
// shared-library folder, the host engine's folder or the host program's
// folder, in that order, the first two read from the registry key
// "Software\Corvane\Shared\Paths" (current user, then local machine).
//
// On this platform a requested "NAME.dll" is loaded as "NAME.so" from the
// same folder, and only absolute paths inside those folders are loaded:
// never a bare name through the system's search order and never anything
// from the current directory.
#pragma once
#include "vcl/SysTypes.h"
#include "win/Windows.h"

// Each empty or ending with the path delimiter; computed once.
extern String SharedDllFolder;  // "Shared DLLs", else EngineFolder
extern String EngineFolder;     // folder of "Tarnwell engine"
extern String HostFolder;       // folder of the process's executable

// Loads a library with the process's floating-point control words kept;
// 0 when it could not be found or loaded. Callers pass True for StripFolder.
HMODULE LoadSharedDll(const String& Name, bool StripFolder);
// The path LoadSharedDll would load; when no folder has the file, the name
// itself (with ".dll" added when it has no extension, and mapped to ".so").
void FindSharedDll(const String& Name, bool StripFolder, String& Path);
// Fills the three folders; does nothing once SharedDllFolder is set.
void InitSharedPaths();
void GetSharedDllFolder(String& Folder);
void GetEngineDllPath(String& Path);
void GetEngineFolder(String& Folder);
// Appends the path delimiter to a non-empty text that does not end with it.
void IncludeBackslash(String& S);
