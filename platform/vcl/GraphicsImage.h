// The class library's graphic classes: TGraphic (an abstract picture),
// TSharedImage (reference-counted pixel store).
#pragma once
#include "vcl/Stream.h"
#include "vcl/SysObject.h"
#include "vcl/Types.h"
#include "win/WinTypes.h"

class TCanvas;

class EOutOfResources : public Exception { using Exception::Exception; };
class EInvalidGraphic : public Exception { using Exception::Exception; };

typedef uintptr_t THandle;

class TGraphic : public TPersistent {
 public:
  TGraphic() = default;
  ~TGraphic() override = default;

  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
  virtual bool GetEmpty() = 0;
  virtual Integer GetHeight() = 0;
  virtual Integer GetWidth() = 0;
  virtual void SetHeight(Integer Value) = 0;
  virtual void SetWidth(Integer Value) = 0;
  virtual HPALETTE GetPalette() { return nullptr; }
  virtual void SetPalette(HPALETTE) {}
  virtual bool GetTransparent() { return Transparent; }
  virtual void SetTransparent(bool Value) {
    if (Value != Transparent) {
      Transparent = Value;
      Changed(this);
    }
  }
  virtual void ReadData(TStream* Stream) { LoadFromStream(Stream); }
  virtual void WriteData(TStream* Stream) { SaveToStream(Stream); }
  // Graphics without a stream or clipboard form raise EInvalidGraphic.
  virtual void LoadFromStream(TStream* Stream);
  virtual void SaveToStream(TStream* Stream);
  virtual void LoadFromClipboardFormat(Word AFormat, THandle AData, HPALETTE APalette);
  virtual void SaveToClipboardFormat(Word& AFormat, THandle& AData, HPALETTE& APalette);
  // Marks the graphic modified and fires OnChange.
  virtual void Changed(TObject* Sender);

  bool Empty() { return GetEmpty(); }
  Integer Width() { return GetWidth(); }
  Integer Height() { return GetHeight(); }

  bool Modified = false;
  bool PaletteModified = false;
  bool Transparent = false;
  TNotifyEvent OnChange;
};

// Reference count of a pixel store shared between graphics.
class TSharedImage : public TObject {
 public:
  ~TSharedImage() override = default;
  void Reference() { ++RefCount; }
  // Drops one reference; frees the image with the last one.
  void Release() {
    if (--RefCount <= 0) {
      FreeHandle();
      delete this;
    }
  }
  Integer RefCount = 0;

 protected:
  virtual void FreeHandle() = 0;
};
