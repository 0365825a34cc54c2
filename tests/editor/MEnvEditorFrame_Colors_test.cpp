#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "editor/MERes.h"
#include "editor/MEnvEditorFrame.h"
#include "editor/support/EditorForm.h"
#include "editor/support/EditorTest.h"
#include "foundation/AllTools.h"
#include "display/Headless.h"
#include "foundation/SharedLibs.h"
#include "graphics/QuickFont.h"
#include "ui/QuickControls.h"
#include "ui/support/Rasteriser.h"
#include "vcl/Forms.h"
#include "win/WinClock.h"
#include "win/WinPaint.h"
#include "win/WinRegions.h"

namespace {

struct EditorLooks : EditorTest {};

// Grey 0x404040 surface, 200 x 40.
std::unique_ptr<TDIB> Grey() {
  std::unique_ptr<TDIB> D(TDIB::CreateSized(200, 40, 32, true));
  D->FillRect(TRect{0, 0, 200, 40}, 0xFF404040, 256);
  return D;
}

TEST_F(EditorLooks, LocatorKindsPaintTheirBands) {
  E->TimeScroller->SetRange(0, 1e9, 0);
  E->TimeScroller->SetWindow(true, 0, 6.64, 0);  // 0.01 units per pixel
  E->SetLocator(0, 1, 0.2, 0.4, -1, 0);           // columns 20..40 lightened by 48
  E->SetLocator(1, 2, 0.6, 0.8, 0x00A08070, 0);   // tinted against 0x808080
  E->SetLocator(2, 3, 0.6, 0.8, 0x00A08070, 0);   // the same, one column narrower
  E->SetLocator(3, 4, 1.5, 1.5, 0x00FF0000, 0);   // an edge glowing to the left
  auto D = Grey();
  const TRect All{0, 0, 200, 40};
  E->PaintLocator(0, D.get(), All);
  EXPECT_EQ(At(D.get(), 19, 10), 0x404040u);
  EXPECT_EQ(At(D.get(), 20, 10), 0x707070u);
  EXPECT_EQ(At(D.get(), 39, 10), 0x707070u);
  EXPECT_EQ(At(D.get(), 40, 10), 0x404040u);
  E->PaintLocator(1, D.get(), All);
  EXPECT_EQ(At(D.get(), 60, 10), 0x604030u);
  auto D2 = Grey();
  E->PaintLocator(2, D2.get(), All);
  EXPECT_EQ(At(D2.get(), 60, 10), 0x404040u);
  EXPECT_EQ(At(D2.get(), 61, 10), 0x604030u);
  E->PaintLocator(3, D.get(), All);
  EXPECT_EQ(At(D.get(), 149, 10), 0xFF4040u);  // full strength at the edge
  EXPECT_EQ(At(D.get(), 150, 10), 0x404040u);  // nothing right of it
  const uint32_t Fading = At(D.get(), 145, 10) >> 16;
  EXPECT_GT(Fading, 0x40u);
  EXPECT_LT(Fading, 0xFFu);
  E->SetLocator(3, 5, 1.0, 1.0, 0x00FF0000, 1);  // glowing to the right
  E->PaintLocator(4, D.get(), All);
  EXPECT_EQ(At(D.get(), 100, 10), 0x404040u);
  EXPECT_EQ(At(D.get(), 101, 10), 0xFF4040u);
  // A clip keeps the band inside it.
  auto D3 = Grey();
  E->PaintLocator(0, D3.get(), TRect{0, 0, 30, 40});
  EXPECT_EQ(At(D3.get(), 30, 10), 0x404040u);
  if (const char* Out = std::getenv("ORBIT_EDITOR_PNG")) D->SavePNGFile(String(Out) + "/locators.png", 0);
}

TEST_F(EditorLooks, NoTimeGridMakesTheEmbeddedViewTransparent) {
  struct TCase {
    Integer Mode;
    bool PaintGrid;
    TMEStyle Style;
    bool Transparent;
  };
  const TCase Cases[] = {
      {2, false, MES_Embedded, true}, {0, false, MES_Embedded, false}, {2, true, MES_Embedded, false},
      {1, false, MES_Embedded, false}, {2, false, MES_Alone, false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Mode * 10 + C.PaintGrid);
    E->SetGrid(0, 3, 0, 0.0625, 4, 0, 0);  // a mode none of the cases uses
    E->SetStyle(C.Style);
    E->OnPaintGrid = C.PaintGrid ? TNotifyEvent(E, &TMEnvEditor::FrameResize) : TNotifyEvent();
    E->SetGrid(0, C.Mode, 0, 0.0625, 4, 0, 0);
    EXPECT_EQ(E->EnvVisual->GetTransparent(), C.Transparent);
    EXPECT_EQ(E->GetTransparent(), C.Transparent);
    EXPECT_EQ((E->Flags & 0x20) != 0, C.Transparent);
  }
  // The level axis never changes it.
  E->SetGrid(0, 0, 0, 0.0625, 4, 0, 0);
  E->OnPaintGrid = TNotifyEvent();
  E->SetStyle(MES_Embedded);
  E->SetGrid(1, 2, 0, 0.0625, 4, 0, 0);
  EXPECT_FALSE(E->EnvVisual->GetTransparent());
}

// Blocks worked out by hand for the base colour 0x808080.
TEST_F(EditorLooks, UpdateColorsDerivesTheBlocks) {
  const TColor* En = E->ColorBlock(0);
  const TColor* Dis = E->ColorBlock(1);
  const TColor Kept[4] = {Dis[7], Dis[8], Dis[9], Dis[18]};
  E->BaseColor = 0x808080;
  E->UpdateColors(0);
  EXPECT_EQ(E->BaseColor, TColor(0xFF808080));
  EXPECT_EQ(E->BaseLineColor(), TColor(0xFF707070));
  EXPECT_EQ(En[0], TColor(0xFFC82828));
  EXPECT_EQ(En[2], TColor(0xFF808080));
  EXPECT_EQ(En[5], TColor(0xFFB0B0B0));
  EXPECT_EQ(En[6], TColor(0xFFB8B8B8));
  EXPECT_EQ(En[17], TColor(0xFF3D98FF));  // entry 3 with red and blue swapped
  // Disabled: 192/256 of the way from p = 0x101010 to the enabled entry.
  EXPECT_EQ(Dis[0], TColor(0xFF9A2222));
  EXPECT_EQ(Dis[1], Dis[0]);
  EXPECT_EQ(Dis[3], TColor(0xFFC37631));
  EXPECT_EQ(Dis[4], Dis[3]);
  EXPECT_EQ(Dis[2], TColor(0xFF646464));
  EXPECT_EQ(Dis[10], TColor(0xFF080808));  // region colours halfway (palette still 0)
  EXPECT_EQ(Dis[7], Kept[0]);
  EXPECT_EQ(Dis[8], Kept[1]);
  EXPECT_EQ(Dis[9], Kept[2]);
  EXPECT_EQ(Dis[18], Kept[3]);
  EXPECT_EQ(Dis[8], TColor(0x00B07070));
  EXPECT_EQ(E->BackColor(), TColor(0xFF1B1B1B));  // the grid inverted: -101
  EXPECT_EQ(E->TimeScroller->Color(), TColor(0x101010));
  EXPECT_EQ(E->TimeScroller->QuickFont()->Color(), TColor(0xB0B0B0));
  EXPECT_EQ(E->LevelScroller->Color(), TColor(0x101010));
  EXPECT_EQ(E->LevelScroller->QuickFont()->Color(), TColor(0xB0B0B0));
  EXPECT_EQ(E->EnvPanel->Color(), TColor(0x101010));
  EXPECT_EQ(E->EnvAttWheel->FillColor, TColor(0xFF888888));
  EXPECT_EQ(E->EnvAttWheel->GearColor, TColor(0xFF888888));
  auto* Check = dynamic_cast<TVectorCheckBox*>(E->EnvGlobalBtn);
  ASSERT_NE(Check, nullptr);
  EXPECT_EQ(Check->CheckOnColor, TColor(0xFF9C9C9C));
  EXPECT_EQ(Check->CheckOffColor, TColor(0xFF4C4C4C));
  EXPECT_EQ(E->EnvAttLabel->QuickFont()->Color(), TColor(0xFF8C8C8C));
  EXPECT_EQ(E->MenuBtn->QuickFont()->Color(), TColor(0xFF989898));
}

// With a sample the knob painter adds the glowing locators and the
// selection to the time scroller's thumb.
TEST_F(EditorForm, TimeScrollerKnobShowsLocatorsAndSelection) {
  TWAVSample S;
  S.SetLength(88200, true);
  E->SetSample(&S);
  TQuickScroller* T = E->TimeScroller;
  T->SetWindow(true, 0, 0.5, 0);  // the thumb, painted by the scroller, lies left of both
  auto Plain = Shoot(T);
  E->SetSelection(1.0, 1.4);
  E->SetLocator(3, 1, 1.5, 1.5, 0x00FF3030, 0);
  auto D = Shoot(T);
  const Integer Mid = T->Height() / 2;
  const Integer X = T->ValueToPixel(1.5), Sel = (T->ValueToPixel(1.0) + T->ValueToPixel(1.4)) / 2;
  EXPECT_EQ(At(D.get(), X, Mid), 0xFF3030u);
  EXPECT_NE(At(D.get(), Sel, Mid), At(Plain.get(), Sel, Mid));
  EXPECT_EQ(At(D.get(), X + 20, Mid), At(Plain.get(), X + 20, Mid));
  if (const char* Out = std::getenv("ORBIT_EDITOR_PNG")) {
    D->SavePNGFile(String(Out) + "/knob.png", 0);
    Plain->SavePNGFile(String(Out) + "/knob_plain.png", 0);
    Shoot(E)->SavePNGFile(String(Out) + "/frame.png", 0);
  }
  E->ClearLocators();
}

// Widening a selection repaints only the strip it gained; InvalidateView
// with a sample repaints the time scroller too.
TEST_F(EditorForm, SelectionRepaintsOnlyWhereItChanged) {
  E->TimeScroller->SetRange(0, 1e9, 0);
  E->TimeScroller->SetWindow(true, 0, 6.64, 0);  // 0.01 units per pixel
  E->SetSelection(1.0, 2.0);
  Application->ProcessMessages();
  E->SetSelection(1.0, 2.5);
  HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
  GetUpdateRgn(E->Handle(), Rgn, FALSE);
  EXPECT_TRUE(PtInRegion(Rgn, 225, 50));
  EXPECT_FALSE(PtInRegion(Rgn, 150, 50));
  EXPECT_FALSE(PtInRegion(Rgn, 260, 50));
  // The time scroller (rows 95..113) repaints with the view only with a sample
  // (which outlives the frame's paints here).
  TWAVSample S;
  S.SetLength(1000, true);
  for (bool WithSample : {false, true}) {
    if (WithSample) E->SetSample(&S);
    Application->ProcessMessages();
    E->InvalidateView();
    GetUpdateRgn(E->Handle(), Rgn, FALSE);
    EXPECT_TRUE(PtInRegion(Rgn, 400, 50));
    EXPECT_EQ(PtInRegion(Rgn, 400, 105) != 0, WithSample);
    Application->ProcessMessages();
  }
  DeleteObject(Rgn);
}

// A glowing edge repaints its column on the time scroller too (its rows
// of the frame); other kinds touch only the view.
TEST_F(EditorForm, GlowingLocatorsAlsoRepaintTheScroller) {
  TMMap Map;  // time scrolling: the scroller shows
  E->SetEnvelope(&Map);
  TQuickScroller* T = E->TimeScroller;
  T->SetRange(0, 10, 0);
  T->SetWindow(true, 0, 1, 0);
  HRGN Rgn = CreateRectRgn(0, 0, 0, 0);
  for (Integer Kind : {0, 1, 3}) {
    SCOPED_TRACE(Kind);
    Application->ProcessMessages();
    E->SetLocator(Kind, 1, 5, 5, -1, 1);
    const Integer X = T->ValueToPixel(5);
    GetUpdateRgn(E->Handle(), Rgn, FALSE);
    EXPECT_EQ(PtInRegion(Rgn, X, T->Top() + T->Height() / 2) != 0, Kind == 3);
    EXPECT_EQ(PtInRegion(Rgn, X + 5, T->Top() + T->Height() / 2) != 0, Kind == 3);  // the glow side
    EXPECT_FALSE(PtInRegion(Rgn, X - 5, T->Top() + T->Height() / 2));
    E->ClearLocators();
  }
  DeleteObject(Rgn);
  E->SetPosLocator(0.5);
  E->SetPosLocator(0.5);
  EXPECT_EQ(E->LocatorCount(), 1);
}

struct TRequests : TObject {
  std::vector<Integer> Ids;
  Integer Dispatch(TObject*, Integer ID, Integer, intptr_t) {
    Ids.push_back(ID);
    return 0;
  }
};

TEST_F(EditorLooks, UpdateColorsTellsTheOwner) {
  TRequests R;
  E->OnDispatcher = TMEDispatchEvent(&R, &TRequests::Dispatch);
  E->UpdateColors(0);
  EXPECT_EQ(R.Ids, std::vector<Integer>{4});
}

}  // namespace
