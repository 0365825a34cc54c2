/*
 * Moves raw blocks between the clipboard and memory streams through locked global memory, and
 * reads numbers from clipboard text. Both stream functions close the clipboard again on every path
 * after a successful Open. PasteUnitFloat builds on PasteFloat, which leaves the parsing to
 * ParseFloatText.
 */
#include "foundation/ClipboardTools.h"

#include <algorithm>

#include "vcl/SysUtils.h"
#include "win/WinClipboard.h"

void CopyStreamFromClipboard(Word Format, TMemoryStream* Stream) {
  TClipboard* cb = Clipboard();
  cb->Open();
  try {
    if (cb->HasFormat(Format)) {
      HANDLE h = cb->GetAsHandle(Format);
      const void* p = h ? GlobalLock(h) : nullptr;
      if (p) {
        try {
          const SIZE_T n = GlobalSize(h);
          // GlobalSize can exceed the size first requested, so the stream may end with extra bytes
          // that the reader must tolerate.
          if (n > 0) Stream->WriteBuffer(p, (int32_t)std::min<SIZE_T>(n, INT32_MAX));
          Stream->SetPosition(0);
        } catch (...) {
          GlobalUnlock(h);
          throw;
        }
        // The handle still belongs to the clipboard, so it is unlocked but not freed.
        GlobalUnlock(h);
      }
    }
  } catch (...) {
    cb->Close();
    throw;
  }
  cb->Close();
}

bool CopyStreamToClipboard(Word Format, TMemoryStream* Stream) {
  TClipboard* cb = Clipboard();
  try {
    cb->Open();
  } catch (...) {
    return false;
  }
  bool ok = false;
  HGLOBAL h = nullptr;
  try {
    const int64_t size = Stream->Size();
    // The clipboard requires movable memory. An empty stream gets no block, so the function
    // returns false and leaves the clipboard's contents alone.
    if (size > 0 && size <= INT32_MAX) h = GlobalAlloc(GMEM_MOVEABLE, (SIZE_T)size);
    void* p = h ? GlobalLock(h) : nullptr;
    if (p) {
      Stream->SetPosition(0);
      Stream->ReadBuffer(p, (int32_t)size);
      GlobalUnlock(h);
      cb->SetAsHandle(Format, h);  // empties the clipboard first
      ok = true;
    }
  } catch (...) {
    ok = false;
  }
  // After a successful SetAsHandle the clipboard owns the block; only a block that was not handed
  // over is freed here.
  if (!ok && h) GlobalFree(h);
  cb->Close();
  return ok;
}

void CopyFloatAsText(Double Value) {
  // The process number format has '.' as its decimal separator.
  Clipboard()->SetAsText(FloatToStrF(Value, ffGeneral, 15, 0));
}

bool ParseFloatText(const String& Text, Double& Value, bool PercentAbove1) {
  if (Text.size() < 1 || Text.size() > 63) return false;
  const size_t slash = Text.find('/');
  double v;
  if (slash == String::npos) {
    String t = Text;
    const bool percent = t.back() == '%';
    if (percent) t.pop_back();
    if (!TryStrToFloat(t, v)) return false;
    // With PercentAbove1, "50" gives 0.5 and "1" stays 1, while "0.5%" gives 0.005 either way.
    Value = (percent || (PercentAbove1 && v > 1)) ? v / 100 : v;
    return true;
  }
  double a, b;
  if (!TryStrToFloat(Text.substr(0, slash), a)) return false;
  // An unreadable or zero divisor is ignored: "3/" and "3/0" both give 3.
  if (!TryStrToFloat(Text.substr(slash + 1), b)) b = 0;
  Value = b != 0 ? a / b : a;
  return true;
}

bool PasteFloat(Double& Value) {
  try {
    TClipboard* cb = Clipboard();
    if (!cb->HasFormat(CF_TEXT)) return false;
    return ParseFloatText(cb->GetAsText(), Value, true);
  } catch (...) {
    return false;
  }
}

bool PasteUnitFloat(Double& Value) {
  Double v = Value;
  if (!PasteFloat(v)) return false;
  Value = std::clamp(v, 0.0, 1.0);
  return true;
}
