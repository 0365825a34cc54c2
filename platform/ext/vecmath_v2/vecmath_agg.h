// The vector rasteriser of vecmath_v2: an anti-aliased scanline rasteriser
// object made by the library's "AggCreateInstance" (no argument). This one
// header serves both the library and its callers.
//
// The object's first field points at a table of 130 operations, each taking
// the object first: here the virtual functions of IVectorContext in slot
// order (no virtual destructor, so slot 0 is the first operation). Every
// operation does nothing unless an implementation overrides it; slots not
// named below do nothing in the library's object. Objects share no mutable state: one object per
// thread at a time, any number of objects at once.
//
// Conventions:
// - Coordinates are doubles in user units: paths keep them as given and
//   are transformed (52..58) only when rendered or hit-tested; gradients
//   take the transform in force when they are set (121..123). Pixel (x, y)
//   covers [x, x+1) x [y, y+1); coverage is linear in the covered area.
// - The destination is premultiplied B, G, R, A, 8 bits each. Colours
//   (0xAABBGGRR) and table entries are straight; blending premultiplies.
// - Caps and joins take Anti-Grain Geometry's numbers: caps 0 butt,
//   1 square, 2 round; joins 0 mitre, 1 mitre-revert, 2 round, 3 bevel,
//   4 mitre-round. Other values are ignored.
// - A new object: blend 28, cap 2, join 2, width 1, identity, clip the whole
//   buffer, both paints opaque black, no buffer bound.
// - Shapes 61..68 replace the current path with their own outline, as the
//   drawing interface this follows does; no caller lays a path and then
//   draws one of them before rendering (103) or hit-testing (126) it.
//   103 keeps the path; 82 clears it.
// - Bad input: an operation with a non-finite argument is ignored (a path
//   keeps what it had; a shape draws nothing); coordinates beyond 1e12 count
//   as non-finite; a stroke width that is not above 0 strokes nothing;
//   a gradient's length or radius is at least 1/16 unit; nothing is ever
//   written outside the clip box and the bound buffer.
//
// Choices of this rasteriser where its callers fix nothing:
// - 15 blend mode: the low seven bits are the operation (0x80 is ignored,
//   so 0x81 is 1, "source"). Numbers are those of Anti-Grain Geometry 2.4:
//   0 clear .. 12 plus, 13 minus, 14 multiply, 15 screen, 16 overlay,
//   17 darken, 18 lighten, 19 colour dodge, 20 colour burn, 21 hard light,
//   22 soft light, 23 difference, 24 exclusion, 25 contrast, 26 invert,
//   27 invert rgb, 28 plain alpha blending. Minus, contrast and the inverts
//   are not built and blend like 28, as does any number above 28.
// - 127 display scaling v (the program passes 288 / PPI above 144 PPI): the
//   coverage ramp of an edge narrows to clamp(v / 2, 0.25, 1) pixel about
//   its midpoint (v = 2, the value at 144 PPI, is the plain ramp).
//   Non-finite or non-positive values are ignored.
// - 129 stroke band (a, b): following strokes paint the band between the
//   outline moved outward by a and the outline moved outward by a - b
//   (negative moves go inward; for b < 0 the two swap). Outward is away from
//   the filled side of the path (the sign of its total area decides).
//   Built as a centred stroke of width |b| along the outline moved by
//   a - b / 2; paths with an open sub-path take the stroke of width |b|
//   along the path itself. b = 0 strokes nothing. 42 (width) returns to
//   plain centred strokes: the later of 42 and 129 wins.
// - 103 mode 5: one compound pass: the stroke (line paint) lies over the
//   fill (fill paint) and the fill takes only the coverage the stroke
//   leaves in a pixel, so no seam pixel is blended twice. Mode 2 stays fill,
//   then stroke.
// - 120 table: 256 entries of four 16-bit lanes B, G, R, A, each the 8-bit
//   value x 128; read when rendering, clamped to 0..32640. A table survives
//   a switch to a solid colour and back.
// - 124 clip box: half-open [x1, x2) x [y1, y2) in device pixels; an empty
//   or inverted box draws nothing.
// - 1 binding: refused (nothing drawn until the next binding) unless bits
//   are given, width and height are positive and |stride| >= 4 x width. With
//   a negative stride, bits is row 0, the highest row in memory.
#pragma once
#include <cstdint>

#if defined(VECMATH_BUILD)
#define VECMATH_AGG_API extern "C" __attribute__((visibility("default")))
#else
#define VECMATH_AGG_API extern "C"
#endif

#define VECMATH_AGG_SLOT(n) \
  virtual void Unused##n() {}

// The defaults name their parameters for the reader and use none of them.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-parameter"
class IVectorContext {
 public:
  virtual void Release() {}                                             // 0
  virtual void Attach(uint8_t* Bits, int32_t Width, int32_t Height, int32_t Stride) {}  // 1
  VECMATH_AGG_SLOT(2) VECMATH_AGG_SLOT(3) VECMATH_AGG_SLOT(4) VECMATH_AGG_SLOT(5) VECMATH_AGG_SLOT(6)
  VECMATH_AGG_SLOT(7) VECMATH_AGG_SLOT(8) VECMATH_AGG_SLOT(9) VECMATH_AGG_SLOT(10) VECMATH_AGG_SLOT(11)
  VECMATH_AGG_SLOT(12) VECMATH_AGG_SLOT(13) VECMATH_AGG_SLOT(14)
  virtual void BlendMode(int32_t Mode) {}                               // 15
  VECMATH_AGG_SLOT(16) VECMATH_AGG_SLOT(17) VECMATH_AGG_SLOT(18) VECMATH_AGG_SLOT(19) VECMATH_AGG_SLOT(20)
  VECMATH_AGG_SLOT(21) VECMATH_AGG_SLOT(22) VECMATH_AGG_SLOT(23) VECMATH_AGG_SLOT(24) VECMATH_AGG_SLOT(25)
  virtual void FillColor(uint32_t Colour) {}                            // 26
  VECMATH_AGG_SLOT(27)
  virtual void NoFill() {}                                              // 28
  virtual void LineColor(uint32_t Colour) {}                            // 29
  VECMATH_AGG_SLOT(30)
  virtual void NoLine() {}                                              // 31
  VECMATH_AGG_SLOT(32) VECMATH_AGG_SLOT(33) VECMATH_AGG_SLOT(34) VECMATH_AGG_SLOT(35) VECMATH_AGG_SLOT(36)
  VECMATH_AGG_SLOT(37) VECMATH_AGG_SLOT(38) VECMATH_AGG_SLOT(39) VECMATH_AGG_SLOT(40) VECMATH_AGG_SLOT(41)
  virtual void LineWidth(double Width) {}                               // 42
  VECMATH_AGG_SLOT(43)
  virtual void LineCap(int32_t Cap) {}                                  // 44
  VECMATH_AGG_SLOT(45)
  virtual void LineJoin(int32_t Join) {}                                // 46
  VECMATH_AGG_SLOT(47) VECMATH_AGG_SLOT(48) VECMATH_AGG_SLOT(49) VECMATH_AGG_SLOT(50) VECMATH_AGG_SLOT(51)
  virtual void ResetTransform() {}                                      // 52
  VECMATH_AGG_SLOT(53) VECMATH_AGG_SLOT(54)
  virtual void Rotate(double Angle) {}                                  // 55
  virtual void Scale(double SX, double SY) {}                           // 56
  VECMATH_AGG_SLOT(57)
  virtual void Translate(double DX, double DY) {}                       // 58
  VECMATH_AGG_SLOT(59) VECMATH_AGG_SLOT(60)
  virtual void Line(double X1, double Y1, double X2, double Y2) {}      // 61
  VECMATH_AGG_SLOT(62)
  virtual void Rectangle(double X1, double Y1, double X2, double Y2) {}  // 63
  virtual void RoundedRect(double X1, double Y1, double X2, double Y2, double R) {}  // 64
  VECMATH_AGG_SLOT(65) VECMATH_AGG_SLOT(66)
  virtual void Ellipse(double CX, double CY, double RX, double RY) {}   // 67
  virtual void Arc(double CX, double CY, double RX, double RY, double Start, double Sweep) {}  // 68
  VECMATH_AGG_SLOT(69) VECMATH_AGG_SLOT(70) VECMATH_AGG_SLOT(71) VECMATH_AGG_SLOT(72) VECMATH_AGG_SLOT(73)
  VECMATH_AGG_SLOT(74) VECMATH_AGG_SLOT(75) VECMATH_AGG_SLOT(76) VECMATH_AGG_SLOT(77) VECMATH_AGG_SLOT(78)
  VECMATH_AGG_SLOT(79) VECMATH_AGG_SLOT(80) VECMATH_AGG_SLOT(81)
  virtual void ResetPath() {}                                           // 82
  virtual void MoveTo(double X, double Y) {}                            // 83
  VECMATH_AGG_SLOT(84)
  virtual void LineTo(double X, double Y) {}                            // 85
  VECMATH_AGG_SLOT(86)
  virtual void HorLineTo(double X) {}                                   // 87
  VECMATH_AGG_SLOT(88)
  virtual void VerLineTo(double Y) {}                                   // 89
  VECMATH_AGG_SLOT(90)
  virtual void ArcTo(double RX, double RY, double Angle, int32_t LargeArc, int32_t Sweep, double X,
                     double Y) {}                                       // 91
  VECMATH_AGG_SLOT(92)
  virtual void QuadricCurveTo(double CX, double CY, double X, double Y) {}  // 93
  VECMATH_AGG_SLOT(94) VECMATH_AGG_SLOT(95) VECMATH_AGG_SLOT(96)
  virtual void CubicCurveTo(double C1X, double C1Y, double C2X, double C2Y, double X, double Y) {}  // 97
  VECMATH_AGG_SLOT(98) VECMATH_AGG_SLOT(99) VECMATH_AGG_SLOT(100)
  // Direction 1 runs clockwise on the screen (y down), 0 the other way.
  virtual void AddEllipse(double CX, double CY, double RX, double RY, int32_t Direction) {}  // 101
  virtual void ClosePolygon() {}                                        // 102
  // 0 fill (fill paint), 1 stroke (line paint), 2 fill then stroke, 3 fill
  // with the line paint, 5 compound fill and stroke; others draw nothing.
  virtual void DrawPath(int32_t Mode) {}                                // 103
  VECMATH_AGG_SLOT(104) VECMATH_AGG_SLOT(105) VECMATH_AGG_SLOT(106) VECMATH_AGG_SLOT(107)
  VECMATH_AGG_SLOT(108) VECMATH_AGG_SLOT(109) VECMATH_AGG_SLOT(110) VECMATH_AGG_SLOT(111)
  VECMATH_AGG_SLOT(112) VECMATH_AGG_SLOT(113) VECMATH_AGG_SLOT(114) VECMATH_AGG_SLOT(115)
  VECMATH_AGG_SLOT(116) VECMATH_AGG_SLOT(117) VECMATH_AGG_SLOT(118) VECMATH_AGG_SLOT(119)
  // Paint 0 is the line paint, 1 the fill paint; nil for other numbers.
  virtual uint64_t* PaintTable(int32_t Paint) { return nullptr; }                        // 120
  virtual void LinearGradient(double X1, double Y1, double X2, double Y2, int32_t Paint) {}  // 121
  virtual void RadialGradient(double X, double Y, double R, int32_t Paint) {}  // 122
  // Vertical radius R, horizontal R x Aspect; Unused is passed as 0.
  virtual void EllipticGradient(double X, double Y, double R, double Unused, double Aspect,
                                int32_t Paint) {}                       // 123
  virtual void ClipBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {}  // 124
  VECMATH_AGG_SLOT(125)
  // Non-zero when pixel (X, Y) is covered by the current path filled.
  virtual int32_t HitTest(int32_t X, int32_t Y, int32_t Unused) { return 0; }      // 126
  virtual void DisplayScale(double Value) {}                            // 127
  VECMATH_AGG_SLOT(128)
  virtual void StrokeBand(double A, double B) {}                        // 129

 protected:
  ~IVectorContext() = default;
};

#pragma GCC diagnostic pop
#undef VECMATH_AGG_SLOT

typedef IVectorContext* (*TAggCreateInstance)();

VECMATH_AGG_API IVectorContext* AggCreateInstance();
