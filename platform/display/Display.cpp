/*
 * Chooses the display backend, composes windows into images in software, and reads and writes
 * images as PNG. Current settles on X11 or headless at its first call, and Install overrides that
 * choice. ComposeWindow_L makes premultiplied pixels of one window, which ComposeScreen and
 * CaptureClient blend over the desktop colour. g_backendLock guards the choice, g_foreignLock the
 * simulated drop target and win::S().m the windows; functions ending in _L expect their caller to
 * hold the lock. The composition state is asked for before win::S().m is taken, so that lock is
 * not held while a backend is being chosen.
 */
#include "display/Display.h"

#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "display/Headless.h"
#include "display/x11/X11Backend.h"
#include "win/WinDC.h"
#include "win/WinSafeSave.h"
#include "win/WinScreen.h"
#include "win/WinState.h"

namespace orbit::display {
namespace {
// Atomic because CompositionEnabled reads it without a lock.
std::atomic<bool> g_headlessComposition{false};

// Guards the pointer below, the target's fields and the backend's over_.
std::mutex g_foreignLock;
headless::ForeignTarget* g_foreignTarget = nullptr;

// Plays the part of another client's drop target, recording what a drag does to the ForeignTarget
// set by SetForeignTarget. over_ remembers whether the drag is inside, which keeps enters and
// leaves paired.
class HeadlessBackend : public Backend {
 public:
  const char* Name() const override { return "headless"; }
  bool CompositionEnabled() const override { return g_headlessComposition.load(); }
  bool ForeignDragOver(POINT P, DWORD Keys, DWORD Ok, const std::vector<std::string>& Files, DWORD* Effect) override {
    std::lock_guard<std::mutex> g(g_foreignLock);
    headless::ForeignTarget* t = g_foreignTarget;
    bool in = t && PtInRect(&t->area, P);
    if (!in) {
      Leave_L();
      return false;
    }
    // Three calls inside the area and then one outside count one enter, two overs and one leave.
    if (!over_) ++t->enters;
    else ++t->overs;
    over_ = true;
    Record_L(P, Keys, Ok, Files);
    *Effect = t->answer & Ok;
    return true;
  }
  void ForeignDragLeave() override {
    std::lock_guard<std::mutex> g(g_foreignLock);
    Leave_L();
  }
  DWORD ForeignDrop(POINT P, DWORD Keys, DWORD Ok, const std::vector<std::string>& Files) override {
    std::lock_guard<std::mutex> g(g_foreignLock);
    headless::ForeignTarget* t = g_foreignTarget;
    // A drop ends the visit without counting a leave. P is not tested against the area here.
    over_ = false;
    if (!t) return 0;
    ++t->drops;
    Record_L(P, Keys, Ok, Files);
    t->dropEffect = t->answer & Ok;
    return t->dropEffect;
  }
  // The next move over a new target then counts as an enter, and no leave is credited to it for
  // the old one.
  void TargetChanged_L() { over_ = false; }

 private:
  void Leave_L() {
    if (over_ && g_foreignTarget) ++g_foreignTarget->leaves;
    over_ = false;
  }
  // Needs a target: both callers test the pointer first.
  void Record_L(POINT P, DWORD Keys, DWORD Ok, const std::vector<std::string>& Files) {
    g_foreignTarget->point = P;
    g_foreignTarget->keyState = Keys;
    g_foreignTarget->okEffects = Ok;
    g_foreignTarget->files = Files;
  }
  bool over_ = false;
};

std::mutex g_backendLock;
// Null once g_chosen is set means headless.
Backend* g_backend = nullptr;
bool g_chosen = false, g_choosing = false;

HeadlessBackend& Headless() {
  // Never deleted, so it can still be used while static objects are destroyed at exit.
  static HeadlessBackend* h = new HeadlessBackend();
  return *h;
}

// Premultiplied "over": dst is opaque, src premultiplied.
inline uint32_t Over(uint32_t dst, uint32_t src) {
  uint32_t sa = src >> 24;
  if (sa == 255) return src & 0xFFFFFF;
  uint32_t out = 0;
  for (int sh = 0; sh < 24; sh += 8) {
    uint32_t s = (src >> sh) & 0xFF, d = (dst >> sh) & 0xFF;
    // Adding 127 rounds to the nearest value: d 64 under s 100 with alpha 128 gives 100 + (64 *
    // 127 + 127) / 255 = 132. The cap keeps a channel from carrying into its neighbour. The
    // result's alpha bits stay 0, so callers set them.
    out |= std::min<uint32_t>(s + (d * (255 - sa) + 127) / 255, 255) << sh;
  }
  return out;
}

// Multiplies two values of 0 to 255 as fractions of 255, rounded: 128 by 128 gives 64, and alpha
// 255 leaves v unchanged.
inline uint32_t Scale(uint32_t v, uint32_t alpha) { return (v * alpha + 127) / 255; }

void PutBE32(std::vector<uint8_t>& v, uint32_t x) {
  v.push_back((uint8_t)(x >> 24)); v.push_back((uint8_t)(x >> 16));
  v.push_back((uint8_t)(x >> 8)); v.push_back((uint8_t)x);
}

// Appends one PNG chunk. The length counts the data alone, while the checksum covers type and
// data, so it starts after the length field.
void Chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBE32(out, (uint32_t)data.size());
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, out.data() + start, (uInt)(out.size() - start));
  PutBE32(out, (uint32_t)crc);
}

uint32_t GetBE32(const uint8_t* p) { return ((uint32_t)p[0] << 24) | ((uint32_t)p[1] << 16) | ((uint32_t)p[2] << 8) | p[3]; }

// Predicts a byte from its left (a), upper (b) and upper-left (c) neighbours by taking the one
// nearest to a + b - c. For 10, 20 and 15 the estimate is 15, so c is taken. Ties must go to a,
// then b, or the decoded rows would differ from the encoder's.
int Paeth(int a, int b, int c) {
  int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}
}  // namespace

Backend* Current() {
  std::unique_lock<std::mutex> lk(g_backendLock);
  if (g_chosen) return g_backend ? g_backend : &Headless();
  // While the first caller connects, everyone (the connecting code too) sees headless.
  if (g_choosing) return &Headless();
  g_choosing = true;
  const char* disp = std::getenv("DISPLAY");
  const char* pref = std::getenv("ORBIT_DISPLAY");
  // An empty DISPLAY counts as unset.
  bool try11 = disp && *disp && !(pref && std::strcmp(pref, "headless") == 0);
  // Connecting may call Current itself, which would deadlock on this lock if it were still held.
  lk.unlock();
  Backend* b = nullptr;
  if (try11) {
    std::string error;
    b = x11::Connect(&error);
    if (!b) std::fprintf(stderr, "orbit: %s; using the headless display\n", error.c_str());
  }
  lk.lock();
  // An Install made while connecting has already set g_chosen, and its backend stays.
  if (!g_chosen) {
    g_backend = b;
    g_chosen = true;
  }
  return g_backend ? g_backend : &Headless();
}

void Install(Backend* B) {
  std::lock_guard<std::mutex> g(g_backendLock);
  g_backend = B;
  g_chosen = true;
}

void PreferHeadless() { setenv("ORBIT_DISPLAY", "headless", 1); }
}  // namespace orbit::display

namespace orbit::headless {
void SetComposition(bool On) {
  display::g_headlessComposition = On;
  win::DisplayChanged();
}

void SetForeignTarget(ForeignTarget* Target) {
  // Only the pointer is kept, so the target must live until another one or null is set. Pointer
  // and over_ change under one lock, so no drag call sees them out of step.
  std::lock_guard<std::mutex> g(display::g_foreignLock);
  display::g_foreignTarget = Target;
  display::Headless().TargetChanged_L();
}
}  // namespace orbit::headless

namespace orbit::display {

// Takes the pixels from layeredPixels when the window was given its own bitmap, otherwise from its
// painted surface. The caller holds win::S().m. An empty image means there is nothing to show.
Image ComposeWindow_L(win::Window* w, bool composited) {
  Image img;
  bool layered = (w->exstyle & WS_EX_LAYERED) != 0;
  const std::vector<uint32_t>* src;
  int sw, sh;
  if (layered && w->layeredBits) {
    src = &w->layeredPixels;
    sw = w->layeredW;
    sh = w->layeredH;
  } else {
    if (layered && !w->layeredFlags) return img;  // a layered window shows nothing until set up
    win::EnsureSurface_L(w);
    src = &w->surface;
    sw = w->surfW;
    sh = w->surfH;
  }
  if (sw <= 0 || sh <= 0) return img;
  // A sheet of glass shows its painted (premultiplied) alpha while a compositor runs.
  bool perPixel = (layered && w->layeredBits && (w->layeredFlags & ULW_ALPHA)) || (composited && w->glassSheet && !layered);
  // The constant alpha counts only for a layered window with its own bitmap or with LWA_ALPHA;
  // otherwise 255 leaves the pixels as they are.
  uint32_t alpha = layered && (w->layeredBits || (w->layeredFlags & LWA_ALPHA)) ? w->layeredAlpha : 255;
  bool key = layered && (w->layeredFlags & LWA_COLORKEY);
  uint32_t keyPixel = ColorToPixel(w->layeredKey) & 0xFFFFFF;
  img.width = sw;
  img.height = sh;
  // Zero is fully transparent, so pixels skipped below, outside the region or in the key colour,
  // let the background through.
  img.pixels.assign((size_t)sw * sh, 0);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      if (w->hasWindowRgn && !w->windowRgn.Contains(x, y)) continue;
      uint32_t s = (*src)[(size_t)y * sw + x];
      if (key && (s & 0xFFFFFF) == keyPixel) continue;
      uint32_t a = perPixel ? s >> 24 : 255;
      // Without per-pixel alpha the top byte carries no meaning and is made opaque.
      if (!perPixel) s |= 0xFF000000;
      if (alpha < 255) {
        // Colours are scaled along with alpha to stay premultiplied: opaque red 0xFFFF0000 at
        // alpha 128 becomes 0x80800000.
        s = (Scale(a, alpha) << 24) | (Scale((s >> 16) & 0xFF, alpha) << 16) | (Scale((s >> 8) & 0xFF, alpha) << 8) |
            Scale(s & 0xFF, alpha);
      }
      img.pixels[(size_t)y * sw + x] = s;
    }
  return img;
}

Image ComposeWindow(HWND Top) {
  bool composited = Current()->CompositionEnabled();
  std::lock_guard<std::mutex> g(win::S().m);
  win::Window* w = win::W_L(Top);
  if (!w || !win::IsTop_L(w)) return Image();
  return ComposeWindow_L(w, composited);
}

Image ComposeScreen() {
  bool composited = Current()->CompositionEnabled();
  std::vector<MonitorConfig> ms = GetMonitors();
  // Needs at least one monitor. The union may start at negative coordinates: with v.left at -1920,
  // a window at -100 is drawn at column 1820.
  RECT v = ms.front().bounds;
  for (auto& m : ms) UnionRect(&v, &v, &m.bounds);
  Image img;
  img.width = v.right - v.left;
  img.height = v.bottom - v.top;
  img.pixels.assign((size_t)img.width * (size_t)img.height, kDesktopPixel);
  std::lock_guard<std::mutex> g(win::S().m);
  const auto& tops = win::S().topLevels;
  // The list runs from front to back, so it is walked in reverse and the front window is drawn
  // last.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    win::Window* w = win::W_L(*it);
    if (!w || !(w->style & WS_VISIBLE)) continue;
    Image wi = ComposeWindow_L(w, composited);
    for (int y = 0; y < wi.height; ++y) {
      int dy = w->rect.top + y - v.top;
      if (dy < 0 || dy >= img.height) continue;
      for (int x = 0; x < wi.width; ++x) {
        int dx = w->rect.left + x - v.left;
        if (dx < 0 || dx >= img.width) continue;
        uint32_t s = wi.At(x, y);
        if (!(s >> 24)) continue;
        uint32_t& d = img.pixels[(size_t)dy * img.width + dx];
        d = Over(d, s);
      }
    }
  }
  // The desktop colour and the results of Over have alpha 0; the finished picture is opaque.
  for (uint32_t& p : img.pixels) p |= 0xFF000000;
  return img;
}

Image CaptureClient(HWND Top) {
  Image out;
  Backend* b = Current();
  // Flushing first lets the backend's picture include the latest changes.
  b->Flush();
  if (b->CaptureClient(Top, &out)) return out;
  // Headless: the window's own composed pixels over the desktop colour.
  bool composited = b->CompositionEnabled();
  std::lock_guard<std::mutex> g(win::S().m);
  win::Window* w = win::W_L(Top);
  if (!w || !win::IsTop_L(w)) return out;
  Image wi = ComposeWindow_L(w, composited);
  // The client rectangle is relative to the window's corner, so it indexes the composed image
  // directly. Parts outside that image keep the desktop colour, and other windows in front do not
  // appear.
  RECT c = w->client;
  out.width = std::max(0, (int)(c.right - c.left));
  out.height = std::max(0, (int)(c.bottom - c.top));
  out.pixels.assign((size_t)out.width * out.height, 0xFF000000 | kDesktopPixel);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      int sx = c.left + x, sy = c.top + y;
      if (sx < wi.width && sy < wi.height)
        out.pixels[(size_t)y * out.width + x] = 0xFF000000 | Over(kDesktopPixel, wi.At(sx, sy));
    }
  return out;
}

bool SavePng(const Image& Img, const std::string& Path) {
  if (Img.width <= 0 || Img.height <= 0 || Img.pixels.size() != (size_t)Img.width * Img.height) return false;
  std::vector<uint8_t> raw;
  // Each row has a filter byte and three bytes per pixel, so a 2 by 2 image takes 14 bytes. Alpha
  // is dropped.
  raw.reserve((size_t)Img.height * (1 + 3 * (size_t)Img.width));
  for (int y = 0; y < Img.height; ++y) {
    raw.push_back(0);  // filter: none
    for (int x = 0; x < Img.width; ++x) {
      uint32_t p = Img.At(x, y);
      raw.push_back((uint8_t)(p >> 16));
      raw.push_back((uint8_t)(p >> 8));
      raw.push_back((uint8_t)p);
    }
  }
  // compressBound gives the worst case; compress2 then sets zlen to the real length, to which z is
  // cut.
  uLongf zlen = compressBound((uLong)raw.size());
  std::vector<uint8_t> z(zlen);
  if (compress2(z.data(), &zlen, raw.data(), (uLong)raw.size(), 6) != Z_OK) return false;
  z.resize(zlen);
  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> ihdr;
  PutBE32(ihdr, (uint32_t)Img.width);
  PutBE32(ihdr, (uint32_t)Img.height);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter set, no interlace
  Chunk(out, "IHDR", ihdr);
  Chunk(out, "IDAT", z);
  Chunk(out, "IEND", {});
  return orbit::win::SaveFileWhole(Path, out.data(), out.size());
}

// Loads the whole file, checks and gathers its chunks, inflates the data and undoes the row
// filters. Alpha is stored as the file has it, not premultiplied. An unknown filter is found only
// while rows are decoded, so after false Out may be partly filled.
bool LoadPng(const std::string& Path, Image* Out) {
  if (!Out) return false;
  FILE* f = std::fopen(Path.c_str(), "rb");
  if (!f) return false;
  std::vector<uint8_t> d;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) d.insert(d.end(), buf, buf + n);
  std::fclose(f);
  static const uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (d.size() < 8 || std::memcmp(d.data(), sig, 8) != 0) return false;
  size_t pos = 8;
  uint32_t w = 0, h = 0;
  int channels = 0;
  std::vector<uint8_t> z;
  bool end = false;
  while (!end) {
    // Length, type and checksum take 12 bytes even when a chunk has no data.
    if (pos + 12 > d.size()) return false;
    uint32_t len = GetBE32(&d[pos]);
    // Subtracting from the size, which the test above keeps from going below zero, avoids the
    // overflow that adding a huge len could cause.
    if (len > d.size() - pos - 12) return false;
    const uint8_t* type = &d[pos + 4];
    const uint8_t* data = &d[pos + 8];
    if (crc32(0, type, len + 4) != GetBE32(&d[pos + 8 + len])) return false;
    if (!std::memcmp(type, "IHDR", 4)) {
      if (len != 13) return false;
      w = GetBE32(data);
      h = GetBE32(data + 4);
      if (data[8] != 8 || data[12] != 0 || (data[9] != 2 && data[9] != 6)) return false;
      channels = data[9] == 2 ? 3 : 4;
      // The 64-bit product cannot wrap. The limit is 67108864 pixels, which 8192 by 8192 just
      // meets.
      if (w == 0 || h == 0 || (uint64_t)w * h > (1u << 26)) return false;
    } else if (!std::memcmp(type, "IDAT", 4)) {
      // The chunks are pieces of one zlib stream and can only be inflated once joined.
      z.insert(z.end(), data, data + len);
    } else if (!std::memcmp(type, "IEND", 4)) {
      end = true;
    }
    pos += 12 + len;
  }
  // Still 0 when no IHDR was found.
  if (!channels) return false;
  size_t stride = (size_t)w * channels;
  std::vector<uint8_t> raw((stride + 1) * h);
  uLongf rawLen = (uLongf)raw.size();
  if (uncompress(raw.data(), &rawLen, z.data(), (uLong)z.size()) != Z_OK || rawLen != raw.size()) return false;
  // The filters take the row above the first one as zeros.
  std::vector<uint8_t> prev(stride, 0), cur(stride);
  Out->width = (int)w;
  Out->height = (int)h;
  Out->pixels.assign((size_t)w * h, 0);
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* line = &raw[y * (stride + 1)];
    uint8_t ft = line[0];
    for (size_t i = 0; i < stride; ++i) {
      // The neighbours are the same channel's bytes one pixel back and one row up, already
      // decoded; left of the first pixel they count as 0.
      int a = i >= (size_t)channels ? cur[i - channels] : 0, b = prev[i],
          c = i >= (size_t)channels ? prev[i - channels] : 0, x = line[1 + i];
      switch (ft) {
        case 0: break;
        case 1: x += a; break;
        case 2: x += b; break;
        case 3: x += (a + b) / 2; break;
        case 4: x += Paeth(a, b, c); break;
        default: return false;
      }
      // Filter sums wrap at 256: 250 + 10 is stored as 4.
      cur[i] = (uint8_t)x;
    }
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* p = &cur[x * channels];
      uint32_t alpha = channels == 4 ? p[3] : 255;
      Out->pixels[(size_t)y * w + x] = (alpha << 24) | ((uint32_t)p[0] << 16) | ((uint32_t)p[1] << 8) | p[2];
    }
    // The decoded row becomes the row above for the next pass, and the old one is overwritten in
    // full.
    prev.swap(cur);
  }
  return true;
}
}  // namespace orbit::display

namespace orbit::win {
// May be the call that makes the first choice of backend, since it goes through Current.
void DisplayChanged() { display::Current()->Changed(); }
}  // namespace orbit::win
