// The editor snapshot: a toolkit window drawn into a host bitmap record
// (24-bit, bottom-up rows, no padding).
#include <gtest/gtest.h>

#include <vector>

#include "plugin/RenderWindowSupport.h"
#include "graphics/DIBmp.h"
#include "ui/QuickControls.h"
#include "vcl/Forms.h"

namespace {
// Left half red, right half blue; the top row green.
class TKnownPicture : public TQuickCustomControl {
 public:
  explicit TKnownPicture(TWinControl* Parent) : TQuickCustomControl(nullptr) {
    SetBounds(0, 0, 4, 3);
    SetParent(Parent);
    SetPaintRoot(this, true);
  }
  void Paint() override {
    TDIB* d = QuickCanvas()->DIB;
    d->FillRect(TRect{0, 0, 2, 3}, 0xFF0000, 256);
    d->FillRect(TRect{2, 0, 4, 3}, 0x0000FF, 256);
    d->FillRect(TRect{0, 0, 4, 1}, 0x00FF00, 256);
  }
};
}  // namespace

TEST(RenderWindowSupport, ToolkitWindowIntoAHostBitmap) {
  TForm form(nullptr);
  form.SetBorderStyle(bsNone);
  form.SetBounds(0, 0, 4, 3);
  new TKnownPicture(&form);
  form.Show();

  // Through the form: its first toolkit child is drawn. Bytes blue, green, red.
  std::vector<uint8_t> px(4 * 3 * 3, 0xEE);
  TVantelBitmap bmp = {px.data(), 10, 10, 77, 0, 0};
  RenderControlToBitmap(&form, &bmp);
  EXPECT_EQ(bmp.OutWidth, 4);
  EXPECT_EQ(bmp.OutHeight, 3);
  EXPECT_EQ(bmp.HostReserved, 77);
  const std::vector<uint8_t> red{0, 0, 255}, blue{255, 0, 0}, green{0, 255, 0};
  std::vector<uint8_t> want;
  for (int row : {2, 1, 0})  // bottom-up
    for (int x = 0; x < 4; ++x) {
      const std::vector<uint8_t>& c = row == 0 ? green : x < 2 ? red : blue;
      want.insert(want.end(), c.begin(), c.end());
    }
  EXPECT_EQ(px, want);

  // Cut to the record's maximum: 3 x 2, rows of 9 bytes, top two rows.
  std::vector<uint8_t> small(3 * 2 * 3 + 3, 0xEE);
  TVantelBitmap cut = {small.data(), 3, 2, 0, 0, 0};
  RenderControlToBitmap(&form, &cut);
  EXPECT_EQ(cut.OutWidth, 3);
  EXPECT_EQ(cut.OutHeight, 2);
  const std::vector<uint8_t> wantCut{0, 0, 255, 0, 0, 255, 255, 0, 0,  // row 1
                                     0, 255, 0, 0, 255, 0, 0, 255, 0,  // row 0
                                     0xEE, 0xEE, 0xEE};
  EXPECT_EQ(small, wantCut);

  TVantelBitmap none = {px.data(), 10, 10, 0, 0, 0};
  RenderControlToBitmap(nullptr, &none);
  EXPECT_EQ(none.OutWidth, 0);
  FreeScratchDIBs();
}
