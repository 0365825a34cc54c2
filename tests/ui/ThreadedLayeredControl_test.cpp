// Overlay windows on the user-interface thread: presenting, bounds,
// release, the animated show and hide and its effects.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "display/Display.h"
#include "display/Headless.h"
#include "foundation/AnimTimerClient.h"
#include "foundation/SharedLibs.h"
#include "foundation/VistaUtil.h"
#include "graphics/support/VecmathBinding.h"
#include "ui/LayeredForms.h"
#include "ui/support/Golden.h"
#include "ui/support/UiTestEnv.h"

namespace {

class LayeredTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
    orbit::SetVirtualClock(true);
    SetHeadlessScreen(800, 600, 96);
    orbit::headless::ProcessMessages();
  }
  void TearDown() override {
    orbit::headless::ProcessMessages();
    orbit::SetVirtualClock(false);
  }
  static void Run(uint32_t Ms) {
    for (uint32_t t = 0; t < Ms; t += 16) {
      orbit::AdvanceClock(16);
      orbit::headless::ProcessMessages();
    }
  }
};

// Paints a white square over a red-tinted field; counts its frees.
class Painted : public TThreadedLayeredControlEx {
 public:
  explicit Painted(int* Frees = nullptr) : TThreadedLayeredControlEx(nullptr), frees_(Frees) {}
  ~Painted() override {
    if (frees_) ++*frees_;
  }
  void Paint() override {
    BackBuffer->FillRect(BackBuffer->GetBoundsRect(), Field ? 0x80400000 : 0, 256);
    TRect r = BackBuffer->GetBoundsRect();
    BackBuffer->FillRect(TRect{r.Right / 4, r.Bottom / 4, r.Right * 3 / 4, r.Bottom * 3 / 4}, 0xFFFFFFFF, 256);
  }
  void Animate() override {
    ++frames;
    TThreadedLayeredControlEx::Animate();
  }
  int frames = 0;
  bool Field = true;

 private:
  int* frees_;
};

std::vector<uint32_t> Pixels(TDIB* D) {
  std::vector<uint32_t> v;
  for (Integer y = 0; y < D->Height; ++y)
    for (Integer x = 0; x < D->Width; ++x) v.push_back(*(uint32_t*)D->GetPixelAddress(x, y));
  return v;
}

TEST_F(LayeredTest, PresentsPositionSizeAndScaledAlphaWithEitherBinding) {
  auto saved = Vista::UpdateLayeredWindowIndirect;
  for (bool indirect : {true, false}) {
    Vista::UpdateLayeredWindowIndirect = indirect ? saved : nullptr;
    auto* p = new Painted;
    p->Effect = 0;
    p->SetBoundsRect(TRect{40, 50, 72, 74}, false);
    p->Open();
    ASSERT_NE(p->Handle, nullptr);
    EXPECT_GE(p->frames, 1);  // the first frame runs at once
    p->Alpha = 200;
    p->AlphaScale = 128;
    p->Redraw();
    orbit::LayeredFrame f;
    ASSERT_TRUE(orbit::GetLayeredFrame(p->Handle, &f));
    RECT r;
    GetWindowRect(p->Handle, &r);
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 50);
    EXPECT_EQ(f.width, 32);
    EXPECT_EQ(f.height, 24);
    EXPECT_EQ(f.alpha, 200 * 256 >> 8) << "Redraw sets AlphaScale back to 256";
    p->AlphaScale = 128;
    p->UpdateLayered();
    ASSERT_TRUE(orbit::GetLayeredFrame(p->Handle, &f));
    EXPECT_EQ(f.alpha, 100);
    EXPECT_EQ(f.pixels, Pixels(p->BackBuffer));
    EXPECT_EQ(GetForegroundWindow() == p->Handle, false);
    // Empty bounds give a 1 x 1 window at the next present.
    p->SetBoundsRect(TRect{5, 6, 5, 2}, true);
    EXPECT_EQ(p->BackBuffer->Width, 1);
    EXPECT_EQ(p->BackBuffer->Height, 1);
    GetWindowRect(p->Handle, &r);
    EXPECT_EQ(r.right - r.left, 1);
    EXPECT_EQ(r.bottom - r.top, 1);
    delete p;
  }
  Vista::UpdateLayeredWindowIndirect = saved;
}

TEST_F(LayeredTest, ReleaseFreesOnceAtCmRelease) {
  int frees = 0;
  auto* p = new Painted(&frees);
  p->Open();
  p->Release();
  p->Release();
  EXPECT_EQ(frees, 0);
  orbit::headless::ProcessMessages();
  EXPECT_EQ(frees, 1);
  p = new Painted(&frees);  // no window: at once
  p->Release();
  EXPECT_EQ(frees, 2);
}

// A window never shown fades in over 200 ms; hidden it takes 400 ms and
// releases itself.
TEST_F(LayeredTest, AnimatedShowAndHide) {
  int frees = 0;
  auto* p = new Painted(&frees);
  p->SetVisible_Anim(true);
  EXPECT_EQ(p->HideProgress, 1.0f);
  p->Open();
  Run(96);
  EXPECT_GT(p->HideProgress, 0.0f);
  EXPECT_LT(p->HideProgress, 1.0f);
  Run(128);
  EXPECT_EQ(p->HideProgress, 0.0f);
  EXPECT_FALSE(p->Animating);
  p->SetVisible_Anim(false);
  Run(192);
  EXPECT_GT(p->HideProgress, 0.3f);
  EXPECT_LT(p->HideProgress, 0.7f);
  EXPECT_EQ(frees, 0);
  Run(240);
  EXPECT_EQ(frees, 1);
}

TEST_F(LayeredTest, EffectsByProgress) {
  TVecmathBinding lib;
  auto* p = new Painted;
  p->SetBoundsRect(TRect{0, 0, 48, 40}, false);
  p->Open();
  p->HideProgress = 0;
  p->Redraw();
  p->Paint();
  const std::vector<uint32_t> painted = Pixels(p->BackBuffer);
  for (Byte e = 0; e <= 4; ++e) {
    p->Effect = e;
    p->HideProgress = 0;
    p->Redraw();
    EXPECT_EQ(Pixels(p->BackBuffer), painted) << "effect " << (int)e;
  }
  // Effect 0 is a plain multiply.
  p->Effect = 0;
  p->HideProgress = 0.25f;
  p->Redraw();
  const std::vector<uint32_t> faded = Pixels(p->BackBuffer);
  p->Paint();
  p->BackBuffer->MultiplyRect(p->BackBuffer->GetBoundsRect(), 0.75f);
  EXPECT_EQ(faded, Pixels(p->BackBuffer));
  // The blurs stay near what was painted and clear the rest.
  p->Field = false;
  for (Byte e = 1; e <= 4; ++e) {
    p->Effect = e;
    p->HideProgress = 0.6f;
    p->Redraw();
    TDIB* b = p->BackBuffer;
    for (TPoint c : {TPoint{0, 0}, TPoint{47, 0}, TPoint{0, 39}, TPoint{47, 39}})
      EXPECT_EQ(*(uint32_t*)b->GetPixelAddress(c.X, c.Y), 0u) << "effect " << (int)e;
    EXPECT_GT(*(uint32_t*)b->GetPixelAddress(24, 20) >> 24, 0u) << "effect " << (int)e;
    p->HideProgress = 1;
    p->Redraw();
    for (uint32_t px : Pixels(b)) ASSERT_LE(px >> 24, 1u) << "effect " << (int)e;
  }
  delete p;
}

// A frame along the buffer's edges around a square: shrinking and pinching
// show on the frame.
class Framed : public Painted {
 public:
  void Paint() override {
    const TRect r = BackBuffer->GetBoundsRect();
    BackBuffer->FillRect(r, 0xFF2050C0, 256);
    BackBuffer->FillRect(TRect{4, 4, r.Right - 4, r.Bottom - 4}, 0, 256);
    BackBuffer->FillRect(TRect{r.Right / 4, r.Bottom / 4, r.Right * 3 / 4, r.Bottom * 3 / 4}, 0xFFFFFFFF, 256);
  }
};

// The five effects at five stages of a hide, as a contact sheet (rows by
// effect, columns by progress) and, half way, as goldens.
TEST_F(LayeredTest, EffectStages) {
  TVecmathBinding lib;
  auto* p = new Framed;
  p->SetBoundsRect(TRect{0, 0, 96, 80}, false);
  p->Open();
  const float stages[5] = {0, 0.25f, 0.5f, 0.75f, 1};
  std::vector<std::unique_ptr<TDIB>> pics;
  std::vector<TContactCell> cells;
  for (Byte e = 0; e <= 4; ++e)
    for (float stage : stages) {
      p->Effect = e;
      p->HideProgress = stage;
      p->Redraw();
      TDIB* b = p->BackBuffer;
      pics.push_back(std::make_unique<TDIB>(b->Width, b->Height, 32, true));
      b->CopyRectTo(pics.back().get(), 0, 0, b->GetBoundsRect());
      cells.push_back({"e" + std::to_string(e) + " p" + std::to_string((int)(stage * 100)), pics.back().get()});
      if (stage == 0.5f) {
        EXPECT_TRUE(MatchesGolden(*b, "layered", "effect" + std::to_string(e) + "-half"));
      }
    }
  SaveContactSheet("layered", "effect-stages", cells, 5);
  delete p;
  FreeScratchDIBs();
}

}  // namespace
