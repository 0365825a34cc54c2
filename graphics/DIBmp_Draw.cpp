// Drawing on TDIB: rectangle fills and frames in the four blend modes,
// channel arithmetic, premultiplication and the opaque-alpha pass. Every
// routine writes only inside clip and bitmap.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "audio/dsp/DSP_IPP.h"
#include "graphics/DIBmp_Internal.h"
#include "graphics/RGBAlphaColorFillDIBRect.h"

namespace {

inline uint8_t Sat8(int v) { return (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Saturating add / subtract of a constant per channel over a rectangle of
// Channels-byte pixels (the image constant-arithmetic routines, as loops).
// The vector-math library's routines are used when it is bound.
void AddConstRect(TDIB* D, const TRect& r, int channels, const uint8_t* value, bool subtract) {
  const Integer w = r.Right - r.Left;
  const IppiSize roi{w, r.Bottom - r.Top};
  Ipp8u* p0 = D->GetPixelAddress(r.Left, r.Top);
  // These are pointers that may be null when the library is not bound. All four variants take the
  // same arguments, so one call serves them.
  auto op = channels == 3 ? (subtract ? ippiSubC_8u_C3IRSfs : ippiAddC_8u_C3IRSfs)
                          : (subtract ? ippiSubC_8u_C4IRSfs : ippiAddC_8u_C4IRSfs);
  // The scale factor 0 leaves sums unscaled, saturating like Sat8. Without a routine, or on any
  // status but ippStsNoErr, the loop does the work.
  if (op && op(value, p0, D->Stride, roi, 0) == ippStsNoErr) return;
  for (Integer y = r.Top; y < r.Bottom; ++y) {
    uint8_t* p = D->GetRowAddress(y) + (intptr_t)r.Left * channels;
    for (Integer x = 0; x < w * channels; x += channels)
      for (int c = 0; c < channels; ++c)
        p[x + c] = subtract ? Sat8(p[x + c] - value[c]) : Sat8(p[x + c] + value[c]);
  }
}

// Round half to even of v / 2^s, saturated to a byte (the scaled-integer
// multiply of the image library).
inline uint8_t ScaleRoundEven(int64_t v, int s) {
  if (v <= 0) return 0;
  // A zero or negative s means multiplying by a power of two. The result is capped at 255 while
  // still 64 bits wide, so narrowing to int cannot wrap.
  if (s <= 0) return Sat8((int)std::min<int64_t>(v << -s, 255));
  // With s = 8, v = 384 is 1.5 and goes up to the even 2, while v = 640 is 2.5 and stays at 2.
  const int64_t q = v >> s, rem = v - (q << s), half = (int64_t)1 << (s - 1);
  int64_t r = q;
  if (rem > half || (rem == half && (q & 1))) ++r;
  return Sat8((int)std::min<int64_t>(r, 255));
}

}  // namespace

void TDIB::FillRect(const TRect& Rect, uint32_t Colour, Integer Alpha) {
  // Only the part of Rect inside the clip is touched; TintRect, MultiplyRect, AddToRect and
  // SetAlphaOpaque start the same way.
  const TRect c = GetSafeClip();
  const TRect r{std::max(Rect.Left, c.Left), std::max(Rect.Top, c.Top), std::min(Rect.Right, c.Right),
                std::min(Rect.Bottom, c.Bottom)};
  // Inverted rectangles count as empty, which lets the frame methods pass them without checking.
  if (r.Left >= r.Right || r.Top >= r.Bottom || Alpha <= 0 || !Pixels) return;
  if (BitCount != 24 && BitCount != 32) return;
  BeginWrite();
  // Alpha runs on a scale of 256: 128 is half and 256 is opaque. It may exceed 256, which
  // strengthens modes 1 and 2; inv is used only where Alpha is below 256.
  const Integer inv = 256 - Alpha;
  const Integer w = r.Right - r.Left;
  // Mode 0 blends or replaces, 1 adds, 2 subtracts and 3 blends a single channel. Values above 3
  // act as 0.
  const int mode = BlendMode <= 3 ? BlendMode : 0;
  if (BitCount == 24) {
    // The low byte of Colour is the first byte in memory, which is blue in this layout.
    const uint8_t cb[3] = {(uint8_t)Colour, (uint8_t)(Colour >> 8), (uint8_t)(Colour >> 16)};
    switch (mode) {
      case 0:
        if (Alpha > 255) {
          if (ippiSet_8u_C3R &&
              ippiSet_8u_C3R(cb, GetPixelAddress(r.Left, r.Top), Stride, IppiSize{w, r.Bottom - r.Top}) == ippStsNoErr)
            break;
          for (Integer y = r.Top; y < r.Bottom; ++y) {
            uint8_t* p = GetPixelAddress(r.Left, y);
            for (Integer x = 0; x < w; ++x, p += 3) {
              p[0] = cb[0];
              p[1] = cb[1];
              p[2] = cb[2];
            }
          }
        } else {
          // The colour's share is computed once for the whole rectangle: 200 at Alpha 128 gives an
          // offset of 100, with a scale of 128 for the old pixel. The offset is already divided by
          // 256 here, unlike at 32 bpp.
          const int16_t off[4] = {(int16_t)((cb[0] * Alpha) >> 8), (int16_t)((cb[1] * Alpha) >> 8),
                                  (int16_t)((cb[2] * Alpha) >> 8), 0};
          const uint16_t sc[4] = {(uint16_t)inv, (uint16_t)inv, (uint16_t)inv, 0};
          for (Integer y = r.Top; y < r.Bottom; ++y) {
            uint8_t* p = GetPixelAddress(r.Left, y);
            MapPixels24(p, p, w, off, sc);
          }
        }
        break;
      case 1:
      case 2: {
        // Saturation matters for Alpha above 256: 200 at 512 gives 400, which is held to 255
        // instead of wrapping to 144.
        const uint8_t v[3] = {Sat8((cb[0] * Alpha) >> 8), Sat8((cb[1] * Alpha) >> 8), Sat8((cb[2] * Alpha) >> 8)};
        AddConstRect(this, r, 3, v, mode == 2);
        break;
      }
      case 3: {
        // ChannelOffset indexes the arrays below, so a value outside the pixel's channels draws
        // nothing.
        if (ChannelOffset < 0 || ChannelOffset > 2) break;
        // Capped at 256 because a larger Alpha would make the remaining weight negative, and that
        // would wrap in the unsigned scale.
        const Integer a = std::min<Integer>(Alpha, 256), ia = 256 - a;
        int16_t off[4] = {0, 0, 0, 0};
        // Scale 256 with offset 0 leaves a channel as it is; only the chosen one gets other
        // values.
        uint16_t sc[4] = {256, 256, 256, 0};
        off[ChannelOffset] = (int16_t)((cb[ChannelOffset] * a) >> 8);
        sc[ChannelOffset] = (uint16_t)ia;
        for (Integer y = r.Top; y < r.Bottom; ++y) {
          uint8_t* p = GetPixelAddress(r.Left, y);
          MapPixels24(p, p, w, off, sc);
        }
        break;
      }
    }
    return;
  }
  // 32 bpp: all four bytes take part.
  const uint8_t cb[4] = {(uint8_t)Colour, (uint8_t)(Colour >> 8), (uint8_t)(Colour >> 16), (uint8_t)(Colour >> 24)};
  switch (mode) {
    case 0:
      if (Alpha < 256) {
        // The products stay undivided, and the shift by 8 comes after the sum. 16 bits suffice, as
        // the two weights add up to 256 and 255 * 256 = 65280. Example: old 100, new 200, Alpha
        // 128 gives (12800 + 25600) >> 8 = 150.
        const uint16_t off[4] = {(uint16_t)(cb[0] * Alpha), (uint16_t)(cb[1] * Alpha), (uint16_t)(cb[2] * Alpha),
                                 (uint16_t)(cb[3] * Alpha)};
        const uint16_t sc[4] = {(uint16_t)inv, (uint16_t)inv, (uint16_t)inv, (uint16_t)inv};
        if (w == 1) {
          // A one-pixel column: the same arithmetic down the rows.
          uint8_t* p = GetPixelAddress(r.Left, r.Top);
          for (Integer y = r.Top; y < r.Bottom; ++y, p += Stride)
            for (int k = 0; k < 4; ++k) p[k] = (uint8_t)((uint16_t)(p[k] * sc[k] + off[k]) >> 8);
        } else {
          for (Integer y = r.Top; y < r.Bottom; ++y) {
            uint8_t* p = GetPixelAddress(r.Left, y);
            MapPixels32(p, p, w, off, sc);
          }
        }
      } else if (w == 1) {
        FillStrided(GetPixelAddress(r.Left, r.Top), Colour, r.Bottom - r.Top, Stride);
      } else if (Stride == 4 * w) {
        // Whole rows of a packed bitmap: one run.
        FillDwords(GetPixelAddress(r.Left, r.Top), Colour, w * (r.Bottom - r.Top));
      } else {
        // Rows are filled one at a time when the rectangle is narrower than the bitmap or the
        // stride is negative; then there is no single forward run.
        for (Integer y = r.Top; y < r.Bottom; ++y) FillDwords(GetPixelAddress(r.Left, y), Colour, w);
      }
      break;
    case 1:
    case 2: {
      const uint8_t v[4] = {Sat8((cb[0] * Alpha) >> 8), Sat8((cb[1] * Alpha) >> 8), Sat8((cb[2] * Alpha) >> 8),
                            Sat8((cb[3] * Alpha) >> 8)};
      AddConstRect(this, r, 4, v, mode == 2);
      break;
    }
    case 3: {
      if (ChannelOffset < 0 || ChannelOffset > 3) break;
      const Integer a = std::min<Integer>(Alpha, 256), ia = 256 - a;
      uint16_t off[4] = {0, 0, 0, 0};
      uint16_t sc[4] = {256, 256, 256, 256};
      // At most 255 * 256 = 65280, which fits 16 bits thanks to the cap on a.
      off[ChannelOffset] = (uint16_t)(cb[ChannelOffset] * a);
      sc[ChannelOffset] = (uint16_t)ia;
      for (Integer y = r.Top; y < r.Bottom; ++y) {
        uint8_t* p = GetPixelAddress(r.Left, y);
        MapPixels32(p, p, w, off, sc);
      }
      break;
    }
  }
}

// Four bars that do not overlap, so a translucent frame has even corners. For 0,0,10,8 and W = 2,
// the top covers rows 0..2, the bottom 6..8, and the sides only rows 2..6 (ends excluded). The min
// and max calls keep each bar inside R when R is thinner than W.
void TDIB::FrameRect(const TRect& R, uint32_t Colour, Integer Alpha, Integer W) {
  FillRect(TRect{R.Left, R.Top, R.Right, std::min(R.Bottom, R.Top + W)}, Colour, Alpha);
  FillRect(TRect{R.Left, std::max(R.Top, R.Bottom - W), R.Right, R.Bottom}, Colour, Alpha);
  FillRect(TRect{R.Left, R.Top + W, std::min(R.Right, R.Left + W), R.Bottom - W}, Colour, Alpha);
  FillRect(TRect{std::max(R.Left, R.Right - W), R.Top + W, R.Right, R.Bottom - W}, Colour, Alpha);
}

// One-pixel edges, each pixel drawn once. The top-right and bottom-left corners go to BR, so the
// TL bars stop one pixel short of them.
void TDIB::FrameRect3D(const TRect& R, uint32_t TL, uint32_t BR, Integer Alpha) {
  FillRect(TRect{R.Left, R.Top, R.Right - 1, R.Top + 1}, TL, Alpha);
  FillRect(TRect{R.Left, R.Top + 1, R.Left + 1, R.Bottom - 1}, TL, Alpha);
  FillRect(TRect{R.Left, R.Bottom - 1, R.Right, R.Bottom}, BR, Alpha);
  FillRect(TRect{R.Right - 1, R.Top, R.Right, R.Bottom - 1}, BR, Alpha);
}

// The fill starts exactly where the frame ends, so no pixel is blended twice. If the frame uses up
// the whole rectangle, the inner one is inverted and FillRect ignores it.
void TDIB::FrameAndFillRect(const TRect& R, uint32_t FrameColour, uint32_t FillColour, Integer Alpha, Integer W) {
  FrameRect(R, FrameColour, Alpha, W);
  FillRect(TRect{R.Left + W, R.Top + W, R.Right - W, R.Bottom - W}, FillColour, Alpha);
}

void TDIB::FillOutsideRect(const TRect& R, uint32_t Colour, Integer Alpha) {
  const TRect c = ClipRect;
  FillRect(TRect{c.Left, c.Top, c.Right, R.Top}, Colour, Alpha);
  FillRect(TRect{c.Left, R.Bottom, c.Right, c.Bottom}, Colour, Alpha);
  FillRect(TRect{c.Left, R.Top, R.Left, R.Bottom}, Colour, Alpha);
  FillRect(TRect{R.Right, R.Top, c.Right, R.Bottom}, Colour, Alpha);
}

void TDIB::SetAlphaOpaque(const TRect& Rect) {
  if (BitCount != 32) return;
  TRect r = Rect;
  const TRect c = GetSafeClip();
  r = TRect{std::max(r.Left, c.Left), std::max(r.Top, c.Top), std::min(r.Right, c.Right), std::min(r.Bottom, c.Bottom)};
  if (r.Left >= r.Right || r.Top >= r.Bottom || !Pixels) return;
  BeginWrite();
  for (Integer y = r.Top; y < r.Bottom; ++y) {
    uint32_t* p = reinterpret_cast<uint32_t*>(GetPixelAddress(r.Left, y));
    // The library is tried row by row. Setting bits twice changes nothing, so the loop can redo a
    // row after a failed call.
    if (ippsOrC_32u_I && ippsOrC_32u_I(0xFF000000u, p, r.Right - r.Left) == ippStsNoErr) continue;
    for (Integer x = 0; x < r.Right - r.Left; ++x) p[x] |= 0xFF000000u;
  }
}

void TDIB::MultiplyRect(const TRect& Rect, Single Factor) {
  const TRect c = GetSafeClip();
  const TRect r{std::max(Rect.Left, c.Left), std::max(Rect.Top, c.Top), std::min(Rect.Right, c.Right),
                std::min(Rect.Bottom, c.Bottom)};
  if (r.Left >= r.Right || r.Top >= r.Bottom || !Pixels) return;
  if (BitCount != 24 && BitCount != 32) return;
  BeginWrite();
  // The factor becomes fixed point with 8 fraction bits; 1.5 is 384.
  int64_t k = Round(Factor * 256.0);
  const Integer w = r.Right - r.Left;
  if (BitCount == 32) {
    // Held to 16 bits, so the factor tops out just under 256.
    const uint16_t f = (uint16_t)std::clamp<int64_t>(k, 0, 65535);
    for (Integer y = r.Top; y < r.Bottom; ++y) {
      uint8_t* p = GetPixelAddress(r.Left, y);
      ScalePixels(p, p, w, f);
    }
    return;
  }
  if (k < 0) k = 0;  // a negative factor gives black, not a wrapped byte
  int s = 8;
  // The library takes a byte multiplier with a separate shift, so k is halved until it fits and s
  // drops with it. 1.5 goes from 384 >> 8 to 192 >> 7, the same value; an odd k loses its lowest
  // bit, so 257 becomes 128 >> 7, exactly 1. Very large factors bring s to zero or below, which
  // ScaleRoundEven handles.
  while (k > 255) {
    k /= 2;
    --s;
  }
  const Ipp8u k3[3] = {(Ipp8u)k, (Ipp8u)k, (Ipp8u)k};
  if (ippiMulC_8u_C3IRSfs && ippiMulC_8u_C3IRSfs(k3, GetPixelAddress(r.Left, r.Top), Stride,
                                                 IppiSize{w, r.Bottom - r.Top}, s) == ippStsNoErr)
    return;
  for (Integer y = r.Top; y < r.Bottom; ++y) {
    uint8_t* p = GetPixelAddress(r.Left, y);
    for (Integer i = 0; i < w * 3; ++i) p[i] = ScaleRoundEven((int64_t)p[i] * k, s);
  }
}

void TDIB::AddToRect(const TRect& Rect, Integer Amount) {
  const TRect c = GetSafeClip();
  const TRect r{std::max(Rect.Left, c.Left), std::max(Rect.Top, c.Top), std::min(Rect.Right, c.Right),
                std::min(Rect.Bottom, c.Bottom)};
  if (r.Left >= r.Right || r.Top >= r.Bottom || !Pixels) return;
  if (BitCount != 24 && BitCount != 32) return;
  BeginWrite();
  // Widened to 64 bits first, because the most negative Integer has no positive counterpart in its
  // own type. Beyond 255 every channel saturates anyway, so the cap loses nothing.
  const uint8_t a = (uint8_t)std::min<int64_t>(std::abs((int64_t)Amount), 255);
  const uint8_t v[4] = {a, a, a, a};
  // At 32 bpp the fourth byte is changed along with the colours. An Amount of 0 subtracts 0.
  AddConstRect(this, r, BitCount / 8, v, Amount <= 0);
}

void TDIB::TintRect(const TRect& Rect, uint32_t Colour, uint32_t Reference) {
  const TRect c = GetSafeClip();
  const TRect r{std::max(Rect.Left, c.Left), std::max(Rect.Top, c.Top), std::min(Rect.Right, c.Right),
                std::min(Rect.Bottom, c.Bottom)};
  if (r.Left >= r.Right || r.Top >= r.Bottom || !Pixels) return;
  if (BitCount != 24 && BitCount != 32) return;
  const int n = BitCount / 8;
  uint8_t add[4] = {}, sub[4] = {};
  bool anyAdd = false, anySub = false;
  for (int i = 0; i < n; ++i) {
    // Works per byte, including the fourth at 32 bpp. Colour 0x804020 against Reference 0x404040
    // gives -32 for byte 0, 0 for byte 1 and +64 for byte 2.
    const int d = (int)((Colour >> (8 * i)) & 0xFF) - (int)((Reference >> (8 * i)) & 0xFF);
    if (d > 0) {
      add[i] = (uint8_t)d;
      anyAdd = true;
    } else if (d < 0) {
      sub[i] = (uint8_t)-d;
      anySub = true;
    }
  }
  // Equal colours leave before BeginWrite, so the image is not prepared for writing for nothing.
  if (!anyAdd && !anySub) return;
  BeginWrite();
  // A channel is non-zero in only one of the two arrays, so the passes do not affect each other
  // and their order is free.
  if (anyAdd) AddConstRect(this, r, n, add, false);
  if (anySub) AddConstRect(this, r, n, sub, true);
}

void TDIB::PremultiplyRect(const TRect& Rect) {
  if (BitCount != 32 || !Pixels) return;
  // Held to the bitmap (the clip rectangle is not consulted).
  const TRect b = GetViewBounds();
  const TRect r{std::max(Rect.Left, b.Left), std::max(Rect.Top, b.Top), std::min(Rect.Right, b.Right),
                std::min(Rect.Bottom, b.Bottom)};
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  BeginWrite();
  if (ippiAlphaPremul_8u_AC4IR &&
      ippiAlphaPremul_8u_AC4IR(GetPixelAddress(r.Left, r.Top), Stride, IppiSize{r.Right - r.Left, r.Bottom - r.Top}) ==
          ippStsNoErr)
    return;
  for (Integer y = r.Top; y < r.Bottom; ++y) {
    uint8_t* p = GetPixelAddress(r.Left, y);
    for (Integer x = 0; x < r.Right - r.Left; ++x, p += 4) {
      const int a = p[3];
      // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. Alpha 255 leaves
      // the colour unchanged and alpha 0 makes it black.
      for (int c = 0; c < 3; ++c) p[c] = (uint8_t)((p[c] * a + 127) / 255);
    }
  }
}

void TDIB::UnpremultiplyRect(const TRect& Rect) {
  if (BitCount != 32 || !Pixels) return;
  const TRect b = GetViewBounds();
  const TRect r{std::max(Rect.Left, b.Left), std::max(Rect.Top, b.Top), std::min(Rect.Right, b.Right),
                std::min(Rect.Bottom, b.Bottom)};
  if (r.Left >= r.Right || r.Top >= r.Bottom) return;
  BeginWrite();
  for (Integer y = r.Top; y < r.Bottom; ++y) {
    uint8_t* p = GetPixelAddress(r.Left, y);
    for (Integer x = 0; x < r.Right - r.Left; ++x, p += 4) {
      uint32_t v;
      std::memcpy(&v, p, 4);
      // Only alpha 1..254 passes. Alpha 0 would divide by zero, and alpha 255 needs no change.
      if (v > 0x00FFFFFFu && v < 0xFF000000u) {
        const int a = p[3];
        // Colours larger than their alpha would exceed a byte: 200 at alpha 100 gives 510, held to
        // 255. The division truncates, so a round trip is not exact: 200 at alpha 128 is stored as
        // 100 and returns as 199.
        for (int c = 0; c < 3; ++c) p[c] = (uint8_t)std::min(255, p[c] * 255 / a);
      }
    }
  }
}
