// The editor frame's painting: fonts, the frame and panel backgrounds, the
// view's layers.
#include <algorithm>
#include <cmath>

#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/SysTools.h"
#include "ui/QuickControls.h"

namespace {
const char* const ShareFace = "Share-Regular.ttf";

// Writes a height limited to 1..1000, only when it differs.
void SetFontHeight(TQuickFont* F, Integer H) {
  const Single h = Single(std::clamp(H, 1, 1000));
  if (F->Height() != h) F->SetHeight(h);
}

void SetFontMinWeight(TQuickFont* F, Single Min) {
  if (F->Weight() < Min) F->SetWeight(Min);
}

TQuickFont* NamedFont(TQuickFont*& F, const char* Name) {
  if (!F) {
    F = TQuickFont::Create();
    F->SetName(Name);
  }
  return F;
}
}  // namespace

void MakeGradientRows(std::vector<Single>& Rows, Integer Height, bool Bipolar, bool Steep) {
  const Integer n = std::max(2, Height);
  Rows.assign(size_t(n), 0.0f);
  const Integer a = Bipolar ? (n + 1) / 2 : n;
  const Double b = Steep ? 4.0 : 1.5;
  for (Integer i = 0; i < a; ++i) {
    const Double e = a > 1 ? Double(a - i) / (a - 1) : 1.0;
    Rows[size_t(i)] = Single(18.0 / b * (std::pow(b + 1, e) - 1) - 11);
  }
  if (Bipolar)
    for (Integer j = 0; j < n - a; ++j) Rows[size_t(n - 1 - j)] = Rows[size_t(j)];
}

void TMEnvEditor::SetupFonts() {
  const TDispMetrics* DM = EnvVisual ? GetControlDispMetrics(EnvVisual) : nullptr;
  auto S = [DM](Single X) { return DM ? DM->Scale(X) : Integer(X); };
  TQuickFont* F0 = NamedFont(FFonts[0], ShareFace);
  SetFontHeight(F0, S(11));
  SetFontMinWeight(F0, 0.1f);
  TQuickFont* F1 = NamedFont(FFonts[1], ShareFace);
  SetFontHeight(F1, S(12));
  SetFontMinWeight(F1, 0.5f);
  SetFontHeight(NamedFont(FFonts[2], "P_CVGlyphs"), S(16));
  SetFontHeight(NamedFont(FBigFont, ShareFace), S(22));
  FLabelHeight = F0->GetMarkSize(0.85f);
  const Integer N = std::max(1, S(12));
  FFadeStep = Single(std::exp(std::log(0.015) / N));
  FFadeTable.resize(size_t(N));
  for (Integer i = 0; i < N; ++i) FFadeTable[size_t(i)] = Integer(std::lround(256 * std::pow(Double(FFadeStep), i)));
}

void TMEnvEditor::Paint() {
  TQuickControlCanvasEx* C = QuickCanvas();
  if (!C || !C->DIB) return;
  TRect R;
  GetRect_Outside(R);
  C->DIB->FillRect(R, SwapRBOpaque(Color()), 256);
}

void TMEnvEditor::GetRect_Outside(TRect& R) {
  const Integer m = FOutsideMargin;
  R = TRect{-m, -m, Width() + m, Height() + m};
}

void TMEnvEditor::GetRect_Opacity(TRect& R) { GetRect_Outside(R); }

void TMEnvEditor::UpdateOutsideMargin() {
  const TDispMetrics* DM = GetControlDispMetrics(this);
  FOutsideMargin = (FStyle == MES_Alone && DM) ? DM->ThinLineWidth : 0;
}

void TMEnvEditor::GlobalPanelPaint(TObject* Sender) {
  auto* P = dynamic_cast<TControl*>(Sender);
  if (!P) return;
  TQuickControlCanvasEx* C = GetQuickCanvas(P);
  if (!C || !C->DIB) return;
  const TDispMetrics* DM = GetControlDispMetrics(P);
  const TColor Panel = ColorToRGB(P->Color());
  C->DIB->FrameAndFillRect(TRect{0, 0, P->ClientWidth(), P->ClientHeight()}, SwapRBOpaque(Panel + 0x101010),
                           SwapRBOpaque(Panel), 256, DM ? DM->ThinLineWidth : 1);
}

const std::vector<Single>& TMEnvEditor::GradientRows() {
  const Integer n = EnvVisual ? std::max(2, EnvVisual->Height()) : 2;
  if (Integer(FGradientRows.size()) != n)
    MakeGradientRows(FGradientRows, n, FBipolar, FFrozen != 0 || !Enabled());
  return FGradientRows;
}

void TMEnvEditor::SetViewGradient(bool Value) {
  FViewGradient = Value;
  FGradientRows.clear();
  InvalidateView();
}

void TMEnvEditor::PaintGradient() {
  if (!FViewGradient || !FDIB) return;
  const std::vector<Single>& Rows = GradientRows();
  const Int64 X0 = TimeToPixel(0);
  FDIB->SetPatternOrigin(Byte(X0 & 0xFF), 0);
  const Integer W = FDIB->Width;
  for (size_t i = 0; i < Rows.size(); ++i) {
    const Single v = Rows[i];
    const Single g = std::fabs(v);
    const Single Grey[4] = {g, g, g, 0};
    FDIB->SetBlendMode(v >= 0 ? 1 : 2);
    FDIB->FillRectDithered(TRect{0, Integer(i), W, Integer(i) + 1}, Grey, 256);
  }
  FDIB->SetBlendMode(0);
  FDIB->ResetPatternOrigin();
}

namespace {
const char* const NoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Note m as its name and octave (m div 12 - Shift), floored for negative m.
String NoteText(Int64 M, Int64 Shift) {
  const Int64 Octave = M >= 0 ? M / 12 : -((11 - M) / 12);
  return String(NoteNames[M - Octave * 12]) + IntToStr(Octave - Shift);
}

Int64 FloorDiv(Int64 A, Int64 B) {
  Int64 Q = A / B;
  if (A % B != 0 && ((A < 0) != (B < 0))) --Q;
  return Q;
}

// Multiples of K (K > 0) among the indexes A..B.
Int64 MultiplesIn(Int64 A, Int64 B, Int64 K) { return FloorDiv(B, K) - FloorDiv(A - 1, K); }

Int64 Lcm(Int64 A, Int64 B) {
  Int64 X = A, Y = B;
  while (Y != 0) {
    const Int64 T = X % Y;
    X = Y;
    Y = T;
  }
  return A / X * B;
}

// Grid indexes beyond this magnitude have no exact position; the axis is not drawn.
constexpr Double MaxGridIndex = 4503599627370496.0;  // 2^52

// The first index after N for which Beyond holds (the line of index N does not):
// doubling, then halving, so that a column shared by many indexes costs
// a few evaluations.
template <class F>
Int64 NextGridIndex(Int64 N, F Beyond) {
  Int64 Lo = N, Span = 1;
  while (!Beyond(N + Span)) {
    Lo = N + Span;
    if (Span > (Int64(1) << 52)) return Lo + 1;
    Span *= 2;
  }
  Int64 Hi = N + Span;
  while (Hi - Lo > 1) {
    const Int64 M = Lo + (Hi - Lo) / 2;
    if (Beyond(M)) Hi = M;
    else Lo = M;
  }
  return Hi;
}

// What the indexes First..Last of one line hold: an accent index (a
// multiple of the major interval), a major index (a multiple of the accent
// interval that is not an accent one), or only minor ones.
struct TLineKinds {
  bool Accent = false, Major = false;
};

TLineKinds LineKinds(Int64 First, Int64 Last, Integer MajorInterval, Integer AccentInterval) {
  TLineKinds K;
  const Int64 M = std::abs(Int64(MajorInterval)), A = std::abs(Int64(AccentInterval));
  if (M != 0) K.Accent = MultiplesIn(First, Last, M) > 0;
  if (A != 0) K.Major = MultiplesIn(First, Last, A) > (M != 0 ? MultiplesIn(First, Last, Lcm(A, M)) : 0);
  return K;
}

Integer ClampCoord(Int64 V) { return Integer(std::clamp<Int64>(V, -1000000000, 1000000000)); }
}  // namespace

void TMEnvEditor::PaintLocators(bool OverCurve) {
  if (!FDIB) return;
  const TRect Clip = FDIB->GetClipRect();
  for (size_t i = 0; i < FLocators.size(); ++i)
    if (((FLocators[i].Flag & LocatorOverCurve) != 0) == OverCurve) PaintLocator(Integer(i), FDIB, Clip);
}

void TMEnvEditor::PaintGrid() {
  if (!FDIB || !EnvVisual) return;
  const TRect Clip = FDIB->GetClipRect();
  const TMEGridAxis& T = FGrid[0];
  const TMEGridAxis& L = FGrid[1];
  if (T.Mode != 2) {
    // 1.
    const TColor Back = FBackColor;
    FDIB->FillRect(Clip, SwapRBOpaque(Back), 256);
    // 2.
    const Cardinal Minor = SwapRBOpaque(LightenColor(Back, FInvGrid ? -8 : 8));
    Cardinal Major = SwapRBOpaque(LightenColor(Back, FInvGrid ? -18 : 24));
    Cardinal Accent = SwapRBOpaque(LightenColor(Back, FInvGrid ? -36 : 52));
    std::vector<Integer> MajorCols, AccentCols, MajorRows, AccentRows;
    // 3.
    const Double TStep = T.DrawnStep;
    if (TStep > 0 && std::isfinite(TStep) && (T.Mode == 0 || T.Mode == 1 || T.Mode == 3)) {
      const Double Off = T.Offset;
      auto Px = [&](Int64 n) { return TimeToPixel(Double(n) * TStep + Off); };
      if (T.ShadeFlag && T.AccentSpan > 0) {
        const Cardinal Shade = SwapRBOpaque(LightenColor(Back, -3));
        for (Integer k : {1, 3})
          FDIB->FillRect(TRect{ClampCoord(TimeToPixel(k * T.AccentSpan)), Clip.Top,
                               ClampCoord(TimeToPixel((k + 1) * T.AccentSpan)), Clip.Bottom},
                         Shade, 256);
      }
      const Double First = std::round((PixelToTime(Clip.Left - 2) - Off) / TStep);
      const bool Notes = T.Mode == 3 && T.Accent == 12;
      const TDispMetrics* DM = GetControlDispMetrics(EnvVisual);
      const Integer LabelBottom = Clip.Bottom - (DM ? DM->Scale(2) : 2);
      if (std::fabs(First) < MaxGridIndex) {
        Int64 n = Int64(First), x = Px(n);
        while (x < Clip.Right + 1) {
          // Every index up to Next - 1 lies on column x.
          const Int64 Next = NextGridIndex(n, [&](Int64 m) { return Px(m) > x; });
          const Int64 NextX = Px(Next);
          const TLineKinds K = LineKinds(n, Next - 1, T.Major, T.Accent);
          const Integer X = ClampCoord(x);
          if (K.Major) MajorCols.push_back(X);
          if (K.Accent) AccentCols.push_back(X);
          if (!K.Major && !K.Accent) FDIB->FillRect(TRect{X, Clip.Top, X + 1, Clip.Bottom}, Minor, 256);
          if (Notes) {
            const Double m = std::trunc(PixelToTime(Double(x) + 1) * FLength / std::max(T.FittedStep, 0.0001));
            if (std::fabs(m) < 1e15) {
              TQFRect R{Double(X), Double(Clip.Top), Double(ClampCoord(NextX)), Double(LabelBottom)};
              FDIB->DrawTextF(FFonts[0], NoteText(Int64(m) + 1200, 100), R, 0x8012, Accent, 256);
            }
          }
          n = Next;
          x = NextX;
        }
      }
    }
    // 4.
    const Double LStep = L.DrawnStep;
    if (LStep > 0 && std::isfinite(LStep) && (L.Mode == 0 || L.Mode == 3)) {
      const Double Off = L.Offset;
      auto Py = [&](Int64 n) { return LevelToPixel(Double(n) * LStep + Off); };
      const Double First = std::round((PixelToLevel(Clip.Bottom + 2) - Off) / LStep);
      if (std::fabs(First) < MaxGridIndex) {
        Int64 n = Int64(First), y = Py(n);
        while (y > Clip.Top - 1) {
          const Int64 Next = NextGridIndex(n, [&](Int64 m) { return Py(m) < y; });
          const TLineKinds K = LineKinds(n, Next - 1, L.Major, L.Accent);
          const Integer Y = ClampCoord(y);
          if (K.Major) MajorRows.push_back(Y);
          if (K.Accent) AccentRows.push_back(Y);
          if (!K.Major && !K.Accent) FDIB->FillRect(TRect{Clip.Left, Y, Clip.Right, Y + 1}, Minor, 256);
          n = Next;
          y = Py(Next);
        }
      }
    }
    // 5.
    for (Integer Y : MajorRows) FDIB->FillRect(TRect{Clip.Left, Y, Clip.Right, Y + 1}, Major, 256);
    for (Integer Y : AccentRows) FDIB->FillRect(TRect{Clip.Left, Y, Clip.Right, Y + 1}, Accent, 256);
    if (FSample && FDragMode == 6) {
      // The tempo drag: the third region colour shows through the background.
      const TColor Tempo = SwapRB(FColors[0][12]);
      Major = SwapRBOpaque(BlendColors(Tempo, Back, 72));
      Accent = SwapRBOpaque(BlendColors(Tempo, Back, 156));
    }
    // Major columns stand an accent span apart, accent columns a major span.
    auto DrawCols = [&](const std::vector<Integer>& Cols, Cardinal Colour, Integer Glow) {
      for (Integer X : Cols) {
        if (Glow > 0)
          for (Integer G : {X - 1, X + 1}) FDIB->FillRect(TRect{G, Clip.Top, G + 1, Clip.Bottom}, Colour, Glow);
        FDIB->FillRect(TRect{X, Clip.Top, X + 1, Clip.Bottom}, Colour, 256);
      }
    };
    DrawCols(MajorCols, Major, T.AccentGlow);
    DrawCols(AccentCols, Accent, T.MajorGlow);
    // 6.
    if (FDragging && FHitKind == 0 && FEnvelope && FHitIndex >= 0 && FHitIndex < FEnvelope->Count() &&
        !(FSnap && L.SnapPossible)) {
      const Cardinal Cross = SwapRBOpaque(LightenColor(Back, 52));
      const Double Level = std::clamp<Double>(FEnvelope->Points[size_t(FHitIndex)].Level, FEnvelope->MinLevel,
                                              std::max(FEnvelope->MinLevel, FEnvelope->MaxLevel));
      const Integer X = ClampCoord(TimeToPixel(FEnvelope->GetPointTime(FHitIndex)));
      const Integer Y = ClampCoord(LevelToPixel(Level));
      FDIB->FillRect(TRect{X, Clip.Top, X + 1, Clip.Bottom}, Cross, 256);
      FDIB->FillRect(TRect{Clip.Left, Y, Clip.Right, Y + 1}, Cross, 256);
    }
  }
  // 7.
  if (OnPaintGrid) OnPaintGrid(this);
  PaintLocators(false);
}

void TMEnvEditor::EnvVisualPaint(TObject*) {
  TQuickControlCanvasEx* C = EnvVisual ? GetQuickCanvas(EnvVisual) : nullptr;
  if (!C || !C->DIB) return;
  const Integer W = EnvVisual->Width(), H = EnvVisual->Height();
  const bool OverAudio = FSample && FEditedMap >= 0;
  // 1. The audio mix: waveform opacity q, spectrum opacity b.
  Integer q = 0, b = 0, r = 0;
  if (FSample) {
    if (FVisMode == 0) q = FDragMode == 6 ? 160 : 256;
    else b = 256;
    if (FDualVisMode) {
      const Double d = std::clamp(FFramesPerPixel > 0 ? 2 / FFramesPerPixel : 1.0, 0.0, 1.0);
      if (FVisMode == 1) {
        q = Integer(RoundInt64(164 * d)) + 92;
        b = 256 - Integer(RoundInt64(256 * d));
      } else if (FVisMode == 0) {
        b = 92 - Integer(RoundInt64(92 * d));
      }
    }
    r = (OverAudio ? 1 : 0) + (b != 0 && b != 256 ? 2 : 0);
  }
  // 2.
  TDIB* const Saved = FDIB;
  FDIB = C->DIB;
  // 3.
  if (b < 256 || OverAudio) PaintGrid();
  // 4.
  TDIB* Scratch = nullptr;
  if (r > 0 && W > 0 && H > 0) {
    Scratch = AcquireScratchDIB(W, H, true);
    if (Scratch) FDIB->CopyRectTo(Scratch, 0, 0, TRect{0, 0, W, H});
  }
  // 5. Waiting: the spectrum and waveform layers (views).
  if (FSample) {
    if (b > 0) {
      if (b < 256 && !OverAudio) PaintGradient();
    } else {
      PaintGradient();
    }
    if (r > 0) PaintRegions();
  }
  // 6.
  if (!FSample) PaintGradient();
  // 7. Waiting: the ghosts of the other volume maps (volume maps).
  // 8.
  if (OnPaintGhosts) OnPaintGhosts(this);
  // 9.
  if (r & 1) {
    if (Scratch) Scratch->BlendRectTo(FDIB, 0, 0, TRect{0, 0, W, H}, 198);
    PaintGradient();
  }
  if (Scratch) ReleaseScratchDIB(Scratch);
  // 10.
  FHotIndex = FDragging ? FHitIndex : -1;
  FCurveColor = LightenColor(FBaseLineColor, FDragging && FHitKind == -10 ? 48 : 0);
  // 11.
  if (FEnvelope) {
    if (FKind == 0 || FKind == 2) PaintEnvelope();
    else if (FKind == 1) PaintLFO();
  }
  // 12.
  TRect Sel;
  if (GetSelectionRect(Sel)) FDIB->TintRect(Sel, FColors[0][8] & 0xFFFFFF, 0x808080);
  // 13.
  if (FViewNoise && FVisMode == 0) {
    const Integer Top = ClampCoord(LevelToPixel((FNoiseThreshold + 1) * 0.5));
    const Integer Bottom = ClampCoord(LevelToPixel((1 - FNoiseThreshold) * 0.5)) + 1;
    FDIB->TintRect(TRect{0, Top, W, Bottom}, FColors[0][9] & 0xFFFFFF, 0x808080);
  }
  // 14.
  PaintLocators(true);
  // 15.
  if (FSample && r < 1) PaintRegions();
  FDIB = Saved;
}

void TMEnvEditor::PaintRegions() {
  FVisRegions.clear();
  if (!FViewPoints || !FSample || !FDIB || !EnvVisual) return;
  const TDispMetrics* DM = GetControlDispMetrics(EnvVisual);
  auto S = [DM](Single X) { return DM ? DM->Scale(X) : Integer(X); };
  const Single s = DM ? DM->ScaleFactor : 1.0f;
  const Integer S16 = S(16), S3 = S(3), K = S(4) - 1;
  const Integer W = EnvVisual->Width(), H = EnvVisual->Height();
  const Int64 LengthPx = TimeToPixel(FLength);
  const Int64 R = std::min<Int64>(LengthPx - 1, 8192);
  Int64 LB = LengthPx;
  const Integer Dragged = GetDraggedRegion();
  const bool Dim = FRegionsLocked || FFrozen;
  TQuickFont* F0 = FFonts[0];
  TQuickFont* F1 = FFonts[1];
  auto Paint = [&](Integer i, const TWAVRegion& Rg) {
    // 1.
    const Int64 f = std::clamp<Int64>(TimeToPixel(FramesToTime(Rg.Start)), -8192, std::max<Int64>(-8192, R));
    Int64 b = MarkerEnd;
    const bool Marker = Rg.IsMarker();
    if (!Marker) {
      b = std::clamp<Int64>(TimeToPixel(FramesToTime(Double(Rg.End) + 1)) - 1, f, std::max<Int64>(f, 8192));
      LB = std::min(LB, b - 3);
    }
    // 2.
    if (b < -S16 || f > W + S16) {
      LB = f;
      return;
    }
    // 3. Purposes beyond the block's last region colour take that one.
    const Integer Purpose = i == -1 ? 0 : std::min<Integer>(Rg.RegionType, 8);
    auto Colour = [&](Integer Block) {
      TColor c = FColors[Block][10 + Purpose];
      if (Dim) c = BlendColors(c, LightenColor(BaseColor, -112), 192);
      if (i == Dragged) c = LightenColor(c, 40);
      return SwapRBOpaque(c);
    };
    const Cardinal StartC = Colour(0), EndC = Colour(1);
    // 4.
    const bool Bottom = Purpose == 0;
    const TRect Strip = Bottom ? TRect{0, H - FLabelHeight, W, H} : TRect{0, 0, W, FLabelHeight};
    // 5.
    if (i == Dragged && !Marker)
      FDIB->TintRect(TRect{ClampCoord(f), 0, ClampCoord(b + 1), H},
                     Cardinal(BlendColors(TColor(StartC), TColor(0x848484), 32)) & 0xFFFFFF, 0x808080);
    // 6. The loop and markers get no end flag.
    TRect StartF{ClampCoord(f), Strip.Top, ClampCoord(std::min(b - K, f + K)), Strip.Bottom};
    const bool HasEnd = !Marker && i != -1 && b < W + S16 && f < b;
    TRect EndF{ClampCoord(b - K), Strip.Top, ClampCoord(b), Strip.Bottom};
    const Int64 Half = (b - f) / 2;
    if (!Marker && Half < K) {
      EndF.Left = ClampCoord(std::max(b - Half, f + 1));
      StartF.Right = EndF.Left - 1;
    }
    // 7.
    const TRect Clip = FDIB->GetClipRect();
    auto Flag = [&](const TRect& F, Cardinal Col, bool IsStart) {
      if (F.Right < F.Left || !FDIB->IntersectsClip(TRect{F.Left, 0, F.Right + 1, H})) return;
      const Integer Mark = IsStart ? F.Left : F.Right;
      const Integer Dir = IsStart ? 1 : -1;
      FDIB->FillRect(TRect{Mark, 0, Mark + 1, H}, Col, 256);
      // Columns over the strip, each one shorter toward the middle of the
      // view, with a half-covered pixel beyond its end.
      const Integer Wd = F.Right - F.Left;
      for (Integer k = 1; k <= Wd; ++k) {
        const Integer X = Mark + Dir * k;
        if (Bottom) {
          const Integer Top = F.Top + k - 1;
          if (Top >= F.Bottom) break;
          FDIB->FillRect(TRect{X, Top, X + 1, F.Bottom}, Col, 256);
          FDIB->FillRect(TRect{X, Top - 1, X + 1, Top}, Col, 96);
        } else {
          const Integer End = F.Bottom - (k - 1);
          if (End <= F.Top) break;
          FDIB->FillRect(TRect{X, F.Top, X + 1, End}, Col, 256);
          FDIB->FillRect(TRect{X, End, X + 1, End + 1}, Col, 96);
        }
      }
      const TRect Shrunk{F.Left + 1, F.Top + 1, F.Right, F.Bottom - 1};
      if (Shrunk.Right > Shrunk.Left && Shrunk.Bottom > Shrunk.Top) {
        FDIB->IntersectClipRect(Shrunk);
        const Single Row = Bottom ? Single(H - 1) : 1.0f;
        FDIB->DrawRadialGlow(0xFF000000u, Single(Shrunk.Left), Row, Single(Shrunk.Right - Shrunk.Left), 1, 0.2f, 5);
        FDIB->RestoreClipRect(Clip);
      }
    };
    if (HasEnd) Flag(EndF, EndC, false);
    Flag(StartF, StartC, true);
    // 8.
    Int64 NameRight = MarkerEnd;
    auto Fade = [&](Int64 Right, Int64 Limit) {
      if (Right <= Limit) return 272;
      return Integer(std::min<Int64>(256, RoundInt64(Double(LB - f - S16) * 8 / s)));
    };
    auto Measure = [&](const String& Text) {
      F0->XSpacing = F0->MaxXSpacing;
      Double Wt = 0, Ht = 0;
      F0->MeasureTextF(Text, Wt, Ht, 0);
      F0->XSpacing = -1.0;
      return Wt;
    };
    const Int64 TextEnd = std::min<Int64>(LB - S3, 65536);
    if (LB - f > S16) {
      String Name;
      FSample->GetRegionName(i, Name);
      const Int64 x = Int64(StartF.Right) + S3;
      const Int64 Right = x + Int64(std::ceil(Measure(Name)));
      if (Right > -S16) {
        const Integer Alpha = Fade(Right, LB - 3);
        if (Alpha > 0) {
          TQFRect TR{Double(x), Double(Strip.Top), Double(TextEnd), Double(Strip.Bottom)};
          FDIB->DrawTextF(F0, Name, TR, 0x2118, StartC, Alpha);
          NameRight = std::min(Right, LB - S3);
        }
      }
      // 9.
      if (Rg.TriggerNote >= 0 && Purpose != 0) {
        const String Note = NoteText(Rg.TriggerNote, 0);
        const Int64 nx = f + S3;
        const Int64 NRight = nx + Int64(std::ceil(Measure(Note)));
        const Integer Alpha = Fade(NRight, LB - S3);
        if (Alpha > 0) {
          TQFRect TR{Double(nx), Double(H - FLabelHeight), Double(TextEnd), Double(H)};
          FDIB->DrawTextF(F1, Note, TR, 0x2118, EndC, Alpha);
        }
      }
    }
    // 10.
    TWAVVisRegion V;
    V.Index = i;
    V.StartMark = StartF;
    if (NameRight != MarkerEnd) {
      Int64 Right = std::max<Int64>(StartF.Right, NameRight);
      if (HasEnd) Right = std::min<Int64>(Right, EndF.Left);
      V.StartMark.Right = ClampCoord(Right);
    }
    V.EndMark = HasEnd ? EndF : TRect{MarkerEnd, MarkerEnd, MarkerEnd, MarkerEnd};
    FVisRegions.push_back(V);
    LB = f;
  };
  if (FViewRegions)
    for (Integer i = FSample->RegionCount() - 1; i >= 0; --i) Paint(i, FSample->Regions[size_t(i)]);
  if (FViewLoop && FSample->Loop.Start >= 0) {
    LB = LengthPx;
    Paint(-1, FSample->Loop);
  }
}

void TMEnvEditor::DrawPointMark(Double X, Double Y, TColor Colour, Single Size, Single Opacity) {
  if (!FDIB) return;
  const TDispMetrics* DM = EnvVisual ? GetControlDispMetrics(EnvVisual) : nullptr;
  const Single s = DM ? DM->ScaleFactor : 1.0f;
  FDIB->DrawDisc(Cardinal(ScaleColor(Colour, 32)), Single(X), Single(Y), 0, (Size + 0.5f) * s + 0.5f, Opacity);
  FDIB->DrawDisc(Cardinal(Colour), Single(X), Single(Y), 0, (Size - 0.5f) * s + 0.5f, Opacity);
}

// TEMPORARY until the curve layers land.
void TMEnvEditor::PaintEnvelope() {}
void TMEnvEditor::PaintLFO() {}
