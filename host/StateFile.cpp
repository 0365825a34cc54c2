#include "host/StateFile.h"

// The file-backed IStream of the platform layer is not there yet.
bool SaveStateFile(TVantelPlug*, const std::string&, std::string& Error) {
  Error = "state streams are not available in this build";
  return false;
}

bool LoadStateFile(TVantelPlug*, const std::string&, std::string& Error) {
  Error = "state streams are not available in this build";
  return false;
}
