#include "vcl/GraphicsImage.h"

void TGraphic::Changed(TObject*) {
  Modified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromStream(TStream*) { throw EInvalidGraphic("Stream format not supported"); }
void TGraphic::SaveToStream(TStream*) { throw EInvalidGraphic("Stream format not supported"); }
void TGraphic::LoadFromClipboardFormat(Word, THandle, HPALETTE) {
  throw EInvalidGraphic("Unsupported clipboard format");
}
void TGraphic::SaveToClipboardFormat(Word&, THandle&, HPALETTE&) {
  throw EInvalidGraphic("Unsupported clipboard format");
}
