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

const String NoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

char ListSeparator = ',';

namespace {
constexpr std::array<Byte, 769> MakeSaturationTable() {
  std::array<Byte, 769> t{};
  for (int i = 0; i < 769; ++i) t[i] = (Byte)(i < 256 ? 0 : i > 511 ? 255 : i - 256);
  return t;
}

constexpr char kPathDelim = '/';

// Byte moves and fills of the vector-math library; plain C library calls
// until the binding is in place.
void VecMove8u(const void* Source, void* Dest, Integer Count) { std::memmove(Dest, Source, (size_t)Count); }
void VecZero8u(void* Dest, Integer Count) { std::memset(Dest, 0, (size_t)Count); }
}  // namespace

const std::array<Byte, 769> SaturationTable = MakeSaturationTable();

// ---- arithmetic ------------------------------------------------------------

Integer MulDivTrunc(Integer A, Integer B, Integer C) { return (Integer)((Int64)A * B / C); }

Integer MulDivRound(Integer A, Integer B, Integer C) {
  // Rounds the magnitude, so negative quotients round like positive ones.
  Int64 p = (Int64)A * B;
  UInt64 n = p < 0 ? (UInt64)0 - (UInt64)p : (UInt64)p;
  UInt64 d = C < 0 ? (UInt64)0 - (UInt64)(Int64)C : (UInt64)C;
  UInt64 q = (n + d / 2) / d;
  return (Integer)((p < 0) != (C < 0) ? (Int64)0 - (Int64)q : (Int64)q);
}

Cardinal DivModU(Cardinal A, Cardinal B, Cardinal& Remainder) {
  Remainder = A % B;
  return A / B;
}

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

Integer SignOfDouble(Double X) {
  UInt64 bits;
  std::memcpy(&bits, &X, sizeof(bits));
  uint32_t hi = (uint32_t)(bits >> 32);
  if ((hi & 0x7FFFFFFFu) == 0) return 0;
  return (hi & 0x80000000u) ? -1 : 1;
}

Integer SignNonZero(Double X) { return std::signbit(X) ? -1 : 1; }

void SinCosSingle(Single& Sin, Single& Cos, Single Angle) {
  Double a = Angle;
  Sin = (Single)std::sin(a);
  Cos = (Single)std::cos(a);
}

Single AngleOfVector(Single Y, Single X) {
  const Double twoPi = (Double)6.2831855f;
  Double a = std::atan2((Double)Y, (Double)X) + 1.5 * 3.14159265358979323846;
  if (a > twoPi) a -= twoPi;
  return (Single)a;
}

bool IsBlackKey(Integer Note) {
  switch ((Note + 1200) % 12) {
    case 1: case 3: case 6: case 8: case 10: return true;
    default: return false;
  }
}

Integer LockedDecrement(Integer& Value) { return std::atomic_ref<Integer>(Value).fetch_sub(1) - 1; }

// ---- memory ----------------------------------------------------------------

void MoveBytes(const void* Source, void* Dest, Integer Count) {
  if (Count > 0) VecMove8u(Source, Dest, Count);
}

void ZeroBytes(void* Dest, Integer Count) {
  if (Count > 0) VecZero8u(Dest, Count);
}

void* TGrowBuffer::Reserve(Integer Size) {
  if (Capacity < Size) {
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
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

bool PointInRect(const TRect& R, const TPoint& P) {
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
    return (Integer)((Int64)p / Div);
  };
  R.Left = scale(R.Left);
  R.Top = scale(R.Top);
  R.Right = scale(R.Right);
  R.Bottom = scale(R.Bottom);
}

bool RectDifferenceStrip(TRect& Result, const TRect& A, const TRect& B) {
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

Single PointToRectDistance(Integer X, Integer Y, const TRect& R) {
  Int64 dx = X < R.Left ? (Int64)R.Left - X : X > R.Right ? (Int64)X - R.Right : 0;
  Int64 dy = Y < R.Top ? (Int64)R.Top - Y : Y > R.Bottom ? (Int64)Y - R.Bottom : 0;
  if (dx == 0) return (Single)dy;
  if (dy == 0) return (Single)dx;
  return (Single)std::sqrt((Double)dx * dx + (Double)dy * dy);
}

void SnapRectToRect(TRect& Moving, const TRect& Current, const TRect& Other, Integer& BestDX,
                    Integer& BestDY) {
  TRect grown = Other;
  InflateRectBy(grown, BestDX, BestDY);
  if (!RectsOverlap(Current, grown)) return;

  auto dist = [](Integer a, Integer b) { return (Integer)std::abs((Int64)a - b); };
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

// ---- texts and file names ---------------------------------------------------

bool TryOpenTextFile(TextFile& F, const String& Name) {
  if (F.Stream.is_open()) F.Stream.close();
  F.Stream.clear();
  F.Name = Name;
  std::error_code ec;
  if (Name.empty() || std::filesystem::is_directory(Name, ec)) return false;
  F.Stream.open(Name, std::ios::in | std::ios::binary);
  if (!F.Stream.is_open() || F.Stream.bad()) {
    F.Stream.close();
    F.Stream.clear();
    return false;
  }
  return true;
}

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

String IntToStrPad(Integer Value, Integer Width, char Fill) {
  Int64 v = Value;
  String digits = std::to_string(v < 0 ? -v : v);
  String pad;
  if ((Int64)digits.size() < Width) pad.assign((size_t)Width - digits.size(), Fill);
  return (v < 0 ? "-" : "") + pad + digits;
}

Integer IndexOfStr(const String& Text, std::span<const String> List) {
  for (size_t i = 0; i < List.size(); ++i)
    if (List[i] == Text) return (Integer)i;
  return -1;
}

Integer IndexOfStr(const String& Text, std::initializer_list<String> List) {
  return IndexOfStr(Text, std::span<const String>(List.begin(), List.size()));
}

String StripHashSuffix(const String& Text) {
  size_t p = Text.find(" #");
  return p == String::npos ? Text : Text.substr(0, p);
}

namespace {
String FileNamePart(const String& FileName) {
  size_t p = FileName.rfind(kPathDelim);
  return p == String::npos ? FileName : FileName.substr(p + 1);
}
}  // namespace

String ExtractNameNoExt(const String& FileName) {
  String name = FileNamePart(FileName);
  size_t dot = name.rfind('.');
  return dot == String::npos ? name : name.substr(0, dot);
}

String ExtractLowerFileName(const String& FileName) {
  String name = FileNamePart(FileName);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return name;
}

void AddTrailingBackslash(String& S) {
  if (!S.empty() && S.back() != kPathDelim) S += kPathDelim;
}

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
    text = std::to_string(s) + ":" + IntToStrPad(ms, 3, '0');
  else
    text = std::to_string(s / 60) + ":" + IntToStrPad(s % 60, 2, '0') + ":" + IntToStrPad(ms, 3, '0');
  return std::signbit(Seconds) && Seconds != 0 ? "-" + text : text;
}

// ---- per-thread progress ----------------------------------------------------

thread_local TThreadProgressEvent ThreadProgressEvent;
thread_local String ThreadProgressText;

void ShowThreadProgress(TObject* Sender, Integer Position, Integer Total) {
  if (ThreadProgressEvent.Assigned()) ThreadProgressEvent(Sender, Position, Total);
}

void ShowThreadProgressText(TObject* Sender, const String& Text, Integer Position, Integer Total) {
  if (!ThreadProgressEvent.Assigned()) return;
  ThreadProgressText = Text;
  ThreadProgressEvent(Sender, Position, Total);
}
