// save / load: the instance's state through a file-backed COM stream.
#pragma once
#include <string>
#include "plugin/VP_PlugClass.h"

// Writes the state as File, whole or not at all (File then keeps its old
// bytes and Error tells why).
bool SaveStateFile(TVantelPlug* Plug, const std::string& File, std::string& Error);
// Reads the state from File.
bool LoadStateFile(TVantelPlug* Plug, const std::string& File, std::string& Error);
