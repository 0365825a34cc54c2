// Small helpers used everywhere: arithmetic, rectangles, snapping, texts,
// a growable scratch buffer, note names and the per-thread progress slot.
#pragma once
#include <array>
#include <fstream>
#include <initializer_list>
#include <span>

#include "vcl/Delegate.h"
#include "vcl/SysObject.h"
#include "vcl/SysTypes.h"
#include "vcl/Types.h"

// ---- constants and tables -------------------------------------------------

inline constexpr Double InvSqrt2 = 0.70710678118654752440084436210485;
inline constexpr Double InvSqrt3 = 0.57735026918962576450914878050196;

// Note names indexed by note number mod 12.
extern const String NoteNames[12];

// Separator of CutFirstItem (a writable process-wide setting).
extern char ListSeparator;

// Entry i is i - 256 limited to 0..255.
extern const std::array<Byte, 769> SaturationTable;

// ---- integer and float arithmetic ----------------------------------------

inline bool IntInRange(Integer Value, Integer Low, Integer High) { return Low <= Value && Value <= High; }
inline Integer MinOfInt(Integer A, Integer B) { return A < B ? A : B; }
inline Integer MaxOfInt(Integer A, Integer B) { return A > B ? A : B; }
// Raised to Low first, then lowered to High: High wins when Low > High.
inline Integer ClampInt(Integer Value, Integer Low, Integer High) {
  if (Value < Low) Value = Low;
  if (Value > High) Value = High;
  return Value;
}

// A * B / C with a 64-bit product, truncating toward zero. C must not be 0
// and the result must fit 32 bits.
Integer MulDivTrunc(Integer A, Integer B, Integer C);
// A * B / C with a 64-bit product, rounded to nearest, halves away from zero.
Integer MulDivRound(Integer A, Integer B, Integer C);
Cardinal DivModU(Cardinal A, Cardinal B, Cardinal& Remainder);
// Arithmetic shift right by N mod 32.
inline Integer ShiftRightSigned(Integer Value, Byte N) { return Value >> (N & 31); }

inline Single MinSingle(Single A, Single B) { return B >= A ? A : B; }
Single MinOf3(Single A, Single B, Single C);
Single MaxOf3(Single A, Single B, Single C);

// 0 when the upper 32 bits are zero apart from the sign, else -1 or +1.
Integer SignOfDouble(Double X);
// -1 when the sign bit is set (negative values and -0), else +1.
Integer SignNonZero(Double X);
void SinCosSingle(Single& Sin, Single& Cos, Single Angle);
// ArcTan2(Y, X) + 3pi/2 folded into (0, 2pi]; 2pi points to positive Y.
Single AngleOfVector(Single Y, Single X);
bool IsBlackKey(Integer Note);
// Atomic decrement; returns the new value.
Integer LockedDecrement(Integer& Value);

// ---- memory ---------------------------------------------------------------

// Copies Count bytes; the ranges may overlap. Nothing for Count <= 0.
void MoveBytes(const void* Source, void* Dest, Integer Count);
void ZeroBytes(void* Dest, Integer Count);
// The routines behind MoveBytes and ZeroBytes: the C library's until the
// vector-math binding installs its own (nil restores the defaults).
typedef void (*TMoveBytesProc)(const void* Source, void* Dest, Integer Count);
typedef void (*TZeroBytesProc)(void* Dest, Integer Count);
void SetByteRoutines(TMoveBytesProc Move, TZeroBytesProc Zero);

// Scratch memory that grows to the request plus 512 bytes. The owner calls
// Release before dropping it.
struct TGrowBuffer {
  void* Memory = nullptr;
  Integer Capacity = 0;

  // Memory of at least Size bytes; growing drops the old contents.
  void* Reserve(Integer Size);
  void Release();
};

// ---- rectangles and points ------------------------------------------------

// Touching edges do not overlap.
bool RectsOverlap(const TRect& A, const TRect& B);
bool PointInRect(const TRect& R, const TPoint& P);
void ZeroPoint(TPoint& P);
void ZeroRect(TRect& R);
void SetRectCoords(TRect& R, Integer Left, Integer Top, Integer Right, Integer Bottom);
void SetPointXY(TPoint& P, Integer X, Integer Y);
// R becomes R and Clip; an empty result collapses to (Left, Top, Left, Top).
void IntersectRectInPlace(TRect& R, const TRect& Clip);
void OffsetRectBy(TRect& R, Integer DX, Integer DY);
void InflateRectBy(TRect& R, Integer DX, Integer DY);
void InflateRectAll(TRect& R, Integer D);
bool RectIsEmpty(const TRect& R);
// Swaps Left with Top and Right with Bottom.
void TransposeRect(TRect& R);
// Each field * Mul div Div with a 32-bit product.
void ScaleRect(TRect& R, Integer Mul, Integer Div);
// For two rectangles sharing three edges: the strip in which they differ and
// true; otherwise their union and false.
bool RectDifferenceStrip(TRect& Result, const TRect& A, const TRect& B);
// 0 inside (edges included), else the distance to the nearest edge or corner.
Single PointToRectDistance(Integer X, Integer Y, const TRect& R);
// Snaps the dragged rectangle Moving against Other, measuring on Current.
// BestDX and BestDY start at the snapping distance and carry the smallest
// distances found so far.
void SnapRectToRect(TRect& Moving, const TRect& Current, const TRect& Other, Integer& BestDX,
                    Integer& BestDY);

// ---- colours ---------------------------------------------------------------
// Packed colours are 0x00BBGGRR (TColor); pixels are 0xAARRGGBB.

// 16-bit luminance weights (sum 65536) and 14-bit ones (sum 16384).
inline constexpr Integer LumWeightR = 19595, LumWeightG = 38470, LumWeightB = 7471;
inline constexpr Integer Lum14WeightR = 4899, Lum14WeightG = 9617, Lum14WeightB = 1868;

struct TColorShades {
  TColor Color = 0;
  TColor Darker = 0;
  TColor Lighter = 0;
  Single Step = 0;
};

// Exchanges bytes 0 and 2, byte 3 kept.
TColor SwapRB(TColor C);
// Packed colour to an opaque pixel: bytes 0 and 2 exchanged, alpha 0xFF.
Cardinal SwapRBOpaque(TColor C);
// (R*19595 + G*38470 + B*7471) shr 16.
Integer ColorLuminance(TColor C);
// R, G and B plus Amount, saturated to 0..255; byte 3 unchanged.
TColor LightenColor(TColor C, SmallInt Amount);
// R, G and B * Factor / 256 (truncated), capped at 255; byte 3 unchanged.
TColor ScaleColor(TColor C, Integer Factor);
// All four bytes * Factor / 256, capped at 255.
TColor ScaleColorAlpha(TColor C, Integer Factor);
// The four bytes * Factor / 256 as four 16-bit words, byte 0 lowest.
Int64 UnpackColorScaled(TColor C, Integer Factor);
// The four bytes * Factor (low 16 bits each) as four 16-bit words.
Int64 UnpackColorMul(TColor C, Integer Factor);
// R, G, B added and capped at 255; byte 3 zero.
TColor AddColors(TColor A, TColor B);
// A * B shr 7 per channel (128 is unity), capped at 255; byte 3 from A.
TColor MulColors(TColor A, TColor B);
// B + (A - B) * Weight / 256 per channel, floored and saturated; byte 3 from B.
TColor BlendColors(TColor A, TColor B, Integer Weight);
// Darkens C so that its luminance falls to the lower of its own * (256 - K1)
// and the reference's * (256 - K2) (both / 256); the result is opaque.
TColor DarkenColorAgainst(TColor C, TColor Reference, Integer K1, Integer K2);
// C shifted so that its luminance becomes the reference's * K / 256.
TColor MatchLuminance(TColor Reference, TColor C, Integer K);
// C scaled so that its luminance becomes the reference's * K / 256.
TColor ScaleToLuminance(TColor Reference, TColor C, Integer K);
// Shades of C by the luminance * K / 256; returns that step.
Single GetColorShades(TColor C, TColor& Darker, TColor& Lighter, Integer K);
void GetColorShadesBy(TColor C, TColor& Darker, TColor& Lighter, Integer DarkAmount, Integer LightAmount);
void SetupColorShades(TColorShades& Shades, TColor C, Integer K);
// The shade at a signed position T (-1 darker, +1 lighter).
TColor ColorShadeAt(const TColorShades& Shades, Single T);
// HSL triples and channels are Singles in 0..1.
void HSLToRGB(Single& R, Single& G, Single& B, Single H, Single L, Single S);
TColor HSLToColor(Single H, Single L, Single S);
void RGBToHSL(Single& H, Single& L, Single& S, Single R, Single G, Single B);
void ColorToHSL(TColor C, Single& H, Single& L, Single& S);
// Hue of B, lightness of A, saturation of B limited to MaxSaturation.
TColor ColorizeByHue(TColor A, TColor B, Single MaxSaturation);

// ---- texts and file names -------------------------------------------------

// A text file read line by line.
struct TextFile {
  std::ifstream Stream;
  String Name;
};
// Opens Name for reading; false (and the file closed) on any error.
bool TryOpenTextFile(TextFile& F, const String& Name);
// Reads the next line without its line break; false at the end.
bool ReadLn(TextFile& F, String& Line);
void CloseFile(TextFile& F);

// The text before the first ListSeparator, removed from List with the
// separator; without a separator all of List, which becomes empty.
String CutFirstItem(String& List);
// Decimal text left-padded with Fill to Width digits; the sign comes first
// and does not count toward the width.
String IntToStrPad(Integer Value, Integer Width, char Fill);
Integer IndexOfStr(const String& Text, std::span<const String> List);
Integer IndexOfStr(const String& Text, std::initializer_list<String> List);
// The text before the first " #".
String StripHashSuffix(const String& Text);
String ExtractNameNoExt(const String& FileName);
String ExtractLowerFileName(const String& FileName);
// Appends the path delimiter to a non-empty text that does not end with it.
void AddTrailingBackslash(String& S);
// "s:mmm" below a minute, else "m:ss:mmm"; "-" in front of negative times.
String SecondsToText(Double Seconds);

// ---- per-thread progress --------------------------------------------------

typedef TDelegate<void(TObject* Sender, Integer Position, Integer Total)> TThreadProgressEvent;

// The calling thread's progress event and status text.
extern thread_local TThreadProgressEvent ThreadProgressEvent;
extern thread_local String ThreadProgressText;

// Fires the thread's event when assigned; (0, 0) clears the display.
void ShowThreadProgress(TObject* Sender, Integer Position, Integer Total);
// With an assigned event: stores Text, then fires; otherwise nothing.
void ShowThreadProgressText(TObject* Sender, const String& Text, Integer Position, Integer Total);
