/*
 * Filters an editor's envelope with a kernel drawn as a curve in a small embedded editor. Wheel
 * changes and curve edits go through Rerun, which either calls Apply at once or leaves it to
 * UpdateTimer; Apply renders the curve into a sample and passes that to FilterPoints. The curve
 * outlives the form in a unit-wide map: the form edits its own copy and writes it back on
 * destruction.
 */
#include "editor/MEEnvFilterTool.h"

#include <algorithm>
#include <cmath>

#include "audio/WAV.h"
#include "editor/MEDecimateTool.h"
#include "resources/editor/METoolForms.h"
#include "vcl/SysUtils.h"

const char* const MEEnvFilterPreset = "Env filter - Default.fnv";

namespace {
// Made on the first run, freed at the program's end.
std::unique_ptr<TMMap>& UnitImpulse() {
  static std::unique_ptr<TMMap> Map;
  return Map;
}
}  // namespace

// Null until the first form has been constructed; the map stays owned here, so callers must not
// delete it.
TMMap* MEEnvFilterImpulse() { return UnitImpulse().get(); }

TMEEnvFilterToolForm::TMEEnvFilterToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMEEnvFilterToolForm(this);
  FormCreate(this);
}

TMEEnvFilterToolForm::~TMEEnvFilterToolForm() { FormDestroy(this); }

void TMEEnvFilterToolForm::FormCreate(TObject* Sender) {
  TMEBaseModalForm::FormCreate(Sender);
  std::unique_ptr<TMMap>& Unit = UnitImpulse();
  const bool First = !Unit;
  if (First) {
    Unit = std::make_unique<TMMap>();
    Unit->Options &= Byte(~0x1F);
  }
  // Attached on every run, so that the editor's view is set up alike.
  EnvEditor->SetEnvelope(Unit.get());
  // ResetImpulse loads into whatever map the editor holds, so it must run while the unit-wide map
  // is attached and before the copy is taken.
  if (First) ResetImpulse();
  Impulse = std::make_unique<TMMap>();
  Impulse->AssignFromEnvelope(*Unit);
  EnvEditor->SetPreviewColors();
  EnvEditor->SetViewGradient(false);
  EnvEditor->SetPanelMask(8);
  EnvEditor->SetSlideButton(false);
  EnvEditor->SetSnapButton(true);
  EnvEditor->SetEnvelope(Impulse.get());
}

void TMEEnvFilterToolForm::ResetImpulse() {
  TCustomMEnvelope* Env = EnvEditor->Envelope();
  if (!Env || !EnvEditor->SaveEnvelopeUndo("reset", 0)) return;
  EnvEditor->BeginUpdate(MEUpdate_All);
  try {
    Env->LoadOrSaveFile(EditorDataFolder() + "Maps" + PathDelim + MEEnvFilterPreset, false);
  } catch (const std::exception&) {
    // No preset (or an unreadable one): the impulse stays as it is.
  }
  EnvEditor->ReloadEnvelope();
}

void TMEEnvFilterToolForm::FormDestroy(TObject*) {
  UpdateTimer->SetEnabled(false);
  if (EnvEditor) {
    EnvEditor->OnEndUpdate = TMEUpdateEvent();
    // The modal result is not checked, so curve edits are kept for the next run even after a
    // cancel.
    if (Impulse && UnitImpulse()) UnitImpulse()->AssignFromEnvelope(*Impulse);
  }
  SaveRestoreState(true);
  // The embedded editor goes before the copy it edits.
  delete EnvEditor;
  EnvEditor = nullptr;
  Impulse.reset();
}

void TMEEnvFilterToolForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == 13) SetModalResult(mrOk);
}

void TMEEnvFilterToolForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  Backup.Store(Editor ? Editor->Envelope() : nullptr);
  // Hooked only now, after FormCreate has attached and loaded the maps, so that work cannot start
  // a run before Editor and Backup are set.
  EnvEditor->OnEndUpdate = TMEUpdateEvent(this, &TMEEnvFilterToolForm::EnvEditorEndUpdate);
  if (Editor) {
    EnvEditor->OnShowHint = Editor->OnShowHint;
    if (!Editor->RegKey.empty()) EnvEditor->RegKey = Editor->RegKey + "\\" + GetName();
  }
  SaveRestoreState(false);
  Apply(true, false);
}

void TMEEnvFilterToolForm::Apply(bool Process, bool Final) {
  UpdateTimer->SetEnabled(false);
  Backup.Apply(Editor, "filter", Process, Final, true, [this](TCustomMEnvelope& Env) {
    // 1.
    const Double W = WidthWheel->Value / 1000.0;
    // The length grows with the square of the wheel: 500 gives W = 0.5, E = 250 and N = 251. The
    // floor of 3 keeps tiny widths usable, and the odd N gives the kernel a middle sample.
    const Double E = std::max(1000 * W * W, 3.0);
    const Integer N = Integer(std::ceil(E)) | 1;
    // 2.
    TWAVSample Kernel(1, sfFloat32, N, true);
    Impulse->RenderValues(reinterpret_cast<Single*>(Kernel.Data), N, (N - E + 1) / 2, E);
    // 3.
    Env.FilterPoints(1, &Kernel, 0, 0, 0, 0, N * OfsWheel->Value / 2000.0,
                     Single(MEDecimationThreshold(DecimateWheel)));
  });
}

void TMEEnvFilterToolForm::Rerun() {
  // Runs at once only with decimation above 100 and width up to 50, where the kernel has its
  // minimum 3 samples. Otherwise the timer is restarted, so a burst of changes ends in one run.
  if (DecimateWheel->Value <= 100 || WidthWheel->Value > 50) {
    UpdateTimer->SetEnabled(false);
    UpdateTimer->SetEnabled(true);
  } else {
    Apply(true, false);
  }
}

void TMEEnvFilterToolForm::AttWheelChange(TObject*) { Rerun(); }

void TMEEnvFilterToolForm::EnvEditorEndUpdate(TObject*, TMEUpdate) { Rerun(); }

void TMEEnvFilterToolForm::FullResetBtnClick(TObject*) {
  for (TCustomSelector* S : std::initializer_list<TCustomSelector*>{WidthWheel, OfsWheel, DecimateWheel})
    S->SetValueEx(S->DefaultValue, true);
  ResetImpulse();
}

void TMEEnvFilterToolForm::UpdateTimerTimer(TObject*) {
  UpdateTimer->SetEnabled(false);
  Apply(true, false);
}

void TMEEnvFilterToolForm::ImpulseBoxMouseDown(TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
  if (Button == mbLeft) EnvEditor->OpenMenuClick(EnvEditor->OpenMenu);
}

void TMEEnvFilterToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({WidthWheel, OfsWheel, DecimateWheel, ImpulseBox}, IniFile, Save);
  EnvEditor->LoadSaveSettings(Save);
}

bool OpenMEEnvFilterTool(TMEnvEditor* Editor) {
  return Editor && Editor->Envelope() && RunMETool<TMEEnvFilterToolForm>(Editor);
}
