// TOleGraphic: a graphic that loads a stream with the system's picture
// loader (OleLoadPicture) and draws the picture with its Render.
#pragma once
#include "vcl/GraphicsImage.h"
#include "win/WinOle.h"

// The loader's failure, with its result code.
class EOleSysError : public Exception {
 public:
  EOleSysError(const String& Message, HRESULT Code) : Exception(Message), ErrorCode(Code) {}
  HRESULT ErrorCode;
};

class TOleGraphic : public TGraphic {
 public:
  TOleGraphic() = default;
  ~TOleGraphic() override;
  TOleGraphic(const TOleGraphic&) = delete;
  TOleGraphic& operator=(const TOleGraphic&) = delete;

  // The rest of the stream; EOleSysError when the loader refuses it (the
  // old picture is kept).
  void LoadFromStream(TStream* Stream) override;
  // There is no writer: EInvalidGraphic.
  void SaveToStream(TStream* Stream) override;
  void Draw(TCanvas* ACanvas, const TRect& Rect) override;
  bool GetEmpty() override { return FPicture == nullptr; }
  // Pixels at the screen's resolution.
  Integer GetHeight() override;
  Integer GetWidth() override;
  void SetHeight(Integer) override {}
  void SetWidth(Integer) override {}
  IPicture* Picture() const { return FPicture; }

 private:
  IPicture* FPicture = nullptr;
};
