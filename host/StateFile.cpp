#include "host/StateFile.h"
#include "win/WinCOM.h"

bool SaveStateFile(TVantelPlug* Plug, const std::string& File, std::string& Error) {
  // A save stream: File keeps its old bytes unless the whole state got in.
  IStream* stream = nullptr;
  if (FAILED(orbit::win::CreateSaveStreamOnFile(File.c_str(), &stream)) || !stream) {
    Error = "cannot write " + File;
    return false;
  }
  Plug->StoreState(stream, 1);
  const HRESULT hr = stream->Commit(STGC_DEFAULT);
  stream->Release();
  if (FAILED(hr)) {
    Error = "cannot write " + File + (hr == STG_E_MEDIUMFULL ? ": the disk is full" : ": write error");
    return false;
  }
  return true;
}

bool LoadStateFile(TVantelPlug* Plug, const std::string& File, std::string& Error) {
  IStream* stream = nullptr;
  if (FAILED(SHCreateStreamOnFile(File.c_str(), STGM_READ, &stream)) || !stream) {
    Error = "cannot read " + File;
    return false;
  }
  Plug->StoreState(stream, 0);
  stream->Release();
  return true;
}
