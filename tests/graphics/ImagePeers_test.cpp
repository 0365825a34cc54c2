// Image files written by outside programs (Pillow, ImageMagick) load with
// the pixels Pillow reads from them, and Pillow reads ours with our pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "graphics/DIBmp.h"
#include "graphics/jpeg.h"
#include "vcl/Classes.h"
#include "win/WinScreen.h"

namespace fs = std::filesystem;

namespace {

// Writes the peer files into Dir, each with NAME.rgba (Pillow's RGBA
// reading: width and height as 32-bit words, then the pixels) and NAME.dpi.
const char* const MakePeers = R"PY(
import os, struct, subprocess, sys
from PIL import Image
d = sys.argv[1]
conv = '/usr/bin/convert'
W, H = 7, 5
rgba = Image.new('RGBA', (W, H))
for y in range(H):
    for x in range(W):
        a = 255 if (x + y) % 3 else (x * 40) % 256
        rgba.putpixel((x, y), ((x * 37 + y * 11) % 256, (x * 13 + y * 71) % 256, (x * 91 + y * 29) % 256, a))
rgb = rgba.convert('RGB')
big = rgb.resize((40, 30))
def p(n): return os.path.join(d, n)
rgb.save(p('rgb.png')); rgba.save(p('rgba.png'))
rgb.convert('P', palette=Image.ADAPTIVE, colors=16).save(p('pal_trns.png'), transparency=3)
rgb.convert('L').save(p('grey.png'))
rgb.save(p('dpi.png'), dpi=(200, 200))
subprocess.run([conv, p('rgb.png'), '-depth', '16', 'PNG48:' + p('deep.png')], check=True)
subprocess.run([conv, p('rgb.png'), '-interlace', 'PNG', p('interlaced.png')], check=True)
rgb.save(p('b24.bmp')); rgba.save(p('b32.bmp'))
rgb.convert('L').save(p('b8.bmp')); rgb.convert('1').save(p('b1.bmp'))
subprocess.run([conv, p('rgb.png'), '-colors', '12', '-compress', 'RLE', 'BMP3:' + p('rle8.bmp')], check=True)
subprocess.run([conv, p('rgb.png'), '-colors', '12', 'BMP3:' + p('b4.bmp')], check=True)
# 5-6-5 with its masks, by hand (ImageMagick writes these with a V5 header).
rows = []
for y in reversed(range(H)):
    r = b''.join(struct.pack('<H', ((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3))
                 for c in (rgb.getpixel((x, y)) for x in range(W)))
    rows.append(r + b'\0' * (-len(r) % 4))
px = b''.join(rows)
hdr = struct.pack('<IiiHHIIiiII', 40, W, H, 1, 16, 3, len(px), 0, 0, 0, 0) + struct.pack('<III', 0xF800, 0x07E0, 0x1F)
open(p('b16.bmp'), 'wb').write(b'BM' + struct.pack('<IHHI', 14 + len(hdr) + len(px), 0, 0, 14 + len(hdr)) + hdr + px)
# The 24-bit file made top-down by hand: negative height, rows reversed.
b = bytearray(open(p('b24.bmp'), 'rb').read())
off = struct.unpack_from('<I', b, 10)[0]; stride = (W * 3 + 3) & ~3
rows = [b[off + i * stride: off + (i + 1) * stride] for i in range(H)]
struct.pack_into('<i', b, 22, -H)
open(p('topdown.bmp'), 'wb').write(bytes(b[:off]) + b''.join(reversed(rows)))
rgb.save(p('t24.tga')); rgba.save(p('t32.tga'))
big.save(p('base.jpg'), quality=95); big.save(p('prog.jpg'), quality=95, progressive=True)
big.convert('L').save(p('grey.jpg'), quality=95)
Image.new('RGB', (96, 96), (10, 200, 30)).save(p('inch.jpg'))
for n in os.listdir(d):
    if n.endswith(('.png', '.bmp', '.tga', '.jpg')):
        im = Image.open(p(n))
        open(p(n) + '.rgba', 'wb').write(struct.pack('<II', *im.size) + im.convert('RGBA').tobytes())
        open(p(n) + '.dpi', 'w').write(str(round(im.info.get('dpi', (0, 0))[0])))
)PY";

// A file that can't be opened gives an empty vector; Peer turns that into a size of 0 x 0.
std::vector<uint8_t> ReadAll(const fs::path& f) {
  std::ifstream s(f, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(s)), std::istreambuf_iterator<char>());
}

// True when the script exits with 0. The shell splits Args at spaces, which is how the reading
// script gets its three file names.
bool RunPython(const fs::path& Script, const std::string& Args) {
  const std::string cmd = "/usr/bin/python3 " + Script.string() + " " + Args + " >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0;
}

// Pillow's reading of a file: width, height, then RGBA.
struct TPeer {
  int W = 0, H = 0;
  std::vector<uint8_t> Rgba;
  // Rows run from the top without padding: with W = 7 the pixel (2, 1) starts at byte (7 + 2) * 4
  // = 36. The caller keeps x and y in range.
  const uint8_t* At(int x, int y) const { return &Rgba[((size_t)y * W + x) * 4]; }
};

TPeer Peer(const fs::path& File) {
  const auto b = ReadAll(File.string() + ".rgba");
  TPeer p;
  if (b.size() < 8) return p;
  // The sizes are little-endian 32-bit words, of which the low two bytes are used; that is enough
  // for pictures below 65536 pixels a side.
  p.W = b[0] | (b[1] << 8);
  p.H = b[4] | (b[5] << 8);
  p.Rgba.assign(b.begin() + 8, b.end());
  return p;
}

// R, G, B of a surface pixel at any depth.
void Colour(TDIB& d, int x, int y, int rgb[3]) {
  // A 16-bpp pixel is put together low byte first and unpacked by the image's own pixel format,
  // since the channel widths depend on it.
  if (d.BitCount == 16) {
    const uint8_t* q = d.GetPixelAddress(x, y);
    Byte r, g, b;
    UnpackDIBPixel(d.Image->PixelFormat, (uint32_t)(q[0] | (q[1] << 8)), r, g, b);
    rgb[0] = r, rgb[1] = g, rgb[2] = b;
    return;
  }
  const TColor c = d.GetPixelColor(x, y);
  // TColor keeps red in the lowest byte: 0x030201 gives 1, 2, 3.
  rgb[0] = c & 0xFF, rgb[1] = (c >> 8) & 0xFF, rgb[2] = (c >> 16) & 0xFF;
}

class ImagePeers : public testing::Test {
 protected:
  // Runs once for the suite, so the tests share one set of peer files. They may add files to Dir
  // but must not change those already there.
  static void SetUpTestSuite() {
    // The process id keeps test runs going on at the same time out of each other's folder.
    Dir = fs::temp_directory_path() / ("orbit-peers-" + std::to_string(::getpid()));
    fs::create_directories(Dir);
    const fs::path script = Dir / "make.py";
    // The unnamed stream is closed at the end of this statement, so the script is complete on disk
    // before Python starts.
    std::ofstream(script) << MakePeers;
    Made = RunPython(script, Dir.string());
  }
  static void TearDownTestSuite() {
    // With an error code remove_all reports a failure here instead of throwing out of the
    // teardown.
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running. Made is false after any failure of
    // the script, whatever its cause.
    if (!Made) GTEST_SKIP() << "Pillow or ImageMagick is missing";
  }
  static inline fs::path Dir;
  static inline bool Made = false;
};

}  // namespace

TEST_F(ImagePeers, OutsideFilesLoadWithPillowsPixels) {
  struct Case {
    const char* name;
    int tolerance;  // 16 bpp: the low bits repeat the top ones, where Pillow leaves zeros
    bool opaqueOnly;  // removed transparency: the opaque pixels
    int bitCount;     // 0: any
  };
  // With tolerance 7 a full 5-bit channel passes: 31 widens to 255 here and to 248 in Pillow. JPEG
  // gets 1 for decoders that round differently. The 4-bit file may load at any depth, so its bit
  // count is left open.
  const Case cases[] = {
      {"b1.bmp", 0, false, 1},       {"b4.bmp", 0, false, 0},        {"b8.bmp", 0, false, 8},
      {"rle8.bmp", 0, false, 8},     {"b16.bmp", 7, false, 16},      {"b24.bmp", 0, false, 24},
      {"topdown.bmp", 0, false, 24}, {"b32.bmp", 0, false, 32},      {"rgb.png", 0, false, 24},
      {"pal_trns.png", 0, true, 24}, {"grey.png", 0, false, 24},     {"deep.png", 0, false, 24},
      {"interlaced.png", 0, false, 24}, {"dpi.png", 0, false, 24},  {"t24.tga", 0, false, 24},
      {"t32.tga", 0, false, 32},     {"base.jpg", 1, false, 24},     {"prog.jpg", 1, false, 24},
      {"grey.jpg", 1, false, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TPeer peer = Peer(Dir / c.name);
    // An absent peer file reads as width 0 and would otherwise pass without comparing a pixel.
    ASSERT_GT(peer.W, 0);
    TDIB d;
    d.LoadFromFile((Dir / c.name).string());
    // The sizes must be fatal checks, because the loops below index the surface by the peer's
    // size.
    ASSERT_EQ(d.Width, peer.W);
    ASSERT_EQ(d.Height, peer.H);
    if (c.bitCount) {
      EXPECT_EQ(d.BitCount, c.bitCount);
    }
    for (int y = 0; y < peer.H; ++y)
      for (int x = 0; x < peer.W; ++x) {
        const uint8_t* want = peer.At(x, y);
        // Where the peer's alpha is below 255 the loaded colour is not defined by the file alone,
        // so those pixels are passed over.
        if (c.opaqueOnly && want[3] != 255) continue;
        int got[3];
        Colour(d, x, y, got);
        // The first wrong channel ends the whole test, so the files after it in the table are not
        // looked at.
        for (int k = 0; k < 3; ++k) ASSERT_NEAR(got[k], want[k], c.tolerance) << x << "," << y << " channel " << k;
      }
  }
  // Resolution: pHYs of 200 dpi, none gives 96.
  TDIB d;
  // PNG stores whole pixels per metre: 200 dpi becomes 7874, which is 199.9996 dpi, so the loader
  // has to round and not cut off.
  d.LoadFromFile((Dir / "dpi.png").string());
  EXPECT_EQ(d.DPI, 200);
  // The same object is loaded again, so this also shows that the 200 of the file before doesn't
  // linger.
  d.LoadFromFile((Dir / "rgb.png").string());
  EXPECT_EQ(d.DPI, 96);
  // JPEG surfaces are 24-bpp and memory-only.
  d.LoadFromFile((Dir / "base.jpg").string());
  EXPECT_TRUE(d.IsMemoryOnly());
}

TEST_F(ImagePeers, RgbaPngIsPremultipliedWhenAsked) {
  const TPeer peer = Peer(Dir / "rgba.png");
  for (bool premultiply : {true, false}) {
    SCOPED_TRACE(premultiply);
    TDIB d;
    // Must be set before the load, which is when the colours are multiplied.
    d.PremultiplyAfterPNGLoad = premultiply;
    d.LoadFromFile((Dir / "rgba.png").string());
    ASSERT_EQ(d.BitCount, 32);
    for (int y = 0; y < peer.H; ++y)
      for (int x = 0; x < peer.W; ++x) {
        const uint8_t* want = peer.At(x, y);
        const uint8_t* got = d.GetPixelAddress(x, y);
        EXPECT_EQ(got[3], want[3]);
        for (int k = 0; k < 3; ++k) {
          // Premultiplied, a channel of 200 under alpha 120 is 200 * 120 / 255 = 94.1; the
          // tolerance of 1 accepts either way of rounding. Without it the bytes must match
          // exactly.
          const double w = premultiply ? want[k] * want[3] / 255.0 : want[k];
          // The surface stores blue, green, red, alpha, so red (k = 0) is byte 2.
          EXPECT_NEAR(got[2 - k], w, premultiply ? 1 : 0) << x << "," << y;
        }
      }
  }
}

TEST_F(ImagePeers, PillowReadsOurFiles) {
  TDIB src;
  src.LoadFromFile((Dir / "b24.bmp").string());
  // Changed after loading, so that the 144 read back at the end can come only from what SaveToFile
  // wrote.
  src.DPI = 144;
  const fs::path png = Dir / "ours.png", bmp = Dir / "ours.bmp", low = Dir / "ours8.png";
  src.SaveToFile(png.string());
  src.SaveToFile(bmp.string());
  // An 8-bit source covers saving a PNG from a palette surface as well as from a 24-bit one.
  TDIB indexed;
  indexed.LoadFromFile((Dir / "b8.bmp").string());
  indexed.SaveToFile(low.string());
  const fs::path script = Dir / "read.py";
  std::ofstream(script) << R"PY(
import struct, sys
from PIL import Image
for n in sys.argv[1:]:
    im = Image.open(n)
    open(n + '.rgba', 'wb').write(struct.pack('<II', *im.size) + im.convert('RGBA').tobytes())
    open(n + '.dpi', 'w').write(str(round(im.info.get('dpi', (0, 0))[0])))
)PY";
  ASSERT_TRUE(RunPython(script, png.string() + " " + bmp.string() + " " + low.string()));
  for (const fs::path& f : {png, bmp, low}) {
    SCOPED_TRACE(f.filename().string());
    // The 8-bit PNG is compared with the surface it was saved from, the other two with src.
    TDIB& ours = f == low ? indexed : src;
    const TPeer peer = Peer(f);
    ASSERT_EQ(peer.W, ours.Width);
    for (int y = 0; y < peer.H; ++y)
      for (int x = 0; x < peer.W; ++x) {
        int got[3];
        Colour(ours, x, y, got);
        // PNG and BMP lose nothing, so no tolerance is given.
        for (int k = 0; k < 3; ++k) ASSERT_EQ(peer.At(x, y)[k], got[k]) << x << "," << y;
      }
  }
  const auto dpi = ReadAll(png.string() + ".dpi");
  EXPECT_EQ(std::string(dpi.begin(), dpi.end()), "144");
}

TEST_F(ImagePeers, JpegSizesFollowTheScreen) {
  // The monitor list is global state; it is put back below so that later checks and tests see the
  // real screen again.
  const auto saved = orbit::GetMonitors();
  TTinyGifImage jpeg;
  jpeg.LoadFromFile((Dir / "inch.jpg").string());
  OLE_XSIZE_HIMETRIC hw = 0;
  jpeg.Picture()->get_Width(&hw);
  // HIMETRIC units are hundredths of a millimetre, 2540 to the inch.
  EXPECT_EQ(hw, 2540);  // 96 pixels at 96 dpi: one inch
  EXPECT_EQ(jpeg.GetWidth(), 96);
  auto m = saved;
  m.front().dpi = 144;
  orbit::SetMonitors(m);
  // The image keeps its physical size, and the pixel size is worked out on each call: 2540 * 144 /
  // 2540 = 144, without loading again.
  EXPECT_EQ(jpeg.GetWidth(), 144);
  EXPECT_EQ(jpeg.GetHeight(), 144);
  orbit::SetMonitors(saved);
  // Any other data is the loader's OLE error, and the picture is kept.
  TMemoryStream bad;
  bad.WriteBuffer("GIF89a", 6);
  // Writing leaves the position at the end, so it is rewound for the loader to meet the data.
  bad.SetPosition(0);
  EXPECT_THROW(jpeg.LoadFromStream(&bad), EOleSysError);
  // 96 again, since the monitors were restored and the failed load left the earlier picture in
  // place.
  EXPECT_EQ(jpeg.GetWidth(), 96);
  // So is a JPEG cut short.
  const auto whole = ReadAll(Dir / "base.jpg");
  TMemoryStream cut;
  // The cast applies to the size and the halving comes after it, so the first half of the file is
  // written.
  cut.WriteBuffer(whole.data(), (int32_t)whole.size() / 2);
  cut.SetPosition(0);
  EXPECT_THROW(jpeg.LoadFromStream(&cut), EOleSysError);
  // Registered for both extensions.
  EXPECT_EQ(TPicture::FileFormatDescription("jpeg"), "JPEG Image");
  // The other extension is asked for in upper case, so the lookup must ignore case here too.
  EXPECT_EQ(TPicture::FileFormatDescription("JPG"), "JPEG Image");
}
