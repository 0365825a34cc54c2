/*
 * Edits a curve over a logarithmic frequency axis and turns it into an FFT filter for the
 * selection, as an equalizer, a phase curve or a spectral mask. Each mode has one map that
 * outlives the dialog; its points are in Hz between runs and in streams, and in scale positions
 * from 0 to 1 while a dialog uses it. Setup sets Rate and Scale before converting to positions,
 * and FormDestroy converts back. Filtering goes from EvaluateEQBins through BuildCurve to
 * TFFTFilter, while DrawBackground paints the spectrum and labels on the same scale the points
 * use.
 */
#include "editor/MEEQTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "audio/WAV.h"
#include "audio/dsp/DSP_FFTFilter.h"
#include "editor/WAVScope.h"
#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"
#include "graphics/RGBAlphaColorFillDIBRect.h"
#include "resources/editor/MEEQToolForm.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/SysUtils.h"

const char* const MEEQPreset = "EQ - default.fnv";
const char* const MEMaskPreset = "Spectral mask - default.fnv";

namespace {
// The map's Length while its points are in Hz, high enough that no audible frequency is taken as
// lying past the end.
constexpr double NoLengthLimit = 2147483647.0;
// Well inside the Single range, so the difference of two bounded positions is still finite.
constexpr double FarOffScale = 1e30;
// Harmonics "Filter unharmonics" places at most (four points each).
constexpr double MaxUnharmonicBands = 65536;
// Note 12 (C1), the scale's low end.
const double ScaleMinimum = 440 * std::pow(2.0, -45.0 / 12);

// One map per mode, made on first use, freed at the program's end.
std::unique_ptr<TMEQMap>& UnitMap(Integer Mode) {
  static std::unique_ptr<TMEQMap> Maps[2];
  // Returned by reference so that Setup can fill the empty slot; a mode other than 1 uses slot 0.
  return Maps[Mode == 1 ? 1 : 0];
}

// Note 57 is 440 Hz and 12 notes make an octave, so 69 gives 880 Hz and 45 gives 220 Hz.
double NoteFrequency(double Note) { return 440 * std::pow(2.0, (Note - 57) / 12); }

// Gain of a level (0.5 is 0 dB, 1 is +12 dB).
double LevelGain(double V) {
  // Level 0 gives (1 - 1) / 2 = 0, full silence; 0.75 gives (3^1.5 - 1) / 2, about 2.1; 1 gives 4.
  // The middle is returned as an exact 1 so that a flat curve does not pick up rounding from pow.
  const double g = 2 * V;
  return g == 1 ? 1.0 : (std::pow(3.0, g) - 1) / 2;
}
}  // namespace

// Does not create the map: the result is null until Setup has run once for that mode.
TMEQMap* MEEQMap(Integer Mode) { return UnitMap(Mode).get(); }

// The maximum handed on is the Nyquist frequency in Hz, and DrawEQLabels relies on that when it
// looks up plain frequencies. At 44100 Hz it is 22050; at 50 Hz the Nyquist of 25 lies below the
// minimum, so the linear branch is taken; a rate of 0 gives a maximum of 1, which keeps later
// divisions by Scale.Maximum valid.
void InitEQScale(TLogScale& Scale, double Rate, double Curve) {
  const double Nyquist = Rate / 2;
  // A scale needs its maximum above its minimum; a rate that low has no
  // audible band and gets a linear scale.
  if (!(Nyquist > ScaleMinimum) || !std::isfinite(Nyquist))
    InitLogScale(Scale, 0, ScaleMinimum, std::isfinite(Nyquist) && Nyquist > 0 ? Nyquist : 1.0, 0);
  else
    InitLogScale(Scale, 0, ScaleMinimum, Nyquist, std::clamp(Curve, 0.0, 1.0));
}

// Samples the curve at n + 1 points spaced evenly in frequency, from 0 Hz to the Nyquist frequency
// inclusive. The map must be holding scale positions, not Hz.
void EvaluateEQBins(const TMEQMap& Map, double Rate, std::vector<Single>& Values) {
  Integer k = 4;
  // n is the first power of two not below twice the rate, kept within 2^4 and 2^20. At 44100 Hz
  // the target is 88200, so n is 131072 and the bins lie about 0.17 Hz apart.
  const double Want = std::round(2 * Rate);
  while (k < 20 && double(Integer(1) << k) < Want) ++k;
  const Integer n = Integer(1) << k;
  Values.assign(size_t(n) + 1, 0.0f);
  TMEnvCursor C;
  Map.StartPlainCursor(C);
  double Prev = 0;
  for (Integer i = 0; i <= n; ++i) {
    const double p = ValueToLogScale(Map.Scale, double(i) / n * Map.Scale.Maximum);
    // The cursor moves by distances, so each step is the difference between neighbouring
    // positions. Even steps in Hz become uneven steps on the scale.
    Map.AdvancePlain(C, p - Prev);
    Prev = p;
    // The cursor's value is relative to the map's centre, which is added back to get the level.
    Values[size_t(i)] = Single(C.Value + Map.Centre);
  }
}

// ---- TMEQMap ----------------------------------------------------------------------------

TMEQMap::TMEQMap() : TMMap(StreamHeader) { Length = NoLengthLimit; }

TCustomMEnvelope* TMEQMap::Create() const { return new TMEQMap(); }

// Streams hold Hz, so a curve saved at one sample rate keeps its frequencies when loaded at
// another. With Rate at 0 the points are in Hz already and both conversions do nothing.
TEnvStreamStatus TMEQMap::LoadOrSaveStream(TStream* Stream, Integer Save) {
  ToFrequencies();
  // Points in Hz have no length (a clone gets the source's length before its stream).
  if (Rate <= 0) Length = NoLengthLimit;
  TEnvStreamStatus r;
  try {
    r = TMMap::LoadOrSaveStream(Stream, Save);
  } catch (...) {
    // The points must return to positions even when the stream fails, or the open editor would
    // show Hz as positions.
    ToScalePositions(false);
    throw;
  }
  // A load may bring points above this sample's Nyquist frequency, which are cut; a save must not
  // alter the curve, so it cuts nothing.
  ToScalePositions(Save == 0);
  return r;
}

// Rate and Scale have to be set before ToScalePositions, which does nothing without a rate and
// reads the scale. The smart pointer frees the copy if the conversion throws.
TCustomMEnvelope* TMEQMap::Clone() {
  std::unique_ptr<TCustomMEnvelope> c(TMMap::Clone());
  if (auto* m = dynamic_cast<TMEQMap*>(c.get())) {
    // The copy came through a stream, in Hz: it takes the scale and goes
    // back to positions, as this map holds them.
    m->Rate = Rate;
    m->Scale = Scale;
    m->ToScalePositions(false);
  }
  return c.release();
}

// The neutral level: LevelGain(0.5) is 1, and as a phase 2 * 0.5 - 1 is 0.
double TMEQMap::DefaultLevel() const { return 0.5; }

// Must alternate with ToScalePositions. Nothing records which unit the points are in, so a second
// call in a row would treat Hz as positions.
void TMEQMap::ToFrequencies() {
  if (Rate <= 0) return;
  Length = NoLengthLimit;
  DeltasToTimes();
  // Delta holds an absolute position between DeltasToTimes and TimesToDeltas. At 44100 Hz,
  // position 1 becomes 22050.
  for (TMEnvPoint& p : Points) p.Delta = Single(Rate / 2 * LogScaleToValue(Scale, p.Delta) / Scale.Maximum);
  TimesToDeltas();
  Recalculate();
}

// Reads the deltas as Hz, so the points must come from a stream or from ToFrequencies, with Rate
// and Scale already set for the target. Truncate also cuts what lies above the Nyquist frequency,
// and that part is lost from the map.
void TMEQMap::ToScalePositions(bool Truncate) {
  if (Rate <= 0) return;
  // Times add up in double: frequencies near the single range's end pass it.
  // Positions far off the scale are all alike; bounded, their deltas stay finite.
  double Hz = 0;
  for (TMEnvPoint& p : Points) {
    // The sum is taken before Delta is overwritten with an absolute position: deltas of 100 and
    // 300 are points at 100 and 400 Hz. TimesToDeltas makes them relative again afterwards.
    Hz += p.Delta;
    p.Delta = Single(std::clamp(ValueToLogScale(Scale, Hz * 2 / Rate * Scale.Maximum), -FarOffScale, FarOffScale));
  }
  TimesToDeltas();
  Length = 1.0;
  // Only a curve reaching past the end is cut (the cut adds a point at the end).
  if (Truncate && Count() > 0 && GetDuration() > Length) {
    if (Points[0].Delta > Length) {
      // Every point lies past the end, where no cut can go: the curve keeps
      // its first level, as one point at the end.
      Points.resize(1);
      Points[0].Delta = Single(Length);
      ClearPointIndexes();
    } else {
      TruncateToLength();
    }
  }
  Recalculate();
}

// ---- the background layers ---------------------------------------------------------

void DrawEQStrips(TDIB* Dib, Integer Strip, uint32_t Colour, Integer MiddleAlpha) {
  if (!Dib || Dib->Width < 1 || Dib->Height < 1) return;
  const Integer W = Dib->Width, H = Dib->Height;
  // At most half the height, so the top and bottom strips cannot overlap.
  const Integer s = std::clamp(Strip, 0, H / 2);
  if (s > 0) {
    // Each strip is solid except for a fainter row at its inner edge. With height 101 and strip
    // 15, rows 0 to 13 and 87 to 100 are solid, rows 14 and 86 faint.
    Dib->FillRect(TRect{0, 0, W, s - 1}, Colour, 256);
    Dib->FillRect(TRect{0, s - 1, W, s}, Colour, 144);
    Dib->FillRect(TRect{0, H - s + 1, W, H}, Colour, 256);
    Dib->FillRect(TRect{0, H - s, W, H - s + 1}, Colour, 144);
  }
  // Marks the middle level. Without an alpha the row is brightened instead, so the spectrum
  // beneath still shows through.
  if (MiddleAlpha > 0) Dib->FillRect(TRect{0, H / 2, W, H / 2 + 1}, Colour, MiddleAlpha);
  else Dib->AddToRect(TRect{0, H / 2, W, H / 2 + 1}, 32);
}

void RescaleEQMap(TMEnvEditor* Ed, TMEQMap& Map, double Curve) {
  TMEUpdateScope Points(Ed, MEUpdate_Points);
  // The points must leave the old scale before it is replaced; in Hz they keep their frequencies
  // while the axis changes under them.
  Map.ToFrequencies();
  InitEQScale(Map.Scale, Map.Rate, Curve);
  Map.ToScalePositions(true);
}

void StyleEQEditor(TMEnvEditor* Ed, TColor Back, TMEQMap* Map) {
  Ed->SetStyle(MES_Alone);
  Ed->SetPreviewColors();
  TColor* C = Ed->ColorBlock(0);
  // The colours are written in place, so UpdateColors has to follow the last write.
  C[0] = Back;
  C[3] = LightenColor(C[0], 16);
  Ed->UpdateColors(0);
  Ed->SetViewGradient(false);
  Ed->SetPanelMask(8);
  Ed->SetGrid(0, 2, 0, 0.02, 1, 0, 0);
  Ed->SetGrid(1, 2, 0, 0.0625, 8, 0, 0);
  Ed->SetSlideButton(false);
  Ed->SetSnapButton(true);
  Ed->SetStepButton(true);
  Ed->SetEnvelope(Map);
}

// Returns null without a frame or sample, which DrawEQSpectrum and DrawBackground accept. The
// scope points at the frame's own sample and does not copy it.
std::unique_ptr<THQWAVScope> MakeEQScope(TMEnvEditor* Frame) {
  if (!Frame || !Frame->Sample()) return nullptr;
  auto Scope = std::make_unique<THQWAVScope>(nullptr);
  Scope->ScopeFlags |= 1;
  Scope->SetViewMode(1);
  Scope->Sample = Frame->Sample();
  Scope->LevelRange = 120;
  Scope->LoadGradient(EditorDataFolder() + "Artwork" + PathDelim + "EQ.bmp");
  Scope->SpanLimit = 16384;
  Scope->SetFFTSize(2048, 0);
  // The frame's weighting; the reassigned spectrum puts a pure tone into
  // the lowest row on this scale, so the background shows the plain one.
  if (THQWAVScope* F = Frame->Scope()) Scope->Weighting = F->Weighting;
  return Scope;
}

// The scope draws time across and frequency upwards, but the editor has frequency across. So the
// spectrum is drawn into a bitmap with the sides swapped, Middle wide and W high, and then rotated
// into the space between the strips.
void DrawEQSpectrum(TDIB* Dib, THQWAVScope* Scope, const TLogScale& Scale, TMEnvEditor* Editor, Integer Strip) {
  if (!Dib || !Scope) return;
  const Integer W = Dib->Width, Middle = Dib->Height - 2 * Strip;
  TWAVSample* Sample = Scope->Sample;
  if (W < 1 || Middle <= 0 || !Sample || Sample->Length <= 0) return;
  Integer First = 0, Last = Sample->Length - 1;
  if (Editor) Editor->GetSelectionRange(First, Last);
  std::unique_ptr<TDIB> Strip90(TDIB::CreateSized(Middle, W, 32, true));
  Strip90->FillRect(TRect{0, 0, Middle, W}, 0xFF000000, 256);
  Scope->SetFrequencyMap(W, &Scale);
  // Frames per pixel, so that the selection fills the height exactly: 44100 frames over 200 rows
  // give 220.5. With First at 22050, the drawing offset becomes -100 pixels.
  const double F = double(Last - First + 1) / Middle;
  Scope->DrawSpectrum(Strip90.get(), 0, W, F, Integer(std::lround(-First / F)));
  CopyRectRotated(Strip90.get(), TRect{0, 0, Middle, W}, Dib, 0, Strip);
}

namespace {
// "20", "500", "2" U+E5A0 "k": thousands carry the glyph and "k".
String FrequencyLabel(Integer Hz) {
  if (Hz % 1000 != 0) return IntToStr(Hz);
  return IntToStr(Hz / 1000) + "\xEE\x96\xA0" "k";
}
}  // namespace

// Draws note names in the top strip and frequencies in the bottom one, and returns the labels that
// were really drawn. Labels that would collide or run off the right edge are dropped, so a narrow
// view or a low rate shows fewer.
std::vector<TEQLabel> DrawEQLabels(TDIB* Dib, const TLogScale& Scale, Integer Strip, Integer FontSize,
                                   Integer MinGap, uint32_t Colour) {
  std::vector<TEQLabel> Drawn;
  if (!Dib || Dib->Width < 1 || Dib->Height < 1 || !(Scale.Maximum > 0)) return Drawn;
  std::unique_ptr<TQuickFont> Font(TQuickFont::Create());
  Font->SetName("P_DigitWheel");
  Font->SetSize(Single(std::clamp(FontSize, 1, 1000)));
  const Integer W = Dib->Width, H = Dib->Height;
  auto Row = [&](const std::vector<std::pair<double, String>>& Labels, Integer Top, Integer Bottom, bool IsTop) {
    double NextLeft = -1e300;
    for (const auto& L : Labels) {
      const double x = std::floor(ValueToLogScale(Scale, L.first) * W);
      if (!std::isfinite(x) || x < 0 || x < NextLeft) continue;
      TQFRect R{x, double(Top), x + 1000, double(Bottom)};
      // Measures first, in a box wide enough for any label here, since the width decides whether
      // the label is drawn at all.
      Dib->DrawTextF(Font.get(), L.second, R, 0x28 | QFR_LayoutBox | QFR_MeasureOnly, Colour, 256);
      const double Right = std::ceil(std::max(R.Right, x));
      if (!std::isfinite(Right) || Right > W) continue;
      TQFRect D{x, double(Top), Right + 1, double(Bottom)};
      Dib->DrawTextF(Font.get(), L.second, D, 0x28 | QFR_ClipToRect, Colour, 256);
      Drawn.push_back(TEQLabel{Integer(x), Integer(Right), IsTop, L.second});
      // Moves on after a drawn label, not after a skipped one. A label ending at 130 with a gap of
      // 4 lets the next start at 134.
      NextLeft = Right + MinGap;
    }
  };
  std::vector<std::pair<double, String>> Notes;
  // C1 at about 32.7 Hz up to C11 at about 33.5 kHz; those above the Nyquist frequency fall off
  // the right edge and are skipped.
  for (Integer n = 12; n <= 132; n += 12) Notes.push_back({NoteFrequency(n), "C" + IntToStr(n / 12)});
  std::vector<std::pair<double, String>> Freqs;
  for (Integer f : {20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 15000, 20000, 30000, 40000})
    Freqs.push_back({double(f), FrequencyLabel(f)});
  const Integer s = std::clamp(Strip, 0, H / 2);
  Row(Notes, 0, s, true);
  Row(Freqs, H - s, H, false);
  return Drawn;
}

// Axis 1 is the level, any other the frequency. The level follows the same reading as BuildCurve:
// a plain factor for a mask, an angle for phases, otherwise a gain.
String EQValueHint(const TLogScale& Scale, double Rate, Integer Mode, bool Phases, Integer Axis, double Value) {
  String Text;
  if (Axis == 1) {
    if (Mode == 1) {
      AmpToDBText(Text, Value);
    } else if (Phases) {
      // Level 0.75 gives a = 0.5, shown as 1.57 rad and 90 degrees.
      const double a = 2 * Value - 1;
      Text = FloatToStrF(a * std::numbers::pi, ffFixed, 15, 2) + "rad  " + IntToStr(Integer(std::lround(a * 180))) + "\xC2\xB0";
    } else {
      AmpToDBText(Text, LevelGain(Value));
    }
    return Text;
  }
  if (!(Scale.Maximum > 0)) return Text;
  const double f = LogScaleToValue(Scale, Value) / Scale.Maximum * Rate / 2;
  // Written as a negation so that a frequency that is not a number also ends here, before the
  // logarithm.
  if (!(f > 0)) return "DC";
  // The scale's end is the Nyquist frequency, give or take its rounding.
  if (f >= Rate / 2 * (1 - 1e-12)) return "Above Nyquist";
  const double Note = std::round(12 * std::log2(f / 440)) + 57;
  // Below note 12 no name is shown, which also keeps the index into NoteNames from going negative.
  // 440 Hz is note 57: name 9, octave 4. 30 Hz rounds to note 11 and shows just the frequency.
  if (Note > 11) {
    const Integer n = Integer(Note);
    Text = NoteNames[n % 12] + IntToStr(n / 12) + " / ";
  }
  return Text + IntToStr(Integer(std::lround(f))) + "Hz";
}

// ---- the form -----------------------------------------------------------------------------

TMEEQToolForm::TMEEQToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMEEQToolForm(this);
  FormCreate(this);
}

TMEEQToolForm::~TMEEQToolForm() { FormDestroy(this); }

void TMEEQToolForm::FormCreate(TObject* Sender) {
  Background = std::make_unique<TDIB>();
  TMEBaseModalForm::FormCreate(Sender);
  ApplyStyleMetrics(5);
}

// Order matters: the handlers are detached first, and SaveRestoreState needs EnvEditor, whose
// settings it stores, so the editor is deleted after it. The flag makes a second call harmless.
void TMEEQToolForm::FormDestroy(TObject*) {
  if (Destroyed) return;
  Destroyed = true;
  if (EnvEditor) {
    EnvEditor->OnPaintGrid = TNotifyEvent();
    EnvEditor->OnGetValueHint = TMEValueHintEvent();
  }
  if (Map) {
    // The unit-wide map waits in Hz for the next run.
    Map->ToFrequencies();
    // A zero rate turns both conversions off, so the waiting map stays in Hz until Setup gives it
    // the next sample's rate.
    Map->Rate = 0;
  }
  Background.reset();
  Scope.reset();
  SaveRestoreState(true);
  // The embedded editor goes before the map it shows is left alone.
  delete EnvEditor;
  EnvEditor = nullptr;
  if (Editor) Editor->DoDispatch(9, 0, 0);
}

void TMEEQToolForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == 13) SetModalResult(mrOk);
}

// Zero without a sample, which switches the map's conversions off and stops the harmonics command.
double TMEEQToolForm::Rate() const {
  return Editor && Editor->Sample() ? Editor->Sample()->SampleRate : 0;
}

// Expects the unit map in Hz or newly made. Restoring the settings comes late because it may
// change the wheel and boxes, so Phases and the scale are taken from the controls again
// afterwards.
void TMEEQToolForm::Setup(TMEnvEditor* AEditor, Integer AMode) {
  // 1.
  Editor = AEditor;
  Mode = AMode == 1 ? 1 : 0;
  EnvEditor->OnPaintGrid = TNotifyEvent(this, &TMEEQToolForm::PaintGrid);
  EnvEditor->OnGetValueHint = TMEValueHintEvent(this, &TMEEQToolForm::GetValueHint);
  if (Editor) {
    EnvEditor->OnShowHint = Editor->OnShowHint;
    if (!Editor->RegKey.empty()) EnvEditor->RegKey = Editor->RegKey + "\\" + GetName();
  }
  // 2.
  std::unique_ptr<TMEQMap>& Unit = UnitMap(Mode);
  const bool First = !Unit;
  if (First) {
    Unit = std::make_unique<TMEQMap>();
    Unit->Options &= Byte(~0x3F);
  }
  Map = Unit.get();
  // 3.
  Map->Rate = Rate();
  InitEQScale(Map->Scale, Map->Rate, ScaleWheel->Value / 256.0);
  // The cut is made in the shared map itself: a curve reaching 48000 Hz, opened on a 44100 Hz
  // sample, keeps nothing above 22050 Hz for later runs.
  Map->ToScalePositions(true);
  // 4.
  StyleEQEditor(EnvEditor, LightenColor(TColor(0xFF2B3439), 172), Map);
  // Loads the preset just when the map was made; later runs keep the last curve. It has to follow
  // StyleEQEditor, which attaches the map to the editor whose undo ResetMap uses.
  if (First) ResetMap();
  // 5.
  Scope = MakeEQScope(Editor);
  // 6.
  if (Mode == 1) {
    MixWheel->SetVisible(false);
    MixLabel->SetVisible(false);
    PhasesBox->SetVisible(false);
    SetCaption("Spectral mask");
  }
  // 7.
  ApplyPopupDispMetrics(this);
  SaveRestoreState(false);
  Phases = PhasesBox->Checked();
  const TDispMetrics* DM = GetControlDispMetrics(this);
  const Integer MinW = DM ? DM->Scale(420) : 420;
  // The form's height outside the editor plus three panel heights, so the curve keeps some room at
  // the smallest size.
  const Integer MinH = ClientHeight() - EnvEditor->Height() + (EnvEditor->GlobalPanel ? 3 * EnvEditor->GlobalPanel->Height() : 60);
  SetMinMaxAndSnap(TRect{MinW, MinH, MinMax.Right, MinMax.Bottom}, TPoint{1, 2});
  // Step 3 used the wheel's value from before the restore; this rescales to the restored one and
  // draws the first background.
  ScaleWheelChange(ScaleWheel);
}

// Final stores an undo step, and if that is refused the audio is not touched. After a cancelled
// dialog both flags are false and nothing happens.
void TMEEQToolForm::Apply(bool DoProcess, bool Final) {
  if (!Editor || !Editor->Sample()) return;
  if (Final && !Editor->SaveUndo("equalize", 0)) return;
  if (!DoProcess) return;
  Integer First = 0, Last = 0;
  Editor->GetSelectionRange(First, Last);
  TMEUpdateScope Scope(Editor, MEUpdate_All);
  Process(Editor->Sample(), First, Last);
  Editor->RefreshAll();
}

void TMEEQToolForm::PrevBtnClick(TObject*) {
  PreviewSelection([this](TWAVSample& S) { Process(&S, 0, S.Length - 1); });
}

// Fills a two-channel sample with one frame per bin, the first channel a magnitude and the second
// a phase in radians. SampleRate must be that of the audio to be filtered, since it sets the
// number of bins.
void TMEEQToolForm::BuildCurve(TWAVSample& Curve, bool Mask, bool Invert, double SampleRate) const {
  std::vector<Single> V;
  EvaluateEQBins(*Map, SampleRate, V);
  Curve.ResetSample(false);
  Curve.SetFormat(2, sfFloat32);
  Curve.SetLength(Integer(V.size()), true);
  // Taken after SetLength, which allocates the frames.
  auto* D = reinterpret_cast<Single*>(Curve.Data);
  for (size_t i = 0; i < V.size(); ++i) {
    const double v = V[i];
    if (Mask) {
      // The mask and its inverse add up to 1 in each bin: 0.3 and 0.7.
      D[2 * i] = Single(Invert ? 1 - v : v);
      D[2 * i + 1] = 0;
    } else if (Phases) {
      D[2 * i] = 1;
      // Magnitude stays 1 and the level turns into an angle: 0.5 is 0, 0 is -pi and 1 is pi.
      D[2 * i + 1] = Single((2 * v - 1) * std::numbers::pi);
    } else {
      D[2 * i] = Single(LevelGain(v));
      D[2 * i + 1] = 0;
    }
  }
}

// Filters First to Last, both inclusive and clamped to the sample. It serves the final run and the
// preview, so it takes no undo itself.
void TMEEQToolForm::Process(TWAVSample* Sample, Integer First, Integer Last) {
  // 1.
  if (!Sample || Sample->Length <= 0 || !Map) return;
  First = std::clamp(First, 0, Sample->Length - 1);
  Last = std::clamp(Last, First, Sample->Length - 1);
  BeginBusyCursor();
  // Restores the cursor on every way out, including an exception from the filter.
  struct TBusy {
    ~TBusy() { EndBusyCursor(); }
  } Busy;
  TFFTFilter Filter;
  Filter.SetSample(Sample);
  ShowValueHint("Computing impulse...");
  {
    // 2. 3.
    TWAVSample Curve;
    BuildCurve(Curve, false, false, Sample->SampleRate);
    // Curve is destroyed at the end of this block, so the filter has to take what it needs from it
    // during this call.
    Filter.SetEQCurve(&Curve, SmoothBox->Checked());
  }
  // 4.
  Filter.WetLevel = Single(MixWheel->Value / 256.0);
  Filter.DryLevel = 1 - Filter.WetLevel;
  // 5.
  const bool Own = Editor && Sample == Editor->Sample();
  // Brackets the edit of the editor's own audio; a preview sample skips both calls.
  if (Own) Editor->ClickFreeEdit(0xE41, Sample, First, Last);
  // Process and Mix work on these copies, while First and Last keep the clamped range for the
  // second ClickFreeEdit call.
  Integer F = First, L = Last;
  Filter.Process(F, L);
  Filter.Mix(F, L);
  if (Own) Editor->ClickFreeEdit(0x740, Sample, First, Last);
  ShowValueHint("");
}

// Runs the curve as a plain factor per frequency, fully wet, ignoring the mix wheel and the phase
// setting. Calling it with and without Invert splits the audio into complementary parts. It stores
// no undo, which is left to the caller.
void TMEEQToolForm::ApplyMask(TWAVSample* Sample, Integer First, Integer Last, bool Invert) {
  if (!Sample || Sample->Length <= 0 || !Map) return;
  First = std::clamp(First, 0, Sample->Length - 1);
  Last = std::clamp(Last, First, Sample->Length - 1);
  TFFTFilter Filter;
  Filter.SetSample(Sample);
  {
    TWAVSample Curve;
    BuildCurve(Curve, true, Invert, Sample->SampleRate);
    Filter.SetEQCurve(&Curve, SmoothBox->Checked());
  }
  Filter.WetLevel = 1;
  Filter.DryLevel = 0;
  Filter.Process(First, Last);
  Filter.Mix(First, Last);
}

void TMEEQToolForm::ResetBtnClick(TObject*) {
  for (TCustomSelector* S : std::initializer_list<TCustomSelector*>{ScaleWheel, MixWheel})
    S->SetValueEx(S->DefaultValue, true);
  ResetMap();
}

// Replaces the curve with the mode's preset, unless the undo step is refused. The editor reloads
// the envelope even if the preset could not be read.
void TMEEQToolForm::ResetMap() {
  if (!Map || !EnvEditor->SaveEnvelopeUndo("reset", 0)) return;
  EnvEditor->BeginUpdate(MEUpdate_All);
  try {
    Map->LoadOrSaveFile(EditorDataFolder() + "Maps" + PathDelim + (Mode == 1 ? MEMaskPreset : MEEQPreset), false);
  } catch (const std::exception&) {
    // No preset (or an unreadable one): the curve stays as it is.
  }
  EnvEditor->ReloadEnvelope();
}

void TMEEQToolForm::ScaleWheelChange(TObject*) {
  if (!Map) return;
  // The wheel's 0 to 256 maps to a curve of 0 to 1. The background follows because its spectrum
  // and labels are placed by the new scale.
  RescaleEQMap(EnvEditor, *Map, ScaleWheel->Value / 256.0);
  DrawBackground();
  EnvEditor->InvalidateView();
}

void TMEEQToolForm::ScaleWheelMouseDown(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  ScaleHeld = true;
  // TColor stores blue highest, so this is the same orange as the 0xFFFF8040 that DrawBackground
  // uses for the labels while the wheel is held.
  ScaleLabel->QuickFont()->SetColor(TColor(0x4080FF));
  DrawBackground();
}

void TMEEQToolForm::ScaleWheelMouseUp(TObject*, TMouseButton, TShiftState, Integer, Integer) {
  ScaleHeld = false;
  ScaleLabel->QuickFont()->SetColor(TColor(0xD3CEC9));
  DrawBackground();
}

void TMEEQToolForm::EnvEditorResize(TObject*) {
  if (!EnvEditor || !EnvEditor->EnvVisual) return;
  const TDispMetrics* DM = GetControlDispMetrics(this);
  auto S = [DM](Integer V) { return DM ? DM->Scale(V) : V; };
  const Integer PanelTop = EnvEditor->GlobalPanel ? EnvEditor->GlobalPanel->Top() : EnvEditor->Height();
  Integer H = std::max(1, PanelTop - 2);
  // An odd height gives the middle line as many rows above as below: with 201 rows it is row 100,
  // with 100 on each side.
  if (H % 2 == 0) --H;
  if (MixWheel && MixLabel) {
    // Reaches a little above and below the curve view, so the wheel's travel lines up with it.
    MixWheel->SetBounds(MixLabel->Left(), EnvEditor->Top() - S(4), MixWheel->Width(), H + S(8));
    MixWheel->FitMoveSpeed(0.5f);
  }
  // The editor's own layout sizes the view too: the view's size is set after it.
  EnvEditor->Relayout();
  EnvEditor->EnvVisual->SetBounds(0, 0, EnvEditor->Width(), H);
  DrawBackground();
}

// The points stay as they are; just their reading changes, from gain to angle, in BuildCurve and
// in the hints.
void TMEEQToolForm::PhasesBoxClick(TObject*) { Phases = PhasesBox->Checked(); }

void TMEEQToolForm::OptionsBtnClick(TObject*) {
  const TPoint P = OptionsBtn->ClientToScreen(TPoint{0, OptionsBtn->Height()});
  OptionsMenu->Popup(P.X, P.Y);
}

void TMEEQToolForm::CFWheelRelease(TObject*) {
  // Integer division rounds down: 128 shows 50%, 100 shows 39%.
  ShowValueHint(IntToStr(MixWheel->Value * 100 / 256) + "%");
}

// Builds a comb that passes the root note's harmonics and drops what lies between them. The menu
// item's tag picks one of three widths; a sender that is no menu item gets the middle one.
void TMEEQToolForm::RobotizeBtnClick(TObject* Sender) {
  const auto* Item = dynamic_cast<TMenuItem*>(Sender);
  const Integer Tag = Item ? std::clamp<Integer>(Item->Tag, 0, 2) : 1;
  // 1.
  ResetBtnClick(Sender);
  // A linear scale puts the harmonics at equal distances, so one set of widths suits them all.
  ScaleWheel->SetValueEx(0, true);
  SmoothBox->SetChecked(false);
  SmoothBox->Click();
  // 2.
  const double N = Rate() / 2;
  if (!(N > 0) || !Map || !Editor || !Editor->Sample()) return;
  // At least C1, so that an unset or very low root note does not produce a mass of harmonics.
  const Integer m = std::max<Integer>(Editor->Sample()->RootNote, 12);
  // The fundamental as a fraction of the Nyquist frequency: note 57 at 44100 Hz is 440 / 22050,
  // about 0.02, which leaves room for 50 harmonics.
  const double f0 = NoteFrequency(m) / N;
  // A rate read from a file may be absurd: no step, or more harmonics than a
  // curve can hold, does nothing.
  if (!(f0 > 0) || 1 / f0 > MaxUnharmonicBands) return;
  // 3.
  static const double Widths[3][3] = {{0.0025, 0.005, -0.75}, {0.05, 0.3, -0.5}, {0.1, 0.45, -0.25}};
  // Half-widths of the flat top and of the foot. For the middle setting at 440 Hz, they are 22 Hz
  // and 132 Hz. The widest foot is 0.45 of the spacing, below one half, so neighbouring bands do
  // not overlap and points go in from left to right.
  const double Inner = Widths[Tag][0] * f0, Outer = Widths[Tag][1] * f0, Tension = Widths[Tag][2];
  // 4.
  if (!EnvEditor->SaveEnvelopeUndo("filter unharmonics", 0)) return;
  EnvEditor->BeginUpdate(MEUpdate_Points);
  Map->ClearPoints();
  Map->ClearPointIndexes();
  const double L = Phases ? 1.0 : 0.5;
  // 5.
  auto Put = [&](double T, double V, Byte Kind, double Tn) {
    const Integer i = Map->InsertPoint(T, V, Tn);
    // An insertion may be refused, so the index is checked before the point's Kind is set.
    if (i >= 0 && i < Map->Count()) Map->Points[size_t(i)].Kind = Kind;
  };
  // Four points per harmonic: up from 0 at the foot, flat across the top, back down to 0.
  for (double h = f0; h < 1; h += f0) {
    const double t = ValueToLogScale(Map->Scale, h * Map->Scale.Maximum);
    Put(t - Outer, 0, 2, 0);
    Put(t - Inner, L, 1, Tension);
    Put(t + Inner, L, 2, 0);
    Put(t + Outer, 0, 1, Tension);
  }
  // Kind was written directly into the points, so the map is recalculated before the editor
  // reloads it.
  Map->Recalculate();
  // 6.
  EnvEditor->ReloadEnvelope();
}

// Renders the layers into a bitmap that PaintGrid copies, so an ordinary repaint does not compute
// the spectrum again. It has to be called whenever the size, the scale or the label colour
// changes.
void TMEEQToolForm::DrawBackground() {
  if (!Scope || !Background || !EnvEditor || !EnvEditor->EnvVisual || !Map) return;
  // 1.
  const Integer W = EnvEditor->EnvVisual->Width(), H = EnvEditor->EnvVisual->Height();
  if (W < 1 || H < 1) return;
  Background->SetDimensions(W, H, 32);
  Background->ResetClip();
  // Clears the old picture, as DrawEQSpectrum leaves the bitmap untouched when it has nothing to
  // draw.
  Background->FillRect(TRect{0, 0, W, H}, 0xFF000000, 256);
  const TDispMetrics* DM = GetControlDispMetrics(this);
  auto S = [DM](Integer V) { return DM ? DM->Scale(V) : V; };
  // On a very low view the strips take the full height and DrawEQSpectrum skips the spectrum.
  const Integer Strip = std::min(S(15), H / 2);
  // 2.
  DrawEQSpectrum(Background.get(), Scope.get(), Map->Scale, Editor, Strip);
  // 3.
  const uint32_t Colour = uint32_t(EnvEditor->BackColor()) | 0xFF000000u;
  // Goes over the spectrum and under the labels, which need the strips as their ground.
  DrawEQStrips(Background.get(), Strip, Colour);
  // 4.
  DrawEQLabels(Background.get(), Map->Scale, Strip, S(12), S(4), ScaleHeld ? 0xFFFF8040 : 0xFF899297);
  // 5.
  EnvEditor->InvalidateView();
}

// Runs inside the view's painting, so it copies the ready bitmap and computes nothing. Without a
// surface or background it draws nothing.
void TMEEQToolForm::PaintGrid(TObject*) {
  // The view's surface being painted.
  TQuickControlCanvasEx* C = EnvEditor && EnvEditor->EnvVisual ? GetQuickCanvas(EnvEditor->EnvVisual) : nullptr;
  TDIB* D = C ? C->DIB : nullptr;
  if (!D || !Background || Background->Width < 1) return;
  Background->CopyRectTo(D, 0, 0, TRect{0, 0, Background->Width, Background->Height});
}

void TMEEQToolForm::GetValueHint(TObject*, Double Value, Integer Axis, String& Text) {
  if (Map) Text = EQValueHint(Map->Scale, Map->Rate, Mode, Phases, Axis, Value);
}

void TMEEQToolForm::FormAlignPosition(TWinControl* Sender, TControl* Control, Integer& NewLeft, Integer& NewTop,
                                      Integer& NewWidth, Integer& NewHeight, TRect& AlignRect) {
  TMEBaseModalForm::FormAlignPosition(Sender, Control, NewLeft, NewTop, NewWidth, NewHeight, AlignRect);
  // Runs after the base class has placed the control and moves just the tagged ones to the bottom
  // of the free area.
  if (Control->Align() == alCustom && Control->Tag >= 90 && Control->Tag <= 130 && GetQuickCanvas(this))
    NewTop = AlignRect.Bottom - NewHeight;
}

void TMEEQToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({ScaleWheel, MixWheel, SmoothBox, PhasesBox}, IniFile, Save);
  // Needs a living EnvEditor, which is why FormDestroy saves before deleting it.
  EnvEditor->LoadSaveSettings(Save);
}

// Refuses an empty sample. In mask mode the audio is not touched here: the accepted form goes to
// OnAccepted, which must finish with it before returning, because the form is destroyed at the end
// of this function and its map goes back to Hz.
bool OpenMEEQTool(TMEnvEditor* Editor, const TMEToolRequest& Request) {
  if (!Editor || !Editor->Sample() || Editor->Sample()->Length <= 0) return false;
  const Integer Mode = Request.Mode == 1 ? 1 : 0;
  std::unique_ptr<TMEEQToolForm> Form(new TMEEQToolForm(Application));
  Form->Setup(Editor, Mode);
  if (Mode == 1) {
    // The paste has no preview.
    Form->PrevBtn->SetEnabled(false);
    Form->PrevBtn->SetVisible(false);
  }
  const bool Ok = RunModalDialog(Form.get()) == mrOk;
  if (Mode == 0) Form->Apply(Ok, Ok);
  else if (Ok && Request.OnAccepted) Request.OnAccepted(Form.get());
  return Ok;
}
