// The vector rasteriser object on Anti-Grain Geometry: paths, strokes,
// paints and compositing over a bound premultiplied BGRA buffer.
#include "vecmath_agg.h"

#include <agg_bezier_arc.h>
#include <agg_conv_contour.h>
#include <agg_conv_curve.h>
#include <agg_conv_stroke.h>
#include <agg_conv_transform.h>
#include <agg_gamma_functions.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_compound_aa.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_scanline_p.h>
#include <agg_scanline_u.h>
#include <agg_span_allocator.h>

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

namespace {

using Colour = agg::rgba8;
using PixAgg = agg::pixfmt_alpha_blend_rgba<agg::blender_rgba<Colour, agg::order_bgra>, agg::rendering_buffer>;

// Plain alpha blending with runs of one colour and one coverage done four
// pixels at a time: p' = (p x (255 - a) + q x a) / 255 per byte, q being
// the colour with 255 for alpha (straight colour over premultiplied
// pixels, as the blender does it).
class PixPlain : public PixAgg {
 public:
  // Blends onto the same buffer as its base. The blend_hline below hides the base version and is
  // not virtual, so it takes effect only where the pixel format is passed as PixPlain itself, as
  // Render does through its template parameter.
  explicit PixPlain(agg::rendering_buffer& rb) : PixAgg(rb) {}
  void blend_hline(int x, int y, unsigned len, const Colour& c, agg::int8u cover) {
    // The effective alpha is colour alpha times coverage, and it reaches 255 only when both are
    // 255. That opaque case goes to the base class, so BlendRun sees a in 1..254.
    const unsigned a = Colour::mult_cover(c.a, cover);
    if (a == 0) return;
    if (a == 255) {
      PixAgg::blend_hline(x, y, len, c, agg::cover_full);
      return;
    }
    BlendRun(pix_ptr(x, y), len, c, a);
  }

 private:
  // Both loops do the same arithmetic, so a pixel's result does not depend on its place in the
  // run. Example: p = 100, q = 200, a = 51 gives 100 x 204 + 200 x 51 + 128 = 30728, and (30728 +
  // 120) >> 8 = 120.
  static void BlendRun(agg::int8u* p, unsigned n, const Colour& c, unsigned a) {
    const unsigned ia = 255 - a;
    // Lanes follow the memory order B, G, R, A. The alpha lane uses 255 as its source, which makes
    // the result alpha a + p x (255 - a) / 255.
    const unsigned q[4] = {c.b * a, c.g * a, c.r * a, 255 * a};
    const __m128i vi = _mm_set1_epi16((short)ia);
    // Products above 32767 turn negative in the cast but keep their 16 bits. The lanes are only
    // multiplied low, added and shifted logically, so they act as unsigned values.
    const __m128i vq = _mm_setr_epi16((short)q[0], (short)q[1], (short)q[2], (short)q[3], (short)q[0], (short)q[1],
                                      (short)q[2], (short)q[3]);
    const __m128i half = _mm_set1_epi16(128), zero = _mm_setzero_si128();
    auto mix = [&](__m128i v) {
      // The largest sum is 255 x 255 + 128 = 65153, and adding its high byte still stays below
      // 65536, so no lane wraps. The shift-and-add replaces a rounded division by 255.
      v = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(v, vi), vq), half);
      return _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8);
    };
    unsigned i = 0;
    for (; i + 4 <= n; i += 4, p += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i lo = mix(_mm_unpacklo_epi8(v, zero)), hi = mix(_mm_unpackhi_epi8(v, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p), _mm_packus_epi16(lo, hi));
    }
    // The last one to three pixels are done byte by byte, so nothing past the run is read or
    // written.
    for (; i < n; ++i, p += 4)
      for (int k = 0; k < 4; ++k) {
        const unsigned v = p[k] * ia + q[k] + 128;
        p[k] = (agg::int8u)((v + (v >> 8)) >> 8);
      }
  }
};
using PixComp =
    agg::pixfmt_custom_blend_rgba<agg::comp_op_adaptor_rgba<Colour, agg::order_bgra>, agg::rendering_buffer>;
using Raster = agg::rasterizer_scanline_aa<agg::rasterizer_sl_clip_dbl>;
using Compound = agg::rasterizer_compound_aa<agg::rasterizer_sl_clip_dbl>;

constexpr double kLimit = 1e12;
constexpr double kPi = 3.14159265358979323846;

// The range limit applies to arguments and, through Append, to composed matrix entries. NaN and
// infinities fail as well.
bool Ok(double v) { return std::isfinite(v) && std::fabs(v) <= kLimit; }
template <class... T>
bool Ok(double v, T... rest) {
  return Ok(v) && Ok(rest...);
}

// AGG 2.4's compositing numbers to this AGG's; -1 is plain alpha blending.
int CompOpOf(int32_t Mode) {
  // Bit 7 is dropped first, so 0x81 selects operation 1.
  const int m = Mode & 0x7F;
  if (m <= 12) return m;            // clear .. plus
  // The list of this AGG has no minus at 13, so later operations sit one lower: 14 becomes 13 and
  // 24 becomes 23.
  if (m >= 14 && m <= 24) return m - 1;  // multiply .. exclusion
  return -1;                        // minus, contrast, inverts, 28 and above
}

// Red is the lowest byte and alpha the highest: 0x80FF0000 is blue at alpha 128.
Colour ColourOf(uint32_t c) {
  return Colour((agg::int8u)(c & 0xFF), (agg::int8u)((c >> 8) & 0xFF), (agg::int8u)((c >> 16) & 0xFF),
                (agg::int8u)(c >> 24));
}

// One paint, for line or fill. The kind decides which fields count: colour for Solid, the mapping,
// length and table for the two gradients. The others keep their values while unused.
struct Paint {
  enum Kind { None, Solid, Linear, Radial } kind = Solid;
  Colour colour{0, 0, 0, 255};
  agg::trans_affine toGradient;  // device -> gradient space
  double length = 1;
  uint64_t table[256] = {};
};

// The 256 colours of a paint's table, straight, read when rendering.
struct TableColours {
  Colour c[256];
  explicit TableColours(const uint64_t* t) {
    for (int i = 0; i < 256; ++i) {
      agg::int8u v[4];
      for (int k = 0; k < 4; ++k) {
        // The lane is read as signed, so 0xFFFF is -1 and clamps to 0. With rounding, 12800 gives
        // (12800 + 64) / 128 = 100, and the upper clamp 32640 gives 255.
        const int lane = (int16_t)(uint16_t)(t[i] >> (16 * k));
        v[k] = (agg::int8u)((std::clamp(lane, 0, 32640) + 64) / 128);
      }
      // The lanes are stored B, G, R, A while Colour takes red first, hence the swapped indices.
      c[i] = Colour(v[2], v[1], v[0], v[3]);
    }
  }
  static unsigned size() { return 256; }
  const Colour& operator[](unsigned i) const { return c[i]; }
};

// Span source of one paint: its solid colour or its gradient, evaluated at
// pixel centres in double precision (no fixed-point range to overflow).
class PaintSpans {
 public:
  // Converts the whole table at construction, once per draw, so entries written through PaintTable
  // show from the next draw on. The paint is held by reference and must outlive this object. The
  // scale maps a distance of one gradient length to index 256.
  explicit PaintSpans(const Paint& p) : paint_(p), colours_(p.table), scale_(256.0 / p.length) {}
  PaintSpans(const PaintSpans&) = delete;
  PaintSpans& operator=(const PaintSpans&) = delete;
  // Does nothing, but AGG's span renderer calls it before the first scanline.
  void prepare() {}
  void generate(Colour* span, int x, int y, unsigned len) {
    // Render sends solid paints down another route; this branch serves the compound pass, where
    // either paint may be solid.
    if (paint_.kind != Paint::Linear && paint_.kind != Paint::Radial) {
      std::fill(span, span + len, paint_.colour);
      return;
    }
    const agg::trans_affine& m = paint_.toGradient;
    const bool linear = paint_.kind == Paint::Linear;
    for (unsigned i = 0; i < len; ++i) {
      double u = x + i + 0.5, v = y + 0.5;
      m.transform(&u, &v);
      // Linear gradients measure along the u axis, radial ones the distance from the origin. At
      // length 100, a distance of 50 gives 50 x 2.56 = 128. Distances outside the gradient take
      // the first or last entry, so the end colours extend without limit.
      const double d = (linear ? u : std::sqrt(u * u + v * v)) * scale_;
      span[i] = colours_[d <= 0 ? 0 : (d >= 255 ? 255 : (unsigned)d)];
    }
  }

 private:
  const Paint& paint_;
  TableColours colours_;
  double scale_;
};

// Setters only record state: paints, transform, path, clip and stroke settings. DrawPath turns
// that state into pixels, with a rasteriser and a pixel format built afresh for each pass, so no
// rendering state carries over from one draw to the next.
class AggContext final : public IVectorContext {
 public:
  // The ramp table has no initialiser of its own, so it must be filled here before the first
  // compound draw.
  AggContext() {
    paints_[0].kind = paints_[1].kind = Paint::Solid;
    UpdateRamp();
  }

  // ---- buffer, state ----
  void Release() override { delete this; }
  void Attach(uint8_t* Bits, int32_t W, int32_t H, int32_t Stride) override {
    // Widened to 64 bits so that neither the absolute value of the smallest stride nor 4 x W can
    // overflow.
    bound_ = Bits && W > 0 && H > 0 && (int64_t)std::abs((int64_t)Stride) >= 4 * (int64_t)W;
    if (!bound_) {
      buffer_.attach(nullptr, 0, 0, 0);
      return;
    }
    // AGG takes the lowest row in memory for a negative stride.
    uint8_t* start = Stride < 0 ? Bits + (intptr_t)(H - 1) * Stride : Bits;
    // For H = 100 and Stride = -400 the start is Bits - 39600; AGG then works back to Bits as row
    // 0.
    buffer_.attach(start, (unsigned)W, (unsigned)H, Stride);
  }
  void BlendMode(int32_t Mode) override { op_ = CompOpOf(Mode); }
  void FillColor(uint32_t C) override { SetSolid(paints_[1], C); }
  void NoFill() override { paints_[1].kind = Paint::None; }
  void LineColor(uint32_t C) override { SetSolid(paints_[0], C); }
  void NoLine() override { paints_[0].kind = Paint::None; }
  void LineWidth(double W) override {
    width_ = W;
    // Ends band mode, so the later of this call and StrokeBand decides how strokes are built.
    band_ = false;
  }
  void LineCap(int32_t Cap) override {
    if (Cap >= 0 && Cap <= 2) cap_ = (agg::line_cap_e)Cap;
  }
  void LineJoin(int32_t Join) override {
    if (Join >= 0 && Join <= 4) join_ = (agg::line_join_e)Join;
  }
  void StrokeBand(double A, double B) override {
    if (!Ok(A, B)) return;
    bandA_ = A;
    bandB_ = B;
    band_ = true;
  }
  void DisplayScale(double V) override {
    if (!std::isfinite(V) || V <= 0) return;
    // A value of 1 gives a ramp of 0.5 pixel; 2 and above give the plain ramp of 1. UpdateRamp
    // must follow, because the compound pass reads the table and not ramp_.
    ramp_ = std::clamp(V / 2, 0.25, 1.0);
    UpdateRamp();
  }
  void ClipBox(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override {
    // Stored as given, without regard to the buffer. Target intersects the two at each draw, so
    // the box holds across a later Attach.
    clip_[0] = X1;
    clip_[1] = Y1;
    clip_[2] = X2;
    clip_[3] = Y2;
  }

  // ---- transform ----
  void ResetTransform() override { mtx_.reset(); }
  void Rotate(double A) override {
    if (Ok(A)) Append(agg::trans_affine_rotation(A));
  }
  void Scale(double SX, double SY) override {
    if (Ok(SX, SY)) Append(agg::trans_affine_scaling(SX, SY));
  }
  void Translate(double DX, double DY) override {
    if (Ok(DX, DY)) Append(agg::trans_affine_translation(DX, DY));
  }

  // ---- path ----
  void ResetPath() override { path_.remove_all(); }
  void MoveTo(double X, double Y) override {
    if (Ok(X, Y)) path_.move_to(X, Y);
  }
  void LineTo(double X, double Y) override {
    if (Ok(X, Y)) path_.line_to(X, Y);
  }
  void HorLineTo(double X) override {
    if (Ok(X)) path_.hline_to(X);
  }
  void VerLineTo(double Y) override {
    if (Ok(Y)) path_.vline_to(Y);
  }
  void ArcTo(double RX, double RY, double Angle, int32_t Large, int32_t Sweep, double X, double Y) override {
    if (Ok(RX, RY, Angle, X, Y)) path_.arc_to(RX, RY, Angle, Large != 0, Sweep != 0, X, Y);
  }
  void QuadricCurveTo(double CX, double CY, double X, double Y) override {
    if (Ok(CX, CY, X, Y)) path_.curve3(CX, CY, X, Y);
  }
  void CubicCurveTo(double C1X, double C1Y, double C2X, double C2Y, double X, double Y) override {
    if (Ok(C1X, C1Y, C2X, C2Y, X, Y)) path_.curve4(C1X, C1Y, C2X, C2Y, X, Y);
  }
  void AddEllipse(double CX, double CY, double RX, double RY, int32_t Direction) override {
    if (!Ok(CX, CY, RX, RY)) return;
    // A full turn, whose sign sets the winding. The direction matters when the ellipse shares a
    // path with other outlines, since opposite windings cut holes under the non-zero fill rule.
    agg::bezier_arc arc(CX, CY, RX, RY, 0, Direction ? 2 * kPi : -2 * kPi);
    path_.concat_path(arc);
    path_.close_polygon();
  }
  void ClosePolygon() override { path_.close_polygon(); }

  // ---- shapes ----
  void Line(double X1, double Y1, double X2, double Y2) override {
    // The path is cleared before the arguments are checked, here and in the other shapes, so a
    // refused shape leaves an empty path and not the previous one.
    path_.remove_all();
    if (!Ok(X1, Y1, X2, Y2)) return;
    path_.move_to(X1, Y1);
    path_.line_to(X2, Y2);
    DrawPath(1);
  }
  void Rectangle(double X1, double Y1, double X2, double Y2) override {
    path_.remove_all();
    if (!Ok(X1, Y1, X2, Y2)) return;
    path_.move_to(X1, Y1);
    path_.line_to(X2, Y1);
    path_.line_to(X2, Y2);
    path_.line_to(X1, Y2);
    path_.close_polygon();
    DrawPath(2);
  }
  void RoundedRect(double X1, double Y1, double X2, double Y2, double R) override {
    path_.remove_all();
    if (!Ok(X1, Y1, X2, Y2, R)) return;
    // Ordered corners keep both extents non-negative, which the clamp below needs because its
    // upper bound must not fall under 0.
    if (X1 > X2) std::swap(X1, X2);
    if (Y1 > Y2) std::swap(Y1, Y2);
    // The radius is at most half the shorter side: a 100 x 20 box with R = 50 gets 10, which makes
    // its ends half circles.
    const double r = std::clamp(R, 0.0, std::min(X2 - X1, Y2 - Y1) / 2);
    // The outline runs clockwise on the screen from the end of the top left corner. With r = 0 the
    // arcs are skipped and the straight edges meet in the corners.
    path_.move_to(X1 + r, Y1);
    path_.line_to(X2 - r, Y1);
    if (r > 0) path_.arc_to(r, r, 0, false, true, X2, Y1 + r);
    path_.line_to(X2, Y2 - r);
    if (r > 0) path_.arc_to(r, r, 0, false, true, X2 - r, Y2);
    path_.line_to(X1 + r, Y2);
    if (r > 0) path_.arc_to(r, r, 0, false, true, X1, Y2 - r);
    path_.line_to(X1, Y1 + r);
    if (r > 0) path_.arc_to(r, r, 0, false, true, X1 + r, Y1);
    path_.close_polygon();
    DrawPath(2);
  }
  void Ellipse(double CX, double CY, double RX, double RY) override {
    path_.remove_all();
    if (!Ok(CX, CY, RX, RY)) return;
    AddEllipse(CX, CY, RX, RY, 1);
    DrawPath(2);
  }
  void Arc(double CX, double CY, double RX, double RY, double Start, double Sweep) override {
    path_.remove_all();
    if (!Ok(CX, CY, RX, RY, Start, Sweep)) return;
    // The arc is left open and only stroked, so no chord joins its ends.
    agg::bezier_arc arc(CX, CY, RX, RY, Start, Sweep);
    path_.concat_path(arc);
    DrawPath(1);
  }

  // ---- paints ----
  uint64_t* PaintTable(int32_t P) override { return (P == 0 || P == 1) ? paints_[P].table : nullptr; }
  void LinearGradient(double X1, double Y1, double X2, double Y2, int32_t P) override {
    if (!(P == 0 || P == 1) || !Ok(X1, Y1, X2, Y2)) return;
    const double dx = X2 - X1, dy = Y2 - Y1;
    // Gradient space has the start point at its origin and the end point on the positive u axis.
    // From (10, 0) to (10, 100) this is a quarter turn and a shift by 10, with length 100; user
    // point (10, 50) lands at u = 50.
    agg::trans_affine g = agg::trans_affine_rotation(std::atan2(dy, dx));
    g *= agg::trans_affine_translation(X1, Y1);
    SetGradient(paints_[P], Paint::Linear, g, std::hypot(dx, dy));
  }
  void RadialGradient(double X, double Y, double R, int32_t P) override {
    if (!(P == 0 || P == 1) || !Ok(X, Y, R)) return;
    SetGradient(paints_[P], Paint::Radial, agg::trans_affine_translation(X, Y), std::fabs(R));
  }
  void EllipticGradient(double X, double Y, double R, double, double Aspect, int32_t P) override {
    if (!(P == 0 || P == 1) || !Ok(X, Y, R, Aspect) || !(Aspect > 0)) return;
    // Stretching u before the shift turns the circle of radius R into the ellipse, so the radial
    // distance code serves both. An aspect of 0 would make the mapping singular and is refused
    // above.
    agg::trans_affine g = agg::trans_affine_scaling(Aspect, 1);
    g *= agg::trans_affine_translation(X, Y);
    SetGradient(paints_[P], Paint::Radial, g, std::fabs(R));
  }

  // ---- rendering ----
  void DrawPath(int32_t Mode) override {
    // Catches here so that no exception leaves through the interface. The rasterisers and span
    // buffers are locals and are freed as the stack unwinds.
    try {
      switch (Mode) {
        case 0: Fill(paints_[1]); break;
        case 1: Stroke(paints_[0]); break;
        case 2:
          Fill(paints_[1]);
          Stroke(paints_[0]);
          break;
        case 3: Fill(paints_[0]); break;
        case 5: FillAndStroke(); break;
        default: break;
      }
    } catch (...) {
      // Out of memory while rasterising: the shape is not drawn.
    }
  }

  int32_t HitTest(int32_t X, int32_t Y, int32_t) override {
    try {
      // Needs no bound buffer and ignores clip box, paints and edge ramp: only the filled path
      // under the current transform counts.
      Raster ras;
      // A box around the pixel keeps every coordinate small.
      ras.clip_box(X - 1.0, Y - 1.0, X + 2.0, Y + 2.0);
      Curves curve(path_);
      curve.approximation_scale(ApproxScale());
      agg::conv_transform<Curves> t(curve, mtx_);
      ras.add_path(t);
      return ras.hit_test(X, Y) ? 1 : 0;
    } catch (...) {
      return 0;
    }
  }


 private:
  using Curves = agg::conv_curve<agg::path_storage>;
  using Contour = agg::conv_contour<Curves>;

  static void SetSolid(Paint& p, uint32_t C) {
    p.kind = Paint::Solid;
    p.colour = ColourOf(C);
  }
  // Takes the mapping from gradient space to user space, adds the current transform and stores the
  // inverse. Later transform changes therefore move new geometry but not this gradient.
  void SetGradient(Paint& p, Paint::Kind kind, agg::trans_affine toUser, double length) {
    toUser *= mtx_;
    // A singular mapping has no inverse; a rotation by a quarter turn has
    // a zero diagonal and is fine.
    if (!(std::fabs(toUser.determinant()) > 1e-12)) return;
    toUser.invert();
    p.kind = kind;
    p.toGradient = toUser;
    // The lower bound keeps the division in PaintSpans finite when both gradient points coincide
    // or the radius is 0.
    p.length = std::max(length, 1.0 / 16);
  }
  // Each new step applies after those already set: Translate(10, 0) then Scale(2, 2) takes (1, 1)
  // to (11, 1) and then to (22, 2). The product is built in a copy, so an entry out of range
  // leaves the old transform whole.
  void Append(const agg::trans_affine& m) {
    agg::trans_affine next = mtx_;
    next *= m;
    const double* v[] = {&next.sx, &next.shy, &next.shx, &next.sy, &next.tx, &next.ty};
    for (const double* p : v)
      if (!Ok(*p)) return;
    mtx_ = next;
  }
  // Curves are flattened in user units before the transform, so the tolerance has to follow the
  // enlargement: at scale 4 this gives 8. The clamp keeps a collapsed or huge transform from
  // driving the subdivision to extremes.
  double ApproxScale() const { return std::clamp(mtx_.scale(), 1e-3, 1e3) * 2; }
  // Builds, as a table, the same edge ramp that PrepareRaster sets as a gamma function; the two
  // must stay in step or mode 5 edges would differ from the other modes. At ramp_ = 0.5, coverages
  // up to 63 become 0 and those from 192 up become 255.
  void UpdateRamp() {
    if (ramp_ >= 1) {
      for (int i = 0; i < 256; ++i) ramp_lut_[i] = (agg::int8u)i;
    } else {
      const double lo = 0.5 - ramp_ / 2;
      for (int i = 0; i < 256; ++i)
        ramp_lut_[i] = (agg::int8u)std::lround(std::clamp((i / 255.0 - lo) / ramp_, 0.0, 1.0) * 255);
    }
  }

  // The clip box held to the buffer; false when nothing can be drawn.
  bool Target(int (&box)[4]) const {
    if (!bound_) return false;
    box[0] = std::max(clip_[0], 0);
    box[1] = std::max(clip_[1], 0);
    // Compared in 64 bits because the buffer size is unsigned: a negative clip edge would
    // otherwise turn into a huge number and win the wrong side of the comparison.
    box[2] = std::min<int64_t>(clip_[2], buffer_.width());
    box[3] = std::min<int64_t>(clip_[3], buffer_.height());
    return box[2] > box[0] && box[3] > box[1];
  }

  // For a band only b = 0 is refused, as a negative b is legal and is used by magnitude.
  bool StrokeWidthOk() const { return band_ ? bandB_ != 0 : (std::isfinite(width_) && width_ > 0); }

  // True when some sub-path of the current path is left open.
  bool HasOpenSubpath() const {
    bool open = false, any = false;
    double x, y;
    for (unsigned i = 0; i < path_.total_vertices(); ++i) {
      const unsigned cmd = path_.vertex(i, &x, &y);
      if (agg::is_move_to(cmd)) {
        // A sub-path counts as open only if a vertex followed its move; a lone move_to does not.
        if (any && open) return true;
        any = false;
        open = true;
      } else if (agg::is_vertex(cmd)) {
        any = true;
      } else if (agg::is_close(cmd)) {
        open = false;
      }
    }
    return any && open;
  }

  // Signed area of the flattened path in user units (positive: clockwise
  // on the screen).
  double PathArea() {
    // Sums the cross products of successive points over the flattened curves. The square (0,0),
    // (10,0), (10,10), (0,10) gives 0 + 100 + 100 + 0, halved to 100; walked the other way it
    // gives -100.
    Curves curve(path_);
    curve.approximation_scale(ApproxScale());
    curve.rewind(0);
    double area = 0, x, y, sx = 0, sy = 0, px = 0, py = 0;
    bool started = false;
    unsigned cmd;
    while (!agg::is_stop(cmd = curve.vertex(&x, &y))) {
      if (agg::is_move_to(cmd)) {
        // Adds the edge back to the start of the sub-path, since closing commands carry no point
        // of their own. The last sub-path gets its edge after the loop.
        if (started) area += px * sy - sx * py;
        sx = px = x;
        sy = py = y;
        started = true;
      } else if (agg::is_vertex(cmd)) {
        area += px * y - x * py;
        px = x;
        py = y;
      }
    }
    if (started) area += px * sy - sx * py;
    return area / 2;
  }

  template <class Source>
  void SetupStroker(Source& s, double width) const {
    s.width(width);
    s.line_cap(cap_);
    s.line_join(join_);
    s.approximation_scale(ApproxScale());
  }

  // Feeds the stroke outline of the current path (transformed) to Ras.
  template <class Ras>
  void AddStroke(Ras& ras) {
    // The chain is flatten, offset if a band is set, stroke, then transform. Stroking before the
    // transform means widths are in user units and an uneven scale distorts the pen too.
    Curves curve(path_);
    curve.approximation_scale(ApproxScale());
    if (band_ && !HasOpenSubpath()) {
      // One sign serves all sub-paths, so a hole wound against the outer outline moves away from
      // the filled side as well. Automatic detection is turned off below because it would judge
      // each polygon by itself.
      const double sign = PathArea() >= 0 ? 1 : -1;
      Contour contour(curve);
      contour.auto_detect_orientation(false);
      contour.line_join(join_);
      contour.approximation_scale(ApproxScale());
      // The contour generator moves the outline by half its width.
      contour.width(sign * (2 * bandA_ - bandB_));
      // Example: a = 0, b = 1 on a clockwise path sets the contour width to -1, which moves the
      // outline inward by 0.5; the stroke of width 1 then covers from the outline to 1 unit
      // inside.
      agg::conv_stroke<Contour> stroke(contour);
      SetupStroker(stroke, std::fabs(bandB_));
      agg::conv_transform<agg::conv_stroke<Contour>> t(stroke, mtx_);
      ras.add_path(t);
    } else {
      agg::conv_stroke<Curves> stroke(curve);
      SetupStroker(stroke, band_ ? std::fabs(bandB_) : width_);
      agg::conv_transform<agg::conv_stroke<Curves>> t(stroke, mtx_);
      ras.add_path(t);
    }
  }
  template <class Ras>
  void AddFill(Ras& ras) {
    Curves curve(path_);
    curve.approximation_scale(ApproxScale());
    agg::conv_transform<Curves> t(curve, mtx_);
    ras.add_path(t);
  }

  template <class PixFmt>
  void Render(PixFmt& pf, Raster& ras, const Paint& paint, const int (&box)[4]) {
    agg::renderer_base<PixFmt> rb(pf);
    // The renderer's box includes its last pixel while box is half-open, hence the - 1: [0, 100)
    // becomes 0..99.
    rb.clip_box(box[0], box[1], box[2] - 1, box[3] - 1);
    // Solid runs reach blend_hline, which PixPlain speeds up. Gradients need a colour per pixel
    // and go through spans instead.
    if (paint.kind == Paint::Solid) {
      agg::scanline_p8 sl;  // runs of one coverage come as solid spans
      agg::render_scanlines_aa_solid(ras, sl, rb, paint.colour);
    } else {
      agg::scanline_u8 sl;
      PaintSpans spans(paint);
      agg::span_allocator<Colour> alloc;
      agg::render_scanlines_aa(ras, sl, rb, alloc, spans);
    }
  }

  void RenderRaster(Raster& ras, const Paint& paint, const int (&box)[4]) {
    if (op_ < 0) {
      PixPlain pf(buffer_);
      Render(pf, ras, paint, box);
    } else {
      PixComp pf(buffer_, (unsigned)op_);
      Render(pf, ras, paint, box);
    }
  }

  void PrepareRaster(Raster& ras, const int (&box)[4]) const {
    // The clip box must be set before any path is added: setting it resets the rasteriser, and
    // clipping happens as vertices enter.
    ras.clip_box(box[0], box[1], box[2], box[3]);
    // Steepens coverage about its midpoint: a ramp of 0.5 maps 0.25..0.75 onto 0..1.
    if (ramp_ < 1)
      ras.gamma(agg::gamma_linear(0.5 - ramp_ / 2, 0.5 + ramp_ / 2));
  }

  void Fill(const Paint& paint) {
    int box[4];
    if (paint.kind == Paint::None || !Target(box)) return;
    Raster ras;
    PrepareRaster(ras, box);
    AddFill(ras);
    RenderRaster(ras, paint, box);
  }

  void Stroke(const Paint& paint) {
    int box[4];
    if (paint.kind == Paint::None || !StrokeWidthOk() || !Target(box)) return;
    Raster ras;
    PrepareRaster(ras, box);
    AddStroke(ras);
    RenderRaster(ras, paint, box);
  }

  // Mode 5: the stroke (style 0) over the fill (style 1) in one pass.
  void FillAndStroke() {
    const bool stroke = paints_[0].kind != Paint::None && StrokeWidthOk();
    const bool fill = paints_[1].kind != Paint::None;
    // With one of the two missing there is no shared edge to resolve, so the ordinary single pass
    // does the work.
    if (!stroke || !fill) {
      if (fill) Fill(paints_[1]);
      if (stroke) Stroke(paints_[0]);
      return;
    }
    int box[4];
    if (!Target(box)) return;
    Compound ras;
    ras.clip_box(box[0], box[1], box[2], box[3]);
    ras.layer_order(agg::layer_inverse);  // lower style numbers first: the stroke on top
    // Style 0 on one side of the outline and none (-1) on the other. The numbers index paints_ and
    // are matched again in RenderCompound.
    ras.styles(0, -1);
    AddStroke(ras);
    ras.styles(1, -1);
    AddFill(ras);
    if (op_ < 0) {
      PixPlain pf(buffer_);
      RenderCompound(pf, ras, box);
    } else {
      PixComp pf(buffer_, (unsigned)op_);
      RenderCompound(pf, ras, box);
    }
  }

  // For each scanline, gathers both styles into one weighted sum per pixel, then blends every
  // pixel at most once. Style order matters: the stroke comes first and claims its coverage before
  // the fill.
  template <class PixFmt>
  void RenderCompound(PixFmt& pf, Compound& ras, const int (&box)[4]) {
    agg::renderer_base<PixFmt> rb(pf);
    rb.clip_box(box[0], box[1], box[2] - 1, box[3] - 1);
    if (!ras.rewind_scanlines()) return;
    const int minX = ras.min_x();
    const int len = ras.max_x() - minX + 2;
    struct Mix {
      uint32_t r, g, b, a, cover;
    };
    std::vector<Mix> mix((size_t)len);
    std::vector<Colour> spanColours((size_t)len), out((size_t)len);
    std::vector<agg::int8u> covers((size_t)len);
    agg::scanline_u8 sl;
    // The scanline has to be sized for the full width once, before the sweeps store spans in it.
    sl.reset(minX, ras.max_x());
    PaintSpans line(paints_[0]), face(paints_[1]);
    while (const unsigned styles = ras.sweep_styles()) {
      const int start = ras.scanline_start();
      const unsigned n = ras.scanline_length();
      if (!n) continue;
      std::fill(mix.begin() + (start - minX), mix.begin() + (start - minX) + n, Mix{0, 0, 0, 0, 0});
      int y = INT_MIN;
      for (unsigned i = 0; i < styles; ++i) {
        PaintSpans& spans = ras.style(i) == 0 ? line : face;
        if (!ras.sweep_scanline(sl, (int)i)) continue;
        y = sl.y();
        auto span = sl.begin();
        for (unsigned k = sl.num_spans(); k; --k, ++span) {
          spans.generate(spanColours.data(), span->x, y, (unsigned)span->len);
          Mix* m = mix.data() + (span->x - minX);
          for (int j = 0; j < span->len; ++j, ++m) {
            uint32_t c = ramp_lut_[span->covers[j]];
            // A later style gets only what is left: with stroke coverage 100, a fill of 255 is cut
            // to 155. The total stays within 255, which also keeps the colour sums under 255 x 255
            // x 255, well inside 32 bits.
            c = std::min<uint32_t>(c, 255 - m->cover);
            if (!c) continue;
            const Colour& s = spanColours[(size_t)j];
            const uint32_t w = s.a * c;
            m->r += s.r * w;
            m->g += s.g * w;
            m->b += s.b * w;
            m->a += w;
            // Coverage counts even when the colour's alpha is 0, so a transparent stroke still
            // holds back the fill beneath it.
            m->cover += c;
          }
        }
      }
      // No style produced a span on this line, so there is no row to blend.
      if (y == INT_MIN) continue;
      // Runs of covered pixels: the coverage-weighted colour, blended once.
      const Mix* m = mix.data() + (start - minX);
      for (unsigned j = 0; j < n;) {
        if (!m[j].cover) {
          ++j;
          continue;
        }
        unsigned e = j;
        for (; e < n && m[e].cover; ++e) {
          const Mix& q = m[e];
          Colour& o = out[e - j];
          if (q.a) {
            // Colour is averaged by alpha times coverage, alpha by coverage alone. Opaque red 200
            // at coverage 100 over opaque red 0 at 155 gives 5100000 / 65025 = 78, with alpha 255
            // and coverage 255.
            o = Colour((agg::int8u)((q.r + q.a / 2) / q.a), (agg::int8u)((q.g + q.a / 2) / q.a),
                       (agg::int8u)((q.b + q.a / 2) / q.a), (agg::int8u)((q.a + q.cover / 2) / q.cover));
          } else {
            o = Colour(0, 0, 0, 0);
          }
          covers[e - j] = (agg::int8u)q.cover;
        }
        rb.blend_color_hspan(start + (int)j, y, e - j, out.data(), covers.data());
        j = e;
      }
    }
  }

  // Refers to the caller's pixels without owning them, so they must stay valid while bound.
  agg::rendering_buffer buffer_;
  bool bound_ = false;
  int op_ = -1;
  Paint paints_[2];  // 0 line, 1 fill
  double width_ = 1;
  bool band_ = false;
  double bandA_ = 0, bandB_ = 0;
  agg::line_cap_e cap_ = agg::round_cap;
  agg::line_join_e join_ = agg::round_join;
  agg::trans_affine mtx_;
  agg::path_storage path_;
  int clip_[4] = {INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  double ramp_ = 1;
  agg::int8u ramp_lut_[256];
};

}  // namespace

// Returns null when memory runs out. The caller ends the object with Release, as the interface's
// destructor is protected.
VECMATH_AGG_API IVectorContext* AggCreateInstance() { return new (std::nothrow) AggContext(); }
