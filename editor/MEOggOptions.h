// The encoder setting of a compressed save in one of three formats: Ogg
// Vorbis (quality), WavPack (lossless or a lossy bit budget) and FLAC
// (compression level and bit depth). Each format keeps its last setting in
// a registry section of its own.
#pragma once
#include "editor/MEBaseModal.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"

struct TMEToolRequest;

enum : Integer { ofOggVorbis = 0, ofWavPack = 1, ofFLAC = 2 };

class TMEOggOptionsForm : public TMEBaseModalForm {
 public:
  explicit TMEOggOptionsForm(TComponent* AOwner);
  ~TMEOggOptionsForm() override;

  TSysBtn* OkBtn = nullptr;
  TVectorPanel* OptionsBox = nullptr;
  TQuickLabel *BitrateCaptionLabel = nullptr, *BitrateLabel = nullptr, *BitDepthLabel = nullptr;
  TVectorSlider* BitrateWheel = nullptr;
  TQuickCombo* BitDepthBox = nullptr;
  Integer Format = ofOggVorbis;  // ofOggVorbis, ofWavPack, ofFLAC

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Setup(TMEnvEditor* AEditor, Integer AFormat);
  void BitrateWheelChange(TObject* Sender);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;

  // The saver's value: Ogg -(value / 10000); WavPack 0 (lossless) or
  // -value; FLAC the level value / 8.
  Single GetQuality() const;
  // FLAC: 16 or 24; 0 for the other formats.
  Integer GetBitDepth() const;
};

// Setup (Editor, Request.Mode), ShowModal, and on acceptance
// Request.OnAccepted (dialog).
bool OpenMEOggOptions(TMEnvEditor* Editor, const TMEToolRequest& Request);
