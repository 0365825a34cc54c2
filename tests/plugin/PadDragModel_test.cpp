// The editor's pad driven along the host script's pointer path, against a
// model of the pad and its wheels written out here on its own: the jump
// through the projected plane, the move speeds fitted to the pad, the
// relative drag on the fine position, the pointer put back on the cursor,
// and one wheel notch on Z. Geometry and parameters come from the live
// form, so the model follows layout changes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp.h"
#include "plugin/SynthForm.h"
#include "plugin/TestPlug.h"
#include "support/FakeHost.h"
#include "ui/QuickDispMetrics.h"

namespace {
struct PlugDeleter {
  void operator()(TTestPlug* p) const { p->DestroyInstance(); }
};

// Nearest whole number, ties to even.
long long RoundEven(long double X) { return std::llrint(X); }

// --- the model ------------------------------------------------------------------

// What the model reads of one wheel.
struct MWheel {
  long long Min = 0, Max = 0, Value = 0, MoveSpeed = 0, Div = 1;
  std::vector<long long> Pauses;
  bool Horizontal = false;

  double Norm() const { return Max > Min ? (double)(Value - Min) / (double)(Max - Min) : 0.0; }
  long long Clamp(long long V) const { return V < Min ? Min : V > Max ? Max : V; }
};

MWheel Read(const TCustomWheel* W) {
  MWheel m;
  m.Min = W->Min;
  m.Max = W->Max;
  m.Value = W->Value;
  m.MoveSpeed = W->MoveSpeed;
  m.Div = W->SlowMotionDiv;
  for (Integer s : W->PauseSteps) m.Pauses.push_back(s);
  m.Horizontal = W->Orientation == trHorizontal;
  return m;
}

// The pad's plane: scale p and depth at normalised z, and the projection.
struct MPad {
  double Left = 0, Top = 0, W = 0, H = 0;
  float Perspective = 4.0f / 3;
  bool HasZ = true;

  double Scale(float Z, double& Depth) const {
    Depth = 1;
    if (!HasZ) return 2;
    double f = 2.0 * Z;
    if (f != 1.0) f = (std::pow(3.0, f) - 1) / 2;
    const double g = f / 4;
    Depth = g * 0.43333333333333335 + 0.8666666666666667;
    return Perspective + (2 - Perspective) * g;
  }
  // Pad pixel of normalised (X, Y, Z), as the Single results the pad gives.
  void Project(double X, double Y, float Z, float& PX, float& PY) const {
    const double hw = (W - 1) / 2, hh = (H - 1) / 2;
    double depth;
    const double p = Scale(Z, depth);
    PX = (float)(hw + (X - 0.5) * hw * p);
    PY = (float)(hh - (Y - 0.5) * hh * p);
  }
};

// One drag of a wheel on its fine position: every value is 16 x Div units
// long, every pause step adds a dead zone of 20 pixels of normal speed.
struct MFineDrag {
  const MWheel& S;
  bool IgnorePauses;
  double Fine = 0;
  bool AtPause = false;

  MFineDrag(const MWheel& Wheel, bool Ignore) : S(Wheel), IgnorePauses(Ignore) {
    Fine = (double)((S.Value - S.Min) * 16 * S.Div);
    if (IgnorePauses) return;
    for (long long s : S.Pauses) {
      const double f = (double)((s - S.Min) * 16 * S.Div), p0 = (double)((S.Value - S.Min) * 16 * S.Div);
      if (p0 >= f) Fine += Zone();
      if (p0 == f) AtPause = true;
    }
  }
  double Zone() const { return 20.0 * S.MoveSpeed * S.Div; }
  // Pixels at 96 PPI toward larger values; the new value before the clamp.
  long long By(double Pixels) {
    const double d = (double)S.MoveSpeed * Pixels * (double)S.Div;  // normal speed
    Fine += d;
    if (AtPause) {
      if (d < 0) Fine -= Zone();
      AtPause = false;
    }
    double p = Fine;
    if (!IgnorePauses)
      for (long long s : S.Pauses) {
        const double f = (double)((s - S.Min) * 16 * S.Div);
        if (f + Zone() > p) {
          if (p >= f) p = f;
          break;
        }
        p -= Zone();
      }
    return RoundEven((long double)p / (16.0L * S.Div)) + S.Min;
  }
};

// The move speed that lets Length physical pixels cover Fraction of the range.
long long SpeedForLength(const MWheel& S, double TrueScale, double Fraction, double Length) {
  return RoundEven(((long double)S.Max - S.Min) * 16 * TrueScale * Fraction / Length);
}

// One wheel step of Amount on a wheel: stops on a pause step it passes.
long long StepBy(const MWheel& S, long long Amount) {
  const long long sign = Amount > 0 ? 1 : Amount < 0 ? -1 : 0;
  long long mag = (std::llabs(Amount) * S.MoveSpeed) >> 4;
  long long n = S.Value + sign * (mag > 1 ? mag : 1);
  auto sgn = [](long long v) { return v > 0 ? 1 : v < 0 ? -1 : 0; };
  for (long long s : S.Pauses)
    if (sgn(S.Value - s) == -sgn(n - s) && sgn(S.Value - s) != 0 && std::llabs(s - S.Value) < std::llabs(n - S.Value))
      n = s;
  return S.Clamp(n);
}

struct Edit {
  int Index;
  long long Value;
  bool operator==(const Edit& O) const { return Index == O.Index && Value == O.Value; }
};
std::ostream& operator<<(std::ostream& o, const Edit& E) { return o << "edited " << E.Index << " " << E.Value; }

// The script's gesture: hover and left press at Down, one move to Move,
// release there; then one wheel notch up over the pad. Points are the
// editor panel's pixels.
struct Gesture {
  TPoint Down{200, 130}, Move{250, 100};
  int Notches = 1;
};

struct Prediction {
  std::vector<Edit> Drag;  // in order
  TPoint Cursor{0, 0};     // panel pixels after the release
  long long X = 0, Y = 0;
  long long SpeedX = 0, SpeedY = 0, SpeedZ = 0;  // after the release: the fitted speeds
};

// Notches of the mouse wheel over the pad: they go to Z; a horizontal Z
// takes the delta negated and its own handling negates it again, so a
// notch up is one step of 8 up. Only the sign of the delta counts.
std::vector<Edit> PredictWheel(MWheel Z, int Notches) {
  std::vector<Edit> r;
  for (int i = 0; i < (Notches < 0 ? -Notches : Notches); ++i) {
    long long d = Notches >= 0 ? 1 : -1;
    if (Z.Horizontal) d = -d;  // the pad
    if (Z.Horizontal) d = -d;  // the wheel
    if (long long v = StepBy(Z, 8 * d); v != Z.Value) r.push_back({2, Z.Value = v});
  }
  return r;
}

// The pad with X, Y and Z wheels in absolute mode, a left-button gesture.
Prediction Predict(const MPad& Pad, MWheel X, MWheel Y, MWheel Z, double TrueScale, const Gesture& G,
                   const double Tracks[3]) {
  Prediction r;
  const float z = (float)Z.Norm();
  // Jump: through the plane at the current Z.
  float px0, py0, px1, py1;
  Pad.Project(0, 0, z, px0, py0);
  Pad.Project(1, 1, z, px1, py1);
  const double x = G.Down.X - Pad.Left, y = G.Down.Y - Pad.Top;
  const long long jx = X.Clamp(X.Min + RoundEven(((long double)X.Max - X.Min) * (x - px0) / ((long double)px1 - px0)));
  const long long jy = Y.Clamp(Y.Min + RoundEven(((long double)Y.Max - Y.Min) * (y - py0) / ((long double)py1 - py0)));
  if (jx != X.Value) r.Drag.push_back({0, jx});
  if (jy != Y.Value) r.Drag.push_back({1, jy});
  X.Value = jx;
  Y.Value = jy;
  // Speeds for the drag: 2 pad sizes of travel over the whole range.
  const long long fittedX = X.MoveSpeed, fittedY = Y.MoveSpeed;
  X.MoveSpeed = SpeedForLength(X, TrueScale, 1, Pad.W * 2);
  Y.MoveSpeed = SpeedForLength(Y, TrueScale, 1, Pad.H * 2);
  // Y takes the press with Shift added (pauses ignored) and follows the
  // vertical motion; X, linked, the horizontal one with its own pauses.
  MFineDrag dy(Y, true), dx(X, false);
  const double up = (double)(G.Down.Y - G.Move.Y) / TrueScale, right = (double)(G.Move.X - G.Down.X) / TrueScale;
  if (up != 0)
    if (long long v = Y.Clamp(dy.By(up)); v != Y.Value) r.Drag.push_back({1, Y.Value = v});
  if (right != 0)
    if (long long v = X.Clamp(dx.By(right)); v != X.Value) r.Drag.push_back({0, X.Value = v});
  r.X = X.Value;
  r.Y = Y.Value;
  // The release puts the pointer on the cursor.
  float cx, cy;
  Pad.Project(X.Norm(), Y.Norm(), z, cx, cy);
  r.Cursor = TPoint{(Integer)(Pad.Left + RoundEven(cx)), (Integer)(Pad.Top + RoundEven(cy))};
  // The fitted speeds: one track length is a quarter of the range.
  r.SpeedX = SpeedForLength(X, TrueScale, 0.25, Tracks[0]);
  r.SpeedY = SpeedForLength(Y, TrueScale, 0.25, Tracks[1]);
  r.SpeedZ = SpeedForLength(Z, TrueScale, 0.25, Tracks[2]);
  EXPECT_EQ(fittedX, r.SpeedX);
  EXPECT_EQ(fittedY, r.SpeedY);
  return r;
}

// --- the live form -------------------------------------------------------------------

class PadDragModel : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fonts, as the host has them: the labels' sizes place the sliders.
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    p.reset(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
    f = p->Form();
    ShowWindow(h.MainWnd, SW_SHOW);
    p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(h.EditorWnd));
    Pump();
  }
  void TearDown() override {
    p->HostDispatch(0, 0, 0);
    Pump();
    p.reset();
    FreeScratchDIBs();  // the panel painted through the pool
  }
  static void Pump() {
    for (int i = 0; i < 8; ++i) orbit::headless::ProcessMessages();
  }
  TPoint Screen(TPoint P) const {
    POINT s{P.X, P.Y};
    ClientToScreen(f->SynthPanel->Handle(), &s);
    return TPoint{s.x, s.y};
  }
  TPoint PanelCursor() const {
    POINT s{};
    GetCursorPos(&s);
    ScreenToClient(f->SynthPanel->Handle(), &s);
    return TPoint{s.x, s.y};
  }
  MPad Pad() const {
    MPad m;
    m.Left = f->ModVisual->Left();
    m.Top = f->ModVisual->Top();
    m.W = f->ModVisual->Width();
    m.H = f->ModVisual->Height();
    m.Perspective = f->ModVisual->PerspectiveFactor;
    // The window sets it from a sixth of the pad's width: 2 - 4 p / Width.
    const float sixth = (float)RoundEven(m.W / 6);
    EXPECT_FLOAT_EQ(m.Perspective, (float)(2 - 4 * sixth / (float)m.W));
    m.HasZ = f->ModVisual->HasZSelector();
    return m;
  }
  std::vector<Edit> Edits() const {
    std::vector<Edit> e;
    for (const FakeCall& c : h.Calls)
      if (c.Op == "edited") e.push_back({(int)c.Index, (long long)c.Value});
    return e;
  }
  Prediction PredictNow(const Gesture& G) {
    const double tracks[3] = {std::fabs(f->ModXWheel->TrackLength), std::fabs(f->ModYWheel->TrackLength),
                              std::fabs(f->ModZWheel->TrackLength)};
    return Predict(Pad(), Read(f->ModXWheel), Read(f->ModYWheel), Read(f->ModZWheel),
                   GetControlDispMetrics(f->ModVisual)->TrueScaleFactor, G, tracks);
  }
  // The script's input through the display: hover, press, one move,
  // release.
  void Drive(const Gesture& G) {
    const TPoint d = Screen(G.Down), m = Screen(G.Move);
    orbit::headless::MouseMove(d.X, d.Y);
    Pump();
    orbit::headless::MouseDown();
    Pump();
    orbit::headless::MouseMove(m.X, m.Y);
    Pump();
    orbit::headless::MouseUp();
    Pump();
  }

  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p;
  TSynthEditorForm* f = nullptr;
};
}  // namespace

// The script's own path, then paths that end on the range's edges, go
// the other way or stay on one axis: each edited value as the model says.
TEST_F(PadDragModel, DragAlongTheScriptPathMatchesTheModel) {
  ASSERT_TRUE(f->ModVisual->Options.Contains(qxyzAbsolute));
  ASSERT_EQ(f->ModVisual->GetSelector(0), f->ModXWheel);
  ASSERT_EQ(f->ModVisual->GetSelector(1), f->ModYWheel);
  ASSERT_EQ(f->ModVisual->GetSelector(2), f->ModZWheel);
  const TRect pad{f->ModVisual->Left(), f->ModVisual->Top(), f->ModVisual->Left() + f->ModVisual->Width(),
                  f->ModVisual->Top() + f->ModVisual->Height()};
  const TPoint mid{(pad.Left + pad.Right) / 2, (pad.Top + pad.Bottom) / 2};
  struct Case {
    const char* Name;
    Gesture G;
  } cases[] = {
      {"script", {}},
      {"to the far corner", {{mid.X + 5, mid.Y - 3}, {pad.Right - 2, pad.Top + 1}, 1}},
      {"down and left", {{mid.X + 20, mid.Y - 20}, {mid.X - 40, mid.Y + 33}, -1}},
      {"vertical only", {{pad.Left + 9, mid.Y}, {pad.Left + 9, mid.Y - 61}, 1}},
      {"from the bottom left", {{pad.Left + 3, pad.Bottom - 4}, {pad.Left + 100, pad.Bottom - 90}, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(f->ModVisual->DragState, 0);
    const Prediction want = PredictNow(c.G);
    h.Calls.clear();
    Drive(c.G);
    EXPECT_EQ(Edits(), want.Drag);
    EXPECT_EQ(f->ModXWheel->Value, want.X);
    EXPECT_EQ(f->ModYWheel->Value, want.Y);
    EXPECT_EQ(p->Params[0], want.X);
    EXPECT_EQ(p->Params[1], want.Y);
    const TPoint at = PanelCursor();
    EXPECT_EQ(at.X, want.Cursor.X);
    EXPECT_EQ(at.Y, want.Cursor.Y);
    EXPECT_EQ(f->ModVisual->DragState, 0);
    EXPECT_EQ(f->ModXWheel->MoveSpeed, want.SpeedX);
    EXPECT_EQ(f->ModYWheel->MoveSpeed, want.SpeedY);
    EXPECT_EQ(f->ModZWheel->MoveSpeed, want.SpeedZ);
    EXPECT_EQ(f->ModXWheel->SlowMotionDiv, 16);
    EXPECT_EQ(f->ModYWheel->SlowMotionDiv, 16);
    // The wheel at the release point, with the fitted speed.
    MWheel z = Read(f->ModZWheel);
    z.MoveSpeed = want.SpeedZ;
    const std::vector<Edit> wheel = PredictWheel(z, c.G.Notches);
    ASSERT_FALSE(wheel.empty());
    h.Calls.clear();
    for (int i = 0; i < (c.G.Notches < 0 ? -c.G.Notches : c.G.Notches); ++i) {
      orbit::headless::Wheel(c.G.Notches < 0 ? -WHEEL_DELTA : WHEEL_DELTA);
      Pump();
    }
    EXPECT_EQ(Edits(), wheel);
    EXPECT_EQ(f->ModZWheel->Value, wheel.back().Value);
  }
}

// The host script's committed output holds the same drag: its edited
// values up to the cursor line, the cursor, the values read back and the
// wheel notch's Z are the model's for the editor as the host shows it.
TEST_F(PadDragModel, HostScriptOutputAgreesWithTheModel) {
  std::ifstream in(ORBIT_TEST_DATA_DIR "/../../host/data/editor.expected");
  ASSERT_TRUE(in) << "the host script's expected output";
  std::vector<Edit> drag;
  std::vector<Edit> wheel;
  bool sawCursor = false;
  TPoint cursor{-1, -1};
  int shown = -1;
  long long got[2] = {-1, -1};
  for (std::string line; std::getline(in, line);) {
    std::istringstream ss(line);
    std::string op;
    ss >> op;
    if (op == "edited") {
      Edit e{};
      ss >> e.Index >> e.Value;
      if (!sawCursor) drag.push_back(e);
      else if (e.Index == 2 && wheel.empty()) wheel.push_back(e);
    } else if (op == "cursor" && !sawCursor) {
      ss >> cursor.X >> cursor.Y >> shown;
      sawCursor = true;
    } else if (op == "get") {
      int i = -1;
      long long v = 0;
      ss >> i >> v;
      if (i == 0 || i == 1) got[i] = v;
    }
  }
  const Gesture script;
  const Prediction want = PredictNow(script);
  EXPECT_EQ(drag, want.Drag);
  EXPECT_EQ(cursor.X, want.Cursor.X);
  EXPECT_EQ(cursor.Y, want.Cursor.Y);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(got[0], want.X);
  EXPECT_EQ(got[1], want.Y);
  MWheel z = Read(f->ModZWheel);
  z.MoveSpeed = want.SpeedZ;
  EXPECT_EQ(wheel, PredictWheel(z, script.Notches));
}
