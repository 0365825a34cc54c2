// A contact sheet of every button look, pressed and not, with a few corner
// styles and border sets, at 96 and 192 pixels per inch, for people to
// look at (tests/shots/btn_frames_*.png). It asserts nothing.
#include <gtest/gtest.h>

#include <memory>

#include "graphics/BtnFrames.h"
#include "support/VectorSupport.h"

namespace {

// Draws one sheet: a column for each vector look, a row for each border set or corner set in both
// states, and two last rows for the classic looks.
void Sheet(Integer PPI, const char* Name) {
  TDispMetricsBase metrics;
  metrics.SetPPI(PPI, PPI, true);
  // One unit at 96 pixels per inch, 1 or 2 pixels here; the face and gap sizes are multiples of
  // it.
  const Integer s = metrics.Scale(1);
  const Integer fw = 48 * s, fh = 24 * s, gap = 4 * s;
  const TQuickBorderStyleEx sets[] = {{}, {bsxSingle}, {bsxDouble}, {bsxOpaque, bsxSingle},
                                      {bsxColor, bsxGradient}, {bsxDoubleAlt}};
  // Corner sets, top-left first.
  const Byte corners[][4] = {{BC_Rounded_Medium, BC_Rounded_Medium, BC_Rounded_Medium, BC_Rounded_Medium},
                             {BC_Rounded_Full_H, BC_Rounded_Full_H, BC_Rounded_Full_H, BC_Rounded_Full_H},
                             {BC_Pad_Light, BC_Pad_Light, BC_Pad_Light, BC_Pad_Light},
                             {BC_Square, BC_Skew_H, BC_Square, BC_Arrow_In_H}};
  const Integer cols = FrameStyleCount - FirstVectorFrameStyle;
  // Six border sets and four corner sets, each up and down, and two classic rows: 12 + 8 + 2 = 22.
  // A set added above needs two more rows here, or the last ones fall off the sheet.
  const Integer rows = 2 * 6 + 2 * 4 + 2;
  std::unique_ptr<TDIB> dib(TDIB::CreateSized(cols * (fw + gap) + gap, rows * (fh + gap) + gap, 32, true));
  const uint32_t back = 0x00E8E4E0;
  dib->FillRect(dib->GetBoundsRect(), SwapRBOpaque(back), 256);
  // Each face is drawn at its own origin, as a control paints.
  auto face = [&](Integer Col, Integer Row, Byte Style, Single Down, TQuickBorderStyleEx Set, const Byte* Corner) {
    const Integer x = gap + Col * (fw + gap), y = gap + Row * (fh + gap);
    dib->MoveOrigin(x, y, 3);
    TFrameShape f;
    f.Color = 0x00C89060;
    f.ExtraColor = 0x004060E0;
    f.BackColor = back;
    f.Down = Down;
    f.Right = (Single)fw;
    f.Bottom = (Single)fh;
    for (int i = 0; i < 4; ++i) SetCornerStyle(f.Corners, i, Corner[i]);
    f.Style = Style;
    f.BorderStyleEx = Set;
    f.DispMetrics = &metrics;
    RenderFrameShape(f, dib.get());
    // The step back matters because the next call moves the origin relative to where it stands.
    dib->MoveOrigin(-x, -y, 3);
  };
  const Byte light[4] = {BC_Rounded_Light, BC_Rounded_Light, BC_Rounded_Light, BC_Rounded_Light};
  Integer row = 0;
  for (const auto& set : sets)
    for (Single down : {0.0f, 1.0f}) {
      for (Integer c = 0; c < cols; ++c) face(c, row, (Byte)(FirstVectorFrameStyle + c), down, set, light);
      ++row;
    }
  for (const auto& corner : corners)
    for (Single down : {0.0f, 1.0f}) {
      for (Integer c = 0; c < cols; ++c) face(c, row, (Byte)(FirstVectorFrameStyle + c), down, {bsxSingle}, corner);
      ++row;
    }
  // The classic looks.
  TColorShades shades;
  SetupColorShades(shades, 0x00C89060, 60);
  for (Byte down : {0, 1}) {
    // The style number itself is the column here, while the vector looks subtract
    // FirstVectorFrameStyle first. These faces are placed by coordinates, with the origin at (0,
    // 0).
    for (Integer c = FS_Bitmap; c < FirstVectorFrameStyle; ++c) {
      const Integer x = gap + c * (fw + gap), y = gap + row * (fh + gap);
      DrawClassicBtnFrame((Byte)c, dib.get(), TRect{x, y, x + fw, y + fh}, shades, down);
    }
    ++row;
  }
  // GDI steps of the classic looks leave alpha 0, which would make them transparent in the PNG.
  dib->SetAlphaOpaque(dib->GetBoundsRect());
  vectest::SaveSurfacePng(*dib, Name);
}

}  // namespace

TEST(BtnFramesSheet, EveryLookAt96And192) {
  if (!vectest::UseLibraryFactory()) GTEST_SKIP() << "no rasteriser factory";
  Sheet(96, "btn_frames_96");
  Sheet(192, "btn_frames_192");
}
