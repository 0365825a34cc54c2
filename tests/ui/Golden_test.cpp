// The golden-picture comparison itself: tolerance per channel, alpha
// included, and the diff written on a mismatch.
#include "ui/support/Golden.h"

#include <cstdlib>
#include <filesystem>

namespace {

void Paint(TDIB& d) {
  d.FillRect(TRect{0, 0, 8, 4}, 0x336699, 256);
  uint8_t* p = d.GetPixelAddress(5, 2);
  p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 40;  // a premultiplied translucent pixel
}

TEST(Golden, ToleranceAlphaAndDiff) {
  TDIB d(8, 4, 32, true);
  Paint(d);
  EXPECT_TRUE(MatchesGolden(d, "support", "golden-self"));
  if (std::getenv("ORBIT_UPDATE_GOLDENS")) return;
  d.GetPixelAddress(5, 2)[3] = 43;  // alpha within the tolerance
  EXPECT_TRUE(MatchesGolden(d, "support", "golden-self"));
  d.GetPixelAddress(5, 2)[3] = 44;
  std::filesystem::remove(GoldenOutDir("support") + "/golden-self.diff.png");
  EXPECT_FALSE(MatchesGolden(d, "support", "golden-self"));
  EXPECT_TRUE(std::filesystem::exists(GoldenOutDir("support") + "/golden-self.diff.png"));
  TDIB wide(9, 4, 32, true);
  EXPECT_FALSE(MatchesGolden(wide, "support", "golden-self"));
  EXPECT_FALSE(MatchesGolden(d, "support", "no-such-golden"));
}

TEST(Golden, ContactSheetHoldsEveryCell) {
  TDIB a(30, 20, 32, true), b(12, 40, 32, true);
  Paint(a);
  b.FillRect(TRect{0, 0, 12, 40}, 0xFFFFFFFF, 256);
  const std::string path = SaveContactSheet("support", "sheet-self", {{"a", &a}, {"b", &b}, {"none", nullptr}}, 2);
  TDIB sheet;
  sheet.PremultiplyAfterPNGLoad = false;
  sheet.LoadPNGFile(path);
  EXPECT_EQ(sheet.Width, 2 * (40 + 6) + 6);  // cells at least 40 wide
  EXPECT_EQ(sheet.Height, 2 * (40 + 14 + 6) + 6);
}

}  // namespace
