// The locators of the editor frame.
#include <algorithm>

#include "editor/MEnvEditorFrame.h"

void TMEnvEditor::SetLocator(Integer Kind, Integer Id, Double Start, Double End, Integer Colour, Integer Flag) {
  const TLocator L{Start, End, Kind, Id, Colour, Flag};
  for (size_t i = 0; i < FLocators.size(); ++i)
    if (FLocators[i].Id == Id) {
      if (FLocators[i] == L) return;
      RedrawLocator(Integer(i));
      FLocators[i] = L;
      RedrawLocator(Integer(i));
      return;
    }
  FLocators.push_back(L);
  RedrawLocator(Integer(FLocators.size()) - 1);
}

void TMEnvEditor::ClearLocators() {
  for (size_t i = 0; i < FLocators.size(); ++i) RedrawLocator(Integer(i));
  FLocators.clear();
}

bool TMEnvEditor::GetLocatorRect(Integer Index, TRect& R) const {
  if (Index < 0 || Index >= Integer(FLocators.size()) || !EnvVisual) return false;
  const TLocator& L = FLocators[Index];
  const Integer W = EnvVisual->Width(), H = EnvVisual->Height();
  auto Clamp = [](Int64 V) { return Integer(std::clamp<Int64>(V, -1000000000, 1000000000)); };
  if (L.Kind >= 256) {
    const Integer Top = Clamp(LevelToPixel(L.End)), Bottom = Clamp(LevelToPixel(L.Start));
    R = TRect{MarginLeft, Top, W - MarginRight, std::max(Bottom, Top + 1)};
  } else {
    const Integer Left = Clamp(TimeToPixel(L.Start)), Right = Clamp(TimeToPixel(L.End));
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
  if ((L.Kind & 0xFF) == 3) {
    if (L.Flag == 0) R.Left -= Fade;
    else R.Right += Fade;
  }
  EnvVisual->InvalidateRect(R);
  if ((L.Kind & 0xFF) == 3 && L.Kind < 256 && TimeScroller) {
    // Waiting: the scroller's own value-to-pixel column (painting of its knob).
    TimeScroller->Invalidate();
  }
}
