/*
 * Ties the name of each fuzz target to the check function that runs it, in one table that callers
 * read through FuzzTargets. A check becomes reachable through this table only once it has an entry
 * here.
 */
#include "fuzz/Checks.h"

const std::vector<TFuzzTarget>& FuzzTargets() {
  // Built on the first call and kept until the program ends, so the returned reference stays valid
  // between calls.
  static const std::vector<TFuzzTarget> targets = {
      {"state_stream", CheckStateStream}, {"envelope_stream", CheckEnvelopeStream}, {"wav", CheckWav},
      {"registry_store", CheckRegistryStore}, {"dib", CheckDib}, {"acm_decode", CheckAcmDecode},
      {"vorbix", CheckVorbix}, {"bmp", CheckBmp}, {"png", CheckPng}, {"tga", CheckTga}, {"jpeg", CheckJpeg},
      {"midi", CheckMidi},
      {"mpeg", CheckMpeg}, {"id3", CheckId3}, {"mp3", CheckMp3}, {"wavpack", CheckWavpack},
      {"aiff", CheckAiff}, {"rex", CheckRex}, {"zgr", CheckZgr},
      {"host_script", CheckHostScript}, {"ini_file", CheckIniFile}, {"uri_list", CheckUriList},
      {"vst_state", CheckVstState}, {"fxb", CheckFxb}, {"vst3_preset", CheckVst3Preset},
      {"undo", CheckUndo}, {"editor_state", CheckEditorState},
      {"vol_map_stream", CheckVolMapStream},
  };
  return targets;
}
