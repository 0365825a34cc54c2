/*
 * Retunes a sample's loop in place and drives that from a modal form with live preview. Setup
 * copies the sample into FBackup and fixes the loop range; Apply then copies the backup back
 * before each run of TuneLoop, so slider changes never pile up on earlier results. Slider events
 * only restart UpdateTimer, and its tick calls Apply. TuneLoop works in a fixed order: pick the
 * new start, crossfade the loop's end, then blur the loop, since the blur reads the crossfaded
 * frames.
 */
#include "editor/MELoopTool.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "audio/dsp/DSP_Tension.h"
#include "audio/dsp/SoundProcs.h"
#include "editor/MEnvEditorFrame.h"
#include "resources/editor/MELoopToolForm.h"
#include "ui/MusicControls.h"

namespace {
constexpr Double Pi = 3.14159265358979323846;

// X snapped toward zero to a whole multiple of P; a quotient too large to
// hold keeps X.
Double SnapDown(Double X, Double P) {
  // With X = 7500 and P = 800 the quotient 9.375 becomes 9 and the result 7200. An X smaller than
  // P gives 0.
  const Double R = std::trunc(X / P) * P;
  return std::isfinite(R) ? R : X;
}

// The tension 1001^(|v| / 1000) - 1 of a control value v; with Signed, v's sign.
void PrepareTension(TTensionRecord& Rec, Integer Value, bool Signed) {
  // Value 0 gives 0, 500 gives about 30.6 and 1000 gives 1000, so the slider is fine near zero and
  // coarse at its end.
  const Double T = std::pow(1001.0, std::abs(Value) / 1000.0) - 1;
  SetTension(Rec, Single(Signed && Value < 0 ? -T : T));
}

}  // namespace

Integer LoopSnapMultiple(Integer Snap) {
  static const Integer Multiples[8] = {0, 0, 1, 2, 4, 8, 16, 32};
  return Snap >= 1 && Snap <= 7 ? Multiples[Snap] : 0;
}

std::vector<Double> LoopBlurWeights(Integer Order, Integer BlurScale) {
  if (Order < 1) return {};
  TTensionRecord Rec;
  PrepareTension(Rec, BlurScale, true);
  std::vector<Double> W(static_cast<size_t>(Order));
  Double Sum = 0;
  // Copy 0 takes the curve at 1 and later copies move towards 0 without reaching it. On a straight
  // curve four copies take 1, 0.75, 0.5 and 0.25, which become 0.4, 0.3, 0.2 and 0.1 after the
  // division.
  for (Integer i = 0; i < Order; ++i) Sum += W[size_t(i)] = BendTension(Rec, 1 - Double(i) / Order);
  // The negated test also catches NaN. The empty result makes TuneLoop skip the blur.
  if (!(Sum > 0) || !std::isfinite(Sum)) return {};
  for (Double& X : W) X /= Sum;
  return W;
}

Integer TuneLoop(TWAVSample& S, Integer LoopStart, Integer LoopEnd, Double RootPeriod, const TLoopTuneSettings& T) {
  // 3.
  if (S.Length < 1 || !S.MakeResident() || S.Length < 1) return -1;
  S.ChangeFormat(S.Channels, sfFloat32, false, false);
  if (S.SampleFormat != sfFloat32 || !S.Data) return -1;
  Single* D = reinterpret_cast<Single*>(S.Data);
  const Int64 Ch = S.Channels;
  // E is the last frame inside the loop, not one past it. Together the two clamps give 0 <= S0 <=
  // E < Length, so the loop holds at least one frame.
  const Integer E = std::clamp(LoopEnd, 0, S.Length - 1);
  const Integer S0 = std::clamp(LoopStart, 0, E);
  // 4.
  const Integer K = LoopSnapMultiple(T.Snap);
  // Without a multiple the grid is one frame, so the length is only cut to whole frames.
  Double P = K ? K * RootPeriod : 1;
  if (!std::isfinite(P) || P <= 0) P = 1;
  // 5.
  S.SetLoop(S0, E);
  // For frames 0..9999, a crossfade of 2500 and P = 800: L is 10000, C is 2500, R is 7500 snapped
  // to 7200 and Start becomes 2800.
  const Double L = Double(E) - S0 + 1;
  const Double C = L * T.Crossfade / 10000;
  const Double R = SnapDown(L - C, P);
  // When R snaps to 0 this would be E + 1; the clamp leaves a loop of one frame, and M below is
  // then 0.
  const Integer Start = Integer(std::clamp<Double>(Double(E) - Double(Round(R)) + 1, 0, E));
  S.SetLoop(Start, E);
  // The first bound keeps the frames written inside the new loop, the second keeps the frames read
  // from going before the old start. In the example above M is min(7199, 2800) = 2800.
  const Integer M = std::max(0, std::min(E - Start, Start - S0));
  // 6.
  if (M > 0) {
    TTensionRecord Rec;
    PrepareTension(Rec, T.Tension, false);
    // shape(1 - j) takes exp(j lnT) and shape(j) exp(lnT) / that: one exp a frame.
    const Double Full = std::exp(Double(Rec.LnT));
    for (Integer w = 1; w < M; ++w) {
      // J rises from near 0 at the loop's last frame to near 1 at the far end of the fade. The
      // last frame is thus almost wholly the one before Start, and the jump back to Start
      // continues the material as it was recorded.
      const Double J = (std::cos((1 - Double(w) / M) * Pi) + 1) / 2;
      Double A = J, B = 1 - J;
      if (Rec.T != 0) {
        const Double X = std::exp(J * Rec.LnT);
        A = 1 - (Full / X - 1) * Rec.InvT;
        B = 1 - (X - 1) * Rec.InvT;
      }
      Single* To = D + (Int64(E) - w + 1) * Ch;
      const Single* From = D + (Int64(Start) - w) * Ch;
      for (Int64 c = 0; c < Ch; ++c) To[c] = Single(To[c] * A + From[c] * B);
    }
  }
  // 7.
  const Integer G = T.BlurOrder;
  if (G > 1) {
    // A sample holds less than 2^31 bytes, so these counts fit an Integer.
    const Int64 LL = Int64(E) - Start + 1, LV = LL * Ch, Total = (M + LL) * Ch;
    std::vector<Single> Buf(size_t(Total), 0.0f);
    // The copies' spacing is a whole number of periods too: 7200 frames in 5 copies give 1440,
    // snapped to 800. If the share is shorter than a period, Dist is 0 and the copies coincide.
    const Double Dist = SnapDown(Double(LL) / G, P);
    const std::vector<Double> W = LoopBlurWeights(G, T.BlurScale);
    Single* Loop = D + Int64(Start) * Ch;
    if (!W.empty()) {
      // 8. Buffer value n reads loop value (n - (M + round(i x d)) x Ch) mod LV, the
      // non-negative remainder: the copies wrap around inside the loop.
      // The buffer is mixed a block at a time, every copy in turn, so the block
      // stays in the cache; each value still adds its copies in order.
      std::vector<Int64> Offsets(static_cast<size_t>(G));
      for (Integer i = 0; i < G; ++i) Offsets[size_t(i)] = (M + Round(i * Dist)) * Ch;
      constexpr Int64 Block = 4096;
      for (Int64 b = 0; b < Total; b += Block) {
        const Int64 BlockEnd = std::min(b + Block, Total);
        for (Integer i = 0; i < G; ++i) {
          // In C++ the remainder takes the dividend's sign, hence the added LV. With LV = 14400
          // and an offset of 5600, value 0 reads loop value 8800.
          Int64 Q = ((b - Offsets[size_t(i)]) % LV + LV) % LV;
          // Only the first run starts inside the loop; after it reaches the loop's end, Q = 0
          // carries on from the loop's beginning.
          for (Int64 n = b; n < BlockEnd; Q = 0) {
            const Int64 Run = std::min(LV - Q, BlockEnd - n);
            MixMonoGain(Loop + Q, Buf.data() + n, Integer(Run), Single(W[size_t(i)]));
            n += Run;
          }
        }
      }
      // 9.
      Single LoopPeak = 0, BufPeak = 0;
      PeakOfFloats(Loop, Integer(LV), LoopPeak);
      PeakOfFloats(Buf.data(), Integer(Total), BufPeak);
      // Brings the blurred peak back to the loop's old peak, then applies Amp, where 128 is unity.
      // Peaks of 0.8 and 0.5 with Amp 64 give 0.5 x 1.6 = 0.8.
      const Single Gain = Single(T.Amp / 128.0 * (BufPeak > 0 ? LoopPeak / BufPeak : LoopPeak));
      for (Single& V : Buf) V *= Gain;
      // Written back only now, because every copy had to read the unblurred loop. The M frames
      // skipped here are the lead-in used below.
      std::copy(Buf.begin() + M * Ch, Buf.end(), Loop);
      // 10.
      for (Integer w = 1; w < M; ++w) {
        // Next to Start the lead-in dominates, and further back the original does, so playback
        // slides into the blurred loop without a step.
        const Double X = Double(w) / M;
        Single* To = D + (Int64(Start) - w) * Ch;
        const Single* From = Buf.data() + (Int64(M) - w) * Ch;
        for (Int64 c = 0; c < Ch; ++c) To[c] = Single(To[c] * X + From[c] * (1 - X));
      }
    }
  }
  // 11.
  S.FreeMipMaps();
  ReleaseMappedWindow(S.View);
  ClearMappedWindow(S.View);
  return Start;
}

TMELoopToolForm::TMELoopToolForm(TComponent* AOwner) : TMEBaseModalForm(AOwner) {
  LoadMELoopToolForm(this);
  FormCreate(this);
}

TMELoopToolForm::~TMELoopToolForm() { FormDestroy(this); }

void TMELoopToolForm::FormCreate(TObject* Sender) {
  TMEBaseModalForm::FormCreate(Sender);
  FBackup = std::make_unique<TWAVSample>();
}

void TMELoopToolForm::FormDestroy(TObject*) {
  // Stopped before the backup goes, as a tick would call Apply, which reads it.
  if (UpdateTimer) UpdateTimer->SetEnabled(false);
  SaveRestoreState(true);
  FBackup.reset();
}

void TMELoopToolForm::FormKeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == 13) SetModalResult(mrOk);
}

TLoopTuneSettings TMELoopToolForm::Settings() const {
  TLoopTuneSettings T;
  T.Crossfade = CFWheel->Value;
  T.Tension = TensionWheel->Value;
  T.Snap = SnapWheel->Value;
  T.BlurOrder = BlurOrderWheel->Value;
  T.BlurScale = BlurWheel->Value;
  T.Amp = AmpWheel->Value;
  return T;
}

void TMELoopToolForm::Setup(TMEnvEditor* AEditor) {
  Editor = AEditor;
  TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  if (S) {
    SetCaption("Loop tuner - \xEE\x90\x89" + MIDINoteName(S->RootNote));
    FBackup->AssignSample(S, 1023);
    FHasBackup = true;
    FSelStart = Editor->SelStart();
    FSelEnd = Editor->SelEnd();
    // A negative start means the sample has no loop; the current selection then serves as the
    // range to tune.
    if (S->Loop.Start >= 0) {
      // A loop reaching past the sample (or a marker's end) ends at its last frame.
      FLoopEnd = std::clamp(S->Loop.End, 0, std::max(S->Length - 1, 0));
      FLoopStart = std::min(S->Loop.Start, FLoopEnd);
    } else {
      Editor->GetSelectionRange(FLoopStart, FLoopEnd);
    }
    Editor->SetTimeView(Editor->FramesToTime(Double(FLoopEnd) + 1), Editor->FramesToTime(FLoopStart));
    Editor->DoDispatch(2, 0, 0);
    Editor->DoDispatch(0, 0, 1);
    Editor->DoDispatch(1, 0, 1);
    FRootPeriod = S->GetRootPeriod();
  }
  SaveRestoreState(false);
  Apply(true, false);
}

// Process = false only puts back the backup and the old selection, which undoes a preview.
void TMELoopToolForm::Apply(bool Process, bool Final) {
  // A pending re-run would only repeat this one.
  if (UpdateTimer) UpdateTimer->SetEnabled(false);
  TWAVSample* S = Editor ? Editor->Sample() : nullptr;
  if (!S || !FHasBackup) return;
  // 1.
  TMEUpdateScope Scope(Editor, MEUpdate_All, false);
  S->AssignSample(FBackup.get(), 1023);
  Editor->SetSelection(FSelStart, FSelEnd);
  // A step that cannot be stored stops the command (the frame said why).
  if (Final && !Editor->SaveUndo("tune loop", 0)) Process = false;
  // 2.-11.
  if (Process) {
    const Integer Start = TuneLoop(*S, FLoopStart, FLoopEnd, FRootPeriod, Settings());
    // The selection's end is exclusive, hence one frame past the loop's last.
    if (Start >= 0) Editor->SetSelection(Editor->FramesToTime(Start), Editor->FramesToTime(Double(S->Loop.End) + 1));
  }
  // 12.
  Editor->RefreshAll();
}

void TMELoopToolForm::CFWheelRelease(TObject* Sender) {
  // Switching off and on restarts the interval, so a quick series of changes ends in one run.
  UpdateTimer->SetEnabled(false);
  UpdateTimer->SetEnabled(true);
  auto* C = dynamic_cast<TControl*>(Sender);
  if (!C) return;
  String Text;
  switch (C->Tag) {
    case 0: Text = IntToStr(CFWheel->Value / 100) + "%"; break;
    case 1: {
      const Integer K = LoopSnapMultiple(SnapWheel->Value);
      Text = K == 0 ? String("None") : IntToStr(K) + "x";
      break;
    }
    // Shows the copies added to the first one: a value of 5 reads "4".
    case 2: Text = BlurOrderWheel->Value == 1 ? String("None") : IntToStr(BlurOrderWheel->Value - 1); break;
    case 3: Text = IntToStr(BlurWheel->Value / 10) + "%"; break;
    case 4: Text = IntToStr(AmpWheel->Value * 100 / 128) + "%"; break;
    default: return;
  }
  ShowValueHint(Text);
}

void TMELoopToolForm::UpdateTimerTimer(TObject*) {
  UpdateTimer->SetEnabled(false);
  Apply(true, false);
}

void TMELoopToolForm::ResetBtnClick(TObject*) {
  for (TVectorSlider* S : {CFWheel, TensionWheel, SnapWheel, BlurOrderWheel, BlurWheel, AmpWheel})
    S->SetValueEx(S->DefaultValue, true);
}

void TMELoopToolForm::SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) {
  SaveRestoreControlList({CFWheel, TensionWheel, SnapWheel, BlurOrderWheel, BlurWheel, AmpWheel, CFPanel, BlurPanel},
                         IniFile, Save);
}

bool OpenMELoopTool(TMEnvEditor* Editor) {
  return Editor && Editor->Sample() && Editor->Sample()->Length > 0 && RunMETool<TMELoopToolForm>(Editor);
}
