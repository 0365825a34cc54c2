#include "editor/MEWAVProp.h"

#include "audio/WAV.h"
#include "editor/METoolLauncher.h"

TMEWAVPropForm::TMEWAVPropForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {}

TMEWAVPropForm::~TMEWAVPropForm() = default;

void TMEWAVPropForm::Setup(TMEnvEditor* AEditor) { Editor = AEditor; }

void TMEWAVPropForm::SaveRestoreControls(bool, TQuickRegIniFile*) {}

TMEWAVProperties TMEWAVPropForm::GetProperties(const TWAVSample& Current) const {
  TMEWAVProperties P;
  P.Title = Current.Title;
  P.Comment = Current.Comment;
  P.SampleRate = Current.SampleRate;
  P.Channels = Current.Channels;
  P.SampleFormat = Current.SampleFormat;
  P.Tempo = Current.Tempo;
  P.TempoSync = Current.TempoSync;
  P.FineTune = Current.FineTune;
  P.MiddleNote = Current.RootNote;
  P.LowNote = Current.KeyLow;
  P.HighNote = Current.KeyHigh;
  return P;
}

String MENoteItemName(Integer Note) {
  static const char* const Names[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
  return String(Names[Note % 12]) + IntToStr(Note / 12);
}

bool OpenMEWAVProp(TMEnvEditor*, const TMEToolRequest&) { return false; }
