/*
 * Draws an audio sample into a bitmap as a peak waveform or a spectrogram and lays region markers
 * and the selection over it. Paint hands the canvas bitmap to Render, and ViewMode decides which
 * layer DrawWaveform draws; the layers share F, the number of sample frames per pixel column. The
 * spectrum needs its state built in order: SetFFTSize creates the FFT bank, SetBandLayout maps
 * bins to pixel rows, and ConfigureFFT sets the window before the column buffers are sized.
 * DrawSpectrum then publishes its parameters through BandJob, and the workers, or the calling
 * thread alone, take runs of columns from an atomic counter, each with its own buffers.
 */
#include "editor/WAVScope.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "audio/dsp/DSP_IPP.h"
#include "foundation/AllTools.h"
#include "foundation/SysTools.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/WinMessages.h"
#include "ui/QuickDispMetrics.h"

// Indexed by region type modulo 8. Entry 0 also colours the selection; it is drawn as full-height
// lines with a tint, the other entries as corner flags.
const uint32_t WAVScopeRegionColors[8] = {0xFFFF0000, 0xFF71B8FF, 0xFFFFB871, 0xFFB8FF71,
                                          0xFFED71FF, 0xFF71FFF1, 0xFFF1FF71, 0xFFC0C0C0};

namespace {

// Nearest integer of the x87 store (ties to even); a non-finite or
// out-of-range value gives the indefinite integer, which callers treat as
// below any limit.
Integer RoundClamped(Double X, Integer Lo, Integer Hi) {
  // Clamping happens in 64 bits, before the narrowing: 3e9 with Hi = INT32_MAX gives 2147483647
  // instead of wrapping to a negative number.
  const Int64 r = RoundInt64(X);
  if (r == INT64_MIN) return Lo;
  return (Integer)std::clamp<Int64>(r, Lo, Hi);
}

// Workers take runs of columns (a 64-byte line of a 32-bit surface), so
// they seldom write into the same cache line.
constexpr Integer kColumnRun = 16;

// Rounds towards minus infinity where plain division rounds towards zero: -2048 / 4096 gives -1,
// not 0. DrawPeaks needs this for positions left of pixel 0. B must be positive.
Int64 FloorDiv(Int64 A, Int64 B) { return A >= 0 ? A / B : -((-A + B - 1) / B); }

// A mono sample gives cmLeft whatever is asked for. Otherwise a negative channel or 255 means
// both, 1 means right and other numbers fall back to left.
Byte ChannelMode(const TWAVSample* S, Integer Channel) {
  if (S->Channels < 2) return cmLeft;
  if (Channel < 0 || Channel == 255) return cmBoth;
  return Channel == 1 ? cmRight : cmLeft;
}

}  // namespace

// Returns bare names, without folder or extension, in the form SpectrumGradientFile takes. They
// are sorted because the file search promises no order; when nothing matches, the list is empty.
std::vector<String> ListSpectrumGradients(const String& DataFolder) {
  std::vector<String> names;
  TSearchRec f;
  const String dir = IncludeTrailingPathDelimiter(DataFolder) + "Spectrum gradients/";
  for (int32_t r = FindFirst(dir + "*.bmp", faArchive, f); r == 0; r = FindNext(f))
    if (!(f.Attr & faDirectory)) names.push_back(ChangeFileExt(f.Name, ""));
  FindClose(f);
  std::sort(names.begin(), names.end());
  return names;
}

// The name must stay a single entry of the gradient folder, so separators and dot names are
// refused; a NUL would cut the path short wherever it is read as a C string. Refusal is an empty
// string, which ChooseGradient reports as a missing gradient.
String SpectrumGradientFile(const String& DataFolder, const String& Name) {
  if (Name.empty() || Name == "." || Name == ".." || Name.find_first_of("/\\") != String::npos ||
      Name.find('\0') != String::npos)
    return String();
  return IncludeTrailingPathDelimiter(DataFolder) + "Spectrum gradients/" + Name + ".bmp";
}

// ---- TCustomWAVScope ----------------------------------------------------------

TCustomWAVScope::TCustomWAVScope(TComponent* AOwner) : TQuickGraphicControl(AOwner) {
  ControlStyle << csOpaque;
}

TCustomWAVScope::~TCustomWAVScope() = default;

void TCustomWAVScope::SetLineColor(TColor Value) {
  LineColor = LineColorCopy = LineColor_Right = LineColorRightCopy = Value;
}

// Hook that Resized calls with the current size; nothing here depends on it.
void TCustomWAVScope::SetSize(Integer, Integer) {}

// Drops the pointer without freeing the sample. The drawing methods return early while Sample is
// null; without DoRefresh the old picture stays until something else invalidates the control.
void TCustomWAVScope::DetachSample(bool DoRefresh) {
  Sample = nullptr;
  if (DoRefresh) Refresh(true);
}

void TCustomWAVScope::Refresh(bool DoInvalidate) {
  if (DoInvalidate) Invalidate();
}

void TCustomWAVScope::Paint() {
  // A handler replaces the built-in drawing entirely; Render is not called as well.
  if (OnPaint) {
    OnPaint(this);
    return;
  }
  TQuickControlCanvasEx* c = QuickCanvas();
  if (c && c->DIB) Render(c->DIB);
}

void TCustomWAVScope::Resized() { SetSize(Width(), Height()); }

void TCustomWAVScope::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Compared before the inherited call, which takes over the new bounds. A pure move then skips
  // Resized.
  const bool sized = AWidth != Width() || AHeight != Height();
  TQuickGraphicControl::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (sized) Resized();
}

void TCustomWAVScope::Dispatch(TMessage& Message) {
  TQuickGraphicControl::Dispatch(Message);
  // This message also arrives for moves. Resized may therefore run with an unchanged size, in
  // which case SetFFTSize keeps its bank.
  if (Message.Msg == WM_WINDOWPOSCHANGED) Resized();
}

// Fills a right triangle, widest at the top, with its upright edge at X; a negative Size points it
// to the left. With X = 10 and Size = 3, row 0 covers pixels 10 to 13 and row 3 only pixel 10;
// Size = -3 starts with 7 to 10.
void TCustomWAVScope::DrawFlag(TDIB* Surface, Integer X, Integer Alpha, uint32_t Colour, Integer Size, Integer Top) {
  const Integer n = std::abs(Size);
  for (Integer j = 0; j <= n; ++j) {
    const Integer run = n - j;
    const Integer a = Size >= 0 ? X : X - run, b = Size >= 0 ? X + run : X;
    Surface->FillRect(TRect{a, Top + j, b + 1, Top + j + 1}, Colour, Alpha);
    // One pixel at a third of the alpha softens the slanted edge. The top row goes without, so the
    // flag gets no wider than n + 1 pixels.
    if (j > 0) {
      const Integer edge = Size >= 0 ? b + 1 : a - 1;
      Surface->FillRect(TRect{edge, Top + j, edge + 1, Top + j + 1}, Colour, Alpha / 3);
    }
  }
}

void TCustomWAVScope::DrawRegions(TDIB* Surface, const TRect& R) {
  if (!Surface || !Sample || Sample->Length < 1) return;
  const Int64 len = Sample->Length, w = R.Width();
  // Maps frames to columns with the whole sample across R. The product is formed in 64 bits, since
  // width times frame number soon exceeds 32.
  auto col = [&](Int64 P) { return (Integer)(R.Left + w * P / len); };
  const TDispMetrics* m = MainDispMetrics ? MainDispMetrics : DispMetrics96;
  const Integer s3 = m ? m->Scale(3) : 3, s5 = m ? m->Scale(5) : 5;
  // A sixteenth of the height, held between the two scaled limits. With limits 3 and 5, a height
  // of 64 gives 4 and a height of 200 gives 5.
  const Integer s = std::min(s5, std::max(s3, R.Height() / 16));
  auto draw = [&](Integer Start, Integer End, Integer Index) {
    // A negative Start stands for no region, which also covers an absent selection.
    if (Start < 0) return;
    const uint32_t c = WAVScopeRegionColors[Index & 7];
    const bool marker = End == MarkerEnd;
    const Integer x1 = col(Start);
    // End is inclusive, so the last column is the one before the column of frame End + 1. With
    // 1000 frames on 100 pixels, a region 0..499 ends at column 49 and its neighbour starts at 50.
    const Integer x2 = marker ? 0 : col((Int64)End + 1) - 1;
    if ((Index & 7) != 0) {
      if (!marker) DrawFlag(Surface, x2, 256, (uint32_t)LightenColor((TColor)c, -40), -s, R.Top);
      DrawFlag(Surface, x1, 256, c, s, R.Top);
      return;
    }
    Surface->FillRect(TRect{x1, R.Top, x1 + 1, R.Bottom}, c, 220);
    if (marker) return;
    Surface->FillRect(TRect{x2, R.Top, x2 + 1, R.Bottom}, c, 220);
    const TRect tint{x1 + 1, R.Top, x2, R.Bottom};
    // A region of one or two columns has nothing between its lines, and one narrower than a column
    // can even get x2 below x1.
    if (tint.Right <= tint.Left) return;
    if (ControlState.Contains(csPaintCopy)) {
      Surface->FillRect(tint, c, 20);
    } else {
      Surface->SetBlendMode(1);
      Surface->FillRect(tint, (uint32_t)ScaleColor((TColor)c, 20), 256);
      // The blend mode belongs to the surface and outlasts this call, so it is set back for
      // whatever is drawn next.
      Surface->SetBlendMode(0);
    }
  };
  for (const TWAVRegion& g : Sample->Regions) draw(g.Start, g.End, g.RegionType);
  // The selection comes last so that it lies over the regions.
  draw(Sample->SelStart, Sample->SelEnd, 0);
}

// ---- THQWAVScope --------------------------------------------------------------

THQWAVScope::THQWAVScope(TComponent* AOwner) : TCustomWAVScope(AOwner) {
  Resampler = new TResampler;
  Resampler->SetQuality(256);
  // SetLineColor has not run yet, so the pixel form is derived here from the initial LineColor.
  LinePixel = SwapRBOpaque(LineColor);
}

THQWAVScope::~THQWAVScope() {
  // The job's callback is bound to this object, so it is released before the bank and the buffers
  // it works with.
  SetThreaded(0);
  SetFFTSize(0, 0);
  delete Resampler;
  delete[] WeightCurve;
}

void THQWAVScope::SetLineColor(TColor Value) {
  TCustomWAVScope::SetLineColor(Value);
  LinePixel = SwapRBOpaque(Value);
}

void THQWAVScope::SetViewMode(Integer Mode) {
  ViewMode = Mode;
  // The FFT bank exists only in view mode 1, so a change of mode has to pass through the sizing
  // code.
  Resized();
  Refresh(true);
}

void THQWAVScope::Resized() {
  TCustomWAVScope::Resized();
  // About one and a half times the height, at most 2048: a height of 200 requests 301. Outside the
  // spectrum view the request is 0, which frees the bank.
  SetFFTSize(ViewMode == 1 ? std::min(2048, (3 * Height() + 3) / 2) : 0, 0);
}

void THQWAVScope::SetThreaded(Byte Flags) {
  ScopeFlags = Flags;
  // The workers' job is taken with the first threaded spectrum.
  if (!(Flags & 1) && (Job || Bank)) ReleaseThreadBankJob(Bank, Job);
}

void THQWAVScope::Render(TDIB* Surface) {
  if (!Sample || !Surface) return;
  const TRect r{0, 0, Width(), Height()};
  DrawWaveform(Surface, r, LinePixel);
  DrawRegions(Surface, r);
}

void THQWAVScope::DrawWaveform(TDIB* Surface, const TRect& Rect, uint32_t Colour) {
  if (!Sample || Rect.Width() < 1) return;
  // Frames per pixel column, so the whole sample always spans the rectangle.
  const Double f = (Double)Sample->Length / Rect.Width();
  if (ViewMode == 1) {
    DrawSpectrum(Surface, Rect.Top, Rect.Height(), f, Rect.Left);
  } else {
    // The centre row has h rows on either side: a height of 101 gives h = 50 and the centre at Top
    // + 50.
    const Integer h = (Rect.Height() - 1) / 2;
    DrawPeaks(Surface, Colour, Rect.Left, f, Rect.Top + h, h, WaveAlpha, -1);
  }
}

// ---- waveform layers ----------------------------------------------------------

void THQWAVScope::DrawPeaks(TDIB* Surface, uint32_t Colour, Integer X0, Double F, Integer Centre,
                            Integer HalfHeight, Integer Alpha, Integer Channel) {
  // Moves in half-pixel steps. Each step takes the minimum and maximum of its F / 2 frames and
  // spreads the resulting column over two neighbouring pixels by coverage. Writing the test as !(F
  // > 0) also rejects NaN.
  if (!Surface || !Sample || Sample->Length < 1 || !(F > 0) || !std::isfinite(F)) return;
  const Integer len = Sample->Length;
  // At a zoom of 1 a peak value of 16383 reaches exactly HalfHeight.
  const Single k = HalfHeight * VerticalZoom / 16383.0f;
  const Double fh = F / 2;
  const Integer curve = Fancy ? ColumnCurve : 0;
  const Integer* table = CoverageCurves[std::clamp<Integer>(curve, 0, 3)];
  const Integer alpha = std::clamp(Alpha, 0, 256);
  const Byte mode = ChannelMode(Sample, Channel);
  TWAVMipMap* level = nullptr;
  bool roundOut = false;
  if (OverviewBlock != 0) {
    const Integer b = std::abs(OverviewBlock);
    const Integer n = RoundClamped(fh, 0, INT32_MAX);
    // The mipmap is used only when a step spans at least 1.25 blocks. With blocks of 256 that is
    // from 320 frames on; a negative OverviewBlock additionally sets roundOut from 768 frames on.
    // Shorter steps are read without a level.
    if (n >= 5 * b / 4) {
      level = Sample->GetMipMap(b, mode);
      roundOut = OverviewBlock < 0 && n >= 3 * b;
    }
  }
  const TRect clip = Surface->GetClipRect();
  const Integer x0 = std::max(X0, clip.Left - 1);
  // Step i lies at X0 + i / 2 pixels; the first drawn one half a pixel left of x0.
  Int64 i = 2 * ((Int64)x0 - X0) - 1;
  // Steps before the start map to frame 0 and steps past the end to len. Each step ends where the
  // next begins, so no peak falls between two steps.
  auto frameAt = [&](Int64 Step) { return RoundClamped((Double)Step * fh - 0.5, 0, len); };
  TMinMax mm = EmptyMinMax;
  // Reads one frame just to seed the span, so that the first drawn column has a predecessor to
  // join. The index is held below len because frameAt can return len itself.
  Sample->GetMinMax(std::min(frameAt(i), len - 1), 1, mode, mm, nullptr, false);
  TWaveSpan span{};
  UpdateWaveSpan(span, -1, 1, Centre - MaxOf(mm) * k, Centre - MinOf(mm) * k);
  for (;; ++i) {
    // Positions are in 1/4096 pixel, so a half-pixel step is 2048 and the coverage split needs no
    // floating point.
    const Int64 p = (Int64)X0 * 4096 + i * 2048;
    const Int64 x = FloorDiv(p, 4096);
    if (x >= clip.Right) break;
    const Integer a = frameAt(i);
    if (a >= len) break;
    // When zoomed in, several steps can fall on the same frame; each still reads at least one.
    const Integer count = std::max(1, std::min(frameAt(i + 1), len) - a);
    mm = EmptyMinMax;
    Sample->GetMinMax(a, count, mode, mm, level, roundOut);
    UpdateWaveSpan(span, -1, 0, Centre - MaxOf(mm) * k, Centre - MinOf(mm) * k);
    Single pl = span.PrevLo, ph = span.PrevHi;
    // Columns then grow from the centre line instead of joining the previous column.
    if (Fancy) pl = ph = (Single)Centre;
    // Share of pixel x + 1; pixel x gets the rest of alpha. With alpha 256, a step on a whole
    // pixel gives 0 and 256, a step between two pixels 128 and 128.
    const Integer c = alpha * (Integer)(p - x * 4096) / 4096;
    if (table[c] > 0) Surface->DrawWaveColumn((Integer)x + 1, Colour, pl, span.Lo, ph, span.Hi, curve, table[c]);
    if (table[alpha - c] > 0)
      Surface->DrawWaveColumn((Integer)x, Colour, pl, span.Lo, ph, span.Hi, curve, table[alpha - c]);
  }
}

// Draws one resampled value per column, joined vertically to the previous one, so the curve stays
// continuous between frames when F is small.
void THQWAVScope::DrawWaveLine(TDIB* Surface, uint32_t Colour, Integer X0, Double F, Integer Centre,
                               Integer HalfHeight, Integer Alpha, Integer Channel) {
  if (!Surface || !Sample || Sample->Length < 1 || !(F > 0) || !std::isfinite(F)) return;
  const TRect clip = Surface->GetClipRect();
  const Integer x0 = std::max(X0, clip.Left - 1);
  // The first rendered column only seeds the span and is not drawn, hence the start one column
  // early and the minimum count of 2.
  const Integer first = x0 - 1, count = clip.Right - first + 1;
  if (count < 2) return;
  // Room for interleaved stereo; a mono sample fills only the first half.
  std::vector<Single> v((size_t)count * 2, 0.0f);
  Resampler->SetSource(Sample, false, -1, -1, -1, -1);
  Resampler->SetRatio(F);
  Resampler->Position = 0;
  // The distance is given in columns, not frames, so the ratio is set beforehand. It is -1 when
  // drawing starts at X0.
  Resampler->Advance((Double)first - X0);
  Resampler->Render(v.data(), count, false);
  const bool stereo = Sample->Channels == 2;
  const Single hmax = (Single)(Surface->Height - 1);
  const Single g = HalfHeight * VerticalZoom;
  const Integer curve = std::clamp<Integer>(ColumnCurve, 0, 3);
  TWaveSpan span{};
  for (Integer j = 0; j < count; ++j) {
    Single s = stereo ? (Channel < 0 ? (v[2 * j] + v[2 * j + 1]) * 0.5f : v[2 * j + (Channel == 1)]) : v[j];
    // std::clamp passes NaN through, so bad samples have to become silence before the row is
    // computed.
    if (!std::isfinite(s)) s = 0;
    // The inner max keeps the bounds in order for a surface of height 0, where hmax is -1;
    // std::clamp requires low <= high.
    const Single y = std::clamp(Centre - s * g, 0.0f, std::max(hmax, 0.0f));
    if (j == 0) {
      UpdateWaveSpan(span, 0, 1, y, y);
      continue;
    }
    UpdateWaveSpan(span, 0, 0, y, y);
    span.Lo = std::clamp(span.Lo, 0.0f, std::max(hmax, 0.0f));
    span.Hi = std::clamp(span.Hi, 0.0f, std::max(hmax, 0.0f));
    const Integer x = std::clamp(first + j, 0, std::max(Surface->Width - 1, 0));
    Surface->DrawWaveColumn(x, Colour, span.PrevLo, span.Lo, span.PrevHi, span.Hi, curve, Alpha);
  }
}

void THQWAVScope::DrawSampleDots(TDIB* Surface, uint32_t Colour, Integer X0, Double F, Integer Centre,
                                 Integer HalfHeight, Single Radius, Single Alpha, Integer Channel) {
  if (!Surface || !Sample || Sample->Length < 1 || !(F > 0) || !std::isfinite(F)) return;
  const TRect clip = Surface->GetClipRect();
  const Integer len = Sample->Length;
  const Single g = HalfHeight * VerticalZoom;
  TMappedWindow view;
  const Integer chans = Sample->Channels;
  // The last dot is the last frame's, also when the sample ends inside the view.
  for (Integer i = RoundClamped(F * (clip.Left - Radius - X0), 0, len); i < len; ++i) {
    // Frame i sits at X0 + i / F: with F = 0.1 the dots are 10 pixels apart. Start and end are
    // widened by Radius, so discs centred just outside the clip still show their edge.
    const Double x = X0 + i / F;
    if (!(x < clip.Right + Radius)) break;
    Single v;
    if (Channel < 0 && chans > 1)
      v = (ReadMappedValue(Sample, view, i, 0) + ReadMappedValue(Sample, view, i, 1)) / chans;
    else
      v = ReadMappedValue(Sample, view, i, chans > 1 && Channel == 1 ? 1 : 0);
    Surface->DrawDisc(Colour, (Single)x, Centre - v * g, Radius - 0.9f, Radius, Alpha / 256);
  }
  ReleaseMappedWindow(view);
}

// ---- spectrum -----------------------------------------------------------------

void THQWAVScope::SetFFTSize(Integer Size, Integer Shortest) {
  // Done before the comparison, so (n, 0) and (n, n) count as the same request and keep the bank.
  if (Shortest == 0) Shortest = Size;
  // Compares against the requested sizes, because the FFTSize in use is a power of two and usually
  // differs from them.
  if (Size != RequestedFFTSize || Shortest != RequestedShortest) {
    delete FFTBank;
    FFTBank = nullptr;
    RequestedFFTSize = Size;
    RequestedShortest = Shortest;
    FFTSize = 0;
    if (Size != 0) {
      const Integer n = std::clamp(Size, 8, 65536), s = std::clamp(Shortest, 8, n);
      FFTBank = new TFFTBank;
      FFTBank->Setup(FFTOrderForSize(2 * n), FFTOrderForSize(2 * s), 1, 1, 8);
      FFTSize = FFTBank->Levels.empty() ? 0 : 1 << FFTBank->Levels[0]->Order;
      // Without levels the bank is dropped again, so a non-null FFTBank implies a non-zero
      // FFTSize. DrawSpectrum divides by FFTSize on that ground.
      if (!FFTSize) {
        delete FFTBank;
        FFTBank = nullptr;
      }
      // The bands name bins of the old transform. An empty list makes DrawSpectrum lay them out
      // again.
      Bands.clear();
    }
  }
  // Runs for an unchanged size too, which is how a change of Reassign reaches an existing bank.
  if (FFTBank) {
    FFTBank->ClearWindows();
    FFTBank->SetFrequencyEstimate(Reassign ? 1 : 0);
  }
}

// Gives each pixel row a stretch of FFT bins, from the upper edge of the row below to its own,
// with fractional weights at both ends. Positions run from 0 to 1 starting at the bottom row,
// while Bands is stored from the top. With 512 bins above zero and 257 evenly spaced rows, row 1
// spans 1 to 3 and averages bins 1 and 2.
void THQWAVScope::SetBandLayout(Integer Rows, const Single* Positions) {
  delete[] WeightCurve;
  WeightCurve = nullptr;
  if (!FFTBank || Rows < 1) {
    Bands.clear();
    return;
  }
  Bands.assign((size_t)Rows, TSpecLineProp{});
  const Integer h = FFTSize / 2;
  FFTBank->ResetBinLimits();
  Single prev = 0;
  for (Integer i = 0; i < Rows; ++i) {
    // A single row sits at 0; positions outside 0..1 would name bins outside the spectrum.
    Single e = Positions ? Positions[i] : (Rows > 1 ? (Single)i / (Rows - 1) : 0.0f);
    e = std::isfinite(e) ? std::clamp(e, 0.0f, 1.0f) : 0.0f;
    const Single t = std::min(e * h, (Single)(h + 1)) + 1;
    Single l = i == 0 ? 0.0f : prev;
    // Where rows are denser than bins, the stretch is widened to one full bin, which interpolates
    // between neighbours: an upper edge of 5.25 gives l = 4.25, so bin 4 weighs 0.75 and bin 5
    // 0.25.
    if (l > t - 1) l = t - 1;
    TSpecLineProp& b = Bands[(size_t)(Rows - 1 - i)];
    b.FirstBin = (Integer)l;
    b.FirstWeight = 1 - (l - b.FirstBin);
    b.LastBin = (Integer)t;
    b.LastWeight = t - b.LastBin;
    b.WholeBins = std::max(0, b.LastBin - b.FirstBin - 1);
    const Single sum = b.FirstWeight + b.LastWeight + b.WholeBins;
    // Dividing by the sum turns the band into an average, so wide rows are not brighter merely for
    // holding more bins.
    b.FirstWeight /= sum;
    b.LastWeight /= sum;
    b.MiddleWeight = 1 / sum;
    b.UpperEdge = t;
    FFTBank->SetBinLimits(b.FirstBin, t - l);
    prev = t;
  }
  if (Weighting && Sample && IPPAvailable()) {
    WeightCurve = new Single[(size_t)h + 1];
    // The curve is a ramp, w * (k + 1) for bin k. Because w contains the bin width, the weight
    // follows frequency rather than transform size: at 44100 Hz and 1024 points w is 1/32, so bin
    // 31 gets 1. It is computed only here, so a changed Weighting or sample rate needs a new
    // layout.
    const Double w = Sample->SampleRate * 32 / (44100.0 * FFTSize);
    ippsVectorSlope_32f(WeightCurve, h + 1, w, w);
  }
}

void THQWAVScope::SetFrequencyMap(Integer Rows, const TLogScale* Map) {
  // Only the pointer is kept. RenderSpectrumColumn reads the map again when reassigning, so the
  // map must live as long as it is set here.
  FrequencyMap = Map;
  if (!Map || Rows < 1) {
    SetBandLayout(Rows, nullptr);
    return;
  }
  std::vector<Single> pos((size_t)Rows);
  const Double top = Map->Maximum;
  for (Integer i = 0; i < Rows; ++i) {
    const Double e = Rows > 1 ? (Double)i / (Rows - 1) : 0.0;
    // Dividing by the maximum brings the mapped values to the 0 to 1 that SetBandLayout expects.
    pos[(size_t)i] = top != 0 ? (Single)(LogScaleToValue(*Map, e) / top) : 0.0f;
  }
  SetBandLayout(Rows, pos.data());
}

// Takes row 0 of the bitmap as the gradient, one colour per column with the quietest first. If
// loading throws, the current gradient stays; a bitmap without columns clears it and still returns
// true.
bool THQWAVScope::LoadGradient(const String& FileName, String* Error) {
  TDIBmp bmp;
  try {
    bmp.LoadFromFile(FileName);
  } catch (const std::exception& e) {
    if (Error) *Error = e.what();
    return false;
  }
  std::vector<uint32_t> g;
  const Integer w = bmp.Height > 0 && bmp.Pixels ? bmp.Width : 0;
  g.reserve((size_t)std::max(w, 0));
  for (Integer x = 0; x < w; ++x) {
    const uint8_t* p = bmp.GetPixelAddress(x, 0);
    uint32_t c;
    if (bmp.BitCount == 32) {
      std::memcpy(&c, p, 4);
    } else if (bmp.BitCount == 24) {
      c = 0xFF000000u | p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16;
    } else if (bmp.BitCount <= 8 && bmp.ColorTable) {
      const Integer bit = x * bmp.BitCount;
      // Packed pixels start at the high bits of each byte. With 4 bits per pixel, x = 2 is the
      // upper half of byte 1 and x = 3 the lower half.
      const Integer index = (bmp.GetRowAddress(0)[bit / 8] >> (8 - bmp.BitCount - bit % 8)) & ((1 << bmp.BitCount) - 1);
      // An index beyond a short colour table is held at its last entry.
      const RGBQUAD& q = bmp.ColorTable[std::min(index, std::max(bmp.GetColorCount() - 1, 0))];
      c = 0xFF000000u | q.rgbBlue | (uint32_t)q.rgbGreen << 8 | (uint32_t)q.rgbRed << 16;
    } else {
      c = SwapRBOpaque(bmp.GetPixelColor(x, 0));
    }
    g.push_back(c);
  }
  // A bitmap without columns is no gradient.
  Gradient = std::move(g);
  return true;
}

bool THQWAVScope::ChooseGradient(const String& DataFolder, const String& Name, String* Error) {
  const String file = SpectrumGradientFile(DataFolder, Name);
  if (file.empty() || !FileExists(file)) {
    if (Error) *Error = "No spectrum gradient \"" + Name + "\"";
    return false;
  }
  return LoadGradient(file, Error);
}

void THQWAVScope::ConfigureFFT(Integer WindowLength, Integer Longest) {
  // The upper bound is applied last, so the window never exceeds the transform.
  const Integer w = std::min(std::max(16, WindowLength), FFTSize);
  if (Reassign)
    FFTBank->SetWindow(w, 0, 0);
  else
    FFTBank->SetWindow(w, 6, 16.0);
  FFTBank->SetMaxWindowLength(Longest);
}

// One size serves every use of the buffers: row powers, windowed input and FFT output.
// RenderSpectrumColumn calls this again to find the work area, so neither Bands nor the window may
// change while a draw is running.
Integer THQWAVScope::ColumnBufferFloats() const {
  const Integer window = FFTBank->Levels[0]->WindowLength, extra = FFTBank->Levels[0]->Hop;
  Integer n = std::max<Integer>((Integer)Bands.size() + 12, window + extra + 8);
  n = std::max(n, FFTSize + 12);  // powers and estimated frequencies with guard bins
  return (n + 3) & ~3;
}

bool THQWAVScope::AllocColumnBuffers(TColParams& P) {
  const size_t n = (size_t)ColumnBufferFloats();
  const size_t work = ((size_t)FFTBank->GetWorkSize() + 63) & ~(size_t)63;
  // aligned_alloc wants a multiple of the alignment: 1036 floats are 4144 bytes, rounded up to
  // 4160. The FFT work area follows directly after this part of Buffer3.
  const size_t bytes = (n * sizeof(Single) + 63) & ~(size_t)63;
  P.Buffer1 = static_cast<Single*>(std::aligned_alloc(64, bytes));
  P.Buffer2 = static_cast<Single*>(std::aligned_alloc(64, bytes));
  P.Buffer3 = static_cast<Single*>(std::aligned_alloc(64, bytes + work));
  // Cleared before the failure check, because FreeColumnBuffers releases the view as well.
  ClearMappedWindow(P.View);
  if (!P.Buffer1 || !P.Buffer2 || !P.Buffer3) {
    FreeColumnBuffers(P);
    return false;
  }
  std::memset(P.Buffer3, 0, bytes + work);
  return true;
}

void THQWAVScope::FreeColumnBuffers(TColParams& P) {
  ReleaseMappedWindow(P.View);
  std::free(P.Buffer1);
  std::free(P.Buffer2);
  std::free(P.Buffer3);
  // DrawSpectrum frees all slots when one allocation fails, including the one already freed here,
  // so the pointers must be null by then.
  P.Buffer1 = P.Buffer2 = P.Buffer3 = nullptr;
}

// Analyses the window around Centre and returns true for silence, in which case callers leave Out
// unused. Frames outside the sample stay zero: with Centre 100 and a window of 1024, first is -412
// and the sample data starts at In + 412.
bool THQWAVScope::AnalyseWindow(Integer Centre, Single* Out, TMappedWindow& View, Single* In, void* Work) {
  const TFFTBankFFT& l0 = *FFTBank->Levels[0];
  const Integer w = l0.WindowLength + l0.Hop;
  const Integer first = Centre - l0.WindowLength / 2;
  std::memset(In, 0, (size_t)w * sizeof(Single));
  Integer a = first, b = first + w - 1;
  if (ClampInside(Sample, a, b)) {
    void* to = In + (a - first);
    ReadMappedFrames(Sample, View, to, a, b, 1, sfFloat32);
  }
  return FFTBank->Analyze(In, Out, Work);
}

void THQWAVScope::DepositBin(Single* Rows, Single Power, Single Frac) {
  // Rows[0] is the row below, Rows[1] the bin's own row, Rows[2] the row above.
  const Single up = std::pow(1 - Frac, 8.0f), down = std::pow(Frac, 8.0f);
  const Single w[4] = {Power * down, Power, Power * up, 0};
  // Keeps the strongest value instead of adding, so a row does not brighten just because many bins
  // land on it. The fourth weight is 0 and leaves its row as it was.
  for (int j = 0; j < 4; ++j) Rows[j] = std::max(Rows[j], w[j]);
}

void THQWAVScope::DrawSpectrum(TDIB* Surface, Integer Top, Integer Rows, Double F, Integer X0) {
  if (!Surface || !FFTBank || !Sample || Sample->Length < 1 || Rows < 1 || !(F > 0) || !std::isfinite(F)) return;
  // The spectrum's row operations are the vector-math library's.
  if (!IPPAvailable()) return;
  if ((Integer)Bands.size() != Rows) SetBandLayout(Rows, nullptr);
  if (Bands.empty()) return;
  TBandSharedParams p;
  p.Levels = Gradient.empty() ? 200 : (Integer)Gradient.size() - 1;
  p.HasGradient = !Gradient.empty();
  // Puts a power of 1 at the top level and LevelRange decibels below it at 0. With 200 levels and
  // a range of 100 the scale is 20, so a power of 0.001 gives -60 + 200 = 140.
  p.LevelScale = 10.0f * p.Levels / LevelRange;
  p.FramesPerColumn = F;
  const Integer m = SpanLimit / FFTSize;
  // Long columns are covered by several windows, about three per FFT length, within SpanLimit. F =
  // 1000 with 1024 points gives 3 if the limit allows, at offsets -250, 0 and 250 around the
  // column's middle; a single window has offset 0.
  const Integer count = m > 1 ? std::min(m, std::max(1, RoundClamped(3 * F / FFTSize + 0.5, 1, m))) : 1;
  for (Integer j = 0; j < count; ++j)
    p.Offsets.push_back(RoundClamped(F / (count + 1) * (j + 1) - F / 2, -INT32_MAX, INT32_MAX));
  // Must come before the buffers are allocated, since their size depends on the window length and
  // the bank's work size.
  ConfigureFFT(std::max<Integer>(2 * RequestedFFTSize, RoundClamped(2 * F, 0, INT32_MAX)),
               RoundClamped(4 * F, 0, INT32_MAX));
  if (FFTBank->Levels.empty() || !FFTBank->Levels[0]->Window) return;
  const TRect clip = Surface->GetClipRect();
  p.FirstX = std::max(clip.Left, X0);
  p.Columns = clip.Right - p.FirstX;
  // Keeps columns tied to the sample when the clip starts later: with X0 = 0 and a clip from 300,
  // the first column drawn is still column 300.
  p.ColumnOffset = p.FirstX - X0;
  p.TopRow = Top;
  p.FirstRow = std::max(Top, clip.Top);
  p.LastRow = std::min(clip.Bottom - 1, Top + (Integer)Bands.size() - 1);
  if (p.Columns < 1 || p.LastRow < p.FirstRow) return;
  p.PowerScale = (Single)(VerticalZoom * 172.265625 / (count * Sample->SampleRate));
  p.Target = Surface;
  Integer workers = 1;
  if ((ScopeFlags & 1) && !Job)
    Bank = AcquireThreadBankJob(1, Job, 0, 0, ThreadBankMethod<&THQWAVScope::SpectrumWorker>(this));
  // Each worker should have at least two columns. Without a bank or job the count stays 1 and the
  // calling thread does the work.
  if ((ScopeFlags & 1) && Bank && Job) workers = std::min(std::max(1, p.Columns / 2), Bank->ThreadCount());
  workers = std::max(workers, 1);
  p.Cols.resize((size_t)workers);
  for (TColParams& c : p.Cols)
    if (!AllocColumnBuffers(c)) {
      for (TColParams& d : p.Cols) FreeColumnBuffers(d);
      return;
    }
  // The workers write pixels through the surface's callbacks: the pixels
  // become private here, not in each worker's first write.
  Surface->BeginWrite();
  // Number of runs, rounded up: 100 columns make 7 runs, the last of 4. It has to be set before
  // any worker starts.
  p.Remaining.store((p.Columns + kColumnRun - 1) / kColumnRun);
  // Points at a local variable, so it is valid only until this function returns; RunThreadBankJob
  // must not come back before the workers are done.
  BandJob = &p;
  if (workers == 1) {
    TThreadBankSlot slot{};
    slot.Index = 0;
    SpectrumWorker(&slot);
  } else {
    // One stripe per entry of Cols, so each slot index finds its own buffers.
    Job->StripeCount = workers;
    RunThreadBankJob(Bank, Job);
  }
  BandJob = nullptr;
  for (TColParams& c : p.Cols) FreeColumnBuffers(c);
}

// Runs on each worker until the counter is used up. The atomic decrement gives every run to
// exactly one worker, and each worker stops at its first negative number. Of 100 columns, run 6
// holds indexes 96 to 99.
Integer THQWAVScope::SpectrumWorker(TThreadBankSlot* Slot) {
  TBandSharedParams* p = BandJob;
  if (!p || !Slot || Slot->Index < 0 || Slot->Index >= (Integer)p->Cols.size()) return 0;
  for (;;) {
    const Integer run = p->Remaining.fetch_sub(1) - 1;
    if (run < 0) break;
    const Integer end = std::min(p->Columns, (run + 1) * kColumnRun);
    for (Integer i = run * kColumnRun; i < end; ++i) RenderSpectrumColumn(i, Slot->Index);
  }
  return 0;
}

void THQWAVScope::RenderSpectrumColumn(Integer Index, Integer Slot) {
  TBandSharedParams& p = *BandJob;
  TColParams& c = p.Cols[(size_t)Slot];
  // Indexes count from the right edge while runs are taken from the highest down, so the picture
  // fills from the left.
  const Integer x = p.Columns - 1 - Index;
  // The frame at the middle of the column. Half the integer range leaves headroom for the offsets
  // and window lengths applied to it.
  const Integer centre =
      RoundClamped((p.ColumnOffset + x + 0.49999999999999994) * p.FramesPerColumn, -INT32_MAX / 2, INT32_MAX / 2);
  const Integer px = p.FirstX + x;
  const Integer rows = (Integer)Bands.size();
  const Integer h = FFTSize / 2;
  Single* in = c.Buffer1;
  Single* spec = c.Buffer2;
  Single* acc = c.Buffer3;
  // Must repeat the rounding of AllocColumnBuffers exactly, or the work area would overlap the
  // powers.
  void* work = reinterpret_cast<Byte*>(c.Buffer3) + ((ColumnBufferFloats() * sizeof(Single) + 63) & ~(size_t)63);
  bool silent = true;
  // Row powers, from the top row; with reassignment at acc + 4.
  const Single* rowPower = acc;
  std::vector<Single> rowsBuf;
  if (!Reassign) {
    silent = AnalyseWindow(centre + p.Offsets[0], acc, c.View, in, work);
    for (size_t j = 1; j < p.Offsets.size(); ++j)
      if (!AnalyseWindow(centre + p.Offsets[j], spec, c.View, in, work)) {
        ippsAdd_32f_I(spec, acc, h + 1);
        silent = false;
      }
    if (!silent) {
      if (WeightCurve) ippsMul_32f_I(WeightCurve, acc, h + 1);
      // The top row's LastBin can be h + 1 with weight 0. A leftover NaN there would survive the
      // multiplication, so the guard bins are zeroed.
      acc[h + 1] = acc[h + 2] = 0;
      // The window buffer is free again: it takes the row powers.
      for (Integer r = 0; r < rows; ++r) {
        const TSpecLineProp& b = Bands[(size_t)r];
        Single v = acc[b.FirstBin] * b.FirstWeight + acc[b.LastBin] * b.LastWeight;
        if (b.WholeBins > 0) {
          Single s = 0;
          ippsSum_32f(acc + b.FirstBin + 1, b.WholeBins, &s, ippAlgHintFast);
          v += s * b.MiddleWeight;
        }
        spec[r] = v;
      }
      rowPower = spec;
    }
  } else {
    // Accumulator by row position from the bottom, with four rows of margin below and above.
    rowsBuf.assign((size_t)rows + 12, 0.0f);
    std::vector<Single> pos((size_t)h + 1), w1((size_t)h + 1), w2((size_t)h + 1);
    for (Integer j : p.Offsets) {
      if (AnalyseWindow(centre + j, spec, c.View, in, work)) continue;
      silent = false;
      Single* power = spec;
      if (WeightCurve) ippsMul_32f_I(WeightCurve, power, h + 1);
      // With frequency estimation on, the h + 1 powers are followed by h + 1 estimated frequencies
      // in bins. Each bin's power goes to the row of its estimate, not of its own number.
      const Single* freq = spec + h + 1;
      for (Integer k = 0; k <= h; ++k) pos[(size_t)k] = std::isfinite(freq[k]) ? std::max(freq[k], 0.0f) : 0.0f;
      if (FrequencyMap)
        ValuesToLogScale(*FrequencyMap, pos.data(), w1.data(), w2.data(), h + 1,
                         (Single)(Sample->SampleRate / FFTSize), (Single)(rows - 1));
      else
        for (Single& v : pos) v = h > 0 ? v / h * (rows - 1) : 0;
      for (Integer k = 1; k <= h; ++k) {
        Single q = pos[(size_t)k];
        if (!std::isfinite(q)) continue;
        // Keeps the four rows written by DepositBin inside the buffer: -3 starts at index 0, and
        // rows + 2 ends at rows + 8 of rows + 12. Both extremes touch only the margins, which are
        // never shown.
        q = std::clamp(q, -3.0f, rows + 2.0f);
        const Integer qi = (Integer)std::floor(q);
        DepositBin(&rowsBuf[(size_t)(qi + 4 - 1)], power[k], q - qi);
      }
    }
    if (!silent) {
      std::vector<Single> top((size_t)rows);
      // Turns the bottom-up accumulator into the top-down order of the pixel rows and drops the
      // margins.
      for (Integer r = 0; r < rows; ++r) top[(size_t)r] = rowsBuf[(size_t)(rows - 1 - r + 4)];
      rowsBuf.swap(top);
      rowPower = rowsBuf.data();
    }
  }
  for (Integer y = p.FirstRow; y <= p.LastRow; ++y) {
    Integer level = 0;
    if (!silent) {
      Single v = rowPower[y - p.TopRow] * p.PowerScale;
      // A floor under the power, because the logarithm of 0 is minus infinity.
      if (v < 1e-14f) v = 1e-14f;
      const Double l = std::log10((Double)v) * p.LevelScale + p.Levels;
      level = std::max(0, RoundClamped(l, 0, INT32_MAX));
    }
    if (p.HasGradient) {
      // Loud levels can exceed the table, so the index stops at the last colour. A silent column
      // is painted too, with entry 0.
      p.Target->PutPixel(px, y, Gradient[(size_t)std::min(level, p.Levels)]);
    } else {
      const uint32_t old = p.Target->ReadPixel(px, y);
      // Without a gradient the line colour is mixed into what the surface already holds, so the
      // background must be drawn first. The blend weight stops at 256, while the scaling below
      // keeps growing with the level.
      const TColor b = BlendColors((TColor)LinePixel, (TColor)old, std::min(level, 256));
      p.Target->PutPixel(px, y, (uint32_t)ScaleColor(b, level + 256));
    }
  }
}
