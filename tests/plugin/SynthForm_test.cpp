// The editor's colour wheel: its layout, hit region and pressed colour.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "display/Headless.h"
#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "graphics/DIBmp_AGG.h"
#include "plugin/SynthForm.h"
#include "plugin/SynthRes.h"
#include "plugin/TestPlug.h"
#include "support/FakeHost.h"
#include "ui/QuickControls.h"

namespace {
struct PlugDeleter {
  void operator()(TTestPlug* p) const { p->DestroyInstance(); }
};

LPARAM PointParam(int X, int Y) { return (LPARAM)(((uint32_t)(uint16_t)Y << 16) | (uint16_t)X); }

struct TReleaseCount {
  void Released(TObject*) { ++Count; }
  int Count = 0;
};
}  // namespace

TEST(SynthForm, HueWheelIsAFullCircleEndlessFlatGauge) {
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  TVectorWheel* w = p->Form()->CHWheel;
  EXPECT_EQ(w->Width(), 34);
  EXPECT_EQ(w->Height(), 34);
  EXPECT_FLOAT_EQ(w->StartAngle, 1.5f * 3.14159265f);
  EXPECT_EQ(w->StartAngle, w->EndAngle);
  EXPECT_TRUE(w->Options.Contains(wwEndless));
  EXPECT_EQ(w->Min, 0);
  EXPECT_EQ(w->Max, 256);
  EXPECT_EQ(w->RailStyle, VWR_FlatGauge);
  EXPECT_EQ(w->GearStyle, VWG_None);
  EXPECT_EQ(w->CapStyle, VWC_SoftBump);
  EXPECT_EQ(w->PointerStyle, VWP_Dot);
  EXPECT_TRUE(w->GetPreciseHitTest());
  // The hit region is the disc (radius 16.5 about 16.5) grown by a pixel.
  struct Case {
    int X, Y;
    LRESULT Result;
  } cases[] = {{16, 0, HTCLIENT}, {33, 17, HTCLIENT}, {0, 0, HTNOWHERE}, {5, 5, HTCLIENT}, {4, 4, HTNOWHERE},
               {33, 33, HTNOWHERE}};
  for (const Case& c : cases) EXPECT_EQ(w->Perform(CM_HITTEST, 0, PointParam(c.X, c.Y)), c.Result) << c.X << "," << c.Y;
  // The pressed fill takes the hue of the value.
  const float hue = (float)(w->Value - w->Min) / (float)(w->Max - w->Min);
  EXPECT_EQ(w->FillPressedColor, ScaleToLuminance(0x00A8A8A8, HSLToColor(hue, 0.6f, 0.8f), 256));
}

TEST(SynthForm, AltWheelOnTheHueWheelKeepsTheValueAndReleases) {
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  TVectorWheel* w = p->Form()->CHWheel;
  ASSERT_TRUE(w->PauseSteps.empty());
  TReleaseCount releases;
  w->OnRelease = TNotifyEvent(&releases, &TReleaseCount::Released);
  const WPARAM up = MAKEWPARAM(0, 120), down = MAKEWPARAM(0, (WORD)(SHORT)-120);
  orbit::headless::KeyDown(VK_MENU);
  EXPECT_EQ(w->Perform(CM_MOUSEWHEEL, up, 0), 1);
  EXPECT_EQ(w->Perform(CM_MOUSEWHEEL, down, 0), 1);
  orbit::headless::KeyUp(VK_MENU);
  EXPECT_EQ(w->Value, 144);
  EXPECT_EQ(releases.Count, 2);
  w->Perform(CM_MOUSEWHEEL, up, 0);  // without Alt a notch moves it
  EXPECT_EQ(w->Value, 160);
  EXPECT_EQ(releases.Count, 3);
}

// The host's size request answers the limits of the panel's rounded scale
// (144 PPI rounds to 192).
TEST(SynthForm, SizeLimitsFollowTheRoundedScale) {
  struct Case {
    Integer Ppi, Rounded, MinW, MinH, Extra;
  } cases[] = {{96, 96, 201, 221, 500}, {144, 192, 403, 443, 1000}, {192, 192, 403, 443, 1000}};
  for (const Case& c : cases) {
    ApplyDispMetricsPPI(96, 96, 96, c.Ppi, 96);
    FakeHost h;
    std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
    EXPECT_EQ(GetControlDispMetrics(p->Form()->SynthPanel)->PPI, c.Rounded) << c.Ppi;
    EXPECT_EQ(p->Form()->SynthPanel->Width(), 425 * c.Rounded / 96) << c.Ppi;
    RECT r{};
    int32_t steps[2] = {};
    EXPECT_EQ(p->HostDispatch(5, reinterpret_cast<intptr_t>(&r), reinterpret_cast<intptr_t>(steps)), 0);
    EXPECT_EQ(r.left, c.MinW) << c.Ppi;
    EXPECT_EQ(r.top, c.MinH) << c.Ppi;
    EXPECT_EQ(r.right - r.left, c.Extra) << c.Ppi;
    EXPECT_EQ(r.bottom - r.top, c.Extra) << c.Ppi;
    EXPECT_EQ(steps[0], 2);
  }
  ApplyDispMetricsPPI(96, 96, 96, 96, 96);
}

// The mapping editor shows only on a mapping page with the settings shown;
// then the pad fades, takes no input, the three sliders hide and the
// editor's six buttons show. Whether shown or not, it edits the current
// axis's output map on the output page, its input map otherwise.
TEST(SynthForm, MappingPagesShowTheEditorOnlyWithTheSettings) {
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  TSynthEditorForm* f = p->Form();
  struct Case {
    Integer Page;
    bool Settings, Editor;
  } cases[] = {{0, true, false}, {1, true, true}, {2, true, true}, {1, false, false}, {2, false, false},
               {0, false, false}};
  for (const Case& c : cases) {
    f->SetSettingsDownAndClick(c.Settings);
    f->SetPageSelectValue(c.Page);
    EXPECT_EQ(f->EnvEditorVisible(), c.Editor) << c.Page << c.Settings;
    EXPECT_EQ(f->ModVisual->FPaintAlpha, c.Editor ? 48 : 256);
    EXPECT_EQ(f->ModVisual->GetSolid(), !c.Editor);
    for (TControl* s : std::initializer_list<TControl*>{f->ModXWheel, f->ModYWheel, f->ModZWheel, f->ModXLabel,
                                                         f->ModYLabel, f->ModZLabel}) {
      EXPECT_EQ(s->Visible(), !c.Editor);
    }
    for (TQuickBtn* b : f->EditorButtons()) {
      EXPECT_EQ(b->Parent(), f->SynthPanel);
      EXPECT_EQ(b->Visible(), c.Editor);
    }
    for (Integer axis = 0; axis < 3; ++axis) {
      f->SetXYZSelectIndex(axis);
      const TPlugAxis& a = p->Axes[axis];
      EXPECT_EQ(f->MEnvEditor->Envelope(), c.Page == 2 ? a.OutputMap : a.InputMap) << c.Page << axis;
    }
    f->SetXYZSelectIndex(0);
  }
}

// A right click on the settings button hides the settings panel and makes
// the panel's height its width plus Scale(25) - Scale(5).
TEST(SynthForm, RightClickOnTheSettingsButtonRoundsToASquare) {
  struct Case {
    Integer Ppi, Width, Height;
  } cases[] = {{96, 300, 320}, {192, 700, 740}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Ppi);
    CreateDispMetrics();
    ApplyDispMetricsPPI(96, 96, 96, c.Ppi, 96);
    FakeHost h;
    std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
    TSynthEditorForm* f = p->Form();
    f->SynthPanel->SetBounds(0, 0, c.Width, 900);
    h.Calls.clear();
    f->SettingsBtnMouseDown(f->SettingsBtn, mbRight, TShiftState(), 0, 0);
    EXPECT_FALSE(f->SettingsDown());
    EXPECT_FALSE(f->SettingsBox->Visible());
    EXPECT_EQ(f->SynthPanel->Width(), c.Width);
    EXPECT_EQ(f->SynthPanel->Height(), c.Height);
    bool asked = false;
    for (const FakeCall& k : h.Calls) asked = asked || (k.Op == "request" && k.Id == 2 && k.Index == 0 && k.Value == 0);
    EXPECT_TRUE(asked);
  }
  ApplyDispMetricsPPI(96, 96, 96, 96, 96);
}

// Selecting an axis retargets the shared smoothing sliders.
TEST(SynthForm, SelectingAnAxisRetargetsTheSmoothingSliders) {
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  TSynthEditorForm* f = p->Form();
  p->ProcessParameter(4, 1234, ppSet);
  p->ProcessParameter(7, 999, ppSet);
  f->SetXYZSelectIndex(1);
  EXPECT_EQ(f->CSpeedWheel->Tag, 4);
  EXPECT_EQ(f->CSpeedWheel->Value, 1234);
  EXPECT_EQ(f->CSpeedWheel->Hint(), "|Y smoothing speed");
  EXPECT_EQ(f->CAccWheel->Tag, 7);
  EXPECT_EQ(f->CAccWheel->Value, 999);
  EXPECT_EQ(f->CAccWheel->Hint(), "|Y smoothing acceleration");
  // A press on a value slider selects its axis while the settings show.
  f->ModXWheelMouseDown(f->ModZWheel);
  EXPECT_EQ(f->CurrentAxis, 2);
  f->SetSettingsDownAndClick(false);
  f->ModXWheelMouseDown(f->ModXWheel);
  EXPECT_EQ(f->CurrentAxis, 2);
}

// An absolute press on the pad moves the X and Y sliders under the pointer;
// their change events tell the host.
TEST(SynthForm, APadPressDrivesTheXAndYSliders) {
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  TSynthEditorForm* f = p->Form();
  p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(h.EditorWnd));
  ASSERT_EQ(f->PadInputOptions(), 2);
  const Integer x0 = f->ModXWheel->Value, y0 = f->ModYWheel->Value;
  h.Calls.clear();
  f->ModVisual->MouseDown(mbLeft, TShiftState(), f->ModVisual->Width() / 4, f->ModVisual->Height() * 3 / 4);
  f->ModVisual->SelectorMouseUp(f->ModXWheel, mbLeft, TShiftState(), 0, 0);
  EXPECT_NE(f->ModXWheel->Value, x0);
  EXPECT_NE(f->ModYWheel->Value, y0);
  bool editedX = false, editedY = false;
  for (const FakeCall& c : h.Calls) {
    if (c.Op != "edited") continue;
    editedX = editedX || (c.Index == 0 && c.Value == f->ModXWheel->Value);
    editedY = editedY || (c.Index == 1 && c.Value == f->ModYWheel->Value);
  }
  EXPECT_TRUE(editedX);
  EXPECT_TRUE(editedY);
  EXPECT_EQ(p->Params[0], f->ModXWheel->Value);
  EXPECT_EQ(p->Params[1], f->ModYWheel->Value);
  p->HostDispatch(0, 0, 0);
}

// The seven sliders share one look; the three value sliders and the four of
// the settings panel differ in size, rail width and rail colour.
TEST(SynthForm, SlidersTakeTheWindowsLook) {
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  TSynthEditorForm* f = p->Form();
  struct Case {
    TVectorSlider* S;
    Integer RailSize, RailPressedSize, Max, Value, MoveSpeed;
    bool AutoRail;
  } cases[] = {
      {f->CSpeedWheel, 9, 11, 4096, 2048, 256, true},  {f->CAccWheel, 9, 11, 3072, 3072, 192, true},
      {f->GlobalSpeedWheel, 9, 11, 4096, 2048, 32, true}, {f->JoySpeedWheel, 9, 11, 4096, 1024, 32, true},
      {f->ModXWheel, 5, 7, 65536, 32768, -1, false},   {f->ModYWheel, 5, 7, 65536, 32768, -1, false},
      {f->ModZWheel, 5, 7, 65536, 32768, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.S->GetName());
    EXPECT_EQ(c.S->Orientation, trHorizontal);
    EXPECT_EQ(c.S->RailStyle, VSR_AltGauge);
    EXPECT_EQ(c.S->RulerStyle, VSRU_None);
    EXPECT_EQ(c.S->PauseStepStyle, VSPS_Ruler);
    EXPECT_EQ(c.S->HandleStyle, VSH_None);
    EXPECT_EQ(c.S->PointerStyle, VSP_None);
    EXPECT_EQ(c.S->FXWhen, FX_OnOver);
    EXPECT_EQ(c.S->HandleSize, 15);
    EXPECT_EQ(c.S->HandleSizeAspect, 2);
    EXPECT_EQ(c.S->HotSideX, 2);
    EXPECT_EQ(c.S->RulerBigSteps, 0);
    EXPECT_EQ(c.S->RulerSmallSteps, 1);
    EXPECT_TRUE(c.S->VectorOptions.Contains(vwFillRail));
    EXPECT_EQ(c.S->VectorOptions.Contains(vwAutoRailColor), c.AutoRail);
    EXPECT_EQ(c.S->RailSize, c.RailSize);
    EXPECT_EQ(c.S->RailPressedSize, c.RailPressedSize);
    EXPECT_EQ(c.S->Height(), 21);
    EXPECT_EQ(c.S->Min, 0);
    EXPECT_EQ(c.S->Max, c.Max);
    EXPECT_EQ(c.S->Value, c.Value);
    EXPECT_EQ(c.S->DefaultValue, c.Value);
    if (c.MoveSpeed >= 0) {
      EXPECT_EQ(c.S->MoveSpeed, c.MoveSpeed);
    }
    EXPECT_EQ(c.S->GetPopupMenu(), NeedSynthResModule()->WheelMenu);
  }
  // The settings panel's colour 0x48443E darkened by its luminance (2),
  // opaque.
  EXPECT_EQ((uint32_t)f->CSpeedWheel->RailColor, 0xFF46423Cu);
  EXPECT_EQ(f->ModXWheel->RailColor, LightenColor(f->ThemeColor, -10));
}

// The four settings sliders lay their rail out from their own rail size: at
// 96 PPI, 21 pixels across, the rail runs from (21 - 9) / 2 = 6 to 15, so
// the fill is 9 rows of the fill colour (white) inside a one-pixel outline,
// and 11 rows at full glow (the rail widened by (11 - 9) / 2 on each side).
TEST(SynthForm, SettingsSlidersFillTheirRail) {
  if (SharedDllFolder.empty() || SharedDllFolder.find(ORBIT_BIN_DIR) != 0) SharedDllFolder = ORBIT_BIN_DIR "/";
  if (!VectorFactory && !LoadVectorFactory()) GTEST_SKIP() << "no vector rasteriser";
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  TSynthEditorForm* f = p->Form();
  p->HostDispatch(0, 0, reinterpret_cast<intptr_t>(h.EditorWnd));
  TVectorSlider* const sliders[] = {f->CSpeedWheel, f->CAccWheel, f->GlobalSpeedWheel, f->JoySpeedWheel};
  const Integer w = f->SynthPanel->Width(), hgt = f->SynthPanel->Height();
  // The rows of one column inside the fill that hold the fill colour, and
  // the first of them (in the slider's coordinates).
  auto fillRows = [&](TVectorSlider* S, Integer& First) {
    TDIB* d = AcquireScratchDIB(w, hgt, false);
    PaintWinControlToDIB(f->SynthPanel, d, 0, 0);
    const Integer x = f->SettingsBox->Left() + S->Left() + 12, top = f->SettingsBox->Top() + S->Top();
    Integer rows = 0;
    First = -1;
    for (Integer y = 0; y < S->Height(); ++y)
      if ((d->ReadPixel(x, top + y) & 0xFFFFFF) == 0xFFFFFF) {
        if (First < 0) First = y;
        ++rows;
      }
    ReleaseScratchDIB(d);
    return rows;
  };
  for (TVectorSlider* s : sliders) {
    SCOPED_TRACE(s->GetName());
    EXPECT_EQ(s->RailRect.Left, 6);
    EXPECT_EQ(s->RailRect.Right, 15);
    Integer first = 0;
    EXPECT_EQ(fillRows(s, first), 9);
    EXPECT_EQ(first, 6);
    s->GlowLevel = 1;
    EXPECT_EQ(fillRows(s, first), 11);
    EXPECT_EQ(first, 5);
    s->GlowLevel = 0;
  }
  p->HostDispatch(0, 0, 0);
  FreeScratchDIBs();
}

// Labels: the axis letters end where their sliders begin; the settings
// panel's captions are centred over their controls in the panel's colour.
TEST(SynthForm, LabelsNameTheControls) {
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  TSynthEditorForm* f = p->Form();
  const std::pair<TQuickLabel*, TVectorSlider*> axes[] = {
      {f->ModXLabel, f->ModXWheel}, {f->ModYLabel, f->ModYWheel}, {f->ModZLabel, f->ModZWheel}};
  for (const auto& [l, s] : axes) {
    SCOPED_TRACE(l->Caption());
    EXPECT_EQ(l->Alignment, taRightJustify);
    EXPECT_EQ(l->Options, (TQuickLabelOptions{loAutoWidth, loVCenter, loTransparent, loNoClicks, loNoMoveUp}));
    EXPECT_EQ(l->Left() + l->Width(), s->Left());
    EXPECT_EQ(l->Top(), s->Top());
    EXPECT_EQ(l->QuickFont()->Name(), "P_SmallBold");
  }
  const std::pair<TQuickLabel*, const char*> captions[] = {{f->CSpeedLabel, "SPEED"},
                                                           {f->CAccLabel, "ACC"},
                                                           {f->GlobalSpeedLabel, "GLOBAL SPEED"},
                                                           {f->JoySpeedLabel, "SPEED"},
                                                           {f->CHLabel, "COLOR"}};
  for (const auto& [l, text] : captions) {
    SCOPED_TRACE(text);
    EXPECT_EQ(l->Caption(), text);
    EXPECT_EQ(l->Parent(), f->SettingsBox);
    EXPECT_EQ(l->Alignment, taCenter);
    EXPECT_EQ(l->Options, (TQuickLabelOptions{loVCenterUpper, loTransparent, loNoClicks, loNoMoveUp}));
    EXPECT_EQ(l->QuickFont()->Color(), 12828601);
  }
  for (const auto& [l, s] : {std::pair<TQuickLabel*, TControl*>{f->CSpeedLabel, f->CSpeedWheel},
                             {f->CAccLabel, f->CAccWheel},
                             {f->GlobalSpeedLabel, f->GlobalSpeedWheel},
                             {f->JoySpeedLabel, f->JoySpeedWheel}}) {
    EXPECT_EQ(l->Left(), s->Left());
    EXPECT_EQ(l->Width(), s->Width());
    EXPECT_LT(l->Top() + l->Height(), s->Top() + 1);
  }
  EXPECT_EQ(f->EQSeparator->Style, VB_Plain);
  EXPECT_EQ(f->EQSeparator->Height(), 1);
  EXPECT_EQ(f->EQSeparator->Align(), alBottom);
  EXPECT_EQ(f->EQSeparator->Color(), 3354409);
}

// The axis tabs and the glyph buttons.
TEST(SynthForm, TabsAndGlyphButtons) {
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  TSynthEditorForm* f = p->Form();
  TQuickTabSelector* t = f->XYZSelect;
  EXPECT_EQ(t->Height(), 27);
  EXPECT_EQ(t->Style, tsRoundEnds);
  EXPECT_EQ(t->BtnStyle, FS_Sober);
  EXPECT_EQ(t->Options, (TTabSelectorOptions{tsFixedWidth, tsFillWidth, tsStayDown, tsRoughHitTest}));
  EXPECT_EQ(t->TextSpacing, 8);
  EXPECT_EQ(t->BtnBorderStyle, TQuickBorderStyle::bsOpaqueMiterSingle);
  EXPECT_EQ(t->BtnPressedColor, 2828065);
  EXPECT_EQ(t->TextPressedColor, 5369519);
  EXPECT_EQ(t->Color(), 3880753);
  EXPECT_EQ(t->Tabs()->Count(), 3);
  EXPECT_EQ(t->Width(), f->PageSelect->Left() - 2 * t->Left());
  const std::pair<TCustomQuickBtn*, const char*> glyphs[] = {
      {f->SettingsBtn, "\xEF\x82\xB0"}, {f->JoyBtn, "\xEF\x82\xB1"}, {f->OptionsBtn, "\xEF\x82\xB2"}};
  for (const auto& [b, glyph] : glyphs) {
    SCOPED_TRACE(b->GetName());
    EXPECT_EQ(b->Caption(), glyph);
    EXPECT_EQ(b->QuickFont()->Name(), "P_CVGlyphs");
  }
  EXPECT_EQ(f->SettingsBtn->QuickFont()->Color(), f->ThemeLight);
  EXPECT_EQ(f->JoyBtn->QuickFont()->Color(), JoyBtnFontColors[0]);
}

// The resize lays out the slider row, the pad and the page selectors. The
// axis labels get a fixed width so that the row does not depend on fonts;
// they start where the stored layout puts them (left 2, width 8 at 96 PPI).
TEST(SynthForm, ResizeLaysOutTheRowThePadAndTheSelectors) {
  struct Case {
    Integer Ppi, PanelW, PanelH;
    bool Settings;
    Integer RowTop, BtnLeft, Lefts[3], Widths[3], PadW, PadH, PageLeft, TabsW, BackH;
    // The mapping editor's margin (Scale(4)) and the left edges of its six
    // buttons: from the x label's left, each advanced by its margins (the
    // menu button's 2, the others' 3, both scaled; the undo button's right
    // one 16, set after the scaling).
    Integer Margin, BtnLefts[6];
    Integer Page = 0;
  } cases[] = {
      // t = 417 - 25 - 120 - 2; q = (396 - 2) / 3 - 5 = 126.33
      {96, 425, 417, true, 270, 396, {10, 136, 263}, {121, 122, 121}, 409, 259, 285, 265, 297,
       4, {4, 26, 62, 85, 108, 131}},
      // the input mapping page: the same layout, the editor and its buttons show
      {96, 425, 417, true, 270, 396, {10, 136, 263}, {121, 122, 121}, 409, 259, 285, 265, 297,
       4, {4, 26, 62, 85, 108, 131}, 1},
      // t = 417 - 25; the same row
      {96, 425, 417, false, 392, 396, {10, 136, 263}, {121, 122, 121}, 409, 381, 285, 265, 417,
       4, {4, 26, 62, 85, 108, 131}, 2},
      // a wider panel while the settings are hidden: q = (571 - 2) / 3 - 5 = 184.67
      {96, 600, 417, false, 392, 571, {10, 195, 379}, {180, 179, 180}, 584, 381, 460, 440, 417,
       4, {4, 26, 62, 85, 108, 131}},
      // t = 834 - 50 - 240 - 2; q = (792 - 4) / 3 - 10 = 252.67
      {192, 850, 834, true, 542, 792, {20, 273, 525}, {243, 242, 243}, 818, 520, 570, 530, 594,
       8, {8, 52, 108, 154, 200, 246}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Ppi << " PPI, " << c.PanelW << " wide, settings " << c.Settings);
    CreateDispMetrics();
    ApplyDispMetricsPPI(96, 96, 96, c.Ppi, 96);
    FakeHost h;
    std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
    TSynthEditorForm* f = p->Form();
    const Integer k = c.Ppi / 96;
    f->SetSettingsDownAndClick(c.Settings);
    f->SetPageSelectValue(c.Page);
    const bool editor = c.Settings && c.Page > 0;
    TQuickLabel* labels[3] = {f->ModXLabel, f->ModYLabel, f->ModZLabel};
    for (TQuickLabel* l : labels) {
      l->SetOptions(TQuickLabelOptions{loVCenter, loTransparent, loNoClicks, loNoMoveUp});
      l->SetBounds(2 * k, l->Top(), 8 * k, l->Height());
    }
    f->SynthPanel->SetBounds(0, 0, c.PanelW, c.PanelH);
    for (int pass = 0; pass < 2; ++pass) {  // a second resize changes nothing
      SCOPED_TRACE(pass);
      f->SynthPanelResize(f->SynthPanel);
      EXPECT_EQ(f->SettingsBox->Visible(), c.Settings);
      EXPECT_EQ(f->SettingsBtn->Left(), c.BtnLeft);
      EXPECT_EQ(f->SettingsBtn->Top(), c.RowTop);
      TVectorSlider* sliders[3] = {f->ModXWheel, f->ModYWheel, f->ModZWheel};
      for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sliders[i]->Left(), c.Lefts[i]) << i;
        EXPECT_EQ(sliders[i]->Width(), c.Widths[i]) << i;
        EXPECT_EQ(sliders[i]->Top(), c.RowTop) << i;
        // Each label ends where its slider begins.
        EXPECT_EQ(labels[i]->Left(), c.Lefts[i] - 8 * k) << i;
        EXPECT_EQ(labels[i]->Top(), c.RowTop) << i;
      }
      EXPECT_EQ(f->ModVisual->Left(), 8 * k);
      EXPECT_EQ(f->ModVisual->Top(), 8 * k);
      EXPECT_EQ(f->ModVisual->Width(), c.PadW);
      EXPECT_EQ(f->ModVisual->Height(), c.PadH);
      // The editor covers the pad and its margins; the pad's outside
      // rectangle reaches as far.
      const Integer pad = 8 * k, e = c.Margin;
      const TMargins* em = f->MEnvEditor->Margins();
      EXPECT_EQ((std::vector<Integer>{em->Left(), em->Top(), em->Right(), em->Bottom()}),
                (std::vector<Integer>{e, e, e, e}));
      EXPECT_EQ(f->MEnvEditor->Visible(), editor);
      EXPECT_EQ(f->MEnvEditor->Left(), pad - e);
      EXPECT_EQ(f->MEnvEditor->Top(), pad - e);
      EXPECT_EQ(f->MEnvEditor->Width(), c.PadW + 2 * e);
      EXPECT_EQ(f->MEnvEditor->Height(), c.PadH + 2 * e);
      TRect outside;
      f->ModVisual->GetRect_Outside(outside);
      EXPECT_EQ(outside, (TRect{-e, -e, c.PadW + e, c.PadH + e}));
      // The six buttons in the slider row, at the settings button's height.
      const std::array<TQuickBtn*, 6> buttons = f->EditorButtons();
      for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(buttons[i]->Left(), c.BtnLefts[i]) << i;
        EXPECT_EQ(buttons[i]->Top(), c.RowTop) << i;
        EXPECT_EQ(buttons[i]->Width(), 17 * k) << i;
        EXPECT_EQ(buttons[i]->Height(), f->SettingsBtn->Height()) << i;
        EXPECT_EQ(buttons[i]->Align(), alNone) << i;
        EXPECT_EQ(buttons[i]->Visible(), editor) << i;
      }
      EXPECT_EQ(f->PageSelect->Left() + f->PageSelect->Width(), c.PanelW - 10 * k);
      EXPECT_EQ(f->PageSelect->Left(), c.PageLeft);
      EXPECT_EQ(f->XYZSelect->Width(), c.TabsW);
      ASSERT_NE(f->Background, nullptr);
      EXPECT_EQ(f->Background->Width, c.PanelW);
      EXPECT_EQ(f->Background->Height, c.BackH);
    }
  }
  ApplyDispMetricsPPI(96, 96, 96, 96, 96);
}

namespace {
// A rasteriser that records the drawing operations asked of it; a gradient
// records the first and last colours of its paint's table as pixels.
struct TOp {
  std::string Name;
  std::vector<double> Args;
};

struct TOpRecorder final : IVectorContext {
  static std::vector<TOp>* Log;
  int16_t Tables[2][256 * 4] = {};
  void Release() override { delete this; }
  void FillColor(uint32_t C) override { Add("fill", {(double)C}); }
  void LineColor(uint32_t C) override { Add("linecolor", {(double)C}); }
  void NoLine() override { Add("noline", {}); }
  void NoFill() override { Add("nofill", {}); }
  void LineWidth(double W) override { Add("width", {W}); }
  void LineCap(int32_t C) override { Add("cap", {(double)C}); }
  void Line(double X1, double Y1, double X2, double Y2) override { Add("line", {X1, Y1, X2, Y2}); }
  void Rectangle(double X1, double Y1, double X2, double Y2) override { Add("rect", {X1, Y1, X2, Y2}); }
  void ResetPath() override { Add("newpath", {}); }
  void MoveTo(double X, double Y) override { Add("M", {X, Y}); }
  void LineTo(double X, double Y) override { Add("L", {X, Y}); }
  void ClosePolygon() override { Add("close", {}); }
  void DrawPath(int32_t Mode) override { Add("render", {(double)Mode}); }
  uint64_t* PaintTable(int32_t Paint) override {
    return Paint == 0 || Paint == 1 ? reinterpret_cast<uint64_t*>(Tables[Paint]) : nullptr;
  }
  void RadialGradient(double X, double Y, double R, int32_t Paint) override {
    Add("radial", {X, Y, R, (double)Paint, Entry(Paint, 0), Entry(Paint, 255)});
  }
  void EllipticGradient(double X, double Y, double R, double U, double A, int32_t Paint) override {
    Add("elliptic", {X, Y, R, U, A, (double)Paint, Entry(Paint, 0), Entry(Paint, 255)});
  }
  void LinearGradient(double, double, double, double, int32_t) override { Add("linear", {}); }
  // Each lane is the 8-bit value x 128, rounded to the nearest level.
  double Entry(int32_t Paint, int E) const {
    uint32_t c = 0;
    for (int k = 0; k < 4; ++k) c |= (uint32_t)((Tables[Paint & 1][4 * E + k] + 64) / 128) << (8 * k);
    return (double)c;
  }
  void Add(const char* N, std::initializer_list<double> A) { Log->push_back(TOp{N, A}); }
};
std::vector<TOp>* TOpRecorder::Log = nullptr;

std::vector<TOp> RecordBackground(TSynthEditorForm* F) {
  std::vector<TOp> log;
  const TAggCreateInstance saved = VectorFactory;
  TOpRecorder::Log = &log;
  VectorFactory = [] { return static_cast<IVectorContext*>(new TOpRecorder()); };
  F->DrawBackground();
  VectorFactory = saved;
  return log;
}

void ExpectOps(const std::vector<TOp>& Got, const std::vector<TOp>& Want) {
  ASSERT_EQ(Got.size(), Want.size());
  for (size_t i = 0; i < Want.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "op " << i << " " << Want[i].Name);
    EXPECT_EQ(Got[i].Name, Want[i].Name);
    ASSERT_EQ(Got[i].Args.size(), Want[i].Args.size());
    for (size_t j = 0; j < Want[i].Args.size(); ++j) EXPECT_NEAR(Got[i].Args[j], Want[i].Args[j], 1e-4) << j;
  }
}
}  // namespace

// The background at 96 PPI with the settings shown (W 425, H 297, thin line
// 1): the glow over the settings panel's edge, the main fill, the pad's
// wireframe box (pad 8..417 x 8..267, p = Round(409 / 6) = 68, perspective
// 2 - 272 / 409, ph = 259 x 68 / 409) and its centre lines.
TEST(SynthForm, BackgroundDrawsTheGlowTheFillTheBoxAndTheCentreLines) {
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  TSynthEditorForm* f = p->Form();
  const double ph = 259.0 * 68 / 409, y1 = 8 + ph, y2 = 267 - ph;
  const double k = 212.5 / 295 * std::sqrt(2.0) * 1.5;
  // Panel colour 0x48443E and the theme colour 0x514635 as pixels, each
  // with its light end (+11, +48).
  const double glowIn = 0xFF494F53u, glowOut = 0xFF3E4448u, fillIn = 0xFF657681u, fillOut = 0xFF354651u;
  const double white = 0x20FFFFFFu;
  const std::vector<TOp> head = {
      {"noline", {}},
      {"radial", {212.5, 296, 212.5, 1, glowIn, glowOut}},
      {"rect", {0, 296, 425, 297}},
      {"elliptic", {212.5, 0, 295, 0, k, 1, fillIn, fillOut}},
      {"rect", {0, 0, 425, 295}},
      {"noline", {}},
      {"fill", {white}},
      {"newpath", {}},
      {"M", {8, 8}}, {"L", {8, 267}}, {"L", {417, 267}}, {"L", {417, 8}}, {"close", {}},
  };
  const std::vector<TOp> box = {
      {"M", {76, y1}}, {"L", {349, y1}}, {"L", {349, y2}}, {"L", {76, y2}}, {"close", {}},
      {"M", {10, 9}}, {"L", {415, 9}}, {"L", {349, y1 - 0.4}}, {"L", {76, y1 - 0.4}}, {"close", {}},
      {"M", {416, 10}}, {"L", {416, 265}}, {"L", {349.4, y2}}, {"L", {349.4, y1}}, {"close", {}},
      {"M", {415, 266}}, {"L", {10, 266}}, {"L", {76, y2 + 0.4}}, {"L", {349, y2 + 0.4}}, {"close", {}},
      {"M", {9, 10}}, {"L", {75.6, y1}}, {"L", {75.6, y2}}, {"L", {9, 265}}, {"close", {}},
  };
  const std::vector<TOp> frame = {
      {"M", {9, 9}}, {"L", {416, 9}}, {"L", {416, 266}}, {"L", {9, 266}}, {"close", {}},
  };
  const std::vector<TOp> tail = {
      {"render", {0}}, {"cap", {0}}, {"width", {1}}, {"linecolor", {white}},
      {"line", {8, 137.5, 417, 137.5}}, {"line", {212.5, 8, 212.5, 267}}, {"cap", {2}},
  };
  for (bool editor : {false, true}) {
    SCOPED_TRACE(editor ? "mapping editor shown" : "box");
    f->SetPageSelectValue(editor ? 1 : 0);
    ASSERT_EQ(f->EnvEditorVisible(), editor);
    std::vector<TOp> want = head;
    for (const TOp& o : editor ? frame : box) want.push_back(o);
    for (const TOp& o : tail) want.push_back(o);
    ExpectOps(RecordBackground(f), want);
    EXPECT_FLOAT_EQ(f->ModVisual->PerspectiveFactor, 2 - 4 * 68.0f / 409);
    // The dark band above the glow, in 24 bits.
    ASSERT_NE(f->Background, nullptr);
    EXPECT_EQ(f->Background->BitCount, 24);
    for (Integer x : {0, 212, 424}) EXPECT_EQ(f->Background->GetPixelColor(x, 295), 0x00332F29) << x;
  }
}

// At 192 PPI (W 850, H 594, scale 2, thin line 1): the gradients' centres,
// radii and aspect, and the box's offsets s = 2 and w = 0.8 (pad 16..834 x
// 16..536, p = Round(818 / 6) = 136, ph = 520 x 136 / 818).
TEST(SynthForm, BackgroundScalesWithTheRoundedMetrics) {
  CreateDispMetrics();  // once: a later start-up would re-read the screen's PPI
  ApplyDispMetricsPPI(96, 96, 96, 192, 96);
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  const std::vector<TOp> log = RecordBackground(p->Form());
  ApplyDispMetricsPPI(96, 96, 96, 96, 96);
  const double ph = 520.0 * 136 / 818, y1 = 16 + ph, y2 = 536 - ph;
  auto find = [&](const char* name, int nth) -> std::vector<double> {
    for (const TOp& o : log)
      if (o.Name == name && nth-- == 0) return o.Args;
    return {};
  };
  struct Case {
    const char* Name;
    int Nth;
    std::vector<double> Want;
  } cases[] = {
      {"radial", 0, {425, 593, 425, 1, 0xFF494F53u, 0xFF3E4448u}},
      {"rect", 0, {0, 593, 850, 594}},
      {"elliptic", 0, {425, 0, 592, 0, 425.0 / 592 * std::sqrt(2.0) * 1.5, 1, 0xFF657681u, 0xFF354651u}},
      {"rect", 1, {0, 0, 850, 592}},
      {"M", 0, {16, 16}},
      {"M", 1, {152, y1}},             // back rectangle
      {"M", 2, {20, 18}},              // top wall
      {"L", 7, {698, y1 - 0.8}},
      {"M", 3, {832, 20}},             // right wall
      {"L", 10, {698.8, y2}},
      {"M", 4, {830, 534}},            // bottom wall
      {"L", 13, {152, y2 + 0.8}},
      {"M", 5, {18, 20}},              // left wall
      {"L", 15, {151.2, y1}},
      {"line", 0, {16, 276, 834, 276}},
      {"line", 1, {425, 16, 425, 536}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Name << " " << c.Nth);
    const std::vector<double> got = find(c.Name, c.Nth);
    ASSERT_EQ(got.size(), c.Want.size());
    for (size_t j = 0; j < got.size(); ++j) EXPECT_NEAR(got[j], c.Want[j], 1e-4) << j;
  }
}

// The theme follows the colour wheel: hue h = value / 256 at lightness 0.28
// and saturation 0.2, scaled to the luminance of 0x514736; its light form
// (+130) marks the settings button and the pad's cursor, the value sliders'
// rail is the theme darkened by 10, and the wheel's pressed fill is hue h
// at lightness 0.6 and saturation 0.8 scaled to the luminance of 0xA8A8A8.
// The mapping editor's base colour is the theme lightened by 112, with the
// inverted grid off so that its view's shade (base - 112) is the theme; its
// curve line is the theme lightened by 144 as a pixel, its point mark
// 0xFFFFB060, each 0x10 per channel lighter when hot.
TEST(SynthForm, TheColourWheelSetsTheTheme) {
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  TSynthEditorForm* f = p->Form();
  struct Case {
    Integer Value;
    TColor Theme, Light, Rail, Pressed, EditorBase;
    uint32_t Line, HotLine;
    TColor ButtonFont;  // the base + 8 + 4: recoloured on the editor's global panel
  } cases[] = {
      // (57, 75, 86) x 242 / 256; pressed (71, 173, 235) x 287 / 256
      {144, 0x00514635, 0x00D3C8B7, 0x00473C2B, 0x00FFC14F, TColor(0xFFC1B6A5), 0xFFC5D6E1, 0xFFD5E6F1,
       0x00CDC2B1},
      // (86, 57, 57) x 261 / 256; pressed (235, 71, 71) x 358 / 256
      {0, 0x003A3A57, 0x00BCBCD9, 0x0030304D, 0x006363FF, TColor(0xFFAAAAC7), 0xFFE7CACA, 0xFFF7DADA,
       0x00B6B6D3},
  };
  TMEnvEditor* e = f->MEnvEditor;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Value);
    f->CHWheel->SetValueEx(c.Value, true);
    EXPECT_EQ(f->ThemeColor, c.Theme);
    EXPECT_EQ(f->ThemeLight, c.Light);
    EXPECT_EQ(f->SettingsBtn->QuickFont()->Color(), c.Light);
    EXPECT_EQ(f->ModVisual->CursorColor, c.Light);
    for (TVectorSlider* s : {f->ModXWheel, f->ModYWheel, f->ModZWheel}) EXPECT_EQ(s->RailColor, c.Rail);
    EXPECT_EQ(f->CHWheel->FillPressedColor, c.Pressed);
    EXPECT_EQ(e->BaseColor, c.EditorBase);
    EXPECT_FALSE(e->InvGrid());
    EXPECT_EQ(e->BackColor() & 0xFFFFFF, c.Theme);
    const TColor* block = e->ColorBlock(0);
    EXPECT_EQ((uint32_t)block[0], c.Line);
    EXPECT_EQ((uint32_t)block[1], c.HotLine);
    EXPECT_EQ((uint32_t)block[3], 0xFFFFB060u);
    EXPECT_EQ((uint32_t)block[4], 0xFFFFC070u);
    EXPECT_EQ(e->UndoBtn->Margins()->Right(), 16);
    for (TQuickBtn* b : f->EditorButtons()) EXPECT_EQ(b->Parent(), f->SynthPanel);
    EXPECT_EQ(e->FreezeBtn->QuickFont()->Color() & 0xFFFFFF, c.ButtonFont);
  }
}
