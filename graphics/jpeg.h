// TTinyGifImage: JPEG pictures through the system's picture loader,
// registered with the picture registry for "JPG" and "JPEG".
#pragma once
#include "vcl/OleGraphic.h"

class TTinyGifImage : public TOleGraphic {
 public:
  Integer GetHeight() override;
  Integer GetWidth() override;
  // Shared with any other access.
  void LoadFromFile(const String& FileName) override;

 protected:
  // A TBitmap gets the picture's size and the picture drawn at (0, 0).
  void AssignTo(TPersistent* Dest) override;
};

// True once the unit has registered its class (links the unit in).
bool JpegUnitRegistered();
