// A list of images of one size, drawn by index.
#pragma once
#include <vector>

#include "vcl/Components.h"
#include "vcl/GraphicsImage.h"

class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* AOwner) : TComponent(AOwner) {}
  ~TImageList() override;

  Integer Width = 16, Height = 16;
  Integer Count() const { return (Integer)images_.size(); }
  // A copy of Image; its index.
  Integer Add(TBitmap* Image);
  void Clear();
  // Image Index at (X, Y) in Width x Height; nothing for an index out of range.
  void Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index);

 private:
  std::vector<TBitmap*> images_;
};
