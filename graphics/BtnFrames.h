// Button faces and borders. A face is a TFrameShape: a rectangle with four
// individually shaped corners, a look, colours and pressed and hover
// amounts. Looks 14..37 are drawn through the surface's vector context
// (RenderFrameShape); the classic looks 2..13 and the borders of bordered
// controls are pixel painters (DrawClassicBtnFrame, DrawQuickBorder).
#pragma once
#include "graphics/DIBmp.h"
#include "graphics/DispMetricsBase.h"
#include "foundation/AllTools.h"
#include "vcl/Components.h"
#include "vcl/Graphics.h"

enum TBtnFrameStyle : Byte {
  // Classic looks (DrawClassicBtnFrame).
  FS_Bitmap, FS_Transparent, FS_Vek3D, FS_Vek3D2, FS_VekFlat, FS_VekFlat2, FS_VekGradient, FS_Raised,
  FS_Engraved, FS_Plain, FS_FlatBorder, FS_Glass, FS_Glass2, FS_VekFlatOld,
  // Vector looks (RenderFrameShape).
  FS_VectorTransparent, FS_Sober, FS_SoberCombo, FS_SoberDarkBottom, FS_SoberFlat, FS_SoberLight,
  FS_SoberLightFill, FS_SoberGlass, FS_SoberPlain, FS_Pad, FS_TitleBar, FS_DigiWheel, FS_SoberSunken,
  FS_SoberOutline, FS_SoberOutlineColor, FS_SoberOutlineTransparent, FS_SoberOutlineSwitch,
  FS_SoberOutlineFill, FS_SoberPlainFadeIn, FS_Channel, FS_PanelTab, FS_DistinctArrow, FS_ColorBtn,
  FS_Pad2Color
};
constexpr Integer FrameStyleCount = FS_Pad2Color + 1;
constexpr Integer FirstVectorFrameStyle = FS_VectorTransparent;

enum TBtnCornerStyle : Byte {
  BC_Square, BC_Rounded_Light, BC_Rounded_Medium, BC_Rounded_Full, BC_Rounded_Full_MoreRoom,
  BC_Rounded_Full_H, BC_Rounded_Full_V, BC_Rounded_Rel_Light, BC_Balloon_Light, BC_Balloon_Medium,
  BC_Balloon_Full, BC_CRT, BC_Pad_Soft, BC_Pad_Light, BC_Pad_Medium, BC_Pad_Full, BC_Pad_Cut, BC_Bulge_H,
  BC_Bulge_V, BC_Drop_H, BC_Drop_V, BC_Bean, BC_Bean_H, BC_Bean_V, BC_Bean_Alt_H, BC_Cushion_Light_H,
  BC_Cushion_Medium_H, BC_Drop_In_H, BC_Arrow_In_H, BC_Arrow_In_V, BC_Arrow_Out_H, BC_Arrow_Out_V,
  BC_Skew_H, BC_Skew_V, BC_AltSkew_H, BC_AltSkew_V, BC_SharpSkew_H, BC_SharpSkew_V
};
constexpr Integer CornerStyleCount = BC_SharpSkew_V + 1;
// In all four corners: the caller has laid the outline itself.
constexpr Byte CornerNoOutline = 0xFF;

// Border styles of bordered controls. Scoped: the form border style of the
// class library uses some of the same names.
enum class TQuickBorderStyle : Byte {
  bsNone, bsUnknown, bsRaised, bsRounded, bsBlack, bsSingle, bsFlatSingle, bsOpaqueSingle, bsMiterSingle,
  bsOpaqueMiterSingle, bsColorSingle, bsColorMiterSingle, bsRoomSingle, bsDouble, bsFlatDouble,
  bsOpaqueDouble, bsMiterDouble, bsColorDouble, bsOutlineDouble, bsOpaqueDoubleAlt
};
constexpr Integer QuickBorderStyleCount = 20;

// The flag form of a border style (bits 0..12 of a 16-bit set).
enum TQuickBorderStyleExItem : Byte {
  bsxSingle, bsxDouble, bsxDoubleAlt, bsxDoubleOutline, bsxRoom, bsxOpaque, bsxColor, bsxMiter,
  bsxBlackFill, bsxGradient, bsxOldRaised, bsxOldFlat, bsxOldRounded
};
typedef TSet<TQuickBorderStyleExItem> TQuickBorderStyleEx;

// Caption placement of buttons.
enum TTextAlign : Byte {
  ttaTopLeft, ttaTop, ttaTopRight, ttaRight, ttaBottomRight, ttaBottom, ttaBottomLeft, ttaLeft, ttaCenter,
  ttaBitmapLeft, ttaBitmapRight, ttaBitmapTop, ttaBitmapBottom
};

// One face, filled by the caller. Colours are 0x00BBGGRR.
struct TFrameShape {
  TColor Color = 0;
  TColor BackColor = 0;   // behind the shape: the frame colour is derived against it
  TColor ExtraColor = 0;  // FS_Pad2Color's second half, FS_Pad's unlit colour
  Single Down = 0;        // pressed amount 0..1
  Single Highlight = 0;   // read by FS_DigiWheel only
  Single Hover = 0;       // 0..1
  Single Left = 0, Top = 0, Right = 0, Bottom = 0;
  // Top-left, top-right, bottom-right, bottom-left; CornerNoOutline in all
  // four lays no outline.
  Byte Corners[4] = {};
  Byte Style = FS_Bitmap;  // TBtnFrameStyle
  TQuickBorderStyleEx BorderStyleEx;
  const TDispMetricsBase* DispMetrics = nullptr;  // nil: 96 pixels per inch
};

// ---- corners and geometry ----
void SetAllCornerStyles(Byte (&Corners)[4], Byte Style);
void SetCornerStyle(Byte (&Corners)[4], Integer Index, Byte Style);
void ClearCornerStyles(Byte (&Corners)[4]);
void ComputeCornerGeometry(const TFrameShape& Shape, TFrameShapePath& Path);
void AddFrameShapePath(const TFrameShape& Shape, TDIB* DIB);
// Shrinks the rectangle by what the corners take from the content.
void InsetForCorners(TFrameShape& Shape);
// The straight part of the right edge (Axis 1) or of the bottom edge.
void GetFrameShapeExtent(const TFrameShape& Shape, Integer Axis, Single& Start, Single& Stop);
bool FrameShapeHitTest(const TFrameShape& Shape, TDIB* DIB, Integer X, Integer Y);

// ---- vector looks ----
// What a look derives before it draws: the face colour and brightness,
// stroke and offsets, shades and the frame colours.
struct TFrameLook {
  bool Draws = true;       // false: only the content rectangle is computed
  TColor Face = 0;         // F, with its alpha
  Single Bright = 0;       // B
  Single Stroke = 0;       // t
  Single Inner = 0;        // o
  Single DoubleOffset = 0; // u
  Single ShadeV = 0, ShadeW = 0, ShadeG = 0;  // v, w, g
  Integer Darkness = 60;   // k
  Integer Floor = 60;      // p
  Single FrameWidth = 0;
  bool HasFrame = false, HasFrame2 = false;
  TColor Frame = 0, Frame2 = 0;  // Q, Q2 (alpha on top)
  TColor Under = 0;              // U: the colour the frame is derived against
  bool BlackFill = false;
};
// Steps 1..3 of rendering: face colour, style parameters and frame colour.
TFrameLook ComputeFrameLook(const TFrameShape& Shape);
// Paints a vector look (styles 14..37) and leaves the content rectangle in
// the shape's rectangle. Other styles leave both shape and surface alone.
void RenderFrameShape(TFrameShape& Shape, TDIB* DIB);

// ---- borders (BtnFrames_Classic.cpp) ----
TQuickBorderStyleEx BorderStyleToEx(TQuickBorderStyle Style);
TQuickBorderStyle BorderStyleFromEx(TQuickBorderStyleEx Flags);
Integer BorderLineCount(TQuickBorderStyleEx Flags);
void DrawQuickBorder(TQuickBorderStyle Style, TCanvas* Canvas, const TRect& Rect, const TColorShades& Shades);
void DrawQuickBorderDIB(TQuickBorderStyle Style, TDIB* DIB, const TRect& Rect, const TColorShades& Shades);
// Styles 2..13; Down 1 is a pressed button. Other styles draw nothing.
void DrawClassicBtnFrame(Byte Style, TDIB* DIB, const TRect& Rect, const TColorShades& Shades, Byte Down);

// ---- GDI routines ----
void FillRectOpaque(HDC DC, const TRect& Rect);
void FillRectSolid(HDC DC, const TRect& Rect, TColor Colour);
// Top row and left column in TopLeft, then bottom row and right column in
// BottomRight (which so takes the two far corners).
void DrawEdgeLines(HDC DC, const TRect& Rect, TColor TopLeft, TColor BottomRight);
void DrawEdgeLinesCanvas(TCanvas* Canvas, const TRect& Rect, TColor TopLeft, TColor BottomRight);
void FrameAndFillGDI(TCanvas* Canvas, const TRect& Rect, TColor FrameColour, TColor FillColour);
void ReplaceSolidBrush(HBRUSH& Brush, TColor Colour);
// Row 0 in Top, the last row in Bottom; nothing for one row or less.
void FillGradientRows(TCanvas* Canvas, const TRect& Rect, TColor Bottom, TColor Top);

// ---- arrow head ----
// Colour: alpha on top, channels 0x00BBGGRR. Flags: 1 open chevron (Curve
// is its line width), 2 unsnapped half size, 4 keep the context's colour.
void DrawArrowHead(TDIB* DIB, uint32_t Colour, Integer Flags, Single X, Single Y, Single Size, Single WidthRatio,
                   Single Curve, Single Angle);
// The arrow's half size q and base offset p.
void ArrowHeadMetrics(Integer Flags, Single Size, Single& Q, Single& P);
