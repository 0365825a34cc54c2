// The class library's speed button, as far as the favourites row uses it:
// a flat-faced button of the layer's drawing showing one of its glyphs.
#pragma once
#include <memory>

#include "vcl/Controls.h"
#include "vcl/GraphicsImage.h"

class TSpeedButton : public TGraphicControl {
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;
  // NumGlyphs images side by side: normal, then disabled.
  TBitmap* Glyph() { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  Integer NumGlyphs = 2;
  bool Down() const { return FPressed; }
  void Paint() override;
  void Dispatch(TMessage& Message) override;

 protected:
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  std::unique_ptr<TBitmap> FGlyph;
  bool FPressed = false;
};
