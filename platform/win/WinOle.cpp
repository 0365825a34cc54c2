/*
 * Turns a JPEG byte stream into a reference-counted picture that can draw itself. OleLoadPicture
 * gathers the bytes, decodes them to 32-bit pixels and moves that buffer into a TPicture, which
 * keeps it until its last reference goes. TPicture works out its HIMETRIC size once, when built;
 * Render maps the caller's source area back to pixels by the same ratio.
 */
#include "win/WinOle.h"

#include <turbojpeg.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "win/WinDC.h"
#include "win/WinDIB.h"
#include "win/WinRegions.h"

const IID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

namespace {

// Caps both the data read to a stream's end and the decoded w * h * 4 bytes: 23170 x 23170 pixels
// (2,147,395,600 bytes) still fit, 23171 x 23171 do not.
constexpr uint64_t MaxPixelBytes = 0x7FFFFFFF;

class TPicture final : public IPicture {
 public:
  TPicture(int W, int H, std::vector<uint8_t>&& Pixels) : W_(W), H_(H), Pixels_(std::move(Pixels)) {
    const int ppi = GetDeviceCaps(nullptr, LOGPIXELSX), ppiY = GetDeviceCaps(nullptr, LOGPIXELSY);
    // An inch is 2540 HIMETRIC units, so 192 pixels at 96 per inch give 5080; 96 is used when no
    // positive resolution is reported.
    HmW_ = MulDiv(W, 2540, ppi > 0 ? ppi : 96);
    HmH_ = MulDiv(H, 2540, ppiY > 0 ? ppiY : 96);
  }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IPicture) {
      AddRef();
      *ppv = static_cast<IPicture*>(this);
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++Refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The count is kept in a local because Refs_ is gone once the object deletes itself.
    const ULONG n = --Refs_;
    if (n == 0) delete this;
    return n;
  }
  HRESULT STDMETHODCALLTYPE get_Width(OLE_XSIZE_HIMETRIC* p) override {
    if (!p) return E_POINTER;
    *p = HmW_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_Height(OLE_YSIZE_HIMETRIC* p) override {
    if (!p) return E_POINTER;
    *p = HmH_;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Render(HDC hdc, LONG x, LONG y, LONG cx, LONG cy, OLE_XPOS_HIMETRIC xSrc,
                                   OLE_YPOS_HIMETRIC ySrc, OLE_XSIZE_HIMETRIC cxSrc, OLE_YSIZE_HIMETRIC cySrc,
                                   const RECT*) override {
    if (!hdc || HmW_ <= 0 || HmH_ <= 0) return E_INVALIDARG;
    // HIMETRIC source area to pixels (y counted from the bottom).
    const LONG top = cySrc < 0 ? HmH_ - ySrc : ySrc;
    // For the whole picture upright, 192 rows high with HmH_ 5080, ySrc 5080 and cySrc -5080 give
    // top 0, sy 0 and sh 192.
    const LONG sx = MulDiv(xSrc, W_, HmW_), sy = MulDiv(top, H_, HmH_);
    const LONG sw = MulDiv(cxSrc < 0 ? -cxSrc : cxSrc, W_, HmW_), sh = MulDiv(cySrc < 0 ? -cySrc : cySrc, H_, HmH_);
    const BITMAPINFO bmi = TopDownBitmapInfo(W_, H_, 32);
    StretchDIBits(hdc, x, y, cx, cy, sx, sy, sw, sh, Pixels_.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
    return S_OK;
  }

 private:
  ~TPicture() = default;
  // Starts at 1 for the creator, so OleLoadPicture hands its reference to the caller without an
  // AddRef.
  std::atomic<ULONG> Refs_{1};
  int W_, H_;
  LONG HmW_ = 0, HmH_ = 0;
  std::vector<uint8_t> Pixels_;  // top-down B-G-R-A, alpha 255
};

}  // namespace

HRESULT OleLoadPicture(IStream* lpstream, LONG lSize, BOOL, REFIID riid, void** lplpvObj) {
  if (!lplpvObj) return E_POINTER;
  *lplpvObj = nullptr;
  if (!lpstream) return E_POINTER;
  if (!(riid == IID_IPicture || riid == IID_IUnknown)) return E_NOINTERFACE;
  // The data: lSize bytes, or all that is left.
  std::vector<uint8_t> data;
  if (lSize > 0) {
    data.resize((size_t)lSize);
    ULONG got = 0;
    lpstream->Read(data.data(), (ULONG)lSize, &got);
    data.resize(got);
  } else {
    uint8_t chunk[65536];
    for (;;) {
      ULONG got = 0;
      if (FAILED(lpstream->Read(chunk, sizeof(chunk), &got)) || got == 0) break;
      data.insert(data.end(), chunk, chunk + got);
      if (data.size() > MaxPixelBytes) return CTL_E_INVALIDPICTURE;
    }
  }
  if (data.size() < 3 || data[0] != 0xFF || data[1] != 0xD8) return CTL_E_INVALIDPICTURE;
  tjhandle tj = tjInitDecompress();
  if (!tj) return E_OUTOFMEMORY;
  int w = 0, h = 0, sub = 0, space = 0;
  HRESULT hr = CTL_E_INVALIDPICTURE;
  // The product is taken in 64 bits, since w * h * 4 could overflow an int before the comparison.
  if (tjDecompressHeader3(tj, data.data(), (unsigned long)data.size(), &w, &h, &sub, &space) == 0 && w > 0 && h > 0 &&
      (uint64_t)w * (uint64_t)h * 4 <= MaxPixelBytes) {
    std::vector<uint8_t> pixels((size_t)w * h * 4);
    // Corrupt or cut-short data stops at the decoder's first warning.
    if (tjDecompress2(tj, data.data(), (unsigned long)data.size(), pixels.data(), w, w * 4, h, TJPF_BGRX,
                      TJFLAG_STOPONWARNING) == 0) {
      // TurboJPEG leaves the fourth byte of BGRX undefined, so each pixel is made opaque here.
      for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
      *lplpvObj = static_cast<IPicture*>(new TPicture(w, h, std::move(pixels)));
      hr = S_OK;
    }
  }
  tjDestroy(tj);
  return hr;
}
