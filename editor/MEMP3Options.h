// The bitrate of an MP3 save, resting on the standard bitrates.
#pragma once
#include "editor/MEBaseModal.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"

struct TMEToolRequest;

class TMEMP3OptionsForm : public TMEBaseModalForm {
 public:
  explicit TMEMP3OptionsForm(TComponent* AOwner);
  ~TMEMP3OptionsForm() override;

  TSysBtn* OkBtn = nullptr;
  TVectorPanel* OptionsBox = nullptr;
  TQuickLabel *BitrateLabel2 = nullptr, *BitrateLabel = nullptr;
  TVectorSlider* BitrateWheel = nullptr;

  void FormCreate(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void Setup(TMEnvEditor* AEditor);
  void BitrateWheelChange(TObject* Sender);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;

  // kbit/s.
  Integer GetBitrate() const;
};

// Setup (Editor), ShowModal, and on acceptance Request.OnAccepted (dialog).
bool OpenMEMP3Options(TMEnvEditor* Editor, const TMEToolRequest& Request);
