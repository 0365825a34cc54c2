// Regions: banded lists of non-overlapping rectangles.
#pragma once
#include <vector>
#include "win/WinGdiObject.h"

#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3
#define RGN_ERROR 0
#define ERROR 0

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

#define RDH_RECTANGLES 1

struct RGNDATAHEADER {
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  DWORD nRgnSize;
  RECT rcBound;
};
struct RGNDATA {
  RGNDATAHEADER rdh;
  char Buffer[1];
};
typedef RGNDATA* LPRGNDATA;

extern "C" {
HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom);
HRGN CreateRectRgnIndirect(const RECT* Rect);
BOOL SetRectRgn(HRGN Rgn, int Left, int Top, int Right, int Bottom);
int CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int Mode);
int OffsetRgn(HRGN Rgn, int X, int Y);
int GetRgnBox(HRGN Rgn, LPRECT Rect);
BOOL EqualRgn(HRGN Rgn1, HRGN Rgn2);
BOOL PtInRegion(HRGN Rgn, int X, int Y);
BOOL RectInRegion(HRGN Rgn, const RECT* Rect);
// Size in bytes when Data is nil or Count too small; else the size written.
DWORD GetRegionData(HRGN Rgn, DWORD Count, LPRGNDATA Data);
HRGN ExtCreateRegion(const void* Xform, DWORD Count, const RGNDATA* Data);
BOOL DeleteObject(HGDIOBJ Obj);

// Rectangle helpers.
BOOL SetRect(LPRECT Rect, int Left, int Top, int Right, int Bottom);
BOOL SetRectEmpty(LPRECT Rect);
BOOL CopyRect(LPRECT Dest, const RECT* Src);
BOOL IsRectEmpty(const RECT* Rect);
BOOL EqualRect(const RECT* A, const RECT* B);
BOOL PtInRect(const RECT* Rect, POINT Point);
BOOL OffsetRect(LPRECT Rect, int Dx, int Dy);
BOOL InflateRect(LPRECT Rect, int Dx, int Dy);
BOOL IntersectRect(LPRECT Dest, const RECT* A, const RECT* B);
BOOL UnionRect(LPRECT Dest, const RECT* A, const RECT* B);
BOOL SubtractRect(LPRECT Dest, const RECT* A, const RECT* B);
// A * B / C with a 64-bit product, rounded half away from zero; -1 when C is 0.
int MulDiv(int A, int B, int C);
}

namespace orbit {
// The region object behind an HRGN.
struct Region : GdiObject {
  Region() : GdiObject(gkRegion) {}
  std::vector<RECT> rects;  // banded: sorted by top, then left; bands coalesced

  bool Empty() const { return rects.empty(); }
  RECT Box() const;
  int Complexity() const { return rects.empty() ? NULLREGION : rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION; }
  void SetRect(const RECT& r);
  void Offset(int dx, int dy);
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;
  bool operator==(const Region& o) const { return rects.size() == o.rects.size() && Same(o); }
  bool Same(const Region& o) const;
  // Result of a op b (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF).
  static std::vector<RECT> Combine(const std::vector<RECT>& a, const std::vector<RECT>& b, int op);
  void Intersect(const RECT& r);
  void Unite(const RECT& r);
  void Subtract(const RECT& r);
  void Intersect(const Region& r) { rects = Combine(rects, r.rects, RGN_AND); }
  void Unite(const Region& r) { rects = Combine(rects, r.rects, RGN_OR); }
  void Subtract(const Region& r) { rects = Combine(rects, r.rects, RGN_DIFF); }
};
Region* RegionOf(HRGN h);
// New registered region handle holding R (caller deletes with DeleteObject).
HRGN NewRegionHandle(const Region& R);
}  // namespace orbit
