/*
 * Keeps bitmaps that the list owns: Add stores its own new bitmap, left blank for a null Image,
 * and Clear or the destructor frees them.
 */
#include "vcl/ImgList.h"

TImageList::~TImageList() { Clear(); }

Integer TImageList::Add(TBitmap* Image) {
  auto* b = new TBitmap();
  if (Image) b->Assign(Image);
  images_.push_back(b);
  return Count() - 1;
}

void TImageList::Clear() {
  for (TBitmap* b : images_) delete b;
  images_.clear();
}

void TImageList::Draw(TCanvas* Canvas, Integer X, Integer Y, Integer Index) {
  if (!Canvas || Index < 0 || Index >= Count()) return;
  images_[(size_t)Index]->Draw(Canvas, TRect{X, Y, X + Width, Y + Height});
}
