// The class library's graphic classes: TGraphic (an abstract picture),
// TSharedImage (reference-counted pixel store).
#pragma once
#include "vcl/Classes.h"
#include "vcl/Stream.h"
#include "vcl/SysObject.h"
#include "vcl/SysUtils.h"
#include "vcl/Types.h"
#include "win/WinTypes.h"

class TCanvas;

class EInvalidGraphic : public Exception { using Exception::Exception; };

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
  // Through a file stream and LoadFromStream / SaveToStream.
  virtual void LoadFromFile(const String& FileName);
  virtual void SaveToFile(const String& FileName);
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

// A picture over a GDI bitmap (a DIB section or a device bitmap) with a
// palette and a canvas on a memory DC that has the bitmap selected.
class TBitmap : public TGraphic {
 public:
  TBitmap() = default;
  ~TBitmap() override;
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  void Assign(TPersistent* Source) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() override { return FHandle == nullptr; }
  Integer GetHeight() override { return FHeight; }
  Integer GetWidth() override { return FWidth; }
  void SetHeight(Integer Value) override { SetSize(FWidth, Value); }
  void SetWidth(Integer Value) override { SetSize(Value, FHeight); }
  // A new zero-filled 32-bit bitmap of that size (nothing when either side is 0).
  void SetSize(Integer AWidth, Integer AHeight);
  HPALETTE GetPalette() override { return FPalette; }
  // Takes ownership of the palette.
  void SetPalette(HPALETTE Value) override;
  HBITMAP GetHandle() const { return FHandle; }
  // Takes ownership of the bitmap; its size is read with GetObject.
  void SetHandle(HBITMAP Value);
  // Gives the bitmap up to the caller.
  HBITMAP ReleaseHandle();
  TCanvas* GetCanvas();

 private:
  void FreeDC();
  void FreeHandle();
  HBITMAP FHandle = nullptr;
  HPALETTE FPalette = nullptr;
  HDC FDC = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
  TCanvas* FCanvas = nullptr;
  Integer FWidth = 0;
  Integer FHeight = 0;
};

// Makes a new, empty graphic of one class.
typedef TGraphic* (*TGraphicFactory)();

// A holder of one graphic of any registered class; picks the class of a
// file by its extension and of clipboard data by its format.
class TPicture : public TPersistent {
 public:
  TPicture() = default;
  ~TPicture() override;
  TPicture(const TPicture&) = delete;
  TPicture& operator=(const TPicture&) = delete;

  TGraphic* GetGraphic() const { return Graphic_; }
  // Takes ownership of Value (nil empties the picture); fires OnChange.
  void SetGraphic(TGraphic* Value);
  Integer GetWidth() const { return Graphic_ ? Graphic_->GetWidth() : 0; }
  Integer GetHeight() const { return Graphic_ ? Graphic_->GetHeight() : 0; }
  // Raises EInvalidGraphic for an extension no class is registered for.
  void LoadFromFile(const String& FileName);
  void SaveToFile(const String& FileName);

  // Extensions are given without the dot and compared ignoring case.
  static void RegisterFileFormat(const String& Extension, const String& Description, TGraphicFactory Factory);
  static void RegisterClipboardFormat(Word Format, TGraphicFactory Factory);
  static void UnregisterGraphicClass(TGraphicFactory Factory);
  static TGraphicFactory FindFileFormat(const String& Extension);
  static TGraphicFactory FindClipboardFormat(Word Format);
  static bool SupportsClipboardFormat(Word Format) { return FindClipboardFormat(Format) != nullptr; }
  static String FileFormatDescription(const String& Extension);

  TNotifyEvent OnChange;

 private:
  void Changed();
  TGraphic* Graphic_ = nullptr;
};
