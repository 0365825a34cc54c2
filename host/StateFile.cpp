#include "host/StateFile.h"
#include "win/WinCOM.h"

namespace {
bool Store(TVantelPlug* Plug, const std::string& File, bool Save, std::string& Error) {
  IStream* stream = nullptr;
  DWORD mode = Save ? STGM_WRITE | STGM_CREATE : STGM_READ;
  if (FAILED(SHCreateStreamOnFile(File.c_str(), mode, &stream)) || !stream) {
    Error = (Save ? "cannot write " : "cannot read ") + File;
    return false;
  }
  Plug->StoreState(stream, Save ? 1 : 0);
  stream->Release();
  return true;
}
}  // namespace

bool SaveStateFile(TVantelPlug* Plug, const std::string& File, std::string& Error) {
  return Store(Plug, File, true, Error);
}

bool LoadStateFile(TVantelPlug* Plug, const std::string& File, std::string& Error) {
  return Store(Plug, File, false, Error);
}
