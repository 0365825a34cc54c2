// "Sample properties": title and comments, rate, format and channels, tempo
// and length in beats with tempo detection, tempo-sync and the sampler
// mapping with pitch detection. No Apply: the frame reads the accepted
// dialog back (GetProperties); the detections act at once on the frame's
// sample as undo steps of their own.
#pragma once
#include "editor/MEBaseModal.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "ui/MusicControls.h"
#include "ui/QuickMemo.h"
#include "ui/QuickPopup.h"

class TWAVSample;
struct TMEToolRequest;

// The accepted dialog's values, with the current sample's values where a
// text is empty or unreadable.
struct TMEWAVProperties {
  String Title;
  String Comment;
  Double SampleRate = 44100;  // 1..100000000
  bool Resample = false;      // resample (quality step 10), else relabel (step 0)
  Integer Channels = 2;       // 1 or 2
  Byte SampleFormat = 0;      // sfInt16 or sfFloat32
  Double Tempo = 0;           // 0..960
  bool NoTempo = true;        // Tempo is 0
  bool TempoSync = false;
  Double FineTune = 0;        // cents
  Integer MiddleNote = 60, LowNote = 0, HighNote = 127;
};

class TMEWAVPropForm : public TMEBaseModalForm {
 public:
  explicit TMEWAVPropForm(TComponent* AOwner);
  ~TMEWAVPropForm() override;

  TVectorPanel *InfoPanel = nullptr, *FormatPanel = nullptr, *TempoPanel = nullptr, *SamplerPanel = nullptr;
  TQuickEdit* NameEdit = nullptr;
  TQuickMemo* InfoEdit = nullptr;
  TQuickEdit* SmpRateEdit = nullptr;
  TQuickBtn* SmpRateSetBtn = nullptr;
  TVectorCheckBox* ResampleBox = nullptr;
  TQuickCombo *FormatSel = nullptr, *NumChansSel = nullptr;
  TQuickEdit *TempoEdit = nullptr, *NumBeatsEdit = nullptr;
  TQuickLabel* BeatLengthLabel = nullptr;
  TVectorCheckBox* TempoSyncBox = nullptr;
  TQuickBtn *RoundTempoBtn = nullptr, *RoundNumBeatsBtn = nullptr, *TempoLimitBtn = nullptr,
            *BPMDetectBtn = nullptr, *BPMDefBtn = nullptr;
  TQuickCombo *MiddleNoteSel = nullptr, *LowNoteSel = nullptr, *HighNoteSel = nullptr;
  TQuickEdit* FineTuneEdit = nullptr;
  TQuickBtn *PitchDefBtn = nullptr, *PitchDetectBtn = nullptr, *RoundPitchBtn = nullptr;
  TVectorPanel* KBInnerBox = nullptr;
  TQuickVectorMIDIKb* MIDIKb = nullptr;
  TSysBtn* OkBtn = nullptr;
  TQuickPopupMenu *SmpRateSetMenu = nullptr, *TempoLimitMenu = nullptr, *TempoDetectMenu = nullptr;
  TMenuItem *TempoDetect1Menu = nullptr, *TempoDetect2Menu = nullptr, *TempoDetect3Menu = nullptr;
  // The frames the tempo and beat fields refer to: the frame's selection.
  Integer LengthFrames = 0;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void Setup(TMEnvEditor* AEditor);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;
  // A key message (256..265) of Escape closes the form; true: consumed.
  bool WantChildKey(TControl* Child, TMessage& Message);
  // Keys reach the form first (KeyPreview): Escape goes to WantChildKey.
  void KeyDown(Word& Key, TShiftState Shift) override;

  // The accepted values; Current gives the defaults of empty fields.
  TMEWAVProperties GetProperties(const TWAVSample& Current) const;

  void FNameEditKeyPress(TObject* Sender, WCHAR& Key);
  void TempoEditChange(TObject* Sender);
  void NumBeatsEditChange(TObject* Sender);
  void BPMDefBtnClick(TObject* Sender);
  void TempoSyncBoxClick(TObject* Sender);
  void RoundTempoBtnClick(TObject* Sender);
  void RgnZoomMenuClick(TObject* Sender);
  void TempoDetect1MenuClick(TObject* Sender);
  void TempoDetect2MenuClick(TObject* Sender);
  void TempoDetect3MenuClick(TObject* Sender);
  void PitchDetectBtnClick(TObject* Sender);
  // A detected pitch p (a note with fraction): note and cents of
  // round(p x 100); a negative p changes nothing.
  void SetDetectedPitch(Single P);
  void PitchDefBtnClick(TObject* Sender);
  void RoundPitchBtnClick(TObject* Sender);
  void MiddleNoteSelChange(TObject* Sender);
  void MIDIKbNoteOn(TObject* Sender, Integer Note, Integer Velocity);
  void MIDIKbLayerChange(TObject* Sender);
  void SmpRateEditChange(TObject* Sender);
  void N110251Click(TObject* Sender);
  void TempoLimitMenuOpenWindow(TObject* Sender, TQuickPopupMenuWindow* Window);
  void MiddleNoteSelGetItemFlags(TObject* Sender, Integer Index, Integer& Flags);
  void MiddleNoteSelBeforePopup(TObject* Sender, TPoint& P);
};

// The note selectors' item text: the note name and octave (60: "C5").
String MENoteItemName(Integer Note);

// Setup, ShowModal, and on acceptance Request.OnAccepted (dialog).
bool OpenMEWAVProp(TMEnvEditor* Editor, const TMEToolRequest& Request);
