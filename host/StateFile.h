// save / load: the instance's state through a file-backed COM stream.
#pragma once
#include <string>
#include "plugin/VP_PlugClass.h"

// Writes the state into File from scratch.
bool SaveStateFile(TVantelPlug* Plug, const std::string& File, std::string& Error);
// Reads the state from File.
bool LoadStateFile(TVantelPlug* Plug, const std::string& File, std::string& Error);
