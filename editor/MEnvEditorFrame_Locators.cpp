// The locators of the editor frame.
#include <algorithm>
#include <cmath>

#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "ui/QuickControls.h"

// Keeps a list of marks in the time or level direction and draws them over the view, some of them
// on the time scroller too. Setting or clearing a locator goes through RedrawLocator, which finds
// it by index and so needs it in the list at that moment. Invalidating and painting share
// GetLocatorRect and the length of FFadeTable, so both cover the same pixels. The scroller's paint
// handler draws the plain part first, then the waveform, the locators and the selection.
void TMEnvEditor::SetLocator(Integer Kind, Integer Id, Double Start, Double End, Integer Colour, Integer Flag) {
  const TLocator L{Start, End, Kind, Id, Colour, Flag};
  for (size_t i = 0; i < FLocators.size(); ++i)
    if (FLocators[i].Id == Id) {
      // An identical locator causes no repaint, so repeated calls with the same values cost
      // little.
      if (FLocators[i] == L) return;
      RedrawLocator(Integer(i));
      // The old place is invalidated before the entry is overwritten and the new one after it;
      // without the first call the old mark would stay on screen.
      FLocators[i] = L;
      RedrawLocator(Integer(i));
      return;
    }
  FLocators.push_back(L);
  RedrawLocator(Integer(FLocators.size()) - 1);
}

void TMEnvEditor::ClearLocators() {
  // Invalidated while the entries still exist, since their rectangles come from the list.
  for (size_t i = 0; i < FLocators.size(); ++i) RedrawLocator(Integer(i));
  FLocators.clear();
}

bool TMEnvEditor::GetLocatorRect(Integer Index, TRect& R) const {
  if (Index < 0 || Index >= Integer(FLocators.size()) || !EnvVisual) return false;
  const TLocator& L = FLocators[Index];
  const Integer W = EnvVisual->Width(), H = EnvVisual->Height();
  // The limit leaves room to add a pixel or the glow width to an edge without overflowing an
  // Integer.
  auto Clamp = [](Int64 V) { return Integer(std::clamp<Int64>(V, -1000000000, 1000000000)); };
  // From 256 up a locator is a horizontal band between two levels, and its low byte still picks
  // the paint style. End gives the top edge.
  if (L.Kind >= 256) {
    const Integer Top = Clamp(LevelToPixel(L.End)), Bottom = Clamp(LevelToPixel(L.Start));
    R = TRect{MarginLeft, Top, W - MarginRight, std::max(Bottom, Top + 1)};
  } else {
    const Integer Left = Clamp(TimeToPixel(L.Start)), Right = Clamp(TimeToPixel(L.End));
    // At least one pixel wide, so a locator with equal Start and End stays visible.
    R = TRect{Left, MarginTop, std::max(Right, Left + 1), H - MarginBottom};
  }
  return true;
}

void TMEnvEditor::RedrawLocator(Integer Index) {
  TRect R;
  if (!GetLocatorRect(Index, R)) return;
  ++LocatorRedraws;
  const TLocator& L = FLocators[Index];
  const Integer Fade = Integer(FFadeTable.size());
  // The glow lies outside the rectangle, one column per table entry, so the area grows on that
  // side.
  if ((L.Kind & 0xFF) == 3) {
    if (LocatorGlowsRight(L)) R.Right += Fade;
    else R.Left -= Fade;
  }
  EnvVisual->InvalidateRect(R);
  if ((L.Kind & 0xFF) == 3 && L.Kind < 256 && TimeScroller) {
    const Integer X = TimeScroller->ValueToPixel(L.Start);
    TRect C{X, 1, X + 1, TimeScroller->Height() - 1};
    if (LocatorGlowsRight(L)) C.Right += Fade;
    else C.Left -= Fade;
    TimeScroller->InvalidateRect(C);
  }
}

namespace {
// The locators' colour when theirs is -1 (a pixel, as the colour blocks).
constexpr Cardinal DefaultLocatorColour = 0xC0C0C0;
}  // namespace

// A locator's colour as a pixel without alpha.
TColor TMEnvEditor::LocatorColour(const TLocator& L) const {
  return TColor((L.Colour == -1 ? DefaultLocatorColour : Cardinal(L.Colour)) & 0xFFFFFF);
}

void TMEnvEditor::PaintLocator(Integer Index, TDIB* DIB, const TRect& Clip) {
  TRect R;
  if (!DIB || !GetLocatorRect(Index, R)) return;
  const TLocator& L = FLocators[size_t(Index)];
  const TRect SavedClip = DIB->GetClipRect();
  DIB->IntersectClipRect(Clip);
  const TColor Pixel = LocatorColour(L);
  switch (L.Kind & 0xFF) {
    case 0: DIB->AddToRect(R, 48); break;
    // Leaves the first column free and is otherwise painted like kind 1.
    case 2: R.Left += 1; [[fallthrough]];
    case 1: DIB->TintRect(R, Pixel, 0x808080); break;
    case 3: {
      // The strongest column at the edge, fading away on the glow side.
      const Integer Edge = LocatorGlowsRight(L) ? R.Right : R.Left - 1;
      const Integer Dir = LocatorGlowsRight(L) ? 1 : -1;
      for (size_t i = 0; i < FFadeTable.size(); ++i) {
        // With R.Left at 100, a glow to the left covers columns 99, 98, 97 and so on.
        const Integer X = Edge + Dir * Integer(i);
        DIB->TintRect(TRect{X, R.Top, X + 1, R.Bottom}, ScaleColor(Pixel, FFadeTable[i]), 0);
      }
      break;
    }
    default: break;
  }
  DIB->RestoreClipRect(SavedClip);
}

namespace {
// Paints a part of the scroller as it would without the knob painter.
void PaintPartPlain(TQuickScroller* S, Integer Part) {
  const TNumBarOptions Saved = S->Options;
  // These flags send painting to the knob painter; left set, the Paint calls below would lead back
  // into it.
  S->Options >> nbPaint_Arrows >> nbPaint_Handle >> nbPaint_Background;
  if (Part == -2) S->Thumb->Paint();
  else if (TQuickScrollerBtn* B = S->ArrowWithTag(Part)) B->Paint();
  else S->Paint();
  S->Options = Saved;
}
}  // namespace

void TMEnvEditor::PaintScrollerOverview(TQuickScroller* S, TDIB* DIB, const TRect& R, Integer DX, bool Thumb) {
  if (!FScope || !FSample || FSample->Length <= 0 || R.Bottom - R.Top < 1) return;
  // The whole sample over the track, in the part's own columns.
  const Integer X0 = S->ValueToPixel(0) - DX, X1 = S->ValueToPixel(FLength) - DX;
  // An empty track would make the division below fail.
  if (X1 <= X0) return;
  // 21 rows give a Half of 10: the middle row with ten above and ten below.
  const Integer Half = (R.Bottom - R.Top - 1) / 2;
  const Cardinal Colour = SwapRBOpaque(LightenColor(S->Color(), Thumb ? 136 : 20));
  // Frames per column: 48000 frames over 400 columns make 120.
  FScope->DrawPeaks(DIB, Colour, X0, Double(FSample->Length) / (X1 - X0), R.Top + Half, Half, 256, 255);
}

void TMEnvEditor::TimeScrollerPaintKnob(TObject* Sender, TCanvas* Canvas, TRect ARect, Integer Part, Integer State) {
  auto* S = dynamic_cast<TQuickScroller*>(Sender);
  if (!S) return;
  PaintPartPlain(S, Part);
  auto* QC = dynamic_cast<TQuickControlCanvasEx*>(Canvas);
  TDIB* DIB = QC ? QC->DIB : nullptr;
  if (!FSample || !DIB) return;
  // The part's own coordinates: the thumb and the arrows are children of the scroller.
  TControl* PartControl = Part == -2 ? static_cast<TControl*>(S->Thumb) : S->ArrowWithTag(Part);
  // Turns scroller pixels into the part's own: with the thumb at 50, scroller pixel 70 is its
  // column 20.
  const Integer DX = PartControl ? PartControl->Left() : 0;
  const Integer B = S->LineWidth();
  const TRect SavedClip = DIB->GetClipRect();
  const TRect Inner{ARect.Left + B, ARect.Top + B, ARect.Right - B, ARect.Bottom - B};
  DIB->IntersectClipRect(Inner);
  PaintScrollerOverview(S, DIB, Inner, DX, Part == -2);
  for (const TLocator& L : FLocators)
    if ((L.Kind & 0xFF) == 3 && L.Kind < 256) {
      const Integer X = S->ValueToPixel(L.Start) - DX;
      DIB->FillRect(TRect{X, ARect.Top, X + 1, ARect.Bottom}, LocatorColour(L) | 0xFF000000u, 256);
    }
  TRect Sel;
  if (GetSelectionScrollerRect(Sel)) {
    // The rectangle comes in scroller coordinates, so it needs the same shift as the locators.
    OffsetRectBy(Sel, -DX, 0);
    DIB->TintRect(Sel, FColors[0][8] & 0xFFFFFF, 0x808080);
  }
  DIB->RestoreClipRect(SavedClip);
  // Drawn after the clip is restored, because the frame lies on the border that Inner leaves out.
  if (Part == -2 && State > 0) DIB->FrameRect(ARect, 0xFFFFB870, 256, B);
}
