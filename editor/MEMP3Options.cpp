/*
 * Lets the user pick an MP3 bitrate with one slider whose value is the rate itself in kbit/s.
 * Setup restores the last setting and refreshes the label, and the caller's OnAccepted goes to
 * RunMEDialog to run on acceptance.
 */
#include "editor/MEMP3Options.h"

#include "editor/METoolLauncher.h"
#include "editor/MEnvEditorFrame.h"
#include "resources/editor/MEMP3OptionsForm.h"

TMEMP3OptionsForm::TMEMP3OptionsForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  // Has to come first: FormCreate uses BitrateWheel at once.
  LoadMEMP3OptionsForm(this);
  FormCreate(this);
}

TMEMP3OptionsForm::~TMEMP3OptionsForm() { FormDestroy(this); }

void TMEMP3OptionsForm::FormCreate(TObject* Sender) {
  TMEBaseModalForm::FormCreate(Sender);
  BitrateWheel->SetRulerSteps({40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256}, 1.0f);
  // The slider's own ends become steps as well, marked by -1 instead of 1.
  BitrateWheel->AddRulerStep(BitrateWheel->Min, -1.0f);
  BitrateWheel->AddRulerStep(BitrateWheel->Max, -1.0f);
  BitrateWheel->PauseOnRulerSteps(1000);
}

void TMEMP3OptionsForm::FormDestroy(TObject*) {
  SaveRestoreState(true);
  // Stops a playing preview.
  if (Editor) Editor->DoDispatch(9, 0, 0);
}

void TMEMP3OptionsForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == 13) SetModalResult(mrOk);
}

void TMEMP3OptionsForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  SaveRestoreState(false);
  // Called directly so that the label is right even if restoring the setting raises no change
  // event.
  BitrateWheelChange(this);
}

void TMEMP3OptionsForm::BitrateWheelChange(TObject*) { BitrateLabel->SetCaption(IntToStr(GetBitrate()) + "kbps"); }

void TMEMP3OptionsForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({BitrateWheel}, IniFile, Save);
}

Integer TMEMP3OptionsForm::GetBitrate() const { return BitrateWheel->Value; }

bool OpenMEMP3Options(TMEnvEditor* Editor, const TMEToolRequest& Request) {
  auto* Form = new TMEMP3OptionsForm(Application);
  return RunMEDialog(Form, [Editor](TMEMP3OptionsForm* F) { F->Setup(Editor); }, Request.OnAccepted);
}
