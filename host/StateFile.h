// save / load: the instance's state through a file-backed COM stream.
#pragma once
#include <string>
#include "plugin/VP_PlugClass.h"

// Writes the state as File, whole or not at all (File then keeps its old
// bytes and Reason tells why).
bool SaveStateFile(TVantelPlug* Plug, const std::string& File, std::string& Reason);

// Why a safe save failed with errno Error.
std::string SaveFailureText(int Error);

enum class TStateLoad { Loaded, Unreadable, NotAState };
// Reads the state from File. Unreadable (Reason tells why) when File cannot
// be opened or is no regular file; NotAState when the plug-in kept its
// state: what it saves is the same after the load and File does not hold
// that state.
TStateLoad LoadStateFile(TVantelPlug* Plug, const std::string& File, std::string& Reason);
