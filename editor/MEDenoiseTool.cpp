/*
 * Cleans audio with an external plug-in, fed in blocks, and puts the result back in place after
 * removing the plug-in's delay. Mode 1 measures a noise profile from the selection; mode 0 adds a
 * drawn curve to that profile, sends it to the plug-in and processes the audio. Profile and curve
 * are kept outside the form, so one form can measure and a later one can clean. Setup has to run
 * before the rest: it binds the curve, opens the plug-in and prepares the display. A missing
 * plug-in leaves processing a no-op.
 */
#include "editor/MEDenoiseTool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "audio/WAV.h"
#include "audio/dsp/SoundProcs_Renderer.h"
#include "editor/WAVScope.h"
#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "foundation/SysTools.h"
#include "foundation/WinTools.h"
#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"
#include "resources/editor/MEDenoiseToolForm.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/SysUtils.h"
#include "win/WinGuard.h"

const char* const NMLibraryName = "NoiseMend.dll";
const char* const MEDenoisePreset = "Denoiser - default.fnv";
// One value per plug-in band, drawn as dB; empty means that no profile is held. Mode 1 of Process
// fills it, and Setup clears it when the plug-in's band count differs.
std::vector<Single> NoiseProfile;

namespace {
// Announced to the plug-in as its block size in Setup. Process sizes its buffers by it and passes
// no longer block.
constexpr Integer ChunkFrames = 16384;
const char* const UndoCaptions[2] = {"clean up (denoise)", "acquire noise profile"};

std::unique_ptr<TMEQMap>& UnitMap() {
  static std::unique_ptr<TMEQMap> Map;
  return Map;
}

void ResetFPState() {
  ResetX87();
  ResetSSE();
}

// A plug-in's output value; NaN and infinities become 0.
inline Single Finite(Single V) {
  uint32_t Bits;
  std::memcpy(&Bits, &V, 4);
  // An exponent with all bits set marks both infinities and NaN. The test on the bits holds even
  // where the compiler is allowed to assume that such values do not occur.
  return (Bits & 0x7F800000u) == 0x7F800000u ? 0.0f : V;
}

// The busy cursor for a scope.
struct TBusyScope {
  TBusyScope() { BeginBusyCursor(); }
  ~TBusyScope() { EndBusyCursor(); }
};
}  // namespace

TMEQMap* MEDenoiseMap() { return UnitMap().get(); }

// ---- the plug-in ------------------------------------------------------------------------

bool TNMPluginHost::IsPinConnected(Integer Index, bool) {
  // Without a form every pin counts as connected. Otherwise a pin needs a matching channel, so a
  // mono sample connects pin 0 but not pin 1.
  if (!Form) return true;
  const TWAVSample* S = Form->Editor ? Form->Editor->Sample() : nullptr;
  return S && Index < S->Channels;
}

intptr_t TNMPlugin::PrepareDenoiser() {
  EffectDispatch(effVendorSpecific, NMPrepareFirst, 0, nullptr, 0);
  return EffectDispatch(effVendorSpecific, NMPrepareSecond, 0, nullptr, 0);
}

// A count that is negative or above NMMaxBands reads as 0, so callers can use the result as a
// vector size without checking it again.
Integer TNMPlugin::GetBandCount() {
  const intptr_t n = EffectDispatch(effVendorSpecific, NMGetBandCount, 0, nullptr, 0);
  return n > 0 && n <= NMMaxBands ? Integer(n) : 0;
}

// Values must have room for Count floats, since the plug-in gets only the bare pointer and the
// count.
void TNMPlugin::FetchProfile(Single* Values, Integer Count) {
  EffectDispatch(effVendorSpecific, NMFetchProfile, Count, Values, 0);
}

void TNMPlugin::SendProfile(Single* Values, Integer Count) {
  EffectDispatch(effVendorSpecific, NMSendProfile, Count, Values, 0);
}

// ---- the form -----------------------------------------------------------------------------

TMEDenoiseToolForm::TMEDenoiseToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMEDenoiseToolForm(this);
  FormCreate(this);
}

TMEDenoiseToolForm::~TMEDenoiseToolForm() { FormDestroy(this); }

void TMEDenoiseToolForm::FormCreate(TObject* Sender) {
  TMEBaseModalForm::FormCreate(Sender);
  Background = std::make_unique<TDIB>();
  if (EnvEditor && EnvEditor->EnvVisual)
    Background->SetDimensions(std::max(1, EnvEditor->EnvVisual->Width()), std::max(1, EnvEditor->EnvVisual->Height()),
                              24);
}

void TMEDenoiseToolForm::FormDestroy(TObject*) {
  // A second call does nothing. The order below matters: the timer stops before the objects it
  // draws with go away, and the plug-in goes before the host it was given a pointer to.
  if (Destroyed) return;
  Destroyed = true;
  if (RefreshTimer) RefreshTimer->SetEnabled(false);
  Plugin.reset();
  PluginHost.reset();
  if (EnvEditor) {
    EnvEditor->OnPaintGrid = TNotifyEvent();
    EnvEditor->OnGetValueHint = TMEValueHintEvent();
    EnvEditor->OnEndUpdate = TMEUpdateEvent();
  }
  // The map outlives the form. It goes back to frequencies, which do not depend on this form's
  // scale, so that the next Setup can convert it for another sample rate.
  if (Map) {
    Map->ToFrequencies();
    Map->Rate = 0;
  }
  Background.reset();
  Scope.reset();
  // Must come before EnvEditor is deleted, because SaveRestoreControls uses it.
  SaveRestoreState(true);
  delete EnvEditor;
  EnvEditor = nullptr;
  if (Editor) Editor->DoDispatch(9, 0, 0);
}

void TMEDenoiseToolForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == 13) SetModalResult(mrOk);
}

double TMEDenoiseToolForm::Rate() const { return Editor && Editor->Sample() ? Editor->Sample()->SampleRate : 0; }

void TMEDenoiseToolForm::Setup(TMEnvEditor* AEditor) {
  // 1.
  Editor = AEditor;
  EnvEditor->OnPaintGrid = TNotifyEvent(this, &TMEDenoiseToolForm::PaintGrid);
  EnvEditor->OnEndUpdate = TMEUpdateEvent(this, &TMEDenoiseToolForm::EnvEditorEndUpdate);
  EnvEditor->OnGetValueHint = TMEValueHintEvent(this, &TMEDenoiseToolForm::GetValueHint);
  if (Editor) {
    EnvEditor->OnShowHint = Editor->OnShowHint;
    if (!Editor->RegKey.empty()) EnvEditor->RegKey = Editor->RegKey + "\\" + GetName();
  }
  // 2.
  std::unique_ptr<TMEQMap>& Unit = UnitMap();
  // Remembered here because the preset is loaded only later, once the editor has been given the
  // map.
  const bool First = !Unit;
  if (First) {
    Unit = std::make_unique<TMEQMap>();
    Unit->Options &= Byte(~0x3F);
  }
  Map = Unit.get();
  // 3.
  Map->Rate = Rate();
  // The scale must be set for this sample's rate before the points are turned into positions on
  // it.
  InitEQScale(Map->Scale, Map->Rate, ScaleWheel->Value / 256.0);
  Map->ToScalePositions(true);
  // 4.
  ShowValueHint("Opening denoiser...");
  // 5.
  TAudioPluginInfo Info;
  InitAudioPluginInfo(Info, NMLibraryName);
  TAudioPluginSettings Settings{};
  const TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  // The rate is clamped before rounding, so the result fits an Integer. Without a sample 44100 is
  // used.
  Settings.SampleRate = S ? Integer(std::lround(std::clamp(S->SampleRate, 0.0, 2147483647.0))) : 44100;
  Settings.BlockSize = ChunkFrames;
  Settings.Tempo = S ? S->Tempo : 0;
  Settings.StepsPerBar = 16;
  Settings.StepsPerBeat = 4;
  Settings.TicksPerQuarter = 96;
  // 6.
  if (!PluginHost) PluginHost = std::make_unique<TNMPluginHost>(this);
  // The host layer makes an object even for a library that is not there:
  // none is made then.
  String Path;
  FindSharedDll(NMLibraryName, true, Path);
  if (!Plugin && !Path.empty() && Path[0] == PathDelim) {
    try {
      Plugin = std::make_unique<TNMPlugin>(PluginHost.get(), &Info, &Settings);
    } catch (const std::exception&) {
      Plugin.reset();
    }
  }
  // 7.
  if (!Plugin) {
    HintMessageBox("Failed opening NoiseMend plugin.", 0);
  } else if (!Plugin->Opened) {
    HintMessageBox("Failed opening NoiseMend plugin - not valid.", 0);
    // An object that did not open is dropped, so the rest of the form need only test Plugin for
    // null.
    Plugin.reset();
  } else {
    Plugin->PrepareDenoiser();
    // A profile holds one value per band, so one of another size cannot be sent to this plug-in.
    if (Plugin->GetBandCount() != Integer(NoiseProfile.size())) NoiseProfile.clear();
  }
  ShowValueHint("");
  // 8.
  StyleEQEditor(EnvEditor, LightenColor(TColor(0xFF9FA8AD), 64), Map);
  if (First) ResetMap();
  // 9.
  Scope = MakeEQScope(Editor);
  // 10.
  SaveRestoreState(false);
  // Called directly so that the scale is applied and the first background drawn, which needs the
  // Scope made above.
  ScaleWheelChange(ScaleWheel);
  UpdateButtons();
}

// Mode 0 changes the audio and so needs an undo step when Undo is set. Mode 1 only listens, but
// Process converts other formats to 32-bit float, so it needs one for those samples. If the step
// is refused, nothing is processed.
void TMEDenoiseToolForm::Apply(bool DoProcess, bool Undo, Integer Mode) {
  // Without a plug-in nothing would be processed: no undo step either.
  if (!Plugin || !Editor || !Editor->Sample() || Editor->Sample()->IsEmpty()) return;
  Mode = Mode == 1 ? 1 : 0;
  // 1.
  if (Undo && (Mode == 0 || Editor->Sample()->SampleFormat != sfFloat32))
    if (!Editor->SaveUndo(UndoCaptions[Mode], 0)) return;
  // 2.
  if (!DoProcess) return;
  Integer First = 0, Last = 0;
  Editor->GetSelectionRange(First, Last);
  TMEUpdateScope Scope(Editor, MEUpdate_All);
  Process(Editor->Sample(), First, Last, Mode, false);
  Editor->RefreshAll();
}

void TMEDenoiseToolForm::SetParameters(Integer Mode, bool Preview) {
  // The index in this array is the plug-in's parameter number. Wheels count in thousandths, so 500
  // becomes 0.5; clip sensitivity is turned round, so 200 becomes 0.8.
  const Single V[10] = {Single(DenThresWheel->Value * 0.001),
                        Single(DenAmtWheel->Value * 0.001),
                        Single(1 - ClipSensWheel->Value * 0.001),
                        Single(ClickSensWheel->Value * 0.001),
                        UseDenBox->Checked() ? 1.0f : 0.0f,
                        Single(Mode),
                        UseClipBox->Checked() ? 1.0f : 0.0f,
                        UseClickBox->Checked() ? 1.0f : 0.0f,
                        NoiseOnlyBox->Checked() ? 1.0f : 0.0f,
                        Preview ? 1.0f : 0.0f};
  // Each switch (4, 6, 7) is sent before the values that belong to it, and the mode, noise-only
  // and preview flags come last.
  for (Integer i : {4, 0, 1, 6, 2, 7, 3, 5, 8, 9}) Plugin->SetParameter(i, false, V[i], false);
}

bool TMEDenoiseToolForm::Process(TWAVSample* Sample, Integer First, Integer Last, Integer Mode, bool Preview) {
  // 1.
  if (!Plugin || !Sample || Sample->IsEmpty()) return false;
  Mode = Mode == 1 ? 1 : 0;
  First = std::clamp(First, 0, Sample->Length - 1);
  // Last is held at or above First, so at least one frame is processed.
  Last = std::clamp(Last, First, Sample->Length - 1);
  TBusyScope Busy;
  // Clears the hint however the method is left.
  struct THint {
    TMEDenoiseToolForm* F;
    ~THint() { F->ShowValueHint(""); }
  } Hint{this};
  // 2.
  const bool Own = Mode == 0 && Editor && Sample == Editor->Sample();
  if (Mode == 0) Sample->MakeResident();
  // Opened outside the try block; its partner in step 12 stands after the catch, so a failed run
  // closes the edit too.
  if (Own) Editor->ClickFreeEdit(3649, Sample, First, Last);
  bool Ok = true;
  String Failure;
  try {
    // 3.
    ResetFPState();
    SetParameters(Mode, Preview);
    // 4.
    if (Mode == 0) {
      // Rebuilt here so that the latest curve edits count, even if the display has not been
      // redrawn since.
      BuildEffectiveProfile();
      Plugin->Reset();
      const Integer n = Plugin->GetBandCount();
      // The plug-in is told to read n floats, so the profile is sent only if it has exactly that
      // many.
      if (n != 0 && Integer(EffectiveProfile.size()) == n) Plugin->SendProfile(EffectiveProfile.data(), n);
    }
    // 5.
    Plugin->Reset();
    // A latency below 0 counts as 0; one carrying the end past the frame
    // range is refused.
    const Integer L = std::max<Integer>(0, Plugin->Latency);
    if (int64_t(Last) + L > INT32_MAX) throw std::runtime_error("The denoiser's latency is out of range.");
    // 6.
    Sample->MakeResident();
    if (Sample->SampleFormat != sfFloat32) Sample->ChangeFormat(Sample->Channels, sfFloat32, false, false);
    const Integer Ch = std::max<Integer>(Sample->Channels, 1);
    // A mono sample still gets two input buffers, because InP takes the address of In[1].
    const Integer Bufs = std::max<Integer>(Ch, 2);
    std::vector<std::vector<Single>> In(size_t(Bufs), std::vector<Single>(ChunkFrames, 0.0f));
    std::vector<std::vector<Single>> Out(2, std::vector<Single>(ChunkFrames, 0.0f));
    Single* InP[2] = {In[0].data(), In[1].data()};
    Single* OutP[2] = {Out[0].data(), Out[1].data()};
    std::vector<void*> ReadP;
    for (auto& b : In) ReadP.push_back(b.data());
    // The result goes into a block of its own and over the range only once
    // the whole range went through; channels beyond the plug-in's two pass.
    const Integer Frames = Last - First + 1;
    // Every frame of the range is written in the loop: no zeroing.
    std::vector<std::unique_ptr<Single[]>> Result;
    // Only mode 0 keeps output; measuring lets the plug-in hear the audio and drops what it
    // returns.
    if (Mode == 0)
      for (Integer c = 0; c < Ch; ++c) Result.emplace_back(new Single[size_t(Frames)]);
    // 7.
    ThreadProgressText = Mode == 1 ? "Analyzing..." : "Denoising...";
    // 8.
    const int64_t End = int64_t(Last) + L;
    // Held in 64 bits, because the step past the last block could exceed an Integer near the upper
    // limit.
    int64_t P = First;
    do {
      const int64_t ChunkEnd = std::min<int64_t>(End, P + ChunkFrames - 1);
      const Integer N = Integer(ChunkEnd - P + 1);
      // The latency makes the loop read up to L frames past Last, which may pass the sample's end.
      // A block wholly beyond it is not read at all and stays silent.
      const int64_t ReadEnd = std::min<int64_t>(ChunkEnd, Sample->Length - 1);
      // Frames beyond the sample's end are silence.
      if (ReadEnd < ChunkEnd)
        for (auto& b : In) std::fill(b.begin(), b.end(), 0.0f);
      if (ReadEnd >= P) Sample->ReadChannels(ReadP.data(), Integer(P), Integer(ReadEnd));
      orbit::win::GuardedCall([&] { Plugin->ProcessFloat(InP, OutP, N); });
      if (Mode == 0) {
        // Output frame k belongs to frame P + k - L; those before First are skipped.
        const int64_t K0 = std::max<int64_t>(0, First + int64_t(L) - P);
        // With First 0, Last 19999 and L 1000, the first block keeps output frames 1000 to 16383
        // and writes them to 0 to 15383. The second starts at P = 16384, holds 4616 frames, keeps
        // them all and writes 15384 to 19999, which completes the range.
        const int64_t K1 = std::min<int64_t>(N, Last + int64_t(L) - P + 1);
        for (Integer c = 0; c < std::min<Integer>(Ch, 2); ++c) {
          const Single* o = Out[size_t(c)].data();
          Single* d = Result[size_t(c)].get();
          const int64_t Base = P - L - First;
          for (int64_t k = K0; k < K1; ++k) d[Base + k] = Finite(o[k]);
        }
        // Channels beyond the plug-in's two keep their frames.
        const int64_t Own1 = std::min<int64_t>(N, Last - P + 1);
        // These channels come straight from the input, so they need no latency shift. In a block
        // wholly past Last the count is zero or less, and copy_n then copies nothing.
        for (Integer c = 2; c < Ch; ++c)
          std::copy_n(In[size_t(c)].data(), Own1, Result[size_t(c)].get() + (P - First));
      }
      ShowThreadProgress(this, Integer(P - First), Integer(End - First));
      P += ChunkFrames;
    } while (End >= P);
    if (Mode == 0) {
      std::vector<const void*> W;
      for (auto& r : Result) W.push_back(r.get());
      // Reached only after the last block, so an exception in the loop leaves the range without
      // any partial result.
      Sample->WriteChannels(W.data(), First, Last);
    }
    // 10.
    if (Mode == 1) {
      Plugin->Reset();
      const Integer n = Plugin->GetBandCount();
      std::vector<Single> Profile(size_t(n), 0.0f);
      if (n != 0) Plugin->FetchProfile(Profile.data(), n);
      for (Single& v : Profile)
        if (!std::isfinite(v)) v = 0;
      // Replaced only once fetching has succeeded; an exception before this keeps the old profile.
      // A band count of 0 leaves it empty.
      NoiseProfile = std::move(Profile);
    }
  } catch (const std::exception& e) {
    // The message is kept and shown only after the clean-up below, which has to run on failure as
    // well.
    Ok = false;
    Failure = e.what();
  }
  // 11.
  ResetFPState();
  ShowThreadProgress(this, 0, 0);
  // 12.
  if (Own) Editor->ClickFreeEdit(1856, Sample, First, Last);
  // The sample data may have changed, so the mip maps built from it are dropped and the mapped
  // window is given up.
  if (Mode == 0) {
    Sample->FreeMipMaps();
    ReleaseMappedWindow(Sample->View);
    ClearMappedWindow(Sample->View);
  }
  if (!Ok) HintMessageBox("Error|" + Failure, 0);
  return Ok;
}

// Adds the drawn curve to the measured profile, band by band. A curve value of 0.5 changes
// nothing, 0.75 adds 12 dB and 0 takes away 24 dB. With no map, or a scale without a maximum, the
// measured values pass unchanged. NoiseProfile itself is never altered here, so repeated calls do
// not add up.
void TMEDenoiseToolForm::BuildEffectiveProfile() {
  const Integer n = Integer(NoiseProfile.size());
  EffectiveProfile.assign(NoiseProfile.begin(), NoiseProfile.end());
  if (!Map || n == 0 || !(Map->Scale.Maximum > 0)) return;
  TMEnvCursor C;
  Map->StartPlainCursor(C);
  double Prev = 0;
  for (Integer i = 0; i < n; ++i) {
    // Bands are spaced evenly in frequency but the curve lies on a logarithmic axis, so each
    // band's position is converted first. The cursor moves by distances, hence the difference from
    // Prev.
    const double p = ValueToLogScale(Map->Scale, double(i) / n * Map->Scale.Maximum);
    Map->AdvancePlain(C, p - Prev);
    Prev = p;
    const double v = C.Value + Map->Centre;
    EffectiveProfile[size_t(i)] = Single(NoiseProfile[size_t(i)] + (v - 0.5) * 48);
  }
}

// ---- handlers ---------------------------------------------------------------------------

void TMEDenoiseToolForm::FootPrintBtnClick(TObject*) {
  if (!Plugin) return;
  UseDenBox->SetDownAndClick(true, true);
  Apply(true, true, 1);
  // This result is not mrOk, so OpenMEDenoiseTool then calls Apply with false and the audio just
  // measured is not denoised.
  SetModalResult(2);
}

void TMEDenoiseToolForm::PrevBtnClick(TObject*) {
  if (!Plugin) return;
  // The copy is not the editor's sample, so Process skips the click-free edit for it.
  PreviewSelection([this](TWAVSample& S) { Process(&S, 0, S.Length - 1, 0, true); });
}

void TMEDenoiseToolForm::ResetBtnClick(TObject*) {
  for (TCustomSelector* S : std::initializer_list<TCustomSelector*>{ScaleWheel, DenThresWheel, DenAmtWheel,
                                                                      ClipSensWheel, ClickSensWheel})
    S->SetValueEx(S->DefaultValue, true);
  NoiseOnlyBox->SetDownAndClick(false, true);
  UseDenBox->SetDownAndClick(true, true);
  // Cleared after the wheels are reset, because the clip and click wheel handlers tick these
  // boxes.
  UseClipBox->SetDownAndClick(false, true);
  UseClickBox->SetDownAndClick(false, true);
  ResetMap();
}

void TMEDenoiseToolForm::ResetMap() {
  if (!Map || !EnvEditor->SaveEnvelopeUndo("reset", 0)) return;
  EnvEditor->BeginUpdate(MEUpdate_All);
  try {
    Map->LoadOrSaveFile(EditorDataFolder() + "Maps" + PathDelim + MEDenoisePreset, false);
  } catch (const std::exception&) {
    // No preset (or an unreadable one): the curve stays as it is.
  }
  EnvEditor->ReloadEnvelope();
}

void TMEDenoiseToolForm::UseDenBoxClick(TObject*) { UpdateButtons(); }

void TMEDenoiseToolForm::UpdateButtons() {
  // Denoising needs a profile, but clip or click repair alone can run without one.
  const bool Run = Plugin && !(UseDenBox->Checked() && NoiseProfile.empty());
  PrevBtn->SetEnabled(Run);
  OkBtn->SetEnabled(Run);
  FootPrintBtn->SetEnabled(Plugin != nullptr);
  DenPanel->SetShowDisabled(!UseDenBox->Checked());
  ClipPanel->SetShowDisabled(!UseClipBox->Checked());
  ClickPanel->SetShowDisabled(!UseClickBox->Checked());
}

void TMEDenoiseToolForm::NoiseOnlyBoxClick(TObject*) {
  if (!UseDenBox->Checked()) UseDenBox->SetDownAndClick(true, true);
}

// Using one of these wheels turns denoising on. Tag 0 shows -6 dB at 0, 0 dB at 500 and +6 dB at
// 1000; other tags show 3.0 at 0 and 40.0 at 1000.
void TMEDenoiseToolForm::CFWheelRelease(TObject* Sender) {
  if (!UseDenBox->Checked()) UseDenBox->SetDownAndClick(true, true);
  const auto* W = dynamic_cast<TCustomSelector*>(Sender);
  if (!W) return;
  String Text;
  if (W->Tag == 0) DBToText(Text, W->Value * 0.012 - 6);
  else Text = FloatToStrF(W->Value * 0.037 + 3, ffFixed, 15, 1);
  ShowValueHint(Text);
}

// Moving the wheel switches clip repair on. The hint runs from -9 dB at 0 to 0 dB at 1000.
void TMEDenoiseToolForm::ClipSensWheelChange(TObject*) {
  if (!UseClipBox->Checked()) UseClipBox->SetDownAndClick(true, true);
  String Text;
  DBToText(Text, ClipSensWheel->Value * 0.009 - 9);
  ShowValueHint(Text);
}

void TMEDenoiseToolForm::ClickSensWheelChange(TObject*) {
  if (!UseClickBox->Checked()) UseClickBox->SetDownAndClick(true, true);
  ShowValueHint(FloatToStrF(ClickSensWheel->Value * 0.009 + 1, ffFixed, 15, 1));
}

void TMEDenoiseToolForm::ScaleWheelChange(TObject*) {
  if (!Map) return;
  RescaleEQMap(EnvEditor, *Map, ScaleWheel->Value / 256.0);
  DrawBackground();
  EnvEditor->InvalidateView();
}

void TMEDenoiseToolForm::ScaleWheelMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  ScaleHeld = true;
  ScaleLabel->QuickFont()->SetColor(TColor(0x4080FF));
  DrawBackground();
}

void TMEDenoiseToolForm::ScaleWheelMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  ScaleHeld = false;
  ScaleLabel->QuickFont()->SetColor(TColor(0xD3CEC9));
  DrawBackground();
}

void TMEDenoiseToolForm::EnvEditorEndUpdate(TObject*, TMEUpdate) {
  // Switching the timer off and on restarts its wait, so a quick series of edits leads to one
  // redraw after the last of them.
  RefreshTimer->SetEnabled(false);
  RefreshTimer->SetEnabled(true);
}

void TMEDenoiseToolForm::RefreshTimerTimer(TObject*) {
  DrawBackground();
  if (EnvEditor) {
    EnvEditor->InvalidateView();
    if (EnvEditor->EnvVisual) EnvEditor->EnvVisual->Refresh();
  }
  // Makes the timer fire once per restart.
  RefreshTimer->SetEnabled(false);
}

// Draws spectrum, labels and noise profile into an off-screen bitmap, which PaintGrid copies when
// the editor paints. It returns early while a part it needs is absent, so handlers may call it
// before Setup has finished.
void TMEDenoiseToolForm::DrawBackground() {
  if (!Scope || !Background || !EnvEditor || !EnvEditor->EnvVisual || !Map) return;
  const Integer W = EnvEditor->EnvVisual->Width(), H = EnvEditor->EnvVisual->Height();
  if (W < 1 || H < 1) return;
  Background->SetDimensions(W, H, 32);
  Background->ResetClip();
  Background->FillRect(TRect{0, 0, W, H}, 0xFF000000, 256);
  const TDispMetrics* DM = GetControlDispMetrics(this);
  auto Sc = [DM](Integer V) { return DM ? DM->Scale(V) : V; };
  const Integer Strip = std::min(Sc(15), H / 2);
  // The equalizer's layers, the middle row filled.
  DrawEQSpectrum(Background.get(), Scope.get(), Map->Scale, Editor, Strip);
  const uint32_t Colour = uint32_t(EnvEditor->BackColor()) | 0xFF000000u;
  DrawEQStrips(Background.get(), Strip, Colour, 144);
  DrawEQLabels(Background.get(), Map->Scale, Strip, Sc(12), Sc(4), ScaleHeld ? 0xFFFF8040 : 0xFF899297);
  BuildEffectiveProfile();
  constexpr uint32_t Green = 0xFF40E840;
  const Integer n = Integer(EffectiveProfile.size());
  if (n > 0 && Map->Scale.Maximum > 0) {
    const Single* P = EffectiveProfile.data();
    // Reads the profile between bands by linear interpolation, held at the first and last band.
    // With -40 in band 2 and -60 in band 3, position 2.25 gives -45.
    auto At = [&](double b) {
      b = std::clamp(b, 0.0, double(n - 1));
      const Integer i = Integer(b);
      const Integer j = std::min(i + 1, n - 1);
      return P[i] + (P[j] - P[i]) * Single(b - i);
    };
    // The full height stands for 120 dB with 0 dB at the top: at H = 240, -60 dB lands on 119.5.
    auto Y = [&](double v) { return Single(-0.5 - v * H / 120); };
    TWaveSpan Span{};
    double Prev = -0.5;
    // Column -1 is computed but not drawn; it gives column 0 a previous span to join on to.
    for (Integer x = -1; x <= W; ++x) {
      const double f = LogScaleToValue(Map->Scale, double(x + 1) / W) / Map->Scale.Maximum;
      const double End = std::isfinite(f) ? f * n - 0.5 : double(n);
      Single Lo = std::min(At(Prev), At(End)), Hi = std::max(At(Prev), At(End));
      // A column may cover many bands where the logarithmic scale is dense. Taking the lowest and
      // highest of them keeps narrow peaks visible.
      for (double b = std::floor(Prev) + 1; b < End && b <= n - 1; ++b) {
        Lo = std::min(Lo, At(b));
        Hi = std::max(Hi, At(b));
      }
      UpdateWaveSpan(Span, 0, x == -1 ? 1 : 0, Y(Hi), Y(Lo));
      if (x >= 0 && x < W) {
        for (Byte Mode : {Byte(1), Byte(0)}) {
          Background->SetBlendMode(Mode);
          Background->DrawWaveColumn(x, Green, Span.PrevLo, Span.Lo, Span.PrevHi, Span.Hi, 0, 256);
        }
      }
      // Keeps the band position from running backwards, so no column starts before the end of the
      // one to its left.
      Prev = std::max(Prev, End);
      if (End >= n - 1) break;
    }
    Background->SetBlendMode(0);
  } else {
    std::unique_ptr<TQuickFont> Font(TQuickFont::Create());
    Font->SetName("P_Normal");
    Font->SetSize(Single(std::clamp(DM ? DM->Scale(Integer(Font->Size())) : Integer(Font->Size()), 1, 1000)));
    TQFRect R{0, 0, double(W - Sc(2)), double(H - Strip - Sc(4))};
    Background->DrawTextF(Font.get(), "Noise profile required", R, 32785, Green, 272);
  }
  EnvEditor->InvalidateView();
}

void TMEDenoiseToolForm::PaintGrid(TObject*) {
  TQuickControlCanvasEx* C = EnvEditor && EnvEditor->EnvVisual ? GetQuickCanvas(EnvEditor->EnvVisual) : nullptr;
  TDIB* D = C ? C->DIB : nullptr;
  if (!D || !Background || Background->Width < 1) return;
  Background->CopyRectTo(D, 0, 0, TRect{0, 0, Background->Width, Background->Height});
}

// On axis 1 the same height has two readings, one for the profile's scale and one for the curve:
// 0.75 reads as -30 dB and +12 dB.
void TMEDenoiseToolForm::GetValueHint(TObject*, Double Value, Integer Axis, String& Text) {
  if (Axis == 1) {
    Text = "Profile: " + FloatToStrF((Value - 1) * 120, ffFixed, 15, 2) + "dB  EQ: " +
           FloatToStrF((Value - 0.5) * 48, ffFixed, 15, 2) + "dB";
    return;
  }
  if (Map) Text = EQValueHint(Map->Scale, Map->Rate, 0, false, Axis, Value);
}

void TMEDenoiseToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  // ScaleWheel is not in this list, so its position is not stored here with the other wheels.
  SaveRestoreControlList({NoiseOnlyBox, DenThresWheel, DenAmtWheel, ClipSensWheel, ClickSensWheel, UseDenBox,
                          UseClipBox, UseClickBox},
                         IniFile, Save);
  EnvEditor->LoadSaveSettings(Save);
}

bool OpenMEDenoiseTool(TMEnvEditor* Editor, const TMEToolRequest& Request) {
  if (!Editor || !Editor->Sample() || Editor->Sample()->IsEmpty()) return false;
  std::unique_ptr<TMEDenoiseToolForm> Form(new TMEDenoiseToolForm(Application));
  Form->Setup(Editor);
  // Measures the profile without showing the dialog. The result is true even if the measuring
  // failed.
  if (Request.ProfileOnly) {
    Form->Apply(true, true, 1);
    return true;
  }
  const bool Ok = RunModalDialog(Form.get()) == mrOk;
  // After a cancel both flags are false, so Apply returns without an undo step and without
  // touching the audio.
  Form->Apply(Ok, Ok, 0);
  return Ok;
}
