/*
 * Keeps the cell size in step with the owned strip: Glyph's change event calls UpdateCellSize, and
 * the destructor nulls Glyph before deleting it, so a late event does nothing.
 */
#include "graphics/BmpLists.h"

TDIBmpList::TDIBmpList(TComponent* AOwner) : TComponent(AOwner) {
  Glyph = new TDIBmp();
  Glyph->OnChange = TNotifyEvent(this, &TDIBmpList::UpdateCellSize);
}

TDIBmpList::~TDIBmpList() {
  TDIBmp* g = Glyph;
  Glyph = nullptr;
  delete g;
}

void TDIBmpList::SetGlyph(TDIBmp* Value) { Glyph->Assign(Value); }

void TDIBmpList::SetDPI(Integer NewDPI, Integer Flags) { Glyph->SetDPI(NewDPI, Flags); }

void TDIBmpList::UpdateCellSize(TObject*) {
  if (!Glyph || Glyph->GetEmpty()) return;
  DefaultWidth = Glyph->GetGlyphWidth();
  DefaultHeight = Glyph->Height;
}
