/*
 * Compares painted surfaces with stored PNGs and lays pictures out on labelled sheets. Both jobs
 * first pass a TDIB through ToImage, so comparing, blending and PNG writing share one pixel
 * layout. MatchesGolden either rewrites the golden or compares with it, and writes pictures to the
 * output folder only on a mismatch. SaveContactSheet compares nothing: it draws its own sheet and
 * saves that.
 */
#include "ui/support/Golden.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "display/Display.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "vcl/Classes.h"
#include "vcl/PngImage.h"
#include "vcl/SysUtils.h"

namespace {

// The surface as 0xAARRGGBB; 24-bpp pixels come out opaque.
orbit::display::Image ToImage(TDIB& Pic) {
  orbit::display::Image img;
  Pic.Decompress();
  img.width = Pic.Width;
  img.height = Pic.Height;
  img.pixels.resize((size_t)img.width * img.height);
  const uint8_t* bits = static_cast<const uint8_t*>(Pic.Image ? Pic.Image->Bits : nullptr);
  // Without bits, or at another depth, the image keeps its size and its pixels stay 0.
  if (!bits || (Pic.BitCount != 32 && Pic.BitCount != 24)) return img;
  const int step = Pic.BitCount / 8;
  for (int y = 0; y < img.height; ++y) {
    // Rows are Stride bytes apart, which may be more than width times step.
    const uint8_t* s = bits + (size_t)y * Pic.Stride;
    for (int x = 0; x < img.width; ++x, s += step) {
      uint32_t a = step == 4 ? s[3] : 0xFF;
      // Bytes lie in memory as blue, green, red, alpha: 10 20 30 FF (hex) becomes 0xFF302010.
      img.pixels[(size_t)y * img.width + x] = a << 24 | (uint32_t)s[2] << 16 | (uint32_t)s[1] << 8 | s[0];
    }
  }
  return img;
}

// An RGBA PNG (the display's writer keeps only RGB).
bool SaveRgbaPng(const orbit::display::Image& Img, const std::string& Path) {
  try {
    TPngImage png;
    png.CreateBlank(PNG_COLOR_RGBA, Img.width, Img.height);
    for (int y = 0; y < Img.height; ++y) {
      uint8_t* c = png.Scanline(y);
      uint8_t* a = png.AlphaScanline(y);
      // Colour and alpha have rows of their own: c moves three bytes a pixel, while a is indexed
      // by x.
      for (int x = 0; x < Img.width; ++x, c += 3) {
        uint32_t v = Img.At(x, y);
        c[0] = (uint8_t)v;
        c[1] = (uint8_t)(v >> 8);
        c[2] = (uint8_t)(v >> 16);
        a[x] = (uint8_t)(v >> 24);
      }
    }
    TSaveFileStream s(Path);
    png.SaveToStream(&s);
    // Commit comes last, so an Exception thrown while encoding skips it and returns false.
    s.Commit();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

std::string GoldenPath(const std::string& Group, const std::string& Name) {
  return std::string(ORBIT_GOLDEN_DIR) + "/" + Group + "/" + Name + ".png";
}

// The largest difference among the four channels, not their sum: 0xFF102030 against 0xFF142030
// gives 4, just over the default tolerance of 3.
int ChannelDiff(uint32_t A, uint32_t B) {
  int d = 0;
  for (int s = 0; s < 32; s += 8) d = std::max(d, std::abs((int)((A >> s) & 0xFF) - (int)((B >> s) & 0xFF)));
  return d;
}

}  // namespace

std::string GoldenOutDir(const std::string& Group) {
  std::string dir = std::string(ORBIT_GOLDEN_OUT_DIR) + "/" + Group;
  std::filesystem::create_directories(dir);
  return dir;
}

testing::AssertionResult MatchesGolden(TDIB& Pic, const std::string& Group, const std::string& Name,
                                       int Tolerance) {
  const orbit::display::Image got = ToImage(Pic);
  if (got.width <= 0 || got.height <= 0) return testing::AssertionFailure() << Name << ": empty picture";
  const std::string path = GoldenPath(Group, Name);
  const char* update = std::getenv("ORBIT_UPDATE_GOLDENS");
  // Unset, empty or starting with '0' means compare; anything else, such as "1", rewrites the
  // golden.
  if (update && *update && *update != '0') {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!SaveRgbaPng(got, path)) return testing::AssertionFailure() << "cannot write " << path;
    return testing::AssertionSuccess();
  }
  orbit::display::Image want;
  if (!orbit::display::LoadPng(path, &want))
    return testing::AssertionFailure() << "no golden " << path << " (scripts/goldens writes it)";
  const std::string out = GoldenOutDir(Group) + "/" + Name;
  // Sizes must agree before the pixel loop, which uses one index for both arrays. No diff is
  // written here, only the picture.
  if (want.width != got.width || want.height != got.height) {
    SaveRgbaPng(got, out + ".png");
    return testing::AssertionFailure() << Name << ": " << got.width << "x" << got.height << ", golden "
                                       << want.width << "x" << want.height;
  }
  orbit::display::Image diff = got;
  size_t bad = 0;
  int worst = 0;
  for (size_t i = 0; i < got.pixels.size(); ++i) {
    int d = ChannelDiff(got.pixels[i], want.pixels[i]);
    worst = std::max(worst, d);
    if (d > Tolerance) {
      ++bad;
      diff.pixels[i] = 0xFFFF0000;
    } else {
      // Matching pixels are dimmed to a quarter so the red ones stand out. The mask drops bits
      // shifted in from the neighbouring channel: 0x80C040 becomes 0x203010.
      diff.pixels[i] = 0xFF000000 | ((got.pixels[i] >> 2) & 0x3F3F3F);
    }
  }
  if (!bad) return testing::AssertionSuccess();
  SaveRgbaPng(got, out + ".png");
  SaveRgbaPng(diff, out + ".diff.png");
  return testing::AssertionFailure() << Name << ": " << bad << " pixels differ by more than " << Tolerance
                                     << " (worst " << worst << "); see " << out << ".png and .diff.png";
}

std::string SaveContactSheet(const std::string& Group, const std::string& Name,
                             const std::vector<TContactCell>& Cells, int Columns) {
  const int gap = 6, label = 14;
  // Columns is a divisor below, so zero or less becomes 1.
  Columns = std::max(1, Columns);
  int cw = 40, ch = 8;
  for (const TContactCell& c : Cells)
    if (c.Pic) {
      cw = std::max(cw, c.Pic->Width);
      ch = std::max(ch, c.Pic->Height);
    }
  // Rounds up: 7 cells in 3 columns take 3 rows. No cells give 0 rows, which H raises to one.
  const int rows = ((int)Cells.size() + Columns - 1) / Columns;
  const int W = Columns * (cw + gap) + gap, H = std::max(1, rows) * (ch + label + gap) + gap;
  std::unique_ptr<TDIB> sheet(TDIB::CreateSized(W, H, 32, true));
  sheet->FillRect(TRect{0, 0, W, H}, 0x303030, 256);
  // Built on the first call and kept for later sheets.
  static TQuickFont* font = [] {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    InitQuickFonts();
    auto* f = new TQuickFont();
    f->SetName("P_Normal");
    return f;
  }();
  for (size_t i = 0; i < Cells.size(); ++i) {
    // y0 is the top of the label; the picture starts label pixels lower. With cw 40, the second
    // column begins at 6 + 46 = 52.
    const int x0 = gap + (int)(i % Columns) * (cw + gap), y0 = gap + (int)(i / Columns) * (ch + label + gap);
    TQFRect r{(Single)x0, (Single)y0, (Single)(x0 + cw), (Single)(y0 + label)};
    sheet->DrawTextF(font, Cells[i].Label, r, 0, 0xE0E0E0, 256);
    TDIB* p = Cells[i].Pic;
    // A null Pic leaves its cell with the label alone.
    if (!p) continue;
    const orbit::display::Image img = ToImage(*p);
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        // Premultiplied pixels over a chequer of two greys.
        const uint32_t v = img.At(x, y), a = v >> 24;
        const uint32_t bg = ((x / 4 + y / 4) & 1) ? 0x9A : 0x6A;
        uint8_t* d = sheet->GetPixelAddress(x0 + x, y0 + label + y);
        for (int s = 0; s < 3; ++s) {
          const uint32_t c = (v >> (8 * s)) & 0xFF;
          // The colour already carries its alpha, so only the background is scaled: c 64 at alpha
          // 128 over 154 gives 64 + 76 = 140. The cap matters when a channel exceeds its alpha.
          d[s] = (uint8_t)std::min<uint32_t>(255, c + bg * (255 - a) / 255);
        }
        d[3] = 0xFF;
      }
  }
  const std::string path = GoldenOutDir(Group) + "/" + Name + ".png";
  SaveRgbaPng(ToImage(*sheet), path);
  return path;
}
