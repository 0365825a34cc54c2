#include "vcl/GraphicsImage.h"

#include <algorithm>
#include <cstring>
#include <cctype>
#include <mutex>
#include <vector>

#include "vcl/Classes.h"
#include "vcl/Graphics.h"
#include "win/Windows.h"

void TGraphic::Changed(TObject*) {
  Modified = true;
  if (OnChange) OnChange(this);
}

void TGraphic::LoadFromStream(TStream*) { throw EInvalidGraphic("Stream format not supported"); }
void TGraphic::SaveToStream(TStream*) { throw EInvalidGraphic("Stream format not supported"); }
void TGraphic::LoadFromClipboardFormat(Word, THandle, HPALETTE) {
  throw EInvalidGraphic("Unsupported clipboard format");
}
void TGraphic::SaveToClipboardFormat(Word&, THandle&, HPALETTE&) {
  throw EInvalidGraphic("Unsupported clipboard format");
}

void TGraphic::LoadFromFile(const String& FileName) {
  TFileStream s(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&s);
}

void TGraphic::SaveToFile(const String& FileName) {
  TSaveFileStream s(FileName);
  SaveToStream(&s);
  s.Commit();
}

namespace {

struct FileFormat {
  String Extension;  // lower case
  String Description;
  TGraphicFactory Factory;
};
struct ClipFormat {
  Word Format;
  TGraphicFactory Factory;
};

std::mutex& FormatLock() {
  static std::mutex m;
  return m;
}
std::vector<FileFormat>& FileFormats() {
  static std::vector<FileFormat> v;
  return v;
}
std::vector<ClipFormat>& ClipFormats() {
  static std::vector<ClipFormat> v;
  return v;
}

String Lower(String s) {
  for (char& c : s) c = (char)std::tolower((unsigned char)c);
  return s;
}

String ExtensionOf(const String& FileName) {
  const size_t slash = FileName.find_last_of("/\\");
  const size_t dot = FileName.find_last_of('.');
  if (dot == String::npos || (slash != String::npos && dot < slash)) return String();
  return Lower(FileName.substr(dot + 1));
}

}  // namespace

TPicture::~TPicture() { delete Graphic_; }

void TPicture::SetGraphic(TGraphic* Value) {
  if (Value == Graphic_) return;
  delete Graphic_;
  Graphic_ = Value;
  Changed();
}

void TPicture::Changed() {
  if (OnChange) OnChange(this);
}

void TPicture::LoadFromFile(const String& FileName) {
  const String ext = ExtensionOf(FileName);
  TGraphicFactory f = FindFileFormat(ext);
  if (!f) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
  TGraphic* g = f();
  try {
    g->LoadFromFile(FileName);
  } catch (...) {
    delete g;
    throw;
  }
  SetGraphic(g);
}

void TPicture::SaveToFile(const String& FileName) {
  if (Graphic_) Graphic_->SaveToFile(FileName);
}

void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TGraphicFactory Factory) {
  std::lock_guard<std::mutex> g(FormatLock());
  FileFormats().push_back(FileFormat{Lower(Extension), Description, Factory});
}

void TPicture::RegisterClipboardFormat(Word Format, TGraphicFactory Factory) {
  std::lock_guard<std::mutex> g(FormatLock());
  ClipFormats().push_back(ClipFormat{Format, Factory});
}

void TPicture::UnregisterGraphicClass(TGraphicFactory Factory) {
  std::lock_guard<std::mutex> g(FormatLock());
  auto& f = FileFormats();
  f.erase(std::remove_if(f.begin(), f.end(), [&](const FileFormat& x) { return x.Factory == Factory; }), f.end());
  auto& c = ClipFormats();
  c.erase(std::remove_if(c.begin(), c.end(), [&](const ClipFormat& x) { return x.Factory == Factory; }), c.end());
}

TGraphicFactory TPicture::FindFileFormat(const String& Extension) {
  std::lock_guard<std::mutex> g(FormatLock());
  const String e = Lower(Extension);
  // The latest registration of an extension wins.
  auto& f = FileFormats();
  for (auto it = f.rbegin(); it != f.rend(); ++it)
    if (it->Extension == e) return it->Factory;
  return nullptr;
}

TGraphicFactory TPicture::FindClipboardFormat(Word Format) {
  std::lock_guard<std::mutex> g(FormatLock());
  auto& c = ClipFormats();
  for (auto it = c.rbegin(); it != c.rend(); ++it)
    if (it->Format == Format) return it->Factory;
  return nullptr;
}

String TPicture::FileFormatDescription(const String& Extension) {
  std::lock_guard<std::mutex> g(FormatLock());
  const String e = Lower(Extension);
  auto& f = FileFormats();
  for (auto it = f.rbegin(); it != f.rend(); ++it)
    if (it->Extension == e) return it->Description;
  return String();
}

// ---- TBitmap ------------------------------------------------------------------

TBitmap::~TBitmap() {
  FreeHandle();
  if (FPalette) DeleteObject(FPalette);
}

void TBitmap::FreeDC() {
  if (FCanvas) FCanvas->SetHandle(nullptr);
  if (FDC) {
    if (FOldBitmap) SelectObject(FDC, FOldBitmap);
    DeleteDC(FDC);
  }
  FDC = nullptr;
  FOldBitmap = nullptr;
}

void TBitmap::FreeHandle() {
  FreeDC();
  delete FCanvas;
  FCanvas = nullptr;
  if (FHandle) DeleteObject(FHandle);
  FHandle = nullptr;
  FWidth = FHeight = 0;
}

void TBitmap::SetHandle(HBITMAP Value) {
  if (Value == FHandle) return;
  FreeHandle();
  FHandle = Value;
  if (FHandle) {
    BITMAP bm{};
    if (GetObject(FHandle, sizeof(bm), &bm)) {
      FWidth = bm.bmWidth;
      FHeight = bm.bmHeight;
    }
  }
  Changed(this);
}

HBITMAP TBitmap::ReleaseHandle() {
  FreeDC();
  delete FCanvas;
  FCanvas = nullptr;
  HBITMAP h = FHandle;
  FHandle = nullptr;
  FWidth = FHeight = 0;
  return h;
}

void TBitmap::SetSize(Integer AWidth, Integer AHeight) {
  if (AWidth == FWidth && AHeight == FHeight && FHandle) return;
  SetHandle(AWidth > 0 && AHeight > 0 ? CreateCompatibleBitmap(nullptr, AWidth, AHeight) : nullptr);
}

void TBitmap::SetPalette(HPALETTE Value) {
  if (Value == FPalette) return;
  if (FPalette) DeleteObject(FPalette);
  FPalette = Value;
  PaletteModified = true;
  Changed(this);
}

TCanvas* TBitmap::GetCanvas() {
  if (!FCanvas) FCanvas = new TCanvas();
  if (!FDC && FHandle) {
    FDC = CreateCompatibleDC(nullptr);
    FOldBitmap = SelectObject(FDC, FHandle);
  }
  FCanvas->SetHandle(FDC);
  return FCanvas;
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& Rect) {
  if (!ACanvas || !FHandle) return;
  HDC dest = ACanvas->GetHandle();
  HDC src = GetCanvas()->GetHandle();
  if (!dest || !src) return;
  HPALETTE old = FPalette ? SelectPalette(dest, FPalette, TRUE) : nullptr;
  if (FPalette) RealizePalette(dest);
  const int mode = SetStretchBltMode(dest, COLORONCOLOR);
  StretchBlt(dest, Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top, src, 0, 0, FWidth, FHeight,
             SRCCOPY);
  SetStretchBltMode(dest, mode);
  if (FPalette) SelectPalette(dest, old, TRUE);
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    FreeHandle();
    Changed(this);
    return;
  }
  if (auto* g = dynamic_cast<TGraphic*>(Source)) {
    if (g == this) return;
    // Any graphic: a bitmap of its size with the graphic drawn in.
    SetSize(g->GetWidth(), g->GetHeight());
    if (FHandle) g->Draw(GetCanvas(), TRect{0, 0, FWidth, FHeight});
    if (HPALETTE p = g->GetPalette()) {
      PALETTEENTRY e[256];
      const UINT n = GetPaletteEntries(p, 0, 256, e);
      std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 256 * sizeof(PALETTEENTRY));
      auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
      lp->palVersion = 0x300;
      lp->palNumEntries = (WORD)n;
      std::memcpy(lp->palPalEntry, e, n * sizeof(PALETTEENTRY));
      SetPalette(n ? CreatePalette(lp) : nullptr);
    }
    Changed(this);
    return;
  }
  TGraphic::Assign(Source);
}
