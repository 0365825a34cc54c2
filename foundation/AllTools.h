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
