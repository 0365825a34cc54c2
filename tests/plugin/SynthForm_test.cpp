// The editor's colour wheel: its layout, hit region and pressed colour.
#include <gtest/gtest.h>

#include <memory>

#include "display/Headless.h"
#include "foundation/AllTools.h"
#include "plugin/SynthForm.h"
#include "plugin/SynthRes.h"
#include "plugin/TestPlug.h"
#include "support/FakeHost.h"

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
// then the pad fades, takes no input, and the three sliders hide.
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
    for (TVectorSlider* s : {f->ModXWheel, f->ModYWheel, f->ModZWheel}) EXPECT_EQ(s->Visible(), !c.Editor);
  }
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

// Labels: the axis letters end just before their sliders; the settings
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
    EXPECT_EQ(l->Left() + l->Width(), s->Left() - 3);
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
