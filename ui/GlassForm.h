// A child vector form that paints itself as a uniformly faded picture with
// premultiplied alpha; the desktop's composition shows it through the
// form's glass frame (a sheet of glass).
#pragma once
#include "ui/WPControl.h"

class TBaseGlassForm : public TChildVectorForm {
 public:
  explicit TBaseGlassForm(TComponent* AOwner);

  Byte Opacity = 255;
  Single Fade = 1.0f;  // Opacity * (1/255), by which the picture is multiplied

  // Stores the opacity and repaints, also when the value is the same.
  void SetOpacity(Byte Value);
  // The background colour over the whole surface, PaintContent, then every
  // channel (alpha too) multiplied by Fade. Nothing without a back buffer.
  void Paint() override;

 protected:
  // The picture on the background, before the fade: a descendant's own
  // painting; this one fires OnPaint.
  virtual void PaintContent();
};
