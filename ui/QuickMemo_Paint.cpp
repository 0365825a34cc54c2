// The memo's caret, blink, focus and painting.
#include <algorithm>
#include <cmath>

#include "foundation/AllTools.h"
#include "foundation/AnimTimerClient.h"
#include "ui/QuickMemo.h"
#include "win/WinClock.h"
#include "win/WinDIB.h"
#include "win/WinGdiObject.h"
#include "win/WinInput.h"

namespace {

// Used by BlinkAlpha to turn elapsed milliseconds into an angle.
constexpr double Pi = 3.14159265358979323846;

// The system caret's 1 x 1 monochrome bitmap, one per process.
struct TCaretBitmap {
  // Created by the first Get and kept until the process ends. If creation fails it stays null, and
  // the next call tries again.
  HBITMAP Bitmap = nullptr;
  HBITMAP Get() {
    if (!Bitmap) {
      // A monochrome header is followed by its two colours.
      struct {
        BITMAPINFOHEADER Header;
        RGBQUAD Colors[2];
      } bi{};
      bi.Header.biSize = sizeof(BITMAPINFOHEADER);
      bi.Header.biWidth = 1;
      bi.Header.biHeight = 1;
      bi.Header.biPlanes = 1;
      bi.Header.biBitCount = 1;
      bi.Colors[1] = RGBQUAD{255, 255, 255, 0};
      void* bits = nullptr;
      Bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&bi), DIB_RGB_COLORS, &bits, nullptr, 0);
    }
    return Bitmap;
  }
  ~TCaretBitmap() {
    if (Bitmap) DeleteObject(Bitmap);
  }
} g_caretBitmap;

}  // namespace

// ---- caret

TRect TQuickCustomMemo::CaretRect() const {
  const Integer y = (Integer)std::lrint(CaretY);
  // Subtracting the scroll positions turns text coordinates into client pixels. The X offsets just
  // under one half widen the rectangle outwards to whole pixels: a caret at 10.3 with width 1
  // gives lrint(9.8) = 10 and lrint(11.8) = 12, so both touched columns are repainted.
  return TRect{(Integer)std::lrint(CaretX - 0.49999997f) - Positions[0], y - Positions[1],
               (Integer)std::lrint(CaretX + CaretWidth + 0.49999997f) - Positions[0], y + LineHeight - Positions[1]};
}

// Takes Y before X. The old rectangle is invalidated before the fields change and the new one
// after, because CaretRect reads those fields. NoCaret in X means that there is nothing to draw.
void TQuickCustomMemo::SetCaretPixel(Single Y, Single X) {
  if (Mode != qmFull || (X == CaretX && Y == CaretY)) return;
  if (CaretX != NoCaret) InvalidateRect(CaretRect());
  CaretX = X;
  CaretY = Y;
  if (Focused() && FHasCaretWindow) {
    if (X == NoCaret) {
      // Windows counts hides and shows of a caret, so SystemCaretShown keeps the two calls in
      // pairs.
      if (SystemCaretShown) HideCaret(Handle());
      SystemCaretShown = false;
    } else {
      ShowSystemCaret();
    }
  }
  GoalX = CaretX;
  if (CaretX != NoCaret) InvalidateRect(CaretRect());
}

// Also serves as a plain move: with the caret already shown, just its position is updated.
void TQuickCustomMemo::ShowSystemCaret() {
  SetCaretPos((Integer)std::lrint(CaretX) - Positions[0], (Integer)std::lrint(CaretY) - Positions[1]);
  if (!SystemCaretShown) ShowCaret(Handle());
  SystemCaretShown = true;
}

void TQuickCustomMemo::UpdateCaret() {
  Single x, y;
  if (Mode == qmFull) {
    // The caret position is stored even during a batch update or without a window handle; the
    // check further down holds back the scrolling alone.
    const TQFCharPos p = CharPos(Current.Caret);
    SetCaretPixel(p.Top, p.Left);
    if (CaretX == NoCaret) return;
    x = CaretX;
    y = CaretY;
  } else if (Mode == qmReadOnly) {
    // Read-only mode stores no caret position but still scrolls to where the caret would be.
    const TQFCharPos p = CharPos(Current.Caret);
    x = p.Left;
    y = p.Top;
  } else {
    return;
  }
  if (!HandleAllocated() || UpdateCount > 0) return;
  const Integer ix = (Integer)std::lrint(x) - Positions[0], iy = (Integer)std::lrint(y) - Positions[1];
  ScrollIntoView(TRect{ix - XMargin, iy - YMargin, ix + LineHeight / 2 + XMargin, iy + LineHeight + YMargin});
}

Integer TQuickCustomMemo::BlinkAlpha(Integer Elapsed) {
  // One blink lasts 800 ms, and the cubic term holds the alpha near its ends for longer than a
  // plain cosine. Elapsed 100 gives cos 1 and 256, 300 gives about 128, and 500 gives cos -1 and
  // 0. Results are multiples of 16.
  const double t = (Elapsed - 100) * Pi / 400;
  const double b = std::cos(t), c = 1 - std::fabs(b);
  const double sign = b > 0 ? 1 : b < 0 ? -1 : 0;
  return (Integer)std::nearbyint(((1 - c * c * c) * sign * 0.5 + 0.5) * 16) * 16;
}

void TQuickCustomMemo::BlinkStep() {
  // The unsigned subtraction stays right when the tick count wraps round to zero.
  const Integer a = BlinkAlpha((Integer)(GetTickCount() - LastActivity));
  // Alpha moves in coarse steps, so many timer ticks end here without a repaint.
  if (a == CaretAlpha) return;
  CaretAlpha = a;
  if (CaretX != NoCaret) InvalidateRect(CaretRect());
}

// ---- focus

void TQuickCustomMemo::FocusIn() {
  LastActivity = GetTickCount();
  Invalidate();
  // A new system caret starts hidden, so the flag has to be false before ShowSystemCaret decides
  // whether to call ShowCaret.
  SystemCaretShown = false;
  FHasCaretWindow = CreateCaret(Handle(), g_caretBitmap.Get(), 1, 1) != FALSE;
  if (FHasCaretWindow && CaretX != NoCaret) ShowSystemCaret();
  AnimTimerAdd(true, AnimMethod<&TQuickCustomMemo::BlinkStep>(this));
}

void TQuickCustomMemo::FocusOut() {
  // The blink callback goes first, so that it cannot raise CaretAlpha again after it is cleared
  // below.
  AnimTimerRemove(AnimMethod<&TQuickCustomMemo::BlinkStep>(this));
  FPendingHigh = 0;
  CaretAlpha = 0;
  Invalidate();
  if (FHasCaretWindow) {
    if (SystemCaretShown) HideCaret(Handle());
    DestroyCaret();
  }
  SystemCaretShown = false;
  FHasCaretWindow = false;
}

void TQuickCustomMemo::ScrollerChanged(TObject* Sender) {
  const Integer h = Positions[0], v = Positions[1];
  TVectorPanel::ScrollerChanged(Sender);
  // Repainting and moving the system caret are needed just when the base class really changed a
  // scroll position.
  if (h == Positions[0] && v == Positions[1]) return;
  Invalidate();
  if (Focused() && SystemCaretShown) ShowSystemCaret();
}

// ---- paint

void TQuickCustomMemo::Paint() {
  TVectorPanel::Paint();
  TQuickControlCanvasEx* c = QuickCanvas();
  TDIB* dib = c ? c->DIB : nullptr;
  if (!dib || Width() <= 0 || Height() <= 0) return;
  const TRect content = GetClientArea();
  // The clip rectangle belongs to the shared canvas, so each exit after this point puts it back.
  const TRect old = dib->GetClipRect();
  if (!dib->IntersectClipRect(content)) {
    dib->RestoreClipRect(old);
    return;
  }
  const Integer px = Positions[0], py = Positions[1];
  if (Style == psPaintBg) dib->FillRect(content, SwapRBOpaque(Color()), 256);
  const Integer len = (Integer)Current.Text.size();
  // The loop indexes CharPositions by character, so the selection is skipped while the positions
  // do not yet cover the text.
  if (Current.HasSelection() && (Integer)CharPositions.size() > len) {
    Integer a = std::clamp(Current.SelAnchor, 0, len), b = std::clamp(Current.SelEnd, 0, len);
    if (a > b) std::swap(a, b);
    // Maps the top byte of SelColor to 1..256. A value of 255 gives 256, which read-only mode cuts
    // to 170 and a missing focus then to 56.
    Integer alpha = (Integer)(SelColor >> 24) + 1;
    if (Mode == qmReadOnly) alpha = alpha * 2 / 3;
    if (!Focused()) alpha /= 3;
    const uint32_t colour = SelColor | 0xFF000000u;
    for (Integer i = a; i < b;) {
      // Extends j over the characters on the same line as i, so a selection is filled with one
      // rectangle per line.
      Integer j = i;
      while (j + 1 < b && CharPositions[(size_t)j + 1].Top <= CharPositions[(size_t)i].Top) ++j;
      const TQFCharPos& f = CharPositions[(size_t)i];
      const Integer top = (Integer)std::lrint(f.Top) - py;
      dib->FillRect(TRect{(Integer)std::lrint(f.Left) - px, top,
                          (Integer)std::lrint(CharPositions[(size_t)j].Right) - px, top + LineHeight},
                    colour, alpha);
      i = j + 1;
    }
  }
  const TRect clip = dib->GetClipRect();
  std::u16string text;
  Single top = (Single)LayoutRect.Top;
  // The clip is passed relative to the layout, so the text fetched is what the clip needs, and top
  // receives where that text starts.
  DisplayTextRange(clip.Top + py - LayoutRect.Top, clip.Bottom + py - LayoutRect.Top, text, top);
  auto far = [](Integer V, Integer D) { return V >= 0x1FFFFFFF ? (Double)V : (Double)(V - D); };
  TQFRect r{(Double)(LayoutRect.Left - px), (Double)top - py, far(LayoutRect.Right, px),
            far(LayoutRect.Bottom, py)};
  const uint32_t fc = QuickFont()->GetColorPixel();
  dib->DrawTextF(QuickFont(), text, r, TextFlags, fc, 272);
  if (CaretAlpha > 0 && CaretX != NoCaret) dib->FillRect(CaretRect(), fc, CaretAlpha);
  if (Options.Contains(qmVFadeOut) && YMargin > 0) {
    dib->RestoreClipRect(old);
    dib->IntersectClipRect(content);
    const uint32_t bg = SwapRBOpaque(BackPaintColor & 0xFFFFFF);
    for (Integer i = 0; i < YMargin; ++i) {
      // The outermost row gets the strongest background. With YMargin 3 the alphas are 192, 128
      // and 64 going inwards. This runs after the text and caret, so both fade at the edges.
      const Integer a = 256 - (Integer)std::lrint((i + 1) * 256.0 / (YMargin + 1));
      dib->FillRect(TRect{content.Left, content.Top + i, content.Right, content.Top + i + 1}, bg, a);
      dib->FillRect(TRect{content.Left, content.Bottom - 1 - i, content.Right, content.Bottom - i}, bg, a);
    }
  }
  dib->RestoreClipRect(old);
}
