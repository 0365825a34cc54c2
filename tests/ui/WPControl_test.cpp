// Panels with wallpaper: the nine-slice tiling on surfaces and device
// contexts, the panel's painting and scaling, the root panel's keys and
// wheel, and embedding into a window of another module.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "display/Display.h"
#include "display/Headless.h"
#include "foundation/AllTools.h"
#include "graphics/support/VecmathBinding.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "ui/WPControl.h"
#include "ui/support/Golden.h"
#include "ui/support/UiTestEnv.h"
#include "vcl/Forms.h"
#include "win/WinDC.h"
#include "win/WinDIB.h"
#include "win/WinInput.h"
#include "win/WinWindows.h"

namespace {
// Paints bitmaps whose pixels encode their own position, so that a painted colour tells which
// source pixel landed there. The tiling tests run one table of cases through the surface and the
// device-context routines and compare pixel by pixel; this filler colour marks places that must
// stay untouched. The panel tests put real panels into a plain host window and check their
// painting, scaling and borders. The input tests send keys and wheel turns through the headless
// display and look at what the host window and the child boxes recorded. Both fixtures create the
// host first and destroy it after the panels are gone.
constexpr uint32_t kUnpainted = 0x00123456;

// Gives a reference into the surface's memory, used for both reading and writing. It takes the
// surface to be 32 bits per pixel and does no range check of its own.
uint32_t& Pixel(TDIB& D, int X, int Y) { return *reinterpret_cast<uint32_t*>(D.GetPixelAddress(X, Y)); }

// Each pixel names its own position: 0xFF, x, y, 0x77.
TDIBmp* CoordinateBitmap(int W, int H) {
  // The caller owns the result. A coordinate has one byte in the colour, so width and height must
  // not exceed 256.
  auto* b = new TDIBmp(W, H, 32, true);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) Pixel(*b, x, y) = 0xFF000000u | (uint32_t)x << 16 | (uint32_t)y << 8 | 0x77;
  return b;
}

// One run along an axis: Size pixels from Source appear from target position At on. At may be
// negative when the start of the run is cut off: {-1, 3, 3} shows source 4 at target 0 and source
// 5 at target 1.
struct TPiece {
  int At, Source, Size;
};

// The source coordinate a target position shows, or -1 where nothing is drawn.
int SourceAt(const std::vector<TPiece>& Pieces, int P) {
  for (const TPiece& c : Pieces)
    if (P >= c.At && P < c.At + c.Size) return c.Source + P - c.At;
  return -1;
}

// Columns and Rows are the expected result, worked out separately for each axis. A pixel is
// painted only where both axes have a piece, so an empty list on one axis means that nothing is
// painted.
struct TTileCase {
  const char* Name;
  int BW, BH;
  TRect Border;
  int OX, OY;
  int Width, Height;
  std::vector<TPiece> Columns, Rows;
  // Where the device-context form differs: it does not end its rows above
  // the target, so a far edge taller than the target still shows clipped.
  bool DCDiffers = false;
  // Read only when DCDiffers is set; otherwise both forms must match Columns and Rows.
  std::vector<TPiece> DCColumns = {}, DCRows = {};
};

// In the first case the insets of 3 leave source columns 3 to 6 as the middle. The first piece is
// the left edge with one middle copy, 0 to 6; the middle repeats at 7 and 11, its copy at 15 is
// cut to 2 pixels, and the right edge, source 7 to 9, ends flush at 20. With an offset of -2 the
// pattern starts at source 2 instead, which shortens the first piece to 5 and moves the repeats.
const TTileCase kTileCases[] = {
    {"ten by ten over twenty by eight", 10, 10, {3, 3, 3, 3}, 0, 0, 20, 8,
     {{0, 0, 7}, {7, 3, 4}, {11, 3, 4}, {15, 3, 2}, {17, 7, 3}}, {{0, 0, 5}, {5, 7, 3}}},
    {"offset continues a window border", 10, 10, {3, 3, 3, 3}, -2, -2, 20, 8,
     {{0, 2, 5}, {5, 3, 4}, {9, 3, 4}, {13, 3, 4}, {17, 7, 3}}, {{0, 2, 5}, {5, 7, 3}}},
    // The edges meet in the bitmap: no middle, the span before the far edge stays unpainted.
    {"empty middle both ways", 6, 6, {3, 3, 3, 3}, 0, 0, 20, 8, {{0, 0, 3}, {17, 3, 3}}, {{0, 0, 3}, {5, 3, 3}}},
    {"edges overlap across, middle rows down", 6, 6, {4, 1, 4, 1}, 0, 0, 20, 8, {{0, 0, 2}, {16, 2, 4}},
     {{0, 0, 5}, {5, 1, 2}, {7, 5, 1}}},
    {"far edges larger than the target", 6, 6, {3, 3, 3, 3}, 0, 0, 2, 2, {}, {},
     true, {{-1, 3, 3}}, {{-1, 3, 3}}},
    {"narrower than the right edge", 6, 6, {3, 3, 3, 3}, 0, 0, 2, 8, {{-1, 3, 3}}, {{0, 0, 3}, {5, 3, 3}}},
    {"lower than the bottom edge", 6, 6, {3, 3, 3, 3}, 0, 0, 8, 2, {}, {},
     true, {{0, 0, 3}, {5, 3, 3}}, {{-1, 3, 3}}},
};

// The tile only borrows the bitmap here, so the caller must keep it alive while the tile is in
// use.
TWallPaperTile TileOf(const TTileCase& C, TDIBmp* Bitmap) {
  TWallPaperTile t;
  t.Bitmap = Bitmap;
  t.L = C.Border.Left;
  t.T = C.Border.Top;
  t.R = C.Border.Right;
  t.B = C.Border.Bottom;
  t.OX = C.OX;
  t.OY = C.OY;
  return t;
}

void ExpectPieces(const TTileCase& C, bool DC, const std::function<uint32_t(int, int)>& At) {
  const bool other = DC && C.DCDiffers;
  const std::vector<TPiece>& columns = other ? C.DCColumns : C.Columns;
  const std::vector<TPiece>& rows = other ? C.DCRows : C.Rows;
  for (int y = 0; y < C.Height; ++y)
    for (int x = 0; x < C.Width; ++x) {
      const int sx = SourceAt(columns, x), sy = SourceAt(rows, y);
      // In the first case, target (8, 6) lies in column piece {7, 3, 4} and row piece {5, 7, 3},
      // which gives source (4, 8) and the colour 0x040877.
      const uint32_t want = sx < 0 || sy < 0 ? kUnpainted : (uint32_t)sx << 16 | (uint32_t)sy << 8 | 0x77;
      // The mask leaves alpha out of the comparison. A failed assertion returns from this function
      // only, so the calling test goes on with its next case.
      ASSERT_EQ(At(x, y) & 0xFFFFFF, want & 0xFFFFFF) << C.Name << " at " << x << "," << y;
    }
}

class WPTiling : public ::testing::Test {
 protected:
  void TearDown() override { FreeScratchDIBs(); }
};

TEST_F(WPTiling, SurfacePiecesFollowTheInsets) {
  for (const TTileCase& c : kTileCases) {
    std::unique_ptr<TDIBmp> bmp(CoordinateBitmap(c.BW, c.BH));
    TDIB target(c.Width, c.Height, 32, true);
    target.FillRect(TRect{0, 0, c.Width, c.Height}, kUnpainted, 256);
    TileWallPaperDIB(TileOf(c, bmp.get()), &target, c.Width, c.Height, 256);
    ExpectPieces(c, false, [&](int x, int y) { return Pixel(target, x, y); });
  }
}

// A top-down 32-bpp section selected into a memory DC.
struct TMemoryDC {
  TMemoryDC(int W, int H) : Width(W) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = W;
    // A negative height makes the section top-down. As 32-bit rows need no padding either, At can
    // index the memory as Y * Width + X.
    bi.bmiHeader.biHeight = -H;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    DC = CreateCompatibleDC(nullptr);
    Bitmap = CreateDIBSection(DC, &bi, DIB_RGB_COLORS, &Bits, nullptr, 0);
    Old = SelectObject(DC, Bitmap);
    for (int i = 0; i < W * H; ++i) static_cast<uint32_t*>(Bits)[i] = kUnpainted;
  }
  ~TMemoryDC() {
    // The earlier bitmap goes back first, because GDI does not delete a bitmap that is still
    // selected into a DC.
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  uint32_t At(int X, int Y) const { return static_cast<const uint32_t*>(Bits)[Y * Width + X]; }
  int Width;
  HDC DC;
  HBITMAP Bitmap;
  HGDIOBJ Old;
  // This memory belongs to the section and goes away with the bitmap, so At must not be called
  // after that.
  void* Bits = nullptr;
};

// The forms part when the target is lower than the bottom edge: with height 2 and an edge of 3,
// the device context still shows source rows 4 and 5, while the surface stays unpainted.
TEST_F(WPTiling, DeviceContextPiecesMatchTheSurfaceExceptAboveTheTarget) {
  for (const TTileCase& c : kTileCases) {
    std::unique_ptr<TDIBmp> bmp(CoordinateBitmap(c.BW, c.BH));
    TMemoryDC dc(c.Width, c.Height);
    TileWallPaper(TileOf(c, bmp.get()), dc.DC, c.Width, c.Height);
    ExpectPieces(c, true, [&](int x, int y) { return dc.At(x, y); });
  }
}

TEST_F(WPTiling, WithoutBitmapTheOwnerColourFills) {
  TWPControl owner(nullptr);
  owner.SetColor(0x204060);  // R 0x60, G 0x40, B 0x20
  TWallPaperTile t = owner.Tile();
  struct {
    int FillAlpha;
    // Half coverage averages filler and colour per channel: 0x12 and 0x60 give 0x39, 0x34 and 0x40
    // give 0x3A, 0x56 and 0x20 give 0x3B.
    uint32_t Want;
  } cases[] = {{0, kUnpainted}, {256, 0x604020}, {128, 0x393A3B}};
  for (const auto& c : cases) {
    TDIB target(8, 4, 32, true);
    target.FillRect(TRect{0, 0, 8, 4}, kUnpainted, 256);
    // Narrower than the area passed to the tiling, so the pixel at (3, 2) must change and the one
    // at (1, 2) must not.
    target.SetClipRect(TRect{2, 1, 6, 3});
    TileWallPaperDIB(t, &target, 8, 4, c.FillAlpha);
    EXPECT_EQ(Pixel(target, 3, 2) & 0xFFFFFF, c.Want) << c.FillAlpha;
    EXPECT_EQ(Pixel(target, 1, 2) & 0xFFFFFF, kUnpainted & 0xFFFFFF) << "outside the clip";
  }
  TMemoryDC dc(8, 4);
  TileWallPaper(t, dc.DC, 8, 4);  // the device-context form fills whatever the alpha
  EXPECT_EQ(dc.At(3, 2) & 0xFFFFFF, 0x604020u);
}

// ---- the panel --------------------------------------------------------------

// A 24 x 24 wallpaper: a light frame of 6 with darker corners around a
// two-colour chequer, so slices and repeats show in a picture.
TDIBmp* FramedWallPaper() {
  auto* b = new TDIBmp(24, 24, 32, true);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool edgeX = x < 6 || x >= 18, edgeY = y < 6 || y >= 18;
      // The cells are 3 pixels wide and the middle is 12, an even number of cells, so the chequer
      // runs on without a seam where the middle repeats.
      uint32_t c = ((x / 3 + y / 3) & 1) ? 0xFF3A4E66 : 0xFF2E3F52;
      // Darkens by 8 per channel for each pixel inwards: at (10, 2) the nearest side is 2 away,
      // which gives 0xFF7F97AF. The depth is at most 5, so no channel borrows from its neighbour.
      if (edgeX || edgeY) c = 0xFF8FA7BF - (uint32_t)(std::min({x, y, 23 - x, 23 - y}) * 0x080808);
      // Must come after the edge colour, since a corner pixel meets both conditions.
      if (edgeX && edgeY) c = 0xFF5A3A2A + (uint32_t)((x + y) % 6) * 0x040404;
      Pixel(*b, x, y) = c;
    }
  return b;
}

// Global because the window procedure is a plain function with no object to write to. All host
// windows share it, so it has to be cleared before a key is checked.
std::vector<TMessage> g_hostKeys;

LRESULT CALLBACK HostProc(HWND H, UINT Msg, WPARAM W, LPARAM L) {
  if (Msg >= WM_KEYFIRST && Msg <= WM_KEYLAST) g_hostKeys.push_back(TMessage{Msg, W, L, 0});
  return DefWindowProc(H, Msg, W, L);
}

// A window of another module: a plain top-level window that records the keys it gets.
HWND NewHostWindow() {
  WNDCLASS wc{};
  // The class stays registered between tests, and registering the same name again would fail, so
  // only the first call registers it.
  if (!GetClassInfo(nullptr, "WPControlTestHost", &wc)) {
    wc.lpfnWndProc = HostProc;
    wc.lpszClassName = "WPControlTestHost";
    RegisterClass(&wc);
  }
  // A popup has no frame, so its client area starts at screen position (100, 100); MoveTo depends
  // on these numbers.
  return CreateWindowEx(0, "WPControlTestHost", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                        nullptr, nullptr);
}

// A child without a window of its own that paints an inset rectangle and records the wheel turns
// it gets. The inset goes through the control's metrics, so it follows the PPI: 4 pixels at 96, 8
// at 192.
class TBox : public TQuickGraphicControl {
 public:
  TBox(TWinControl* Parent, TRect R) : TQuickGraphicControl(nullptr) {
    SetBounds(R.Left, R.Top, R.Width(), R.Height());
    SetParent(Parent);
    OnMouseWheel = TMouseWheelEvent(this, &TBox::Wheel);
  }
  void Paint() override {
    const Integer m = GetControlDispMetrics(this)->Scale(4);
    QuickCanvas()->DIB->FillRect(TRect{m, m, Width() - m, Height() - m}, 0xFFE8C070, 256);
  }
  void Wheel(TObject*, TShiftState, Integer Delta, TPoint, bool& Handled) {
    Wheels.push_back(Delta);
    // Marks the turn as consumed by this box.
    Handled = true;
  }
  std::vector<int> Wheels;
};

class WPPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHeadlessScreen(800, 600, 96);
    host = NewHostWindow();
  }
  void TearDown() override {
    // The panels of these tests are locals of the test bodies, so they are already destroyed when
    // their host window goes.
    DestroyWindow(host);
    Application->ProcessMessages();
    FreeScratchDIBs();
  }
  HWND host = nullptr;
};

TEST_F(WPPanel, OnPaintReplacesTheWallPaper) {
  TWPControlForm panel(nullptr);
  panel.SetBounds(0, 0, 20, 10);
  std::unique_ptr<TDIBmp> wp(CoordinateBitmap(10, 10));
  panel.SetWallPaper(wp.get());
  SetForeignParentWindow(&panel, host);
  TDIB pic(20, 10, 32, false);
  pic.FillRect(TRect{0, 0, 20, 10}, kUnpainted, 256);
  PaintWinControlToDIB(&panel, &pic, 0, 0);
  // No insets are set, so the whole 10 x 10 bitmap repeats: column 12 shows source column 2, and
  // row 3 shows row 3.
  EXPECT_EQ(Pixel(pic, 12, 3) & 0xFFFFFF, 0x020377u) << "the wallpaper's middle repeats";

  int paints = 0;
  struct TProbe {
    int* Count;
    void Paint(TObject*) { ++*Count; }
  } probe{&paints};
  panel.OnPaint = TNotifyEvent(&probe, &TProbe::Paint);
  // The filler has to be laid down again, or the wallpaper of the first painting would still be
  // there and hide whether the second one drew it.
  pic.FillRect(TRect{0, 0, 20, 10}, kUnpainted, 256);
  PaintWinControlToDIB(&panel, &pic, 0, 0);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(Pixel(pic, 12, 3) & 0xFFFFFF, kUnpainted & 0xFFFFFF);
}

TEST_F(WPPanel, ScalingScalesTheInsetsAndTheBitmap) {
  TVecmathBinding lib;
  TWPControl panel(nullptr);
  std::unique_ptr<TDIBmp> wp(FramedWallPaper());
  panel.SetWallPaper(wp.get());
  panel.SetBorder(TRect{6, 5, 3, 7});
  panel.SetWindowBorder(TRect{3, 1, 0, 0});
  TDispMetrics m;
  m.SetPPI(144);
  SetDispMetricsTree(&panel, &m);
  panel.ScaleBy(144, 96);
  const TWallPaperTile& t = panel.Tile();
  // The factor is 1.5 and fractions are cut towards zero: 5 becomes 7, 3 becomes 4 and 7 becomes
  // 10. The offsets are the negated window border scaled the same way, so -3 becomes -4 and -1
  // stays -1, although the border itself keeps its values.
  EXPECT_EQ((std::vector<int>{t.L, t.T, t.R, t.B, t.OX, t.OY}), (std::vector<int>{9, 7, 4, 10, -4, -1}));
  EXPECT_EQ(t.Bitmap->Width, 36);
  EXPECT_EQ(t.Bitmap->DPI, 144);
  EXPECT_EQ(Pixel(*t.Bitmap, 18, 18) >> 24, 0xFFu) << "the picture is resampled, not dropped";
  EXPECT_EQ(panel.WindowBorder(), (TRect{3, 1, 0, 0})) << "the window border is not scaled";
}

TEST_F(WPPanel, SnapshotAt96And192PPI) {
  TVecmathBinding lib;
  std::unique_ptr<TDIBmp> wp(FramedWallPaper());
  TDispMetrics m192;
  m192.SetPPI(192);
  std::vector<std::unique_ptr<TDIB>> pics;
  for (TDispMetrics* m : {GetDispMetrics96(), &m192}) {
    TWPControlForm panel(nullptr);
    panel.SetBounds(0, 0, 100, 60);
    panel.SetWallPaper(wp.get());
    panel.SetBorder(TRect{6, 6, 6, 6});
    // Declared after the panel, so it is destroyed first, while its parent still exists.
    TBox box(&panel, TRect{60, 30, 90, 50});
    SetDispMetricsTree(&panel, m);
    panel.ScaleBy(m->PPI, 96);
    SetForeignParentWindow(&panel, host);
    // Created after the scaling, so that it takes the panel's final size; it outlives the panel
    // for the contact sheet below.
    pics.emplace_back(new TDIB(panel.Width(), panel.Height(), 32, false));
    PaintWinControlToDIB(&panel, pics.back().get(), 0, 0);
    EXPECT_TRUE(MatchesGolden(*pics.back(), "WPControl", "wallpaper-panel-" + std::to_string(m->PPI)));
  }
  SaveContactSheet("WPControl", "wallpaper-panel", {{"96 PPI", pics[0].get()}, {"192 PPI", pics[1].get()}}, 2);
}

TEST_F(WPPanel, WindowBorderIsPaintedOutsideTheClientArea) {
  TWPControlForm panel(nullptr);
  panel.SetColor(0x204060);
  panel.SetWindowBorder(TRect{3, 3, 3, 3});
  panel.SetBounds(0, 0, 40, 30);
  SetForeignParentWindow(&panel, host);
  // Lets the pending paint messages run before the host's pixels are captured.
  Application->ProcessMessages();
  // The border takes 3 pixels from each side: 40 - 6 = 34 and 30 - 6 = 24.
  EXPECT_EQ(panel.GetClientRect(), (TRect{0, 0, 34, 24}));
  TColorShades shades;
  SetupColorShades(shades, 0x204060, 86);
  const orbit::display::Image shot = orbit::display::CaptureClient(host);
  // Window positions from the outside in: a black ring, then a ring lighter at the left and top
  // and darker at the right and bottom, then a ring in the panel's colour, and at (3, 3) the first
  // client pixel.
  struct {
    int X, Y;
    TColor Want;
  } cases[] = {{0, 0, 0}, {39, 29, 0}, {1, 1, shades.Lighter}, {1, 20, shades.Lighter},
               {38, 28, shades.Darker}, {20, 28, shades.Darker}, {2, 2, 0x204060}, {37, 10, 0x204060},
               {3, 3, 0x204060}};
  for (const auto& c : cases)
    EXPECT_EQ(shot.At(c.X, c.Y) & 0xFFFFFF, SwapRBOpaque(c.Want) & 0xFFFFFF) << c.X << "," << c.Y;
}

TEST_F(WPPanel, ClientAreaContinuesTheWallPaperOfTheBorder) {
  TWPControlForm panel(nullptr);
  std::unique_ptr<TDIBmp> wp(CoordinateBitmap(10, 10));
  panel.SetWallPaper(wp.get());
  panel.SetBorder(TRect{3, 3, 3, 3});
  panel.SetWindowBorder(TRect{2, 2, 2, 2});
  panel.SetBounds(0, 0, 24, 12);
  SetForeignParentWindow(&panel, host);
  Application->ProcessMessages();
  const orbit::display::Image shot = orbit::display::CaptureClient(host);
  // Window pixel -> the bitmap's pixel, across the border and into the client area.
  const int cases[][4] = {{0, 0, 0, 0}, {1, 1, 1, 1}, {2, 2, 2, 2}, {6, 1, 6, 1}, {8, 4, 4, 4}, {23, 11, 9, 9}};
  for (const auto& c : cases)
    EXPECT_EQ(shot.At(c[0], c[1]) & 0xFFFFFF, (uint32_t)c[2] << 16 | (uint32_t)c[3] << 8 | 0x77)
        << c[0] << "," << c[1];
}

// ---- the root panel's input ---------------------------------------------------

class WPRootPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    SetHeadlessScreen(800, 600, 96);
    g_hostKeys.clear();
    host = NewHostWindow();
    panel = new TWPControlForm(nullptr);
    panel->SetBounds(0, 0, 200, 100);
    panel->OnKeyDown = TKeyEvent(this, &WPRootPanel::PanelKey);
    left = new TBox(panel, TRect{0, 0, 100, 100});
    right = new TBox(panel, TRect{100, 0, 200, 100});
    SetForeignParentWindow(panel, host);
    Application->ProcessMessages();
  }
  void TearDown() override {
    // The panel goes before its host, since destroying the host window would also destroy the
    // panel's child window while the panel object still uses it.
    delete panel;
    DestroyWindow(host);
    Application->ProcessMessages();
    FreeScratchDIBs();
  }
  void PanelKey(TObject*, Word& Key, TShiftState) {
    // A key set to 0 counts as consumed. Only the press passes through this handler, so the
    // release of F5 still goes to the host.
    if (Key == VK_F5) Key = 0;  // the panel's own key
  }
  // Screen position of a panel point.
  void MoveTo(int X, int Y) {
    orbit::headless::MouseMove(100 + X, 100 + Y);
    Application->ProcessMessages();
  }
  HWND host = nullptr;
  TWPControlForm* panel = nullptr;
  TBox* left = nullptr;
  TBox* right = nullptr;
};

TEST_F(WPRootPanel, UnconsumedKeysReachTheHostWindow) {
  panel->SetFocus();
  struct {
    int Vk;
    bool Reaches;
  } cases[] = {{'A', true}, {VK_F5, false}, {VK_LEFT, true}};
  for (const auto& c : cases) {
    g_hostKeys.clear();
    orbit::headless::KeyPress(c.Vk);
    Application->ProcessMessages();
    int downs = 0, ups = 0;
    for (const TMessage& m : g_hostKeys) {
      // Checks each recorded key message, not only presses and releases, so a message that carries
      // another code fails as well.
      EXPECT_EQ(m.WParam, (WPARAM)c.Vk);
      downs += m.Msg == WM_KEYDOWN;
      ups += m.Msg == WM_KEYUP;
    }
    EXPECT_EQ(downs, c.Reaches ? 1 : 0) << c.Vk;
    EXPECT_EQ(ups, 1) << c.Vk << ": nothing consumes the release";
  }
}

TEST_F(WPRootPanel, WheelGoesToTheControlUnderTheMouseAndNotUnderACapture) {
  panel->SetFocus();
  // The boxes split the panel at x = 100, so 150 lies over the right one and 20 over the left. The
  // focus stays on the panel, which shows that the mouse position picks the receiver.
  MoveTo(150, 50);
  orbit::headless::Wheel(120);
  Application->ProcessMessages();
  MoveTo(20, 50);
  orbit::headless::Wheel(-240);
  Application->ProcessMessages();
  EXPECT_EQ(right->Wheels, (std::vector<int>{120}));
  EXPECT_EQ(left->Wheels, (std::vector<int>{-240}));

  SetCapture(panel->Handle());
  // Back over the right box, which took the first turn, so that the capture is what makes the
  // difference.
  MoveTo(150, 50);
  orbit::headless::Wheel(120);
  Application->ProcessMessages();
  ReleaseCapture();
  EXPECT_EQ(right->Wheels.size(), 1u) << "dropped while a window holds the capture";
}

TEST_F(WPRootPanel, EmbeddingMovesThePanelBetweenWindows) {
  ASSERT_TRUE(panel->HandleAllocated());
  EXPECT_EQ(GetParent(panel->Handle()), host);
  EXPECT_TRUE(IsWindowVisible(panel->Handle()));

  // Without any parent the window goes but the visible flag stays, unlike SetForeignParentWindow
  // with null further down, which also clears the flag until the panel is embedded again.
  AttachToParentWindow(panel, nullptr, nullptr);
  EXPECT_FALSE(panel->HandleAllocated()) << "no window without a parent window";
  EXPECT_TRUE(panel->Visible()) << "visibility is kept";

  HWND other = NewHostWindow();
  TWPControlForm holder(nullptr);
  SetForeignParentWindow(&holder, other);
  AttachToParentWindow(panel, nullptr, &holder);
  ASSERT_TRUE(panel->HandleAllocated());
  EXPECT_EQ(GetParent(panel->Handle()), holder.Handle());

  SetForeignParentWindow(panel, nullptr);
  EXPECT_FALSE(panel->Visible()) << "stays hidden without a handle";
  // Brings the panel back to the fixture's host before the other window is destroyed, so that
  // TearDown finds it where SetUp put it.
  SetForeignParentWindow(panel, host);
  EXPECT_TRUE(panel->Visible());
  EXPECT_EQ(GetParent(panel->Handle()), host);
  DestroyWindow(other);
}
}  // namespace
