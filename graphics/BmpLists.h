// TDIBmpList: a component owning one glyph strip and keeping its cell size.
#pragma once
#include "graphics/DIBmp.h"
#include "vcl/Components.h"

class TDIBmpList : public TComponent {
 public:
  explicit TDIBmpList(TComponent* AOwner);
  ~TDIBmpList() override;

  TDIBmp* Glyph = nullptr;
  Integer DefaultWidth = 0;
  Integer DefaultHeight = 0;

  // Copies Value's strip in.
  void SetGlyph(TDIBmp* Value);
  // Rescales the strip glyph by glyph.
  void SetDPI(Integer NewDPI, Integer Flags);
  // Re-reads the cell size from the strip (nothing for an empty one).
  void UpdateCellSize(TObject* Sender);
};
