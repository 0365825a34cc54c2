#include "vcl/Graphics.h"

#include <cmath>

#include "win/WinFontRaster.h"

TColor ColorToRGB(TColor Color) {
  if (Color == clNone || Color == clDefault) return clBlack;
  if (((uint32_t)Color & 0xFF000000u) == 0xFF000000u) return (TColor)GetSysColor(Color & 0xFF);
  return Color & 0xFFFFFF;
}

void TGraphicsObject::Changed() {
  if (OnChange) OnChange(this);
}

TFont::TFont() = default;

void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    FName = f->FName;
    FHeight = f->FHeight;
    // A height belongs to its pixels per inch: keep the size in points.
    if (f->PixelsPerInch != PixelsPerInch) FHeight = -(Integer)std::lround((double)f->Size() * PixelsPerInch / 72.0);
    FColor = f->FColor;
    FStyle = f->FStyle;
    FPitch = f->FPitch;
    FQuality = f->FQuality;
    FCharset = f->FCharset;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

bool TFont::operator==(const TFont& o) const {
  return FName == o.FName && FHeight == o.FHeight && FColor == o.FColor && FStyle == o.FStyle &&
         FPitch == o.FPitch && FQuality == o.FQuality && FCharset == o.FCharset;
}

void TFont::SetName(const String& V) { if (V != FName && !V.empty()) { FName = V; Changed(); } }
Integer TFont::Size() const { return -(Integer)std::lround((double)FHeight * 72.0 / PixelsPerInch); }
void TFont::SetSize(Integer V) { SetHeight(-(Integer)std::lround((double)V * PixelsPerInch / 72.0)); }
void TFont::SetHeight(Integer V) { if (V != FHeight) { FHeight = V; Changed(); } }
void TFont::SetColor(TColor V) { if (V != FColor) { FColor = V; Changed(); } }
void TFont::SetStyle(TFontStyles V) { if (!(V == FStyle)) { FStyle = V; Changed(); } }
void TFont::SetPitch(TFontPitch V) { if (V != FPitch) { FPitch = V; Changed(); } }
void TFont::SetQuality(TFontQuality V) { if (V != FQuality) { FQuality = V; Changed(); } }
void TFont::SetCharset(BYTE V) { if (V != FCharset) { FCharset = V; Changed(); } }

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}
void TBrush::SetColor(TColor V) {
  if (V == FColor && FStyle != bsClear) return;
  FColor = V;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}
void TBrush::SetStyle(TBrushStyle V) { if (V != FStyle) { FStyle = V; Changed(); } }

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}
void TPen::SetColor(TColor V) { if (V != FColor) { FColor = V; Changed(); } }
void TPen::SetWidth(Integer V) { if (V != FWidth && V >= 0) { FWidth = V; Changed(); } }
void TPen::SetStyle(TPenStyle V) { if (V != FStyle) { FStyle = V; Changed(); } }

TCanvas::TCanvas() = default;
TCanvas::~TCanvas() = default;

HDC TCanvas::GetHandle() {
  if (!FHandle) CreateHandle();
  return FHandle;
}

void TCanvas::SetHandle(HDC Value) { FHandle = Value; }

void TCanvas::FillRect(const TRect& Rect) {
  HDC dc = GetHandle();
  if (!dc || FBrush.Style() == bsClear) return;
  if (OnChanging) OnChanging(this);
  HBRUSH b = CreateSolidBrush((COLORREF)ColorToRGB(FBrush.Color()));
  RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  ::FillRect(dc, &r, b);
  DeleteObject(b);
  if (OnChange) OnChange(this);
}

void TCanvas::FrameRect(const TRect& Rect) {
  HDC dc = GetHandle();
  if (!dc || FBrush.Style() == bsClear) return;
  if (OnChanging) OnChanging(this);
  HBRUSH b = CreateSolidBrush((COLORREF)ColorToRGB(FBrush.Color()));
  RECT r{Rect.Left, Rect.Top, Rect.Right, Rect.Bottom};
  ::FrameRect(dc, &r, b);
  DeleteObject(b);
  if (OnChange) OnChange(this);
}

void TCanvas::MoveTo(Integer X, Integer Y) {
  if (HDC dc = GetHandle()) MoveToEx(dc, X, Y, nullptr);
}

void TCanvas::LineTo(Integer X, Integer Y) {
  HDC dc = GetHandle();
  if (!dc) return;
  if (OnChanging) OnChanging(this);
  HPEN pen = CreatePen(FPen.Style() == psClear ? PS_NULL : PS_SOLID, 1, (COLORREF)ColorToRGB(FPen.Color()));
  HGDIOBJ old = SelectObject(dc, pen);
  ::LineTo(dc, X, Y);
  SelectObject(dc, old);
  DeleteObject(pen);
  if (OnChange) OnChange(this);
}

TRect TCanvas::ClipRect() {
  RECT r{0, 0, 0, 0};
  if (HDC dc = GetHandle()) GetClipBox(dc, &r);
  return TRect{r.left, r.top, r.right, r.bottom};
}

namespace {
orbit::fonts::TextFont TextFontOf(TFont* F) {
  orbit::fonts::TextFont t;
  t.Family = F->Name();
  t.CellHeight = F->Height() > 0;
  t.PixelHeight = F->Height() < 0 ? -F->Height() : F->Height();
  t.Bold = F->Style().Contains(fsBold);
  t.Italic = F->Style().Contains(fsItalic);
  return t;
}
}  // namespace

void TCanvas::TextOut(Integer X, Integer Y, const String& Text) {
  if (Text.empty()) return;
  orbit::fonts::DrawText(GetHandle(), X, Y, TextFontOf(&FFont), Text, (COLORREF)ColorToRGB(FFont.Color()));
}

Integer TCanvas::TextWidth(const String& Text) { return orbit::fonts::MeasureText(TextFontOf(&FFont), Text).Width; }

Integer TCanvas::TextHeight(const String& Text) { return orbit::fonts::MeasureText(TextFontOf(&FFont), Text).Height; }
