// The paint model: one paint root composing overlapping windowed and
// windowless children, checked against a naive back-to-front model.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "display/Display.h"
#include "display/Headless.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp_AGG.h"
#include "ui/QuickControls.h"
#include "ui/support/Rasteriser.h"
#include "vcl/Forms.h"
#include "win/WinPaint.h"
#include "win/WinRegions.h"

namespace {
uint32_t Blend(uint32_t P, uint32_t C, int A) {
  uint32_t out = 0;
  for (int s = 0; s < 24; s += 8) {
    const int p = (P >> s) & 255, c = (C >> s) & 255;
    out |= (uint32_t)(p + (c - p) * A / 256) << s;
  }
  return out;
}

// Fills its area with a colour at an alpha; the overlay pass marks the
// top-left 10 x 10 white.
class TBox : public TQuickGraphicControl {
 public:
  TBox(TWinControl* Parent, TRect R, uint32_t Colour, int FillAlpha = 256)
      : TQuickGraphicControl(nullptr), Colour(Colour), FillAlpha(FillAlpha) {
    SetBounds(R.Left, R.Top, R.Width(), R.Height());
    SetParent(Parent);
  }
  void Paint() override {
    ++Paints;
    QuickCanvas()->DIB->FillRect(TRect{0, 0, Width(), Height()}, Colour, FillAlpha);
  }
  uint32_t Colour;
  int FillAlpha;
  int Paints = 0;
};

class TPanelBox : public TQuickCustomControl {
 public:
  TPanelBox(TWinControl* Parent, TRect R, uint32_t Colour) : TQuickCustomControl(nullptr), Colour(Colour) {
    SetBounds(R.Left, R.Top, R.Width(), R.Height());
    SetParent(Parent);
  }
  void Paint() override {
    ++Paints;
    TQuickControlCanvasEx* c = QuickCanvas();
    if (c->PaintingOverlay & 1) c->DIB->FillRect(TRect{0, 0, 10, 10}, 0xFFFFFF, 256);
    else c->DIB->FillRect(TRect{0, 0, Width(), Height()}, Colour, 256);
  }
  uint32_t Colour;
  int Paints = 0;
};

// Fills its area, and Overhang pixels around it, through the surface's
// vector context: only the clip keeps it to its place.
class TVectorBox : public TQuickGraphicControl {
 public:
  TVectorBox(TWinControl* Parent, TRect R, uint32_t Pixel, int Overhang = 0)
      : TQuickGraphicControl(nullptr), Pixel(Pixel), Overhang(Overhang) {
    SetBounds(R.Left, R.Top, R.Width(), R.Height());
    SetParent(Parent);
  }
  void Paint() override {
    IVectorContext* v = QuickCanvas()->DIB->GetVectorContext();
    v->NoLine();
    v->FillColor(Pixel);
    v->Rectangle(-Overhang, -Overhang, Width() + Overhang, Height() + Overhang);
  }
  uint32_t Pixel;
  int Overhang;
};

uint32_t PixelAt(TDIB* D, int X, int Y) { return *reinterpret_cast<uint32_t*>(D->GetPixelAddress(X, Y)) & 0xFFFFFF; }

bool Near(uint32_t A, uint32_t B) {
  for (int s = 0; s < 24; s += 8)
    if (std::abs((int)((A >> s) & 255) - (int)((B >> s) & 255)) > 2) return false;
  return true;
}

TRect UpdateBox(HWND W) {
  RECT r{};
  GetUpdateRect(W, &r, FALSE);
  return TRect{r.left, r.top, r.right, r.bottom};
}

// A root panel on a borderless form:
//   G (covered by A), H (half covered by A), A opaque red, B transparent
//   blue at fill alpha 128, C green at paint alpha 128, D NoOwnPaint, and
//   the windowed child E (yellow, overlay pass) holding F (magenta).
class PaintRoot : public ::testing::Test {
 protected:
  void SetUp() override {
    orbit::SetMonitors({orbit::MonitorConfig{RECT{0, 0, 400, 300}, RECT{0, 0, 400, 300}, 96}});
    form = new TForm(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(0, 0, 200, 150);
    root = new TPanelBox(form, TRect{0, 0, 200, 150}, 0x404040);
    SetPaintRoot(root, true);
    G = new TBox(root, Rect(20, 20, 40, 40), 0x00FFFF);
    H = new TBox(root, Rect(30, 40, 90, 50), 0x808000);
    A = new TBox(root, Rect(10, 10, 60, 60), 0xFF0000);
    B = new TBox(root, Rect(40, 20, 90, 70), 0x0000FF, 128);
    B->SetTransparent(true);
    C = new TBox(root, Rect(100, 10, 140, 50), 0x00FF00);
    SetPaintAlpha(C, 128);
    D = new TBox(root, Rect(0, 0, 20, 20), 0x000000);
    SetControlFlags(D, D->Flags | qcfNoOwnPaint);
    E = new TPanelBox(root, TRect{120, 80, 180, 130}, 0xFFFF00);
    E->SetFlags(E->Flags | qcfOverlayPass);
    F = new TBox(E, Rect(5, 30, 25, 40), 0xFF00FF);
    form->Show();
    Application->ProcessMessages();
  }
  void TearDown() override {
    delete form;
    Application->ProcessMessages();
    FreeScratchDIBs();
  }

  // Back to front, as a person would paint it.
  uint32_t Model(int X, int Y) {
    auto in = [X, Y](TRect R) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; };
    uint32_t p = 0x404040;
    if (in(Rect(20, 20, 40, 40))) p = 0x00FFFF;
    if (in(Rect(30, 40, 90, 50))) p = 0x808000;
    if (in(Rect(10, 10, 60, 60))) p = 0xFF0000;
    if (in(Rect(40, 20, 90, 70))) p = Blend(p, 0x0000FF, 128);
    if (in(Rect(100, 10, 140, 50))) p = Blend(p, 0x00FF00, 128);
    if (in(Rect(120, 80, 180, 130))) p = 0xFFFF00;
    if (in(Rect(125, 110, 145, 120))) p = 0xFF00FF;
    if (in(Rect(120, 80, 130, 90))) p = 0xFFFFFF;
    return p;
  }

  TForm* form = nullptr;
  TPanelBox *root = nullptr, *E = nullptr;
  TBox *A = nullptr, *B = nullptr, *C = nullptr, *D = nullptr, *F = nullptr, *G = nullptr, *H = nullptr;
};
}  // namespace

TEST_F(PaintRoot, ListsHoldKindsBoundsAndRegions) {
  EnsurePaintList(root);
  TQuickPaintList* list = root->QuickCanvas()->PaintList();
  struct Want {
    TControl* Control;
    Integer Kind;
    TRect Bounds;
    bool Region;
  };
  const std::vector<Want> want = {
      {E, pkWindowed, Rect(120, 80, 180, 130), false}, {C, pkWindowless, Rect(100, 10, 140, 50), false},
      {B, pkWindowless, Rect(40, 20, 90, 70), false},  {A, pkWindowless, Rect(10, 10, 60, 60), false},
      {H, pkWindowless, Rect(60, 40, 90, 50), false},  {root, pkOwner, Rect(0, 0, 200, 150), true},
  };
  ASSERT_EQ(list->Count, (Integer)want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const TPaintItem& item = list->Item((Integer)i);
    EXPECT_EQ(item.Control, want[i].Control) << i;
    EXPECT_EQ(item.Kind, want[i].Kind) << i;
    EXPECT_EQ(item.Bounds, want[i].Bounds) << i;
    EXPECT_EQ(item.Region != nullptr, want[i].Region) << i;
  }
  // The root's own region leaves out what the opaque children cover.
  const HRGN own = list->Item(5).Region;
  EXPECT_FALSE(PtInRegion(own, 30, 30));    // A
  EXPECT_FALSE(PtInRegion(own, 150, 100));  // E
  EXPECT_TRUE(PtInRegion(own, 120, 30));    // C is translucent
  EXPECT_TRUE(PtInRegion(own, 5, 5));       // D paints nothing
  EXPECT_EQ(list->BaseClip, nullptr);

  TQuickPaintList* inner = E->QuickCanvas()->PaintList();
  ASSERT_EQ(inner->Count, 3);
  EXPECT_EQ(inner->Item(0).Kind, pkOverlay);
  EXPECT_EQ(inner->Item(1).Control, F);
  EXPECT_EQ(inner->Item(1).Bounds, Rect(5, 30, 25, 40));
  EXPECT_EQ(inner->Item(2).Control, E);
  EXPECT_EQ(inner->Item(2).Kind, pkOwner);
}

TEST_F(PaintRoot, ComposesAsTheNaiveModelInOnePaint) {
  // The screen after the first paint.
  orbit::display::Image img = orbit::display::ComposeScreen();
  const std::string path = ::testing::TempDir() + "/orbit_paint_root.png";
  ASSERT_TRUE(orbit::display::SavePng(img, path));
  if (!std::getenv("ORBIT_KEEP_PNG")) std::remove(path.c_str());
  int wrong = 0;
  for (int y = 0; y < 150; ++y)
    for (int x = 0; x < 200; ++x)
      if (!Near(img.At(x, y) & 0xFFFFFF, Model(x, y)) && wrong++ < 5)
        ADD_FAILURE() << x << "," << y << ": " << std::hex << (img.At(x, y) & 0xFFFFFF) << " not " << Model(x, y);
  EXPECT_EQ(wrong, 0);

  // Two changes far apart: one paint of the root, and only the items
  // they touch paint again: E's own item lies around F, not under it, but
  // its overlay pass covers all of E.
  const int rootPaints = root->Paints, innerPaints = E->Paints, aPaints = A->Paints, cPaints = C->Paints;
  B->Invalidate();
  F->Invalidate();
  const int fPaints = F->Paints;
  Application->ProcessMessages();
  EXPECT_EQ(root->Paints, rootPaints + 1);
  EXPECT_EQ(A->Paints, aPaints + 1);
  EXPECT_EQ(F->Paints, fPaints + 1);
  EXPECT_EQ(E->Paints, innerPaints + 1);
  EXPECT_EQ(C->Paints, cPaints);

  // The same picture drawn into a surface of our own.
  std::unique_ptr<TDIB> dib(TDIB::CreateSized(200, 150, 32, false));
  PaintWinControlToDIB(root, dib.get(), 0, 0);
  for (int y = 0; y < 150; y += 3)
    for (int x = 0; x < 200; x += 3) ASSERT_TRUE(Near(PixelAt(dib.get(), x, y), Model(x, y))) << x << "," << y;
}

TEST_F(PaintRoot, AHiddenControlLeavesThePicture) {
  A->Hide();
  Application->ProcessMessages();
  const orbit::display::Image img = orbit::display::ComposeScreen();
  EXPECT_EQ(img.At(15, 15) & 0xFFFFFF, 0x404040u);  // the root where A was
  EXPECT_EQ(img.At(25, 25) & 0xFFFFFF, 0x00FFFFu);  // G, no longer covered
}

TEST_F(PaintRoot, InvalidationCoversOnlyWhatShows) {
  EnsurePaintList(root);
  HWND w = root->Handle();
  ValidateRect(w, nullptr);
  H->Invalidate();
  EXPECT_EQ(UpdateBox(w), Rect(60, 40, 90, 50));
  ValidateRect(w, nullptr);
  G->Invalidate();
  EXPECT_EQ(UpdateBox(w), Rect(0, 0, 0, 0));
  // A windowless child of the windowed child: through the root, at its place.
  F->Invalidate();
  EXPECT_EQ(UpdateBox(w), Rect(125, 110, 145, 120));
  ValidateRect(w, nullptr);
  // Moving a child marks the list stale; the new place is invalidated.
  G->SetBounds(150, 20, 10, 10);
  EXPECT_EQ(root->QuickCanvas()->PaintList()->Valid, 0);
  EXPECT_EQ(UpdateBox(w), Rect(20, 20, 160, 40));
}

TEST_F(PaintRoot, PaintingIntoAForeignSurfaceIsOffset) {
  std::unique_ptr<TDIB> dib(TDIB::CreateSized(80, 60, 32, false));
  dib->FillRect(TRect{0, 0, 80, 60}, 0x000000, 256);
  PaintWinControlToDIB(E, dib.get(), 10, 5);
  EXPECT_EQ(PixelAt(dib.get(), 10, 5), 0xFFFFFFu);   // E's overlay at its top-left
  EXPECT_EQ(PixelAt(dib.get(), 30, 25), 0xFFFF00u);  // E
  EXPECT_EQ(PixelAt(dib.get(), 16, 36), 0xFF00FFu);  // F
  EXPECT_EQ(PixelAt(dib.get(), 9, 5), Model(119, 80));  // the root around it
  PaintControlToDIB(A, dib.get(), 2, 3);
  EXPECT_EQ(PixelAt(dib.get(), 2, 3), 0xFF0000u);
  EXPECT_EQ(PixelAt(dib.get(), 1, 3), Model(119, 78));
}

// Each windowless control's vector drawing is clipped to its own place,
// not to that of the control painted before it.
TEST_F(PaintRoot, VectorDrawingFollowsEachControlsClip) {
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  if (!VectorFactory && !LoadVectorFactory()) GTEST_SKIP() << "no vector rasteriser";
  new TVectorBox(root, Rect(10, 100, 40, 120), 0xFF00C0C0u);
  new TVectorBox(root, Rect(60, 100, 90, 120), 0xFFC000C0u);
  std::unique_ptr<TDIB> dib(TDIB::CreateSized(200, 150, 32, false));
  dib->FillRect(TRect{0, 0, 200, 150}, 0x000000, 256);
  PaintWinControlToDIB(root, dib.get(), 0, 0);
  EXPECT_EQ(PixelAt(dib.get(), 25, 110), 0xC0C000u);
  EXPECT_EQ(PixelAt(dib.get(), 75, 110), 0xC000C0u);
  EXPECT_EQ(PixelAt(dib.get(), 50, 110), 0x404040u);
}

TEST_F(PaintRoot, ScrollingKeepsAPendingUpdateRegion) {
  EnsurePaintList(root);
  HWND w = root->Handle();
  ValidateRect(w, nullptr);
  const RECT pending{150, 50, 160, 60};
  InvalidateRect(w, &pending, FALSE);
  ScrollControlRect(root, Rect(0, 0, 200, 150), 0, 20, 1);
  HRGN u = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(w, u, FALSE);
  EXPECT_TRUE(PtInRegion(u, 50, 10));   // uncovered by the scroll
  EXPECT_TRUE(PtInRegion(u, 155, 75));  // the pending part, moved along
  EXPECT_FALSE(PtInRegion(u, 155, 55));
  EXPECT_FALSE(PtInRegion(u, 50, 40));
  DeleteObject(u);
}

TEST_F(PaintRoot, ScrollChildrenSkipsNoScrollAndAligned) {
  TBox* fixed = new TBox(root, Rect(0, 100, 10, 110), 0);
  fixed->SetNoScroll(true);
  TBox* aligned = new TBox(root, Rect(0, 0, 10, 10), 0);
  aligned->SetAlign(alBottom);
  const TRect alignedBounds = aligned->BoundsRect();
  root->ScrollChildren(5, -3, 0);
  EXPECT_EQ(A->BoundsRect(), Rect(15, 7, 65, 57));
  EXPECT_EQ(E->BoundsRect(), Rect(125, 77, 185, 127));
  EXPECT_EQ(fixed->BoundsRect(), Rect(0, 100, 10, 110));
  EXPECT_EQ(aligned->BoundsRect(), alignedBounds);
  EXPECT_EQ(root->QuickCanvas()->PaintList()->Valid, 0);
}

namespace {
// Windowless controls sent WM_PAINT with a surface paint themselves into it,
// outside any paint list (as the children of a windowed control without one).
class DirectPaint : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    if (!HaveRasteriser()) GTEST_SKIP() << "no vector rasteriser";
    form = new TForm(nullptr);
    form->SetBounds(0, 0, 200, 150);
    left = new TVectorBox(form, Rect(20, 20, 60, 60), 0xFF00C0C0u, 10);
    right = new TVectorBox(form, Rect(100, 20, 140, 60), 0xFFC000C0u, 10);
    for (TVectorBox* b : {left, right}) SetControlFlags(b, b->Flags | qcfNoFlicker);
    dib.reset(TDIB::CreateSized(200, 150, 32, false));
    dib->FillRect(TRect{0, 0, 200, 150}, 0x404040, 256);
    dib->GetVectorContext();  // in step with the whole surface
  }
  void TearDown() override {
    dib.reset();
    delete form;
    FreeScratchDIBs();
  }

  // The surface's origin and the DC's window origin at the control, the DC
  // clipped to Region (device coordinates) when one is given.
  void PaintDirectly(TControl* C, HRGN Region = nullptr) {
    HDC dc = dib->GetMemoryDC();
    ASSERT_NE(dc, nullptr);
    dib->MoveOrigin(C->Left(), C->Top(), 1);
    POINT old{};
    SetWindowOrgEx(dc, -C->Left(), -C->Top(), &old);
    if (Region) SelectClipRgn(dc, Region);
    C->Perform(WM_PAINT, (WPARAM)dc, (LPARAM)dib.get());
    SelectClipRgn(dc, nullptr);
    SetWindowOrgEx(dc, old.x, old.y, nullptr);
    dib->MoveOrigin(-C->Left(), -C->Top(), 1);
  }

  TForm* form = nullptr;
  TVectorBox *left = nullptr, *right = nullptr;
  std::unique_ptr<TDIB> dib;
};

struct TProbe {
  int X, Y;
  uint32_t Want;
};
}  // namespace

// Each control's vector drawing fills the control and stays inside it,
// whether the vector context was clipped as the surface or, left so by a
// previous paint, elsewhere; the surface is whole again after each.
TEST_F(DirectPaint, VectorDrawingKeepsToEachControl) {
  const TProbe probes[] = {
      {40, 40, 0xC0C000u},  {20, 20, 0xC0C000u},  {59, 59, 0xC0C000u},  // inside the left box
      {15, 40, 0x404040u},  {40, 15, 0x404040u},  {65, 65, 0x404040u},  // its overhang
      {120, 40, 0xC000C0u}, {95, 40, 0x404040u},  {145, 40, 0x404040u}, {120, 62, 0x404040u},
  };
  const TRect whole = Rect(0, 0, 200, 150);
  for (const TRect& before : {whole, Rect(150, 100, 160, 110)}) {
    SCOPED_TRACE(before.Left);
    dib->FillRect(whole, 0x404040, 256);
    dib->SetClipRect(before, 1);
    dib->SetClipRect(whole);
    PaintDirectly(left);
    PaintDirectly(right);
    for (const TProbe& p : probes) EXPECT_EQ(PixelAt(dib.get(), p.X, p.Y), p.Want) << p.X << "," << p.Y;
    EXPECT_EQ(dib->GetClipRect(), whole);
  }
}

// Painted once per rectangle of the DC's clip region: each rectangle in its
// place within the control, the vector drawing clipped to it, and the
// vector context unclipped again after the paint.
TEST_F(DirectPaint, PerClipRectPaintsFollowEachRectangle) {
  SetControlFlags(right, right->Flags | qcfPerClipRect);
  // Two bands across the right box with a gap between them.
  HRGN bands = CreateRectRgn(90, 10, 150, 30);
  HRGN second = CreateRectRgn(90, 45, 150, 70);
  CombineRgn(bands, bands, second, RGN_OR);
  PaintDirectly(right, bands);
  DeleteObject(second);
  DeleteObject(bands);
  const TProbe probes[] = {
      {120, 25, 0xC000C0u}, {120, 50, 0xC000C0u},  // the bands
      {120, 38, 0x404040u},                        // the gap
      {95, 25, 0x404040u},  {145, 50, 0x404040u},  // beside the box in a band
  };
  for (const TProbe& p : probes) EXPECT_EQ(PixelAt(dib.get(), p.X, p.Y), p.Want) << p.X << "," << p.Y;
  IVectorContext* v = dib->GetVectorContext();
  v->NoLine();
  v->FillColor(0xFFFFFFFFu);
  v->Rectangle(0, 0, 200, 150);
  EXPECT_EQ(PixelAt(dib.get(), 0, 0), 0xFFFFFFu);
  EXPECT_EQ(PixelAt(dib.get(), 199, 149), 0xFFFFFFu);
}
