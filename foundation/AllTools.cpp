/*
 * Gathers the small helpers used across the program: integer arithmetic, byte moves, rectangles,
 * packed colours, strings and progress reports. Most are pure functions on their arguments. The
 * exceptions are the byte routines, which go through two replaceable function pointers,
 * CutFirstItem, which reads the global list separator, and the progress calls, which use
 * per-thread variables. The colour functions share one path: a channel is widened out of the
 * packed value, computed at higher precision, clamped to 0..255 and packed again, with red in the
 * lowest byte.
 */
#include "foundation/AllTools.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

#include "foundation/SysTools.h"
#include "vcl/SysUtils.h"

// Indexed by semitones above C, so the entries with a sharp (1, 3, 6, 8, 10) are the notes
// IsBlackKey reports.
const String NoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// CutFirstItem reads this on each call, so a change takes effect from the next item cut.
char ListSeparator = ',';

namespace {
// Clamps a value v to 0..255 by lookup at index v + 256, for v from -256 to 512. Index 200 (v =
// -56) gives 0, index 300 gives 44 and index 512 gives 255.
constexpr std::array<Byte, 769> MakeSaturationTable() {
  std::array<Byte, 769> t{};
  for (int i = 0; i < 769; ++i) t[i] = (Byte)(i < 256 ? 0 : i > 511 ? 255 : i - 256);
  return t;
}

// Byte moves and fills: the C library's until the vector-math binding
// installs its entries.
void CMove8u(const void* Source, void* Dest, Integer Count) { std::memmove(Dest, Source, (size_t)Count); }
void CZero8u(void* Dest, Integer Count) { std::memset(Dest, 0, (size_t)Count); }
// Both pointers start at the C versions through constant initialisation, so they can be called
// even from the constructors of other globals.
std::atomic<TMoveBytesProc> VecMove8u{CMove8u};
std::atomic<TZeroBytesProc> VecZero8u{CZero8u};
}  // namespace

// Null puts the C version back, so neither pointer is ever null. The two stores are separate: a
// thread running meanwhile may see the new move with the old zero routine.
void SetByteRoutines(TMoveBytesProc Move, TZeroBytesProc Zero) {
  VecMove8u.store(Move ? Move : CMove8u);
  VecZero8u.store(Zero ? Zero : CZero8u);
}

const std::array<Byte, 769> SaturationTable = MakeSaturationTable();

// ---- arithmetic ------------------------------------------------------------

Integer MulDivTrunc(Integer A, Integer B, Integer C) { return (Integer)((Int64)A * B / C); }

// C must not be 0. Halves round away from zero: -7 * 1 / 2 takes magnitudes 7 and 2, gets (7 + 1)
// / 2 = 4 and returns -4.
Integer MulDivRound(Integer A, Integer B, Integer C) {
  // Rounds the magnitude, so negative quotients round like positive ones.
  Int64 p = (Int64)A * B;
  UInt64 n = p < 0 ? (UInt64)0 - (UInt64)p : (UInt64)p;
  // Widening to 64 bits before negating lets a C of -2147483648 yield its true magnitude.
  UInt64 d = C < 0 ? (UInt64)0 - (UInt64)(Int64)C : (UInt64)C;
  UInt64 q = (n + d / 2) / d;
  return (Integer)((p < 0) != (C < 0) ? (Int64)0 - (Int64)q : (Int64)q);
}

// A and B arrive by value, so Remainder may refer to the caller's own variable for either of them.
// B must not be 0.
Cardinal DivModU(Cardinal A, Cardinal B, Cardinal& Remainder) {
  Remainder = A % B;
  return A / B;
}

// A NaN in B or C loses its comparison and is ignored, while a NaN in A is returned. MaxOf3
// behaves the same way.
Single MinOf3(Single A, Single B, Single C) {
  Single m = A;
  if (B < m) m = B;
  if (C < m) m = C;
  return m;
}

Single MaxOf3(Single A, Single B, Single C) {
  Single m = A;
  if (B > m) m = B;
  if (C > m) m = C;
  return m;
}

// Looks only at the upper 32 bits without the sign, so both zeros and denormals below 2^-1042 in
// magnitude return 0.
Integer SignOfDouble(Double X) {
  UInt64 bits;
  std::memcpy(&bits, &X, sizeof(bits));
  uint32_t hi = (uint32_t)(bits >> 32);
  if ((hi & 0x7FFFFFFFu) == 0) return 0;
  return (hi & 0x80000000u) ? -1 : 1;
}

// Unlike SignOfDouble this never returns 0: +0.0 gives 1 and -0.0 gives -1.
Integer SignNonZero(Double X) { return std::signbit(X) ? -1 : 1; }

void SinCosSingle(Single& Sin, Single& Cos, Single Angle) {
  Double a = Angle;
  Sin = (Single)std::sin(a);
  Cos = (Single)std::cos(a);
}

// Shifts atan2 by three quarters of a turn and wraps into one turn: Y = -1, X = 0 gives pi, and Y
// = 0, X = 1 gives 1.5 pi.
Single AngleOfVector(Single Y, Single X) {
  // The Single constant is slightly above the true 2 pi, so Y = 1, X = 0, which lands on 2 pi, is
  // not wrapped round to 0.
  const Double twoPi = (Double)6.2831855f;
  Double a = std::atan2((Double)Y, (Double)X) + 1.5 * 3.14159265358979323846;
  if (a > twoPi) a -= twoPi;
  return (Single)a;
}

bool IsBlackKey(Integer Note) {
  // The offset of 100 octaves keeps the remainder non-negative for notes down to -1200: note -2
  // becomes 1198, remainder 10, a black key.
  switch ((Note + 1200) % 12) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
  }
}

// Returns the value after the decrement, so of several threads counting down to zero exactly one
// sees 0. While threads share Value, their other accesses to it must be atomic too.
Integer LockedDecrement(Integer& Value) { return std::atomic_ref<Integer>(Value).fetch_sub(1) - 1; }

// ---- memory ----------------------------------------------------------------

void MoveBytes(const void* Source, void* Dest, Integer Count) {
  // The test also keeps a negative count from turning into a huge size_t.
  if (Count > 0) VecMove8u.load(std::memory_order_relaxed)(Source, Dest, Count);
}

void ZeroBytes(void* Dest, Integer Count) {
  if (Count > 0) VecZero8u.load(std::memory_order_relaxed)(Dest, Count);
}

// Growing does not keep the contents, and pointers handed out earlier become invalid. The 512
// spare bytes save reallocations: after a request for 1000, requests up to 1512 return the same
// block.
void* TGrowBuffer::Reserve(Integer Size) {
  if (Capacity < Size) {
    // Freeing first means the old and new blocks never exist together, and a failed allocation
    // leaves an empty buffer that can be reserved again.
    Release();
    Int64 want = (Int64)Size + 512;
    Memory = std::malloc((size_t)want);
    if (!Memory) throw std::bad_alloc();
    Capacity = (Integer)want;
  }
  return Memory;
}

void TGrowBuffer::Release() {
  std::free(Memory);
  Memory = nullptr;
  Capacity = 0;
}

// ---- rectangles and points --------------------------------------------------

bool RectsOverlap(const TRect& A, const TRect& B) {
  // Strict comparisons: rectangles that only share an edge, such as 0..10 and 10..20, do not
  // overlap.
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

bool PointInRect(const TRect& R, const TPoint& P) {
  // Right and Bottom are exclusive, so adjoining rectangles never both contain a point.
  return R.Left <= P.X && P.X < R.Right && R.Top <= P.Y && P.Y < R.Bottom;
}

void ZeroPoint(TPoint& P) { P = TPoint{0, 0}; }
void ZeroRect(TRect& R) { R = TRect{0, 0, 0, 0}; }

void SetRectCoords(TRect& R, Integer Left, Integer Top, Integer Right, Integer Bottom) {
  R = TRect{Left, Top, Right, Bottom};
}

void SetPointXY(TPoint& P, Integer X, Integer Y) { P = TPoint{X, Y}; }

void IntersectRectInPlace(TRect& R, const TRect& Clip) {
  if (Clip.Left > R.Left) R.Left = Clip.Left;
  if (Clip.Top > R.Top) R.Top = Clip.Top;
  if (Clip.Right < R.Right) R.Right = Clip.Right;
  if (Clip.Bottom < R.Bottom) R.Bottom = Clip.Bottom;
  // A miss on either axis collapses both, giving a zero-size rectangle rather than an inverted
  // one: 0..10 clipped to 20..30 ends as 20..20.
  if (R.Left >= R.Right || R.Top >= R.Bottom) {
    R.Right = R.Left;
    R.Bottom = R.Top;
  }
}

void OffsetRectBy(TRect& R, Integer DX, Integer DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
}

// Negative amounts shrink, and can invert the rectangle: 0..10 with DX = -6 becomes 6..4, which
// RectIsEmpty reports as empty.
void InflateRectBy(TRect& R, Integer DX, Integer DY) {
  R.Left -= DX;
  R.Top -= DY;
  R.Right += DX;
  R.Bottom += DY;
}

void InflateRectAll(TRect& R, Integer D) { InflateRectBy(R, D, D); }

bool RectIsEmpty(const TRect& R) { return R.Left >= R.Right || R.Top >= R.Bottom; }

void TransposeRect(TRect& R) {
  std::swap(R.Left, R.Top);
  std::swap(R.Right, R.Bottom);
}

void ScaleRect(TRect& R, Integer Mul, Integer Div) {
  // The product wraps at 32 bits like the original integer multiply.
  auto scale = [&](Integer v) {
    Integer p = (Integer)(uint32_t)((uint32_t)v * (uint32_t)Mul);
    // The division truncates toward zero. Edges are scaled one by one, so widths can differ by a
    // pixel: 1..4 times 1/2 becomes 0..2.
    return (Integer)((Int64)p / Div);
  };
  R.Left = scale(R.Left);
  R.Top = scale(R.Top);
  R.Right = scale(R.Right);
  R.Bottom = scale(R.Bottom);
}

// Returns true when A and B differ in at most one edge, with Result as the strip between the two
// positions of that edge: 0..100 against 0..120 on the same rows gives 100..120. Equal rectangles
// give true with an empty strip. On false Result is the bounding box of both.
bool RectDifferenceStrip(TRect& Result, const TRect& A, const TRect& B) {
  // Starts from the bounding box; each matching case below then moves just one of its edges
  // inwards.
  Result.Left = std::min(A.Left, B.Left);
  Result.Top = std::min(A.Top, B.Top);
  Result.Right = std::max(A.Right, B.Right);
  Result.Bottom = std::max(A.Bottom, B.Bottom);
  if (A.Top == B.Top && A.Bottom == B.Bottom) {
    if (A.Left == B.Left) {
      Result.Left = std::min(A.Right, B.Right);
      return true;
    }
    if (A.Right == B.Right) {
      Result.Right = std::max(A.Left, B.Left);
      return true;
    }
    return false;
  }
  if (A.Left == B.Left && A.Right == B.Right) {
    if (A.Top == B.Top) {
      Result.Top = std::min(A.Bottom, B.Bottom);
      return true;
    }
    if (A.Bottom == B.Bottom) {
      Result.Bottom = std::max(A.Top, B.Top);
      return true;
    }
  }
  return false;
}

// Zero inside and on all four edges; Right and Bottom count as inside here, unlike in PointInRect.
// Offsets of 3 and 4 give 5.
Single PointToRectDistance(Integer X, Integer Y, const TRect& R) {
  Int64 dx = X < R.Left ? (Int64)R.Left - X : X > R.Right ? (Int64)X - R.Right : 0;
  Int64 dy = Y < R.Top ? (Int64)R.Top - Y : Y > R.Bottom ? (Int64)Y - R.Bottom : 0;
  if (dx == 0) return (Single)dy;
  if (dy == 0) return (Single)dx;
  return (Single)std::sqrt((Double)dx * dx + (Double)dy * dy);
}

// BestDX and BestDY go in as the snapping range and come out as the distance of the best snap, so
// passing the same pair on for several Other rectangles keeps the nearest. Distances are measured
// from Current, while only Moving is shifted.
void SnapRectToRect(TRect& Moving, const TRect& Current, const TRect& Other, Integer& BestDX,
                    Integer& BestDY) {
  TRect grown = Other;
  InflateRectBy(grown, BestDX, BestDY);
  if (!RectsOverlap(Current, grown)) return;

  auto dist = [](Integer a, Integer b) { return (Integer)std::abs((Int64)a - b); };
  // With Current.Left at 103, a target of 100 and best at 8, the distance 3 wins: Moving shifts
  // until its edge is at 100 and best drops to 3. The shift starts from where Moving is now, so a
  // later, closer snap replaces an earlier one instead of adding to it. A tie keeps the first.
  auto snapX = [&](Integer edge, Integer movingEdge, Integer target, Integer& best) {
    Integer d = dist(edge, target);
    if (d >= best) return false;
    OffsetRectBy(Moving, target - movingEdge, 0);
    best = d;
    return true;
  };
  auto snapY = [&](Integer edge, Integer movingEdge, Integer target, Integer& best) {
    Integer d = dist(edge, target);
    if (d >= best) return false;
    OffsetRectBy(Moving, 0, target - movingEdge);
    best = d;
    return true;
  };

  // Side by side, then the tops and bottoms aligned.
  bool snapped = snapX(Current.Left, Moving.Left, Other.Right, BestDX);
  // The call stands before the || so that it runs even when the left edge has already snapped.
  snapped = snapX(Current.Right, Moving.Right, Other.Left, BestDX) || snapped;
  if (snapped) {
    snapY(Current.Top, Moving.Top, Other.Top, BestDY);
    snapY(Current.Bottom, Moving.Bottom, Other.Bottom, BestDY);
  }
  // Above and below, then the left and right edges aligned.
  snapped = snapY(Current.Top, Moving.Top, Other.Bottom, BestDY);
  snapped = snapY(Current.Bottom, Moving.Bottom, Other.Top, BestDY) || snapped;
  if (snapped) {
    snapX(Current.Left, Moving.Left, Other.Left, BestDX);
    snapX(Current.Right, Moving.Right, Other.Right, BestDX);
  }
}

// ---- colours -----------------------------------------------------------------
// The per-pixel routines are plain integer code; each channel follows the
// packed 16-bit arithmetic exactly (saturation, truncating division by 256).

namespace {

inline Cardinal U(TColor C) { return (Cardinal)C; }
inline Integer Chan(Cardinal C, int i) { return (Integer)((C >> (8 * i)) & 0xFF); }
inline Cardinal Sat8(Int64 v) { return (Cardinal)(v < 0 ? 0 : v > 255 ? 255 : v); }

// Luminance with 16 fraction bits: ColorLuminance shifts them away to return to the channel scale.
// The top byte is ignored.
inline Int64 Lum16(TColor C) {
  Cardinal c = U(C);
  return (Int64)Chan(c, 0) * LumWeightR + (Int64)Chan(c, 1) * LumWeightG + (Int64)Chan(c, 2) * LumWeightB;
}

// The same with 14 fraction bits, as the shift by 22 (14 + 8) in DarkenColorAgainst relies on.
inline Int64 Lum14(TColor C) {
  Cardinal c = U(C);
  return (Int64)Chan(c, 0) * Lum14WeightR + (Int64)Chan(c, 1) * Lum14WeightG + (Int64)Chan(c, 2) * Lum14WeightB;
}

// R, G and B * Factor / 256, capped at 255 (a factor beyond 16 bits, as
// ScaleToLuminance can produce, saturates instead of wrapping).
TColor ScaleRGB(TColor C, Int64 Factor) {
  Cardinal c = U(C);
  Cardinal r = c & 0xFF000000u;
  // Factor 256 is neutral: a channel of 200 gives 250 at 320 and is capped at 255 at 384. The top
  // byte passes through unscaled.
  for (int i = 0; i < 3; ++i) r |= Sat8(((Int64)Chan(c, i) * Factor) >> 8) << (8 * i);
  return (TColor)r;
}

// A computed shift amount as the 16-bit value LightenColor takes, saturated.
inline SmallInt Amount16(Int64 v) { return (SmallInt)(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

inline Cardinal ToByte(Single x) {
  Int64 v = Round((Double)x * 255.0);
  return Sat8(v);
}

}  // namespace

TColor SwapRB(TColor C) {
  Cardinal c = U(C);
  return (TColor)((c & 0xFF00FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF));
}

// Like SwapRB, but the top byte becomes 0xFF: 0x00112233 turns into 0xFF332211.
Cardinal SwapRBOpaque(TColor C) {
  Cardinal c = U(C);
  return 0xFF000000u | (c & 0x0000FF00u) | ((c & 0xFF) << 16) | ((c >> 16) & 0xFF);
}

Integer ColorLuminance(TColor C) { return (Integer)(Lum16(C) >> 16); }

// Each channel is clamped on its own, so the hue can shift once one of them reaches 0 or 255. A
// negative Amount darkens.
TColor LightenColor(TColor C, SmallInt Amount) {
  Cardinal c = U(C);
  Cardinal r = c & 0xFF000000u;
  for (int i = 0; i < 3; ++i) r |= Sat8((Int64)Chan(c, i) + Amount) << (8 * i);
  return (TColor)r;
}

TColor ScaleColor(TColor C, Integer Factor) { return ScaleRGB(C, Factor); }

// Unlike ScaleColor, this scales the top byte as well.
TColor ScaleColorAlpha(TColor C, Integer Factor) {
  Cardinal c = U(C);
  Cardinal r = 0;
  for (int i = 0; i < 4; ++i) r |= Sat8(((Int64)Chan(c, i) * Factor) >> 8) << (8 * i);
  return (TColor)r;
}

// Spreads the four channels over 16-bit lanes, lowest byte first, without clamping to 255: a
// channel of 255 at factor 512 gives 510.
Int64 UnpackColorScaled(TColor C, Integer Factor) {
  Cardinal c = U(C);
  UInt64 r = 0;
  for (int i = 0; i < 4; ++i) r |= (UInt64)((((Int64)Chan(c, i) * Factor) >> 8) & 0xFFFF) << (16 * i);
  return (Int64)r;
}

// Keeps the full product, without the division by 256. Factors from 0 to 257 fit a lane (255 * 257
// = 65535); larger ones can wrap.
Int64 UnpackColorMul(TColor C, Integer Factor) {
  Cardinal c = U(C);
  UInt64 r = 0;
  for (int i = 0; i < 4; ++i) r |= (UInt64)(((Int64)Chan(c, i) * Factor) & 0xFFFF) << (16 * i);
  return (Int64)r;
}

// The top byte of the result is 0, whatever A and B hold there.
TColor AddColors(TColor A, TColor B) {
  Cardinal a = U(A), b = U(B), r = 0;
  for (int i = 0; i < 3; ++i) r |= Sat8((Int64)Chan(a, i) + Chan(b, i)) << (8 * i);
  return (TColor)r;
}

// The shift by 7 makes 128 the neutral value: 100 times 128 stays 100, and 100 times 255 gives
// 199. The top byte is A's.
TColor MulColors(TColor A, TColor B) {
  Cardinal a = U(A), b = U(B);
  Cardinal r = a & 0xFF000000u;
  for (int i = 0; i < 3; ++i) r |= Sat8(((Int64)Chan(a, i) * Chan(b, i)) >> 7) << (8 * i);
  return (TColor)r;
}

// Weight 256 gives the channels of A and 0 those of B; the top byte is always B's.
TColor BlendColors(TColor A, TColor B, Integer Weight) {
  Cardinal a = U(A), b = U(B);
  Cardinal r = b & 0xFF000000u;
  for (int i = 0; i < 3; ++i) {
    Int64 d = (Int64)Chan(a, i) - Chan(b, i);
    // Flooring pulls halves down in either direction: 10 over 11 and 11 over 10 at weight 128 both
    // give 10.
    r |= Sat8(Chan(b, i) + ((d * Weight) >> 8)) << (8 * i);  // >> floors
  }
  return (TColor)r;
}

TColor DarkenColorAgainst(TColor C, TColor Reference, Integer K1, Integer K2) {
  Int64 own = Lum14(C), ref = Lum14(Reference);
  // Aims at the darker of two limits: C reduced by K1/256 and Reference reduced by K2/256. With
  // luminances 200 and 100, K1 = 0 and K2 = 64, the target is 75, so C is darkened by about 125.
  Int64 target = std::min(own * (256 - (Int64)K1), ref * (256 - (Int64)K2));
  Int64 amount = (own * 256 - target) >> 22;
  return (TColor)(U(LightenColor(C, Amount16(-amount))) | 0xFF000000u);
}

TColor MatchLuminance(TColor Reference, TColor C, Integer K) {
  Int64 d = (((Int64)K * Lum16(Reference)) >> 8) - Lum16(C);
  // Truncates toward zero on both sides; a plain shift would floor, turning a difference of -0.5
  // into -1.
  Int64 amount = d >= 0 ? d >> 16 : -((-d) >> 16);
  return LightenColor(C, Amount16(amount));
}

TColor ScaleToLuminance(TColor Reference, TColor C, Integer K) {
  // The minimum of 1 avoids a division by zero for black, which stays black under any factor.
  Int64 own = std::max<Int64>(Lum14(C), 1);
  return ScaleRGB(C, (Int64)K * Lum14(Reference) / own);
}

// The shift is K/256 of C's own luminance, so dark colours get closer shades: K = 64 at luminance
// 128 gives 32 steps each way. The unrounded step is returned for ColorShadeAt to scale.
Single GetColorShades(TColor C, TColor& Darker, TColor& Lighter, Integer K) {
  Single step = (Single)((Double)K * (Double)Lum16(C) / 16777216.0);
  Int64 n = Round(step);
  Darker = LightenColor(C, Amount16(-n));
  Lighter = LightenColor(C, Amount16(n));
  return step;
}

void GetColorShadesBy(TColor C, TColor& Darker, TColor& Lighter, Integer DarkAmount, Integer LightAmount) {
  Single x = (Single)((Double)Lum16(C) / 16777216.0);
  Darker = LightenColor(C, Amount16(-Round((Double)DarkAmount * x)));
  Lighter = LightenColor(C, Amount16(Round((Double)LightAmount * x)));
}

void SetupColorShades(TColorShades& Shades, TColor C, Integer K) {
  Shades.Color = C;
  Shades.Step = GetColorShades(C, Shades.Darker, Shades.Lighter, K);
}

// T = 0 gives the base colour. With a positive step, negative T darkens and positive T lightens:
// step 32 at T = 0.5 adds 16.
TColor ColorShadeAt(const TColorShades& Shades, Single T) {
  return LightenColor(Shades.Color, Amount16(Round((Double)Shades.Step * T)));
}

// H is a fraction of a turn, and lightness comes before saturation in the arguments.
void HSLToRGB(Single& R, Single& G, Single& B, Single H, Single L, Single S) {
  int32_t sBits;
  std::memcpy(&sBits, &S, sizeof(sBits));
  if (sBits <= 0) {  // zero, -0 and negative saturations give a grey
    R = G = B = L;
    return;
  }
  const Double third = 1.0 / 3.0, sixth = 1.0 / 6.0, twoThirds = 2.0 / 3.0;
  Double l = L, s = S;
  Double q = l <= 0.5 ? l * (1 + s) : l + s - l * s;
  Double p = 2 * l - q;
  // Wraps t by one turn at most, enough for H in 0..1. With H = 0, L = 0.5 and S = 1, q is 1 and p
  // is 0; red, at t = 1/3, gets 1, and the other two get 0.
  auto channel = [&](Double t) {
    if (t < 0) t += 1;
    else if (t > 1) t -= 1;
    if (t < sixth) return (Single)(p + (q - p) * (6 * t));
    if (t < 0.5) return (Single)q;
    if (t < twoThirds) return (Single)(p + (q - p) * (twoThirds - t) * 6);
    return (Single)p;
  };
  R = channel((Double)H + third);
  G = channel((Double)H);
  B = channel((Double)H - third);
}

TColor HSLToColor(Single H, Single L, Single S) {
  Single r, g, b;
  HSLToRGB(r, g, b, H, L, S);
  // Channels outside 0..1 saturate rather than spill into the next byte.
  return (TColor)(ToByte(r) | (ToByte(g) << 8) | (ToByte(b) << 16));
}

void RGBToHSL(Single& H, Single& L, Single& S, Single R, Single G, Single B) {
  Double r = R, g = G, b = B;
  Double mx = std::max({r, g, b}), mn = std::min({r, g, b});
  Double l = (mx + mn) * 0.5;
  L = (Single)l;
  Double d = mx - mn;
  // Greys leave here because d divides below. Black and white would also make a saturation divisor
  // zero.
  if (d == 0) {
    H = 0;
    S = 0;
    return;
  }
  S = (Single)(l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn));
  // For each channel, its distance below the maximum in sixths of a turn, plus a half that cancels
  // in the differences below. Pure green gives dr = db = 2/3, hence a hue of 1/3.
  Double dr = ((mx - r) / 6 + d / 2) / d;
  Double dg = ((mx - g) / 6 + d / 2) / d;
  Double db = ((mx - b) / 6 + d / 2) / d;
  Double h;
  if (r == mx) h = db - dg;
  else if (g == mx) h = 1.0 / 3.0 + dr - db;
  else h = 2.0 / 3.0 + dg - dr;
  // A red maximum with more blue than green makes the hue negative, and it wraps to the end of the
  // circle.
  if (h < 0) h += 1;
  else if (h > 1) h -= 1;
  H = (Single)h;
}

void ColorToHSL(TColor C, Single& H, Single& L, Single& S) {
  Cardinal c = U(C);
  RGBToHSL(H, L, S, (Single)(Chan(c, 0) / 255.0), (Single)(Chan(c, 1) / 255.0), (Single)(Chan(c, 2) / 255.0));
}

// Takes lightness from A, and hue and saturation from B, the latter capped at MaxSaturation. The
// top byte of the result is 0.
TColor ColorizeByHue(TColor A, TColor B, Single MaxSaturation) {
  Single ha, la, sa, hb, lb, sb;
  ColorToHSL(A, ha, la, sa);
  ColorToHSL(B, hb, lb, sb);
  return HSLToColor(hb, la, sb < MaxSaturation ? sb : MaxSaturation);
}

// ---- texts and file names ---------------------------------------------------

bool TryOpenTextFile(TextFile& F, const String& Name) {
  // Lets F be reused: a file still open is closed and old error flags are cleared. F.Name is set
  // even when opening fails.
  if (F.Stream.is_open()) F.Stream.close();
  F.Stream.clear();
  F.Name = Name;
  std::error_code ec;
  // On some platforms a directory opens like a file and fails only when read, so it is refused
  // here.
  if (Name.empty() || std::filesystem::is_directory(Name, ec)) return false;
  F.Stream.open(Name, std::ios::in | std::ios::binary);
  if (!F.Stream.is_open() || F.Stream.bad()) {
    F.Stream.close();
    F.Stream.clear();
    return false;
  }
  return true;
}

// A last line without a line break is still returned. Since the file is opened in binary mode, the
// carriage return of a CR LF ending has to be removed here.
bool ReadLn(TextFile& F, String& Line) {
  Line.clear();
  if (!F.Stream.is_open() || !std::getline(F.Stream, Line)) return false;
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  return true;
}

void CloseFile(TextFile& F) {
  if (F.Stream.is_open()) F.Stream.close();
  F.Stream.clear();
}

// Items are not trimmed, and an empty first item comes back as an empty string. "a" and "a," both
// leave an empty list, so a trailing separator goes unnoticed by a loop that runs until the list
// is empty.
String CutFirstItem(String& List) {
  size_t p = List.find(ListSeparator);
  String item;
  if (p == String::npos) {
    item.swap(List);
    List.clear();
  } else {
    item = List.substr(0, p);
    List.erase(0, p + 1);
  }
  return item;
}

// Width counts digits only, and the minus goes before the padding: -5 with width 3 and '0' gives
// "-005". Longer numbers are not cut.
String IntToStrPad(Integer Value, Integer Width, char Fill) {
  Int64 v = Value;
  String digits = IntToStr(v < 0 ? -v : v);
  String pad;
  if ((Int64)digits.size() < Width) pad.assign((size_t)Width - digits.size(), Fill);
  return (v < 0 ? "-" : "") + pad + digits;
}

// Exact, case-sensitive match; the first of several equal entries wins, and -1 means none.
Integer IndexOfStr(const String& Text, std::span<const String> List) {
  for (size_t i = 0; i < List.size(); ++i)
    if (List[i] == Text) return (Integer)i;
  return -1;
}

Integer IndexOfStr(const String& Text, std::initializer_list<String> List) {
  return IndexOfStr(Text, std::span<const String>(List.begin(), List.size()));
}

// Cuts at the first " #", so "Lead #2" becomes "Lead".
String StripHashSuffix(const String& Text) {
  size_t p = Text.find(" #");
  return p == String::npos ? Text : Text.substr(0, p);
}

String ExtractNameNoExt(const String& FileName) { return ChangeFileExt(ExtractFileName(FileName), ""); }

String ExtractLowerFileName(const String& FileName) { return LowerCase(ExtractFileName(FileName)); }

void AddTrailingBackslash(String& S) {
  // An empty path stays empty, since a lone delimiter would name a root folder.
  if (!S.empty() && S.back() != PathDelim) S += PathDelim;
}

// There is no hours field: 5.25 gives "5:250", 65.5 gives "1:05:500" and 3600 gives "60:00:000".
String SecondsToText(Double Seconds) {
  Double a = std::fabs(Seconds);
  Integer s = TruncDouble(a);
  // The millisecond product goes through a Single (so 7.045 gives 045, not
  // 044); a value that rounds up to 1000 there stays in its second.
  Integer ms = TruncSingle((Single)((a - s) * 1000.0));
  if (ms > 999) ms = 999;
  if (ms < 0) ms = 0;
  String text;
  if (s < 60)
    text = IntToStr(s) + ":" + IntToStrPad(ms, 3, '0');
  else
    text = IntToStr(s / 60) + ":" + IntToStrPad(s % 60, 2, '0') + ":" + IntToStrPad(ms, 3, '0');
  // Negative zero gets no minus sign, but a tiny negative value does: -0.0004 gives "-0:000".
  return std::signbit(Seconds) && Seconds != 0 ? "-" + text : text;
}

// ---- per-thread progress ----------------------------------------------------

thread_local TThreadProgressEvent ThreadProgressEvent;
// Keeps the last text shown on this thread; ShowThreadProgress leaves it unchanged.
thread_local String ThreadProgressText;

// The handler runs on the calling thread and must have been assigned there; on other threads the
// call does nothing.
void ShowThreadProgress(TObject* Sender, Integer Position, Integer Total) {
  if (ThreadProgressEvent.Assigned()) ThreadProgressEvent(Sender, Position, Total);
}

void ShowThreadProgressText(TObject* Sender, const String& Text, Integer Position, Integer Total) {
  if (!ThreadProgressEvent.Assigned()) return;
  // Stored before the call so that the handler can read it.
  ThreadProgressText = Text;
  ThreadProgressEvent(Sender, Position, Total);
}
