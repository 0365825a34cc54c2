/*
 * Builds the editor window's controls in code: LoadSynthForm makes the main panel, then the
 * settings box inside it, then the controls that sit in either, and keeps them in the form's
 * fields. TBuilder carries the form pointer and makes the controls that repeat; its helpers parent
 * what they make to F->SynthPanel or F->SettingsBox, so those two fields must be set first. The
 * pad is made last because it is tied to the three value sliders. Initial values are set before
 * the change handlers are attached, so loading them does not run those handlers.
 */
#include "resources/plugin/SynthForm.h"

#include "plugin/SynthForm.h"

namespace {
// Characters of the glyph font "P_CVGlyphs" (UTF-8).
const char SettingsGlyph[] = "\xEF\x82\xB0";  // U+F0B0
const char JoyGlyph[] = "\xEF\x82\xB1";       // U+F0B1
const char OptionsGlyph[] = "\xEF\x82\xB2";   // U+F0B2

// The settings panel's font colour, taken by its labels.
const TColor kSettingsTextColor = 12828601;

// A control's stored bounds.
struct TBox {
  // The last two are sizes, not a right and a bottom edge: TBox{10, 392, 41, 21} covers x 10 to 50
  // and y 392 to 412.
  Integer Left, Top, Width, Height;
};

void Place(TControl* C, const TBox& B) { C->SetBounds(B.Left, B.Top, B.Width, B.Height); }

// Holds no state but the form pointer. The helpers return the new control, and the caller must
// store it in the matching form field.
struct TBuilder {
  TSynthEditorForm* F;

  // The common look of the window's seven sliders: rail and fill only,
  // a two-step ruler, a glow while the pointer is over them. The rail sizes
  // come before the bounds, which lay the rail out.
  TVectorSlider* Slider(const char* Name, Integer Tag, const char* Hint, Integer Max, Integer Value,
                        Integer Rail, Integer RailPressed, TBox Bounds) {
    // By the VCL convention the constructor argument is the owner, which frees the control; the
    // parent that shows it is set separately, by the two callers of Slider.
    TVectorSlider* s = new TVectorSlider(F);
    s->SetName(Name);
    s->Tag = Tag;
    // In a VCL hint the text before the bar is the pop-up hint and the text after it the long one,
    // so "|X value" has an empty pop-up part.
    s->SetHint(Hint);
    // The range comes before the value so that the value is set against its own limits. The scale
    // starts at 1, not 0.
    s->SetMinMax(1, Max);
    s->SetValue(Value);
    // The starting value is also the default, so a reset to the default gives back the loaded
    // state.
    s->SetDefaultValue(Value);
    s->SetOrientation(trHorizontal);
    s->VectorOptions << vwFillRail;
    s->SetRulerStepCount(0, 0);
    s->SetRulerStepCount(1, 1);
    s->RailStyle = VSR_AltGauge;
    s->RulerStyle = VSRU_None;
    s->PauseStepStyle = VSPS_Ruler;
    s->SetHandleStyle(VSH_None);
    s->SetPointerStyle(VSP_None);
    s->FXWhen = FX_OnOver;
    s->HandleSizeAspect = 2;
    s->SetHandleSize(15);
    s->SetHotSideX(2);
    s->RailSize = Rail;
    s->RailPressedSize = RailPressed;
    // The seven sliders share this handler and differ by Tag (0, 1, 2, 3, 6, 9 and 10), so a new
    // slider needs a number of its own. It is attached after SetValue, which therefore cannot call
    // it.
    s->OnChange = TNotifyEvent(F, &TSynthEditorForm::CutoffWheelChange);
    Place(s, Bounds);
    return s;
  }

  // One of the three value sliders under the pad.
  TVectorSlider* ValueSlider(const char* Name, Integer Tag, const char* Hint) {
    // The three sliders get the same stored box and lie on top of one another until their bounds
    // are changed. They start at 32768, half of the 65536 maximum.
    TVectorSlider* s = Slider(Name, Tag, Hint, 65536, 32768, 5, 7, TBox{10, 392, 41, 21});
    // One 32nd of the range: 65536 / 32 = 2048.
    s->MoveSpeed = 2048;
    s->SlowMotionDiv = 16;
    s->SetOptions(TWheelOptions{wwSmoothing, wwSliderIncMode});
    s->OnMouseDown = TMouseEvent(F, &TSynthEditorForm::ModWheelMouseDown);
    s->SetParent(F->SynthPanel);
    return s;
  }

  // One of the four smoothing sliders of the settings panel; its rail
  // follows the panel's colour.
  TVectorSlider* SettingsSlider(const char* Name, Integer Tag, const char* Hint, Integer Max, Integer Value,
                                TBox Bounds) {
    TVectorSlider* s = Slider(Name, Tag, Hint, Max, Value, 9, 11, Bounds);
    s->VectorOptions << vwAutoRailColor;
    s->SetParent(F->SettingsBox);
    return s;
  }

  // A value slider's letter, right-aligned before it.
  TQuickLabel* AxisLabel(const char* Name, const char* Caption) {
    TQuickLabel* l = new TQuickLabel(F);
    l->SetName(Name);
    l->SetOptions(TQuickLabelOptions{loAutoWidth, loVCenter, loTransparent, loNoClicks, loNoMoveUp});
    l->SetAlignment(taRightJustify);
    // The label covers x 2 to 9 and so ends where the slider's box begins, at x = 10. Like the
    // sliders, the three labels share one box.
    l->SetBounds(2, 392, 8, 21);
    l->QuickFont()->SetName("P_SmallBold");
    l->SetCaption(Caption);
    l->SetParent(F->SynthPanel);
    return l;
  }

  // A caption centred over a control of the settings panel.
  TQuickLabel* SettingsLabel(const char* Name, const char* Caption, TBox Bounds) {
    TQuickLabel* l = new TQuickLabel(F);
    l->SetName(Name);
    // Without loAutoWidth the label keeps the width it is given, which is what lets taCenter
    // centre the text over the control below.
    l->SetOptions(TQuickLabelOptions{loVCenterUpper, loTransparent, loNoClicks, loNoMoveUp});
    l->SetAlignment(taCenter);
    Place(l, Bounds);
    l->QuickFont()->SetName("P_SmallBold");
    l->QuickFont()->SetColor(kSettingsTextColor);
    l->SetCaption(Caption);
    l->SetParent(F->SettingsBox);
    return l;
  }

  // A glyph button of the settings panel opening a menu.
  TSysBtn* MenuButton(const char* Name, const char* Glyph, const char* Hint, TBox Bounds) {
    TSysBtn* b = new TSysBtn(F);
    b->SetName(Name);
    // The tag -1 is used for the controls here that are not sliders but still carry a tag, which
    // keeps them clear of the slider numbers, 0 and up.
    b->Tag = -1;
    b->SetHint(Hint);
    b->SetStyle(FS_Sober);
    b->SetOptions(TTransBtnOptions());
    b->QuickFont()->SetName("P_CVGlyphs");
    b->QuickFont()->SetColor(JoyBtnFontColors[0]);
    b->SetCaption(Glyph);
    Place(b, Bounds);
    b->SetParent(F->SettingsBox);
    return b;
  }
};
}  // namespace

// Expects a form whose controls have not been created yet: it overwrites the fields without
// looking at them, so a second call would build a second set. The main panel gets no parent here.
void LoadSynthForm(TSynthEditorForm* F) {
  TBuilder b{F};
  TWPControlForm* panel = new TWPControlForm(F);
  F->SynthPanel = panel;
  panel->SetName("SynthPanel");
  panel->SetColor(4209718);
  panel->SetNoFlicker(true);
  panel->SetTransparent(false);
  panel->SetBounds(0, 0, 425, 417);
  // Applied while the panel still has no children, so the controls added below join a panel that
  // already carries the 96 PPI metrics their bounds are written for.
  SetDispMetricsTree(panel, GetDispMetrics96());
  panel->OnPaint = TNotifyEvent(F, &TSynthEditorForm::SynthPanelPaint);
  panel->OnResize = TNotifyEvent(F, &TSynthEditorForm::SynthPanelResize);

  TVectorPanel* box = new TVectorPanel(F);
  // Stored at once because SettingsSlider, SettingsLabel and MenuButton take their parent from
  // this field.
  F->SettingsBox = box;
  box->SetName("SettingsBox");
  // 297 + 120 = 417, the panel's height, so the stored box already lies where alBottom puts it.
  box->SetBounds(0, 297, 425, 120);
  box->SetAlign(alBottom);
  box->SetColor(4736062);
  box->SetScrollerColor(4736062);
  box->SetGradColor(4209718);
  box->SetStyle(psSober);
  box->SetBorderStyle(TQuickBorderStyle::bsNone);
  box->SetScrollOptions(TQuickScrollBoxOptions{sbScrollChildren, sbAutoPadding, sbParentAlphaAlt});
  box->SetScrollerBtnStyle(FS_Transparent);
  box->SetTextLeft(14);
  box->QuickFont()->SetName("P_TitleBar");
  box->QuickFont()->SetColor(kSettingsTextColor);
  box->SetParent(panel);

  F->ModXWheel = b.ValueSlider("ModXWheel", 0, "|X value");
  F->ModYWheel = b.ValueSlider("ModYWheel", 1, "|Y value");
  F->ModZWheel = b.ValueSlider("ModZWheel", 2, "|Z value");
  F->ModXLabel = b.AxisLabel("ModXLabel", "x");
  F->ModYLabel = b.AxisLabel("ModYLabel", "y");
  F->ModZLabel = b.AxisLabel("ModZLabel", "z");

  TQuickBtn* settings = new TQuickBtn(F);
  F->SettingsBtn = settings;
  settings->SetName("SettingsBtn");
  settings->SetHint("|Settings");
  settings->SetStyle(FS_VekFlat2);
  settings->SetOptions(TTransBtnOptions{tbHasDownGlyph});
  settings->QuickFont()->SetName("P_CVGlyphs");
  settings->SetCaption(SettingsGlyph);
  settings->SetBounds(400, 392, 22, 21);
  settings->SetStayDown(true);
  // Starts pressed, in step with the settings box, which is not hidden on load.
  settings->SetDown(true);
  settings->OnClick = TNotifyEvent(F, &TSynthEditorForm::SettingsBtnClick);
  settings->OnMouseDown = TMouseEvent(F, &TSynthEditorForm::SettingsBtnMouseDown);
  settings->SetParent(panel);

  // The mapping editor, shown over the pad on the two mapping pages.
  TMEnvEditor* editor = new TMEnvEditor(F);
  F->MEnvEditor = editor;
  editor->SetName("MEnvEditor");
  editor->SetBounds(0, 0, 241, 241);
  editor->SetColor(6510919);
  // Starts hidden, which fits the page combo's first entry, "Coordinates"; the two mapping pages
  // are entries 1 and 2.
  editor->SetVisible(false);
  editor->SetParent(panel);

  // The settings panel: the axis tabs and the page combo on top, the four
  // smoothing sliders under their captions, the colour wheel and the two
  // menu buttons in the bottom row, a separator line at the bottom.
  TQuickTabSelector* tabs = new TQuickTabSelector(F);
  F->XYZSelect = tabs;
  tabs->SetName("XYZSelect");
  tabs->Tag = -1;
  tabs->SetHint("|Current axis");
  tabs->SetBounds(10, 8, 60, 27);
  tabs->Style = tsRoundEnds;
  tabs->SetBtnStyle(FS_Sober);
  tabs->SetOptions(TTabSelectorOptions{tsFixedWidth, tsFillWidth, tsStayDown, tsRoughHitTest});
  tabs->SetTextSpacing(8);
  tabs->BtnBorderStyle = TQuickBorderStyle::bsOpaqueMiterSingle;
  tabs->BtnPressedColor = 2828065;
  tabs->TextPressedColor = 5369519;
  tabs->SetColor(3880753);
  tabs->QuickFont()->SetName("P_Normal");
  tabs->QuickFont()->SetColor(0x00C8C8C8);
  tabs->SetParent(box);
  {
    // The list exists only inside this block, so its address must not be kept beyond SetTabs.
    TStringList texts;
    for (const char* t : {"x", "y", "z"}) texts.Add(t);
    tabs->SetTabs(&texts);
  }
  // Needs the tabs to be there already, and comes before OnChange is attached so that the first
  // selection does not call XYZSelectChange.
  tabs->SetTabIndex(0);
  tabs->OnChange = TNotifyEvent(F, &TSynthEditorForm::XYZSelectChange);

  TQuickCombo* page = new TQuickCombo(F);
  F->PageSelect = page;
  page->SetName("PageSelect");
  page->Tag = -1;
  page->SetHint("|Current settings page");
  page->SetBounds(285, 10, 130, 23);
  page->SetStyle(FS_Sober);
  page->QuickFont()->SetName("P_Normal");
  page->QuickFont()->SetColor(0x00C8C8C8);
  for (const char* item : {"Coordinates", "Input mapping", "Output mapping"}) page->Items->Add(item);
  page->SetDefaultValue(0);
  // The entries must be added before one is chosen. Index 0 is "Coordinates", and PageSelectChange
  // is not yet attached at this point.
  page->SetValueEx(0, false);
  page->OnChange = TNotifyEvent(F, &TSynthEditorForm::PageSelectChange);
  page->SetParent(box);

  // Each caption has the left edge and width of the slider below it and ends one pixel above: 41 +
  // 12 = 53, and the sliders start at 54. Move or resize the two together.
  F->CSpeedLabel = b.SettingsLabel("CSpeedLabel", "SPEED", TBox{10, 41, 90, 12});
  F->CAccLabel = b.SettingsLabel("CAccLabel", "ACC", TBox{108, 41, 90, 12});
  F->GlobalSpeedLabel = b.SettingsLabel("GlobalSpeedLabel", "GLOBAL SPEED", TBox{206, 41, 110, 12});
  F->JoySpeedLabel = b.SettingsLabel("JoySpeedLabel", "SPEED", TBox{325, 41, 90, 12});
  F->CSpeedWheel = b.SettingsSlider("CSpeedWheel", 3, "", 4096, 2048, TBox{10, 54, 90, 21});
  // A 16th of this slider's range, 4096 / 16; the acceleration slider keeps the same ratio with
  // 3072 / 16 = 192. The other two settings sliders keep the control's own MoveSpeed.
  F->CSpeedWheel->MoveSpeed = 256;
  F->CAccWheel = b.SettingsSlider("CAccWheel", 6, "", 3072, 3072, TBox{108, 54, 90, 21});
  F->CAccWheel->MoveSpeed = 192;
  F->GlobalSpeedWheel =
      b.SettingsSlider("GlobalSpeedWheel", 9, "|Global smoothing speed", 4096, 2048, TBox{206, 54, 110, 21});
  F->JoySpeedWheel =
      b.SettingsSlider("JoySpeedWheel", 10, "|External controller speed", 4096, 1024, TBox{325, 54, 90, 21});

  TVectorWheel* hue = new TVectorWheel(F);
  F->CHWheel = hue;
  hue->SetName("CHWheel");
  hue->Tag = -1;
  hue->SetHint("|Display color");
  hue->SetMinMax(1, 256);
  hue->SetValue(144);
  hue->SetDefaultValue(144);
  // Both ends lie at the same angle, three quarters of a turn in radians (about 4.71), so the
  // scale of 1 to 256 closes into a full circle.
  hue->StartAngle = hue->EndAngle = 1.5f * 3.14159265f;
  // Adds to the options the wheel already has, where the SetOptions calls on the other controls
  // pass a complete new set.
  hue->SetOptions(hue->Options + wwEndless);
  hue->RailStyle = VWR_FlatGauge;
  hue->SetPreciseHitTest(true);
  hue->OnChange = TNotifyEvent(F, &TSynthEditorForm::CHWheelChange);
  hue->SetBounds(10, 79, 34, 34);
  hue->SetParent(box);
  F->CHLabel = b.SettingsLabel("CHLabel", "COLOR", TBox{48, 79, 50, 34});

  // The right-hand column ends at x = 415 throughout: the options button at 383 + 32, the page
  // combo at 285 + 130 and the controller speed slider at 325 + 90.
  F->JoyBtn = b.MenuButton("JoyBtn", JoyGlyph, "", TBox{325, 84, 32, 24});
  F->OptionsBtn = b.MenuButton("OptionsBtn", OptionsGlyph, "|Extra options", TBox{383, 84, 32, 24});

  TVectorBevel* separator = new TVectorBevel(F);
  F->EQSeparator = separator;
  separator->SetName("EQSeparator");
  separator->SetStyle(VB_Plain);
  separator->SetColor(3354409);
  // 119 + 1 = 120, the last pixel row of the settings box.
  separator->SetBounds(0, 119, 425, 1);
  separator->SetAlign(alBottom);
  separator->SetParent(box);

  TQuickXYZ* pad = new TQuickXYZ(F);
  F->ModVisual = pad;
  pad->SetName("ModVisual");
  pad->SetBounds(8, 8, 169, 169);
  pad->SetHint("|X / Y / Z modulation");
  pad->SetCursor(crCross);
  // The pad takes its three axes from the value sliders, so they must exist by now; selector 0 is
  // x, 1 is y and 2 is z, the same numbers as the sliders' tags.
  pad->SetSelector(0, F->ModXWheel);
  pad->SetSelector(1, F->ModYWheel);
  pad->SetSelector(2, F->ModZWheel);
  pad->BackStyle = QXYZBS_None;
  pad->CursorStyle = QXYZCS_XYZ;
  pad->CursorColor = 12828601;
  pad->SetTransparent(true);
  pad->OnPaint = TNotifyEvent(F, &TSynthEditorForm::ModVisualPaint);
  pad->SetParent(panel);
}
