/*
 * Edits one encoder setting whose range, caption and meaning depend on Format. Setup fixes the
 * format first, adapts the controls to it and only then restores the stored value; GetQuality and
 * GetBitDepth later turn the controls into the saver's numbers.
 */
#include "editor/MEOggOptions.h"

#include <cmath>

#include "editor/METoolLauncher.h"
#include "editor/MEnvEditorFrame.h"
#include "resources/editor/MEOggOptionsForm.h"
#include "ui/QuickDispMetrics.h"

TMEOggOptionsForm::TMEOggOptionsForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMEOggOptionsForm(this);
  FormCreate(this);
}

TMEOggOptionsForm::~TMEOggOptionsForm() { FormDestroy(this); }

void TMEOggOptionsForm::FormCreate(TObject* Sender) { TMEBaseModalForm::FormCreate(Sender); }

void TMEOggOptionsForm::FormDestroy(TObject*) {
  SaveRestoreState(true);
  // Stops a playing preview.
  if (Editor) Editor->DoDispatch(9, 0, 0);
}

void TMEOggOptionsForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == 13) SetModalResult(mrOk);
}

void TMEOggOptionsForm::Setup(TMEnvEditor* AEditor, Integer AFormat) {
  Editor = AEditor;
  // Any other mode falls back to Ogg Vorbis, which keeps the name, caption and range loaded with
  // the form.
  Format = AFormat == ofWavPack || AFormat == ofFLAC ? AFormat : ofOggVorbis;
  BitrateCaptionLabel->SetCaption("Quality");
  auto SetRange = [this](Integer Min, Integer Max, Integer Default) {
    BitrateWheel->SetMin(Min);
    BitrateWheel->SetMax(Max);
    BitrateWheel->SetDefaultValue(Default);
    BitrateWheel->SetValueEx(Default, false);
  };
  if (Format == ofWavPack) {
    // The name must be set before SaveRestoreState below, so that each format finds its own stored
    // setting.
    SetName("MEWVOptionsForm");
    SetCaption("WavPack export");
    SetRange(1, 25, 25);
    BitrateWheel->SetOptions(BitrateWheel->Options);
  } else if (Format == ofFLAC) {
    SetName("MEFlacOptionsForm");
    SetCaption("FLAC export");
    BitrateCaptionLabel->SetCaption("Compression level");
    SetRange(0, 8, 5);
  }
  const bool Flac = Format == ofFLAC;
  BitDepthBox->SetVisible(Flac);
  BitDepthLabel->SetVisible(Flac);
  // The box ends a scaled 21 units below the lowest visible control, which is the bit depth list
  // for FLAC only.
  const TControl* Last = Flac ? static_cast<TControl*>(BitDepthBox) : BitrateWheel;
  OptionsBox->SetHeight(Last->Top() + Last->Height() + GetControlDispMetrics(this)->Scale(21));
  SaveRestoreState(false);
  BitrateWheelChange(this);
}

void TMEOggOptionsForm::BitrateWheelChange(TObject*) {
  const Integer V = BitrateWheel->Value;
  String Text;
  switch (Format) {
    case ofWavPack:
      // 25 is the top of the WavPack range and stands for lossless; 1 to 24 are bit counts.
      Text = V >= 25 ? String("lossless") : IntToStr(V) + (V == 1 ? "bit" : "bits");
      BitrateWheel->FillColor = V >= 25 ? 16763982 : 255;
      BitrateWheel->FillPressedColor = V >= 25 ? 14592064 : 4227327;
      BitrateWheel->Invalidate();
      break;
    case ofFLAC: Text = IntToStr(V); break;
    default: Text = FloatToStrF(V / 10000.0, ffFixed, 15, 2); break;
  }
  BitrateLabel->SetCaption(Text);
}

void TMEOggOptionsForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({BitrateWheel, BitDepthBox}, IniFile, Save);
}

// The sign and scale depend on the format: Ogg 6000 gives -0.6, WavPack 12 gives -12 and 25 gives
// 0, FLAC level 5 gives 0.625.
Single TMEOggOptionsForm::GetQuality() const {
  const Integer V = BitrateWheel->Value;
  switch (Format) {
    case ofWavPack: return V >= 25 ? 0.0f : -Single(V);
    case ofFLAC: return Single(V / 8.0);
    default: return -Single(V / 10000.0);
  }
}

Integer TMEOggOptionsForm::GetBitDepth() const {
  if (Format != ofFLAC) return 0;
  // Entry 1 of the list means 24 bits, and every other value counts as 16.
  return BitDepthBox->Value == 1 ? 24 : 16;
}

bool OpenMEOggOptions(TMEnvEditor* Editor, const TMEToolRequest& Request) {
  auto* Form = new TMEOggOptionsForm(Application);
  return RunMEDialog(Form, [&](TMEOggOptionsForm* F) { F->Setup(Editor, Request.Mode); }, Request.OnAccepted);
}
