#include "plugin/TestPlug.h"
#include <cmath>
#include <cstring>
#include <memory>
#include "foundation/WinTools.h"
#include "plugin/SynthForm.h"
#include "vcl/Classes.h"
#include "vcl/SysUtils.h"

namespace {
const char kAxisLetters[] = "XYZ";
// A tenth of 1/65536: closer than this, the smoother settles on the target.
const double kSettleDistance = 1.6 / 1048576.0;

void WriteInt32(TStream& S, int32_t V) {
  const uint32_t u = (uint32_t)V;
  const uint8_t b[4] = {(uint8_t)u, (uint8_t)(u >> 8), (uint8_t)(u >> 16), (uint8_t)(u >> 24)};
  S.WriteBuffer(b, 4);
}

bool ReadInt32(TStream& S, int32_t& V) {
  uint8_t b[4];
  if (S.Read(b, 4) != 4) return false;
  V = (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
  return true;
}

// A map holding the two points (0, 0) and (1, 1), stored as its default.
TMMap* NewIdentityMap() {
  TMMap* m = new TMMap;
  m->ClearPoints();
  m->InsertPoint(0, 0, 0);
  m->InsertPoint(1, 1, 0);
  m->StoreDefaultPoints();
  return m;
}

// Holds the host's lock for a scope.
class THostLock {
 public:
  explicit THostLock(TVantelHost* Host) : Host_(Host) { Host_->Lock(); }
  ~THostLock() { Host_->Unlock(); }
  THostLock(const THostLock&) = delete;
  THostLock& operator=(const THostLock&) = delete;

 private:
  TVantelHost* Host_;
};
}  // namespace

// --- construction and destruction ------------------------------------------

// Delegating: a throw in the body runs the destructor, which frees the maps.
TTestPlug::TTestPlug(int32_t ATag, TVantelHost* AHost) : TTestPlug(TBaseOnly{}, ATag, AHost) {
  PlugInfo = &VantelPlugInfo;
  EditorHidden = 1;
  AbsoluteMode = 1;
  TimeFactor = 1.0;
  for (TPlugAxis& a : Axes) {
    a.Source = 0;
    a.InputMap = NewIdentityMap();
    a.OutputMap = NewIdentityMap();
  }
  TSynthEditorForm* form = new TSynthEditorForm(nullptr);
  EditorForm = form;
  form->Plug = this;
  // The embedded envelope editor: its data folder and settings, its own
  // panels and scrollers hidden, no grid on either axis.
  TMEnvEditor* editor = form->MEnvEditor;
  editor->RegKey = "Software\\Corvane\\Shared\\Plugins\\Vantel Orbit Controller";
  SetEditorDataFolder(ModuleFolder() + "Data/");
  editor->LoadSaveSettings(false);
  editor->SetShowControls(0);
  for (Integer axis = 0; axis < 2; ++axis) editor->SetGrid(axis, 2, 0, 0.0625, 4, 0, 0);
  editor->OnBeginUpdate = TMEUpdateEvent(this, &TTestPlug::EditorBeginUpdate);
  editor->OnEndUpdate = TMEUpdateEvent(this, &TTestPlug::EditorEndUpdate);
  editor->OnShowHint = TMEHintEvent(this, &TTestPlug::EditorShowHint);
  editor->OnGetValueHint = TMEValueHintEvent(this, &TTestPlug::EditorValueHint);
  for (int32_t i = 0; i < PlugParamCount; ++i)
    if (form->ParamControls[i]) Params[i] = form->ParamControls[i]->Value;
  ReapplyParameters();
  form->XYZSelectChange(form);
  Host->Request(Tag, 33, 0, 1);
}

TTestPlug::~TTestPlug() {
  for (TPlugAxis& a : Axes) {
    delete a.InputMap;
    delete a.OutputMap;
    a.InputMap = a.OutputMap = nullptr;
  }
}

void TTestPlug::DestroyInstance() {
  for (Integer i = 0; i < 3; ++i) SetAxisSource(i, 0);
  for (TPlugAxis& a : Axes) {
    delete a.InputMap;
    delete a.OutputMap;
    a.InputMap = a.OutputMap = nullptr;
  }
  TVantelPlugBase::DestroyInstance();
}

TSynthEditorForm* TTestPlug::Form() const { return static_cast<TSynthEditorForm*>(EditorForm); }

// --- host operations --------------------------------------------------------

intptr_t TTestPlug::HostDispatch(int32_t Id, intptr_t Index, intptr_t Value) {
  intptr_t r = TVantelPlugBase::HostDispatch(Id, Index, Value);
  if (r != 0) return r;
  TSynthEditorForm* form = Form();
  switch (Id) {
    case 0: {
      EditorHidden = Value == 0 ? 1 : 0;
      TWPControlForm* panel = form->SynthPanel;
      // Taken back, the panel goes into the editor form's window; the form
      // has none of its own yet, so the panel is left without a window.
      // A value that names no window leaves the panel hidden outside any window.
      const HWND host = reinterpret_cast<HWND>(Value);
      if (Value != 0) SetForeignParentWindow(panel, IsWindow(host) ? host : nullptr);
      else AttachToParentWindow(panel, nullptr, nullptr);
      EditorWindow = panel->HandleAllocated() ? panel->Handle() : nullptr;
      return 0;
    }
    case 1:
      NoRefresh = (uint8_t)((Value >> 4) & 1);
      return 0;
    case 2: {
      // The processing thread steps these states; the host's lock keeps it out.
      THostLock lock(Host);
      for (TPlugAxis& a : Axes) ResetSmoother(a.SmootherState, a.Target);
      return 0;
    }
    case 4:
      Renderer->SetSampleRate((Integer)Value);
      return 0;
    case 5: {
      const TDispMetrics* m = GetControlDispMetrics(form->SynthPanel);
      const Integer w = m->Scale(201) | 1;
      const Integer h = w + m->Scale(25) - m->Scale(5);
      const Integer d = m->Scale(500) & ~1;
      // A record the host did not supply is left out.
      if (RECT* rect = reinterpret_cast<RECT*>(Index)) {
        rect->left = w;
        rect->top = h;
        rect->right = w + d;
        rect->bottom = h + d;
      }
      if (int32_t* steps = reinterpret_cast<int32_t*>(Value)) {
        steps[0] = 2;
        steps[1] = 2;
      }
      return 0;
    }
    case 14: {
      int32_t rate;
      std::memcpy(&rate, reinterpret_cast<const uint8_t*>(Value) + 8, 4);
      // A rate of 0 or below would divide by zero or turn time backwards.
      if (rate <= 0) return 0;
      THostLock lock(Host);
      TimeFactor = 96.0 / rate;
      UpdateSmoothing();
      return 0;
    }
    case 33:
      return Index == 0 ? (intptr_t)form->SynthPanel->Color() : 0;
    default:
      return 0;
  }
}

void TTestPlug::GetItemName(int32_t Kind, int32_t Index, intptr_t /*Value*/, char* Buffer) {
  if (Index < 0 || Index >= PlugParamCount || !Buffer) return;
  String text;
  if (Kind == 0) {
    text = GetLongHint(Form()->ParamControls[Index]->Hint());
    if (Index >= 3 && Index <= 8 && !text.empty()) text[0] = kAxisLetters[Index % 3];
  } else if (Kind == 7) {
    if (Index > 2) return;
    text = String(1, kAxisLetters[Index]);
  } else {
    return;
  }
  const size_t n = std::min(text.size(), (size_t)kPlugNameBufferSize - 1);
  std::memcpy(Buffer, text.data(), n);
  Buffer[n] = 0;
}

int32_t TTestPlug::ProcessParameter(int32_t Index, int32_t Value, int32_t Flags) {
  if (Index < 0 || Index >= PlugParamCount) return Value;
  TSynthEditorForm* form = Form();
  TCustomSelector* control = form->ParamControls[Index];
  if (Flags & ppNormalised)
    Value = (int32_t)(Round((double)Value / 65536.0 * ((double)control->Max - control->Min)) + control->Min);
  if (Flags & ppSet) {
    Params[Index] = Value;
    THostLock lock(Host);
    if (Index >= 3 && Index <= 9) {
      UpdateSmoothing();
    } else if (Index <= 2) {
      TPlugAxis& a = Axes[Index];
      a.Target = a.InputMap->MapValue((Single)(Value * (1.0 / 65536.0)));
    }
  } else if (Flags & ppGet) {
    Value = Params[Index];
  }
  if (Flags & ppUpdateControl) {
    if (Index < 3 || Index > 8 || Index % 3 == form->CurrentAxis) control->SetValue(Value);
    if (Index <= 2) form->InvalidatePad();
  }
  if (Flags & ppHint) ShowParamValueHint(Params[Index], control->Max);
  return Value;
}

void TTestPlug::UpdateSmoothing() {
  const double g = Params[9] / 4096.0;
  const double t = (std::exp(g * std::log(17.0)) - 1) * 24 * TimeFactor;
  for (Integer i = 0; i < 3; ++i) {
    const Single a = (Single)(Params[3 + i] / 2048.0);
    const double k = a == 1.0f ? 1.0 : (std::exp(a * std::log(3.0)) - 1) * 0.5;
    SetupSmoother(Axes[i].Smoother, 4, t * k, Params[6 + i] / 1024.0);
  }
}

void TTestPlug::Tick() {
  bool changed = false;
  for (Integer i = 0; i < 3; ++i) {
    TPlugAxis& a = Axes[i];
    const Single old = a.Output, target = a.Target;
    const Single y = (Single)SmootherStep(a.Smoother, a.SmootherState, target);
    if (std::fabs((double)y - target) < kSettleDistance) ResetSmoother(a.SmootherState, target);
    const Single out = a.OutputMap->MapValue(y);
    a.Output = out;
    changed = changed || std::memcmp(&out, &old, sizeof(Single)) != 0;
    // The value as it stood before this tick's step: a change reaches the
    // host one tick after it is computed.
    double v = std::nearbyint((double)old * 65536.0);
    if (!(v >= 0)) v = 0;
    if (v > 65536) v = 65536;
    if ((int32_t)v != a.LastSent) {
      Host->SetOutputValue(Tag, i, (int32_t)v);
      a.LastSent = (int32_t)v;
    }
  }
  if (EditorHidden == 0 && NoRefresh == 0) RefreshNeeded = changed ? 1 : 0;
}

void TTestPlug::IdleUpdate() {
  if (RefreshNeeded) {
    RefreshNeeded = 0;
    Form()->MEnvEditor->ClearLocators();
    Form()->InvalidatePad();
  }
  TVantelPlugBase::IdleUpdate();
}

// --- sources ----------------------------------------------------------------

void TTestPlug::SetAxisSource(Integer Axis, Integer Selection) {
  TPlugAxis& a = Axes[Axis];
  if (a.SourceRef) {
    a.SourceRef->Release();
    a.SourceRef = nullptr;
  }
  a.Source = Selection;
  TSynthResModule* module = NeedSynthResModule();
  if (Selection > 0) a.SourceRef = module->AcquireJoySource(Selection);
  const TSharedTimerClient client(this, &TTestPlug::TimerClient);
  if (Axes[0].Source != 0 || Axes[1].Source != 0 || Axes[2].Source != 0)
    module->AddTimerClient(client);
  else
    module->RemoveTimerClient(client);
  Form()->XYZSelectChange(Form());
}

void TTestPlug::SetAxisSourceFlags(Integer Axis, Integer Flags) { Axes[Axis].SourceFlags = Flags; }

void TTestPlug::TimerClient() {}

// --- editor events ----------------------------------------------------------

void TTestPlug::EditorBeginUpdate(TObject* /*Sender*/, Word /*ChangeFlags*/) { Host->Lock(); }

void TTestPlug::EditorEndUpdate(TObject* /*Sender*/, Word ChangeFlags) {
  if (ChangeFlags & 3) {
    const int32_t axis = Form()->CurrentAxis;
    const int32_t v = ProcessParameter(axis, 0, ppGet);
    ProcessParameter(axis, v, ppSet | ppUpdateControl);
  }
  Host->Unlock();
}

void TTestPlug::EditorShowHint(TObject* /*Sender*/, const String& Text) { ShowHint(Text); }

void TTestPlug::EditorValueHint(TObject* /*Sender*/, double Value, Integer /*Axis*/, String& Text) {
  Text = FloatToStrF(Value, ffFixed, 15, 2);
}

// --- state ------------------------------------------------------------------

void TTestPlug::ReapplyParameters() {
  const int32_t n = std::min<int32_t>(PlugInfo ? PlugInfo->NumParams : PlugParamCount, PlugParamCount);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t v = ProcessParameter(i, 0, ppGet);
    ProcessParameter(i, v, ppSet | ppUpdateControl);
  }
}

void TTestPlug::StoreState(IStream* Stream, int32_t Save) {
  if (!Stream) return;
  // Nothing may raise across the host boundary.
  try {
    std::unique_ptr<TIStreamToStream> s(new TIStreamToStream(Stream));
    if (Save) {
      SaveState(s.get());
    } else {
      StateLoaded = false;
      StateLoaded = LoadState(s.get());
    }
  } catch (const std::exception&) {
  }
}

void TTestPlug::SaveState(TStream* S) {
  // The whole state is put together first and handed to the host's stream
  // in one piece.
  TMemoryStream m;
  WriteInt32(m, PlugStateVersion);
  for (int32_t p : Params) WriteInt32(m, p);
  TSynthEditorForm* form = Form();
  const int32_t options = (Fingertip ? 1 : 0) | (AbsoluteMode ? 2 : 0) | (form->SettingsDown() ? 4 : 0);
  WriteInt32(m, options);
  WriteInt32(m, form->CHWheel->Value);
  for (TPlugAxis& a : Axes) {
    WriteInt32(m, a.Source);
    WriteInt32(m, a.SourceFlags);
    a.InputMap->LoadOrSaveStream(&m, 1);
    a.OutputMap->LoadOrSaveStream(&m, 1);
  }
  // A short write raises EWriteError: the host's stream has failed then.
  m.SaveToStream(S);
}

bool TTestPlug::LoadState(TStream* S) {
  int32_t version;
  if (!ReadInt32(*S, version) || version > PlugStateVersion) return false;
  // Everything is read aside first; a short or malformed state changes nothing.
  struct TLoadedAxis {
    int32_t Source = 0, SourceFlags = 0;
    std::unique_ptr<TMMap> InputMap, OutputMap;
  };
  int32_t params[PlugParamCount];
  int32_t options, colour;
  TLoadedAxis axes[3];
  for (int32_t& p : params)
    if (!ReadInt32(*S, p)) return false;
  if (!ReadInt32(*S, options) || !ReadInt32(*S, colour)) return false;
  for (TLoadedAxis& a : axes) {
    if (!ReadInt32(*S, a.Source) || !ReadInt32(*S, a.SourceFlags)) return false;
    a.InputMap.reset(new TMMap);
    if (a.InputMap->LoadOrSaveStream(S, 0) != esOk) return false;
    a.OutputMap.reset(new TMMap);
    if (a.OutputMap->LoadOrSaveStream(S, 0) != esOk) return false;
  }

  TSynthEditorForm* form = Form();
  {
    THostLock lock(Host);
    std::memcpy(Params, params, sizeof Params);
    form->MEnvEditor->ResetUndo();
    Fingertip = options & 1;
    AbsoluteMode = (options >> 1) & 1;
    form->SetPadInputOptions((Byte)((Fingertip ? 1 : 0) | (AbsoluteMode ? 2 : 0)));
    form->CHWheel->SetValue(colour);
    for (Integer i = 0; i < 3; ++i) {
      TPlugAxis& a = Axes[i];
      a.Source = axes[i].Source;
      a.SourceFlags = axes[i].SourceFlags;
      // The loaded maps take over the live maps' default shapes and replace
      // them while the processing thread is held off.
      axes[i].InputMap->DefaultPoints = a.InputMap->DefaultPoints;
      axes[i].OutputMap->DefaultPoints = a.OutputMap->DefaultPoints;
      TMMap* oldInput = a.InputMap;
      TMMap* oldOutput = a.OutputMap;
      a.InputMap = axes[i].InputMap.release();
      a.OutputMap = axes[i].OutputMap.release();
      // Freed after the lock is given back.
      axes[i].InputMap.reset(oldInput);
      axes[i].OutputMap.reset(oldOutput);
    }
    // The old maps are freed after the lock: the mapping editor lets go of
    // them (ending a drag on them) here, before anything below can fail.
    form->MEnvEditor->SetEnvelope(form->PageMap());
    ReapplyParameters();
    form->CHWheelChange(form->CHWheel);
    form->SetSettingsDownAndClick((options & 4) != 0);
    form->XYZSelectChange(form);
    for (Integer i = 0; i < 3; ++i) SetAxisSource(i, Axes[i].Source);
  }
  return true;
}
