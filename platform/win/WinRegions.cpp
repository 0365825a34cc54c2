/*
 * Does region arithmetic on lists of rectangles and offers it through C calls that take handles,
 * next to helpers for single rectangles. A handle call turns its HRGN into a Region through
 * RegionOf, changes or reads the rects vector, and often returns its Complexity. Unite, Intersect,
 * Subtract and CombineRgn all end in Region::Combine, which rebuilds the list in bands sorted by
 * top and then left. Box, BandSpans and Same lean on that order, so code that fills rects directly
 * has to keep it.
 */
#include "win/WinRegions.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace orbit {
namespace {
struct Span {
  LONG l, r;
};

// The x spans of a banded list inside the band [y0, y1).
void BandSpans(const std::vector<RECT>& v, LONG y0, LONG y1, std::vector<Span>& out) {
  // The list is sorted by top, so the first rectangle starting below y0 ends the search. Combine
  // cuts bands at the edges of both lists, so a rectangle either covers a band fully or misses it,
  // and the bottom test needs no case for partial cover.
  out.clear();
  for (const RECT& r : v) {
    if (r.top > y0) break;
    if (r.top <= y0 && r.bottom >= y1) out.push_back({r.left, r.right});
  }
}

// Spans are half-open: with {0, 10}, x = 9 is inside and x = 10 is not. Neighbouring spans
// therefore never both claim the same x.
bool Inside(const std::vector<Span>& s, LONG x) {
  for (const Span& p : s)
    if (x >= p.l && x < p.r) return true;
  return false;
}

bool Apply(int op, bool a, bool b) {
  switch (op) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
  }
  // An op outside the four yields false everywhere, so Combine would return an empty list.
  // CombineRgn refuses such modes before it gets here.
  return false;
}
}  // namespace

// Sweeps over the plane in two steps. The distinct top and bottom edges of both lists cut it into
// bands, and inside a band the distinct left and right edges cut it into cells. No edge runs
// through a cell, so testing its left end x0 decides the whole cell.
std::vector<RECT> Region::Combine(const std::vector<RECT>& a, const std::vector<RECT>& b, int op) {
  std::vector<LONG> ys;
  for (const RECT& r : a) { ys.push_back(r.top); ys.push_back(r.bottom); }
  for (const RECT& r : b) { ys.push_back(r.top); ys.push_back(r.bottom); }
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  std::vector<RECT> out;
  std::vector<Span> sa, sb, res, prev;
  size_t prevStart = 0;  // index in out of the previous band
  LONG prevBottom = INT32_MIN;
  std::vector<LONG> xs;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    LONG y0 = ys[i], y1 = ys[i + 1];
    BandSpans(a, y0, y1, sa);
    BandSpans(b, y0, y1, sb);
    xs.clear();
    for (const Span& s : sa) { xs.push_back(s.l); xs.push_back(s.r); }
    for (const Span& s : sb) { xs.push_back(s.l); xs.push_back(s.r); }
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    res.clear();
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      LONG x0 = xs[k], x1 = xs[k + 1];
      if (!Apply(op, Inside(sa, x0), Inside(sb, x0))) continue;
      // Kept cells that touch are joined. Uniting {0, 10} with {5, 20} gives the cells 0-5, 5-10
      // and 10-20, which end up as the single span 0-20.
      if (!res.empty() && res.back().r == x0) res.back().r = x1;
      else res.push_back({x0, x1});
    }
    // An empty band breaks the run. Clearing prev is enough to stop the next non-empty band from
    // being merged across the gap, since the span counts then differ.
    if (res.empty()) { prev.clear(); prevBottom = INT32_MIN; continue; }
    // Coalesce with the previous band when it touches and has the same spans.
    bool same = prevBottom == y0 && prev.size() == res.size();
    for (size_t k = 0; same && k < res.size(); ++k)
      same = prev[k].l == res[k].l && prev[k].r == res[k].r;
    if (same) {
      // Stretches the previous band instead of adding a new one. Uniting {0,0,10,10} with
      // {0,10,10,20} first emits the upper part, then moves its bottom from 10 to 20, leaving one
      // rectangle. prevStart stays, so a third matching band stretches the same entries.
      for (size_t k = prevStart; k < out.size(); ++k) out[k].bottom = y1;
    } else {
      prevStart = out.size();
      for (const Span& s : res) out.push_back({s.l, y0, s.r, y1});
      prev = res;
    }
    prevBottom = y1;
  }
  return out;
}

// The top needs no comparison because the first rectangle of a banded list has the smallest one.
// Left, right and bottom can come from any entry. An empty region gives an all-zero box.
RECT Region::Box() const {
  if (rects.empty()) return RECT{0, 0, 0, 0};
  RECT b = rects[0];
  for (const RECT& r : rects) {
    b.left = std::min(b.left, r.left);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

void Region::SetRect(const RECT& r) {
  rects.clear();
  // A rectangle without area, or with reversed corners, leaves the region empty. Callers that
  // accept reversed corners swap them before the call.
  if (r.right > r.left && r.bottom > r.top) rects.push_back(r);
}

void Region::Offset(int dx, int dy) {
  // Moving all rectangles by the same amount keeps their order and the joined bands, so no rebuild
  // through Combine is needed.
  for (RECT& r : rects) { r.left += dx; r.right += dx; r.top += dy; r.bottom += dy; }
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : rects)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool Region::Intersects(const RECT& q) const {
  if (q.left >= q.right || q.top >= q.bottom) return false;  // an empty rectangle meets nothing
  for (const RECT& r : rects)
    if (r.left < q.right && q.left < r.right && r.top < q.bottom && q.top < r.bottom) return true;
  return false;
}

// Requires both lists to have the same length, as o.rects is indexed without a check; operator==
// compares the sizes first. Comparing entry by entry is a test for equal areas because joined
// spans and bands give an area one list form.
bool Region::Same(const Region& o) const {
  for (size_t i = 0; i < rects.size(); ++i) {
    const RECT &a = rects[i], &b = o.rects[i];
    if (a.left != b.left || a.top != b.top || a.right != b.right || a.bottom != b.bottom) return false;
  }
  return true;
}

// Wraps the rectangle in a temporary region so that Combine does the work. An empty r therefore
// empties the region here, while in Unite and Subtract it leaves the area as it was.
void Region::Intersect(const RECT& r) {
  Region t; t.SetRect(r); Intersect(t);
}
void Region::Unite(const RECT& r) {
  Region t; t.SetRect(r); Unite(t);
}
void Region::Subtract(const RECT& r) {
  Region t; t.SetRect(r); Subtract(t);
}

Region* RegionOf(HRGN h) { return static_cast<Region*>(LookupGdiObject(h, gkRegion)); }

// Copies the rectangles into a heap object of its own, so R may be a local of the caller. The
// handle is the address of that object.
HRGN NewRegionHandle(const Region& R) {
  Region* r = new Region();
  r->rects = R.rects;
  RegisterGdiObject(r);
  return (HRGN)r;
}
}  // namespace orbit

using orbit::Region;
using orbit::RegionOf;

extern "C" {
HRGN CreateRectRgn(int Left, int Top, int Right, int Bottom) {
  Region r;
  // Reversed corners are swapped, as in the original API.
  r.SetRect(RECT{std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)});
  return orbit::NewRegionHandle(r);
}

HRGN CreateRectRgnIndirect(const RECT* Rect) {
  if (!Rect) return nullptr;
  return CreateRectRgn(Rect->left, Rect->top, Rect->right, Rect->bottom);
}

BOOL SetRectRgn(HRGN Rgn, int Left, int Top, int Right, int Bottom) {
  Region* r = RegionOf(Rgn);
  if (!r) return FALSE;
  r->SetRect(RECT{std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom)});
  return TRUE;
}

int CombineRgn(HRGN Dest, HRGN Src1, HRGN Src2, int Mode) {
  Region* d = RegionOf(Dest);
  Region* a = RegionOf(Src1);
  if (!d || !a) return RGN_ERROR;
  if (Mode == RGN_COPY) {
    // The copy mode returns before Src2 is looked up, so Src2 may be anything here.
    d->rects = a->rects;
    return d->Complexity();
  }
  Region* b = RegionOf(Src2);
  if (!b || Mode < RGN_AND || Mode > RGN_DIFF) return RGN_ERROR;
  // Combine builds a new list before the assignment, so Dest may be the same region as Src1 or
  // Src2.
  d->rects = Region::Combine(a->rects, b->rects, Mode);
  return d->Complexity();
}

int OffsetRgn(HRGN Rgn, int X, int Y) {
  Region* r = RegionOf(Rgn);
  if (!r) return RGN_ERROR;
  r->Offset(X, Y);
  return r->Complexity();
}

int GetRgnBox(HRGN Rgn, LPRECT Rect) {
  Region* r = RegionOf(Rgn);
  if (!r || !Rect) return RGN_ERROR;
  *Rect = r->Box();
  return r->Complexity();
}

BOOL EqualRgn(HRGN Rgn1, HRGN Rgn2) {
  Region* a = RegionOf(Rgn1);
  Region* b = RegionOf(Rgn2);
  // RGN_ERROR is 0, the same as FALSE, so a bad handle and two different regions look alike to the
  // caller.
  if (!a || !b) return RGN_ERROR;
  return *a == *b;
}

BOOL PtInRegion(HRGN Rgn, int X, int Y) {
  Region* r = RegionOf(Rgn);
  return r && r->Contains(X, Y);
}

BOOL RectInRegion(HRGN Rgn, const RECT* Rect) {
  Region* r = RegionOf(Rgn);
  return r && Rect && r->Intersects(*Rect);
}

DWORD GetRegionData(HRGN Rgn, DWORD Count, LPRGNDATA Data) {
  Region* r = RegionOf(Rgn);
  if (!r) return 0;
  DWORD need = (DWORD)(sizeof(RGNDATAHEADER) + r->rects.size() * sizeof(RECT));
  // Callers ask twice: first without Data to learn the size, then with a buffer of at least that
  // many bytes.
  if (!Data) return need;
  if (Count < need) return 0;
  Data->rdh.dwSize = sizeof(RGNDATAHEADER);
  Data->rdh.iType = RDH_RECTANGLES;
  Data->rdh.nCount = (DWORD)r->rects.size();
  Data->rdh.nRgnSize = (DWORD)(r->rects.size() * sizeof(RECT));
  Data->rdh.rcBound = r->Box();
  if (!r->rects.empty()) std::memcpy(Data->Buffer, r->rects.data(), r->rects.size() * sizeof(RECT));
  return need;
}

HRGN ExtCreateRegion(const void* Xform, DWORD Count, const RGNDATA* Data) {
  if (Xform || !Data || Count < sizeof(RGNDATAHEADER)) return nullptr;
  DWORD n = Data->rdh.nCount;
  // The product is taken in 64 bits. In 32 bits a count of 0x10000000 times 16 bytes would wrap to
  // 0 and pass the size check.
  if (Data->rdh.iType != RDH_RECTANGLES || sizeof(RGNDATAHEADER) + (uint64_t)n * sizeof(RECT) > Count)
    return nullptr;
  Region acc;
  const char* p = Data->Buffer;
  for (DWORD i = 0; i < n; ++i) {
    RECT q;
    // Buffer is a char array with no alignment promise for RECT, so the bytes are copied out
    // first. Uniting one at a time lets the input overlap or come in any order and still yields a
    // banded list.
    std::memcpy(&q, p + i * sizeof(RECT), sizeof(RECT));
    acc.Unite(q);
  }
  return orbit::NewRegionHandle(acc);
}

BOOL SetRect(LPRECT Rect, int Left, int Top, int Right, int Bottom) {
  if (!Rect) return FALSE;
  *Rect = RECT{Left, Top, Right, Bottom};
  return TRUE;
}
BOOL SetRectEmpty(LPRECT Rect) { return SetRect(Rect, 0, 0, 0, 0); }
BOOL CopyRect(LPRECT Dest, const RECT* Src) {
  if (!Dest || !Src) return FALSE;
  *Dest = *Src;
  return TRUE;
}
BOOL IsRectEmpty(const RECT* R) { return !R || R->right <= R->left || R->bottom <= R->top; }
// Compares coordinates, not areas: two empty rectangles at different places are unequal.
BOOL EqualRect(const RECT* A, const RECT* B) {
  return A && B && A->left == B->left && A->top == B->top && A->right == B->right && A->bottom == B->bottom;
}
BOOL PtInRect(const RECT* R, POINT P) {
  return R && P.x >= R->left && P.x < R->right && P.y >= R->top && P.y < R->bottom;
}
BOOL OffsetRect(LPRECT R, int Dx, int Dy) {
  if (!R) return FALSE;
  R->left += Dx; R->right += Dx; R->top += Dy; R->bottom += Dy;
  return TRUE;
}
BOOL InflateRect(LPRECT R, int Dx, int Dy) {
  if (!R) return FALSE;
  R->left -= Dx; R->right += Dx; R->top -= Dy; R->bottom += Dy;
  return TRUE;
}
BOOL IntersectRect(LPRECT D, const RECT* A, const RECT* B) {
  if (!D || !A || !B) return FALSE;
  RECT r{std::max(A->left, B->left), std::max(A->top, B->top), std::min(A->right, B->right),
         std::min(A->bottom, B->bottom)};
  // Rectangles that merely touch have a zero-width or zero-height overlap and count as disjoint.
  if (r.right <= r.left || r.bottom <= r.top) { *D = RECT{0, 0, 0, 0}; return FALSE; }
  *D = r;
  return TRUE;
}
BOOL UnionRect(LPRECT D, const RECT* A, const RECT* B) {
  if (!D || !A || !B) return FALSE;
  // An empty rectangle is left out of the union, otherwise its coordinates would still widen the
  // result.
  if (IsRectEmpty(A)) { if (IsRectEmpty(B)) { *D = RECT{0, 0, 0, 0}; return FALSE; } *D = *B; return TRUE; }
  if (IsRectEmpty(B)) { *D = *A; return TRUE; }
  *D = RECT{std::min(A->left, B->left), std::min(A->top, B->top), std::max(A->right, B->right),
            std::max(A->bottom, B->bottom)};
  return TRUE;
}
BOOL SubtractRect(LPRECT D, const RECT* A, const RECT* B) {
  if (!D || !A || !B) return FALSE;
  // Works on copies, so D may be A or B. The result must be one rectangle, so A shrinks when B
  // cuts off a full side: {0,0,10,10} minus {0,0,4,10} gives {4,0,10,10}. A hole or a corner cut
  // leaves A unchanged.
  RECT r = *A, i;
  if (IntersectRect(&i, A, B)) {
    if (i.top == r.top && i.bottom == r.bottom) {
      if (i.left == r.left) r.left = i.right;
      else if (i.right == r.right) r.right = i.left;
    } else if (i.left == r.left && i.right == r.right) {
      if (i.top == r.top) r.top = i.bottom;
      else if (i.bottom == r.bottom) r.bottom = i.top;
    }
  }
  *D = r;
  return !IsRectEmpty(&r);
}

int MulDiv(int A, int B, int C) {
  if (C == 0) return -1;
  int64_t p = (int64_t)A * B;
  // Adding half the divisor to the magnitudes before dividing rounds halves away from zero: 7 * 1
  // / 2 gives (7 + 1) / 2 = 4, and -7 * 1 / 2 gives -4. The sign is put back afterwards.
  int64_t q = (p >= 0) == (C > 0) ? (std::llabs(p) + std::llabs((int64_t)C) / 2) / std::llabs((int64_t)C)
                                  : -((std::llabs(p) + std::llabs((int64_t)C) / 2) / std::llabs((int64_t)C));
  // A quotient that does not fit an int gives -1 too, which callers cannot tell from a true result
  // of -1.
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return (int)q;
}
}
