// The class library's picture registry and collections as the raster
// surface uses them.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "vcl/Collections.h"
#include "vcl/GraphicsImage.h"

namespace {

// A graphic whose stream form is its size in bytes.
class TSizeGraphic : public TGraphic {
 public:
  void Draw(TCanvas*, const TRect&) override {}
  bool GetEmpty() override { return Size == 0; }
  Integer GetHeight() override { return 1; }
  // The width is the byte count, so a test can tell from GetWidth which data was loaded.
  Integer GetWidth() override { return (Integer)Size; }
  void SetHeight(Integer) override {}
  void SetWidth(Integer) override {}
  // Takes the size of the whole stream without reading from it.
  void LoadFromStream(TStream* S) override { Size = S->Size(); }
  int64_t Size = 0;
};

// The tests compare the function pointers the registry returns, so the two makers must stay
// separate functions although they build the same class.
TGraphic* MakeSizeGraphic() { return new TSizeGraphic(); }
TGraphic* MakeOtherGraphic() { return new TSizeGraphic(); }

}  // namespace

TEST(Picture, FormatsByExtensionAndClipboardFormat) {
  TPicture::RegisterFileFormat("szg", "Size graphic", MakeSizeGraphic);
  TPicture::RegisterClipboardFormat(0xC123, MakeSizeGraphic);
  // Registered in lower case and found in upper case: the lookup ignores case.
  EXPECT_EQ(TPicture::FindFileFormat("SZG"), MakeSizeGraphic);
  EXPECT_EQ(TPicture::FileFormatDescription("szg"), "Size graphic");
  EXPECT_TRUE(TPicture::SupportsClipboardFormat(0xC123));
  TPicture::RegisterFileFormat("szg", "Other", MakeOtherGraphic);  // the later one wins
  EXPECT_EQ(TPicture::FindFileFormat("szg"), MakeOtherGraphic);
  // Removing the later maker uncovers the earlier registration, which was hidden and not replaced.
  TPicture::UnregisterGraphicClass(MakeOtherGraphic);
  EXPECT_EQ(TPicture::FindFileFormat("szg"), MakeSizeGraphic);

  const std::string path = testing::TempDir() + "picture_test.SzG";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  // fputs adds no newline, so the file holds 5 bytes and the width below is 5.
  std::fputs("12345", f);
  std::fclose(f);
  TPicture p;
  int changes = 0;
  struct C {
    int* n;
    void On(TObject*) { ++*n; }
  } c{&changes};
  p.OnChange = TNotifyEvent(&c, &C::On);
  p.LoadFromFile(path);
  ASSERT_NE(p.GetGraphic(), nullptr);
  EXPECT_EQ(p.GetWidth(), 5);
  EXPECT_EQ(changes, 1);
  EXPECT_THROW(p.LoadFromFile(testing::TempDir() + "x.unknownext"), EInvalidGraphic);
  EXPECT_EQ(p.GetWidth(), 5);  // a failed load keeps the graphic
  p.SetGraphic(nullptr);
  EXPECT_EQ(p.GetGraphic(), nullptr);
  // Drops the maker's file extension and clipboard format together. The registry is static, so
  // this also keeps the entries from reaching later tests.
  TPicture::UnregisterGraphicClass(MakeSizeGraphic);
  EXPECT_FALSE(TPicture::SupportsClipboardFormat(0xC123));
  std::remove(path.c_str());
}

TEST(Collection, ItemsBelongToOneCollection) {
  TCollection a, b;
  auto* i1 = a.Add();
  auto* i2 = a.Add();
  EXPECT_EQ(a.Count(), 2);
  EXPECT_EQ(i2->GetIndex(), 1);
  EXPECT_EQ(a.FindItemID(i2->ID()), i2);
  // Moves the item: it leaves a as it joins b, and i2 slides from index 1 to 0.
  i1->SetCollection(&b);
  EXPECT_EQ(a.Count(), 1);
  EXPECT_EQ(b.Count(), 1);
  EXPECT_EQ(i2->GetIndex(), 0);
  // Deleting an item takes it out of its collection, with no separate removal.
  delete i2;
  EXPECT_EQ(a.Count(), 0);
  b.Clear();
  EXPECT_EQ(b.Count(), 0);
}
