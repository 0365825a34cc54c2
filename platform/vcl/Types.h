// Geometry records and the colour type of the class library.
#pragma once
#include "vcl/SysTypes.h"

struct TPoint {
  Integer X = 0;
  Integer Y = 0;
};

struct TRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;
  Integer Width() const { return Right - Left; }
  Integer Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

inline bool operator==(const TPoint& a, const TPoint& b) { return a.X == b.X && a.Y == b.Y; }

inline TRect Rect(Integer Left, Integer Top, Integer Right, Integer Bottom) {
  return TRect{Left, Top, Right, Bottom};
}
inline TPoint Point(Integer X, Integer Y) { return TPoint{X, Y}; }

// Packed colour 0x00BBGGRR (red in the low byte); the top byte is free or alpha.
typedef Integer TColor;
