// The editor window's panel painted at 96 and 192 PPI against reviewed
// golden pictures.
#include <gtest/gtest.h>

#include <memory>

#include "foundation/SharedLibs.h"
#include "graphics/DIBmp_AGG.h"
#include "plugin/SynthForm.h"
#include "plugin/TestPlug.h"
#include "support/FakeHost.h"
#include "ui/QuickControls.h"
#include "ui/QuickDispMetrics.h"
#include "ui/support/Golden.h"

namespace {
// Renders the panel once per scale into an opaque 32-bit bitmap, compares it with a stored picture
// and gathers the bitmaps for one contact sheet. Each pass sets the metrics before creating the
// controller, opens the editor, sets parameters and ticks, then paints through a scratch bitmap.
// The deleter ends the controller through DestroyInstance instead of delete.
struct PlugDeleter {
  void operator()(TTestPlug* p) const { p->DestroyInstance(); }
};
}  // namespace

TEST(SynthFormSnapshot, EditorAt96And192) {
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  if (!VectorFactory && !LoadVectorFactory()) GTEST_SKIP() << "no vector rasteriser";
  std::vector<std::unique_ptr<TDIB>> pics;
  std::vector<TContactCell> cells;
  for (Integer ppi : {96, 192}) {
    ApplyDispMetricsPPI(96, 96, 96, ppi, 96);
    // Declared before p, so the controller is destroyed first and its host outlives it.
    FakeHost h;
    std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
    TSynthEditorForm* f = p->Form();
    p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(h.EditorWnd));
    // Settled outputs a little off their targets.
    p->ProcessParameter(0, 45000, ppSet | ppUpdateControl);
    p->ProcessParameter(1, 20000, ppSet | ppUpdateControl);
    p->ProcessParameter(2, 40000, ppSet | ppUpdateControl);
    for (int i = 0; i < 3; ++i) p->Tick();
    const Integer w = f->SynthPanel->Width(), hgt = f->SynthPanel->Height();
    auto d = std::make_unique<TDIB>(w, hgt, 32, true);
    d->FillRect(TRect{0, 0, w, hgt}, 0xFF000000u, 256);
    TDIB* scratch = AcquireScratchDIB(w, hgt, false);
    ASSERT_NE(scratch, nullptr);
    PaintWinControlToDIB(f->SynthPanel, scratch, 0, 0);
    scratch->CopyRectTo(d.get(), 0, 0, TRect{0, 0, w, hgt});
    ReleaseScratchDIB(scratch);
    p->HostDispatch(0, 0, 0);
    const std::string name = "editor-" + std::to_string(ppi);
    EXPECT_TRUE(MatchesGolden(*d, "SynthForm", name));
    // The cell gets a raw pointer. Moving the unique_ptr into pics leaves the bitmap at its
    // address, so the pointer holds until the sheet is saved.
    cells.push_back(TContactCell{name, d.get()});
    pics.push_back(std::move(d));
  }
  // The metrics outlast the loop, so later tests would otherwise start at 192 PPI.
  ApplyDispMetricsPPI(96, 96, 96, 96, 96);
  SaveContactSheet("SynthForm", "sheet", cells, 2);
  FreeScratchDIBs();
}
