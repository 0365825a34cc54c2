/*
 * Runs the editor window: it wires the loaded controls to menus and parameters, derives the
 * colours from one hue wheel, lays out the panel and draws its background. A colour change runs
 * through the axis and page handlers into SynthPanelResize, which ends by rebuilding Background;
 * SynthPanelPaint then just copies that image. CurrentAxis and the state of the settings button
 * are shared by most of these steps. Plug may be null, as it is during construction, so code that
 * needs the controller tests it first.
 */
#include "plugin/SynthForm.h"
#include <array>
#include <cmath>
#include <cstdlib>

#include "foundation/AllTools.h"
#include "graphics/DIBmp_AGG.h"
#include "plugin/SynthRes.h"
#include "plugin/TestPlug.h"
#include "resources/plugin/SynthForm.h"
#include "ui/TouchTools.h"

// Entry 0 is a start value that XYZSelectChange overwrites with the theme's light colour. The
// table is process-wide, so the latest editor to run that handler sets it for all of them.
TColor SliderFillColors[2] = {0x00DED4C2, 0x0051EEAF};
const TColor SliderPressedColors[2] = {0x0040BCFF, 0x0051EEAF};
const TColor JoyBtnFontColors[2] = {0x00C3BFB9, 0x006628FF};

namespace {
// Indexed by CurrentAxis, so the tab selector's index must stay within 0 to 2.
const char kAxisLetters[] = "XYZ";

// The envelope editor's unit (its cursors, its shared module): started with
// the first window, ended at unit shutdown.
void NeedEditorUnit() {
  // The function-local static runs the lambda on the first call only, so further windows neither
  // start the unit again nor register a second shutdown.
  static const bool started = [] {
    InitMEnvEditorUnit();
    return std::atexit(DoneMEnvEditorUnit) == 0;
  }();
  (void)started;
}
}  // namespace

// The layout must be loaded before FormCreate, which uses the controls at once. Plug is still null
// here, so the handlers run from FormCreate set up the look and leave out parameter values.
TSynthEditorForm::TSynthEditorForm(TComponent* AOwner) : TComponent(AOwner) {
  NeedEditorUnit();
  LoadSynthForm(this);
  FormCreate();
}

TSynthEditorForm::~TSynthEditorForm() {
  // The embedded editor saves its settings before the controls go with the
  // owned components.
  if (MEnvEditor) MEnvEditor->LoadSaveSettings(true);
  delete Background;
}

void TSynthEditorForm::FormCreate() {
  TSynthResModule* res = NeedSynthResModule();
  for (TCustomSelector* s : std::initializer_list<TCustomSelector*>{ModXWheel, ModYWheel, ModZWheel, CSpeedWheel,
                                                                   CAccWheel, GlobalSpeedWheel, JoySpeedWheel})
    s->SetPopupMenu(res->WheelMenu);
  JoyBtn->SetPopupMenu(res->JoyMenu);
  OptionsBtn->SetPopupMenu(res->OptionsMenu);
  ApplyColors();
  // Every value selector of the settings panel with a tag of 0 or more,
  // indexed by tag; then the three value sliders and the shared controls.
  for (TCustomSelector* c : std::initializer_list<TCustomSelector*>{CSpeedWheel, CAccWheel, GlobalSpeedWheel,
                                                                   JoySpeedWheel, CHWheel})
    if (c->Tag >= 0 && c->Tag < 11) ParamControls[c->Tag] = c;
  // The three value sliders take slots 0 to 2 by axis, replacing whatever the tag loop may have
  // put there.
  ParamControls[0] = ModXWheel;
  ParamControls[1] = ModYWheel;
  ParamControls[2] = ModZWheel;
  // Slots 3 to 5 are the smoothing speeds of X, Y and Z. One slider serves them all, its Tag moved
  // by XYZSelectChange, so the three slots point at the same control. Slots 6 to 8 do the same for
  // acceleration.
  ParamControls[4] = ParamControls[5] = ParamControls[3];
  ParamControls[7] = ParamControls[8] = ParamControls[6];
  ApplyRoundedDispMetrics(SynthPanel);
  if (SettingsBox->Height() & 1) SettingsBox->SetHeight(SettingsBox->Height() + 1);
  const Integer margin = GetControlDispMetrics(SynthPanel)->Scale(4);
  // Set before the first layout below, because SynthPanelResize reads these margins to size the
  // editor and the pad's outside area.
  MEnvEditor->Margins()->SetBounds(margin, margin, margin, margin);
  // One call brings up the whole initial state: colours, axis, page, layout and background all
  // follow from it.
  CHWheelChange(CHWheel);
  if (TouchEngine) TouchEngine->EnableTouch(ModVisual, etTouch | etNoPressAndHold | etTouchUIForceOn);
  SetPadInputOptions(2);
}

// Shared by the parameter selectors: the sender's Tag is the parameter index. The host is told of
// the edit first, then the controller takes the value and refreshes hint and control.
void TSynthEditorForm::CutoffWheelChange(TObject* Sender) {
  TCustomSelector* s = static_cast<TCustomSelector*>(Sender);
  if (!Plug) return;
  const int32_t index = (int32_t)s->Tag;
  Plug->Host->ParamEdited(Plug->Tag, index, s->Value);
  Plug->ProcessParameter(index, s->Value, ppSet | ppHint | ppUpdateControl);
}

void TSynthEditorForm::ModWheelMouseDown(TObject* Sender, TMouseButton /*Button*/, TShiftState /*Shift*/,
                                         Integer /*X*/, Integer /*Y*/) {
  ModXWheelMouseDown(Sender);
}

void TSynthEditorForm::ModXWheelMouseDown(TObject* Sender) {
  // While the settings are hidden no axis is highlighted, so pressing a slider leaves the selected
  // tab alone. When they show, the slider's Tag of 0, 1 or 2 becomes the tab index.
  if (SettingsDown()) SetXYZSelectIndex((Integer) static_cast<TCustomSelector*>(Sender)->Tag);
}

void TSynthEditorForm::CHWheelChange(TObject* /*Sender*/) {
  // The order matters: ApplyColors computes ThemeLight, XYZSelectChange copies it into the slider
  // colours, and the resize then redraws the background with the new ThemeColor.
  ApplyColors();
  XYZSelectChange(this);
  SynthPanelResize(this);
  const Integer range = CHWheel->Max - CHWheel->Min;
  // The wheel's position becomes a hue from 0 to 1: with a range of 0 to 200, a value of 50 gives
  // 0.25. An empty range gives 0 instead of a division by zero.
  const Single h = range > 0 ? (Single)(CHWheel->Value - CHWheel->Min) / (Single)range : 0.0f;
  CHWheel->SetColor(1, ScaleToLuminance(0x00A8A8A8, HSLToColor(h, 0.6f, 0.8f), 256));
}

// Derives the theme from the hue wheel and hands it to the settings button, sliders, pad and
// mapping editor. It draws no background itself; callers follow it with a resize for that, as
// CHWheelChange does.
void TSynthEditorForm::ApplyColors() {
  const Integer range = CHWheel->Max - CHWheel->Min;
  const Single h = range > 0 ? (Single)(CHWheel->Value - CHWheel->Min) / (Single)range : 0.0f;
  ThemeColor = ScaleToLuminance(0x00514736, HSLToColor(h, 0.28f, 0.2f), 256);
  ThemeLight = LightenColor(ThemeColor, 130);
  if (SettingsBtn->QuickFont()->Color() != ThemeLight) {
    SettingsBtn->QuickFont()->SetColor(ThemeLight);
    SettingsBtn->Invalidate();
  }
  const TColor rail = LightenColor(ThemeColor, -10);
  for (TVectorSlider* s : {ModXWheel, ModYWheel, ModZWheel}) s->SetRailColor(rail);
  ModVisual->CursorColor = ThemeLight;
  // The mapping editor's six buttons take its colours on its global panel,
  // then come back to lie in the slider row.
  TMEnvEditor* e = MEnvEditor;
  // While they are on the global panel the buttons are reached by the colour update below. They
  // must return to SynthPanel afterwards, since SynthPanelResize places them in that panel's
  // coordinates.
  for (TQuickBtn* b : EditorButtons()) b->SetParent(e->GlobalPanel);
  e->BaseColor = LightenColor(ThemeColor, 112);
  // Curve line and point mark, normal and hot.
  TColor* block = e->ColorBlock(0);
  block[0] = TColor(SwapRBOpaque(LightenColor(ThemeColor, 144)));
  block[3] = TColor(0xFFFFB060);
  // The hot line colour adds 16 to each of the three colour channels.
  block[1] = TColor(block[0] + 0x101010);
  // Only the two lower channels are raised, as the third is already at FF: 0xFFFFB060 becomes
  // 0xFFFFC070. Adding to the third would carry into the top byte.
  block[4] = TColor(block[3] + 0x1010);
  // The view's shade is then the base colour lightened by -112: the theme colour.
  e->SetInvGrid(false);
  e->UpdateColors(0);
  // This margin becomes the gap after the undo button when SynthPanelResize sets out the row.
  e->UndoBtn->Margins()->SetRight(16);
  for (TQuickBtn* b : EditorButtons()) b->SetParent(SynthPanel);
}

std::array<TQuickBtn*, 6> TSynthEditorForm::EditorButtons() const {
  const TMEnvEditor* e = MEnvEditor;
  return {e->MenuBtn, e->UndoBtn, e->FreezeBtn, e->StepBtn, e->SnapBtn, e->SlideBtn};
}

// Picks from the current axis by page; pages 0 and 1 both give the input map, though the editor is
// hidden on page 0. Null without a controller.
TMMap* TSynthEditorForm::PageMap() const {
  if (!Plug) return nullptr;
  const TPlugAxis& a = Plug->Axes[CurrentAxis];
  return PageSelect->Value == 2 ? a.OutputMap : a.InputMap;
}

// Points the shared controls at the selected axis. It relies on ThemeLight being current and
// finishes with PageSelectChange, so the mapping editor and layout follow the axis too.
void TSynthEditorForm::XYZSelectChange(TObject* /*Sender*/) {
  CurrentAxis = XYZSelect->GetTabIndex();
  const String letter(1, kAxisLetters[CurrentAxis]);
  // The Tag is the parameter index that CutoffWheelChange will edit. For Y, axis 1, the speed
  // slider becomes parameter 4 and the acceleration slider parameter 7.
  CSpeedWheel->Tag = CurrentAxis + 3;
  CSpeedWheel->SetHint("|" + letter + " smoothing speed");
  CAccWheel->Tag = CurrentAxis + 6;
  CAccWheel->SetHint("|" + letter + " smoothing acceleration");
  JoyBtn->SetHint("|External controller settings for " + letter);
  SliderFillColors[0] = ThemeLight;
  // With the settings hidden, -1 matches no slider, so all three take the normal colours.
  const Integer a = SettingsDown() ? CurrentAxis : -1;
  TVectorSlider* sliders[3] = {ModXWheel, ModYWheel, ModZWheel};
  TQuickLabel* labels[3] = {ModXLabel, ModYLabel, ModZLabel};
  for (Integer i = 0; i < 3; ++i) {
    const Integer e = i == a ? 1 : 0;
    sliders[i]->SetColor(0, SliderFillColors[e]);
    sliders[i]->SetColor(1, SliderPressedColors[e]);
    labels[i]->QuickFont()->SetColor(SliderFillColors[e]);
    labels[i]->Invalidate();
  }
  if (Plug) {
    for (Integer index : {CurrentAxis + 3, CurrentAxis + 6}) {
      // The sliders still show the previous axis's values. Reading the stored value and passing it
      // back with ppUpdateControl alone moves the control without ppSet.
      const int32_t v = Plug->ProcessParameter(index, 0, ppGet);
      Plug->ProcessParameter(index, v, ppUpdateControl);
    }
    // The font repaints the button only when its colour changes.
    JoyBtn->QuickFont()->SetColor(JoyBtnFontColors[Plug->Axes[CurrentAxis].Source != 0 ? 1 : 0]);
  }
  PageSelectChange(this);
}

void TSynthEditorForm::PageSelectChange(TObject* /*Sender*/) {
  // The mapping editor shows on the two mapping pages while the settings
  // show; the pad then fades behind it and takes no input, and the three
  // sliders make room. It edits the current axis's output map on the
  // output page, its input map otherwise.
  const bool EnvEditorShown = PageSelect->Value > 0 && SettingsDown();
  MEnvEditor->SetVisible(EnvEditorShown);
  // The map is handed over even while the editor is hidden, so it already holds the right one when
  // it appears.
  if (Plug) MEnvEditor->SetEnvelope(PageMap());
  SetPaintAlpha(ModVisual, EnvEditorShown ? 48 : 256);
  ModVisual->SetSolid(!EnvEditorShown);
  for (TControl* c : std::initializer_list<TControl*>{ModXWheel, ModYWheel, ModZWheel, ModXLabel, ModYLabel, ModZLabel})
    c->SetVisible(!EnvEditorShown);
  SynthPanelResize(this);
}

// The click has already changed the button's state; each handler called here reads it anew through
// SettingsDown. The last one also updates the axis highlight, which shows only with the settings.
void TSynthEditorForm::SettingsBtnClick(TObject* /*Sender*/) {
  PageSelectChange(this);
  SynthPanelResize(this);
  XYZSelectChange(this);
}

void TSynthEditorForm::RoundToSquare() {
  SetSettingsDownAndClick(false);
  const TDispMetrics* m = GetControlDispMetrics(SynthPanel);
  const Integer w = SynthPanel->Width();
  // This height makes the pad as high as it is wide once the settings are hidden. At scale 1 a
  // width of 300 gives 320; the slider row then starts at 295, and SynthPanelResize makes the pad
  // 5 + 295 - 2 * l high, equal to its width of 300 - 2 * l.
  SynthPanel->SetBounds(SynthPanel->Left(), SynthPanel->Top(), w, w + m->Scale(25) - m->Scale(5));
  SynthPanel->Invalidate();
  if (Plug) Plug->Host->Request(Plug->Tag, 2, 0, 0);
}

void TSynthEditorForm::SettingsBtnMouseDown(TObject* /*Sender*/, TMouseButton Button, TShiftState /*Shift*/,
                                            Integer /*X*/, Integer /*Y*/) {
  if (Button == mbRight) RoundToSquare();
}

Byte TSynthEditorForm::PadInputOptions() const {
  return (Byte)((ModVisual->Options.Contains(qxyzFingertip) ? 1 : 0) |
                (ModVisual->Options.Contains(qxyzAbsolute) ? 2 : 0));
}

void TSynthEditorForm::SetPadInputOptions(Byte Options) {
  // Starts from an empty set, so a bit that is 0 switches its option off.
  ModVisual->Options = TQuickXYZOptions();
  if (Options & 1) ModVisual->Options << qxyzFingertip;
  if (Options & 2) ModVisual->Options << qxyzAbsolute;
}

void TSynthEditorForm::InvalidatePad() {
  ++PadRepaints;
  ModVisual->Invalidate();
}

void TSynthEditorForm::ModVisualPaint(TObject* /*Sender*/) {
  TQuickControlCanvasEx* canvas = ModVisual->QuickCanvas();
  TDIB* d = canvas ? canvas->DIB : nullptr;
  if (d && Plug) {
    const Single s = GetControlDispMetrics(ModVisual)->ScaleFactor;
    Single x, y, p;
    const TPlugAxis* a = Plug->Axes;
    // ProjectPoint returns the screen position and, in p, a size factor for depth that scales both
    // radii. At s = 1 and p = 1 the ring runs from 8.5 to 9.94 pixels.
    ModVisual->ProjectPoint(x, y, a[0].Output, a[1].Output, a[2].Output, p);
    d->DrawDisc(SwapRBOpaque(ModVisual->CursorColor), x, y, 8 * s * p + 0.5f, 1.18f * 8 * s * p + 0.5f, 1);
    ModVisual->ProjectPoint(x, y, a[0].Target, a[1].Target, a[2].Target, p);
    // An inner radius of 0 gives a filled dot, here of radius 2.86 at s = 1 and p = 1, which fits
    // inside the ring when output and target meet.
    d->DrawDisc(0xFF49B5F5u, x, y, 0, 1.18f * 2 * s * p + 0.5f, 1);
  }
  // The pad's own painting, without calling this handler again.
  const TNotifyEvent handler = ModVisual->OnPaint;
  ModVisual->OnPaint = TNotifyEvent();
  ModVisual->Paint();
  ModVisual->OnPaint = handler;
}

void TSynthEditorForm::SynthPanelPaint(TObject* /*Sender*/) {
  TQuickControlCanvasEx* c = SynthPanel->QuickCanvas();
  TDIB* d = c ? c->DIB : nullptr;
  if (!d) return;
  Integer h = 0;
  if (Background) {
    Background->CopyRectTo(d, 0, 0, TRect{0, 0, Background->Width, Background->Height});
    h = Background->Height;
  }
  // Background ends at the top of the settings panel when that shows, and may be null for an empty
  // size. The rest of the panel gets its plain colour.
  if (h < SynthPanel->Height())
    d->FillRect(TRect{0, h, SynthPanel->Width(), SynthPanel->Height()}, SwapRBOpaque(SynthPanel->Color()), 256);
}

void TSynthEditorForm::SynthPanelResize(TObject* /*Sender*/) {
  // Moving the children or changing their visibility can lead back here, so InResize makes a
  // nested call return at once.
  if (!ModVisual || !PageSelect || InResize) return;
  InResize = true;
  const TDispMetrics* m = GetControlDispMetrics(SynthPanel);
  const Integer W = SynthPanel->Width();
  DisableAlignAndPaint(SynthPanel);
  SettingsBox->SetVisible(SettingsDown());
  // t is the top of the slider row, measured up from the bottom. At scale 1, a panel height of 400
  // with a 100 high settings box and a line width of 1 gives 400 - 25 - 102 = 273. The two line
  // widths leave room for the band that DrawBackground draws.
  Integer t = SynthPanel->Height() - m->Scale(25);
  if (SettingsBox->Visible()) t -= SettingsBox->Height() + 2 * m->ThinLineWidth;
  SettingsBtn->SetBounds(m->Scale(3) + (W - XYZSelect->Left()) - SettingsBtn->Width(), t, SettingsBtn->Width(),
                         SettingsBtn->Height());
  // The three sliders share the row up to the settings button, each with
  // its label before it.
  const Integer c = m->Scale(5);
  // q is the step from one slider to the next. Its multiples are rounded, not the step itself, so
  // errors do not add up: with 310 pixels and c = 5, q is 98.33, the multiples are 98, 197 and
  // 295, and the widths 93, 94 and 93.
  const double q = (double)(SettingsBtn->Left() - ModXLabel->Left()) / 3 - c;
  const Integer r1 = (Integer)Round(q), r2 = (Integer)Round(2 * q), r3 = (Integer)Round(3 * q);
  const Integer left = m->Scale(10);
  const Integer lefts[3] = {left, left + r1, left + r2}, widths[3] = {r1 - c, r2 - r1 - c, r3 - r2 - c};
  TVectorSlider* sliders[3] = {ModXWheel, ModYWheel, ModZWheel};
  TQuickLabel* labels[3] = {ModXLabel, ModYLabel, ModZLabel};
  for (Integer i = 0; i < 3; ++i) {
    // In a very narrow panel the computed width can go below zero; it is then held at 0.
    sliders[i]->SetBounds(lefts[i], t, widths[i] > 0 ? widths[i] : 0, sliders[i]->Height());
    labels[i]->SetBounds(lefts[i] - labels[i]->Width(), t, labels[i]->Width(), sliders[i]->Height());
    sliders[i]->FitMoveSpeed(0.25f);
  }
  const Integer l = ModVisual->Left();
  ModVisual->SetBounds(l, ModVisual->Top(), W - 2 * l, m->Scale(5) + t - 2 * l);
  // The mapping editor covers the pad and its margins; the pad's outside
  // rectangle reaches as far.
  const TMargins* em = MEnvEditor->Margins();
  ModVisual->OutsideGrowth = TRect{em->Left(), em->Top(), em->Right(), em->Bottom()};
  MEnvEditor->SetBounds(ModVisual->Left() - em->Left(), ModVisual->Top() - em->Top(),
                        ModVisual->Width() + em->Left() + em->Right(), ModVisual->Height() + em->Top() + em->Bottom());
  // The gap at XYZSelect's left is repeated at the right edge and between the two selectors. With
  // W = 400, a gap of 10 and a page selector 80 wide, that one starts at 310 and the tabs span 10
  // to 300.
  PageSelect->SetBounds(W - XYZSelect->Left() - PageSelect->Width(), PageSelect->Top(),
                        PageSelect->Width(), PageSelect->Height());
  XYZSelect->SetBounds(XYZSelect->Left(), XYZSelect->Top(), PageSelect->Left() - 2 * XYZSelect->Left(),
                       XYZSelect->Height());
  // The editor's six buttons take the sliders' place in the row.
  Integer x = ModXLabel->Left();
  for (TQuickBtn* b : EditorButtons()) {
    const TMargins* bm = b->Margins();
    // Alignment is switched off so that the bounds set below hold when the panel aligns its
    // children again.
    b->SetAlign(alNone);
    b->SetVisible(MEnvEditor->Visible());
    x += bm->Left();
    b->SetBounds(x, SettingsBtn->Top(), b->Width(), SettingsBtn->Height());
    x += b->Width() + bm->Right();
  }
  EnableAlignAndPaint(SynthPanel);
  // Comes after all placing, since it reads the final bounds of the pad and the settings box and
  // whether the mapping editor shows.
  DrawBackground();
  InResize = false;
}

void TSynthEditorForm::DrawBackground() {
  const TDispMetrics* dm = GetControlDispMetrics(SynthPanel);
  const Integer W = SynthPanel->Width();
  const bool settings = SettingsBox->Visible();
  Integer H = settings ? SettingsBox->Top() : SynthPanel->Height();
  // The old image goes before the size test, and the pointer is cleared, so an empty panel leaves
  // null rather than a stale image.
  delete Background;
  Background = nullptr;
  if (W <= 0 || H <= 0) return;
  Background = new TDIB(W, H, 32, true);
  TDIB* d = Background;
  IVectorContext* v = d->GetVectorContext();
  v->NoLine();
  const Integer m = dm->ThinLineWidth;
  if (settings) {
    // A glow over the settings panel's top edge and a dark band above it.
    const uint32_t C = SwapRBOpaque(SettingsBox->Color());
    d->SetPaintGradient(SwapRBOpaque(LightenColor(SettingsBox->Color(), 11)), C, 1.0f, 0, 1);
    v->RadialGradient(W / 2.0, H - m, W / 2.0, 1);
    v->Rectangle(0, H - m, W, H);
    d->FillRect(TRect{0, H - 2 * m, W, H - m}, 0xFF292F33u, 256);
    // The fill and inner shadow below now end above the glow line and the dark band, leaving both
    // intact.
    H -= 2 * m;
  }
  // Main fill: an elliptic gradient from the top centre.
  const double k = (W / 2.0) / H * std::sqrt(2.0) * 1.5;
  d->SetPaintGradient(SwapRBOpaque(LightenColor(ThemeColor, 48)), SwapRBOpaque(ThemeColor), 1.0f / 3, 2, 1);
  v->EllipticGradient(W / 2.0, 0, H, 0, k, 1);
  v->Rectangle(0, 0, W, H);
  // Inner shadow.
  const Integer n = dm->Scale(3);
  // One-pixel frames fade inwards with the square of f. For n = 3 the strengths are 80, 36 and 9.
  for (Integer i = 0; i < n; ++i) {
    const double f = 1 - (double)i / n;
    d->FrameRect(TRect{i, i, W - i, H - i}, 0xFF000000u, (Integer)std::nearbyint(f * f * 80), 1);
  }
  // The pad's box: outer rectangle with the back rectangle and the four
  // walls cut out (or a plain frame while the mapping editor covers it).
  const double L = ModVisual->Left(), T = ModVisual->Top(), R = ModVisual->Left() + ModVisual->Width(),
               B = ModVisual->Top() + ModVisual->Height();
  // The back wall is inset by a sixth of the pad's width, 50 for a width of 300. The pad gets the
  // same number, so its projected points agree with the box drawn here.
  const Integer p = (Integer)std::nearbyint((R - L) / 6);
  ModVisual->SetPerspective((Single)p);
  const double ph = (B - T) * (2 - ModVisual->PerspectiveFactor) / 4;
  const double x1 = L + p, y1 = T + ph, x2 = R - p, y2 = B - ph;
  const double s = dm->ScaleFactor, w = 0.4 * dm->ScaleFactor;
  v->NoLine();
  v->FillColor(0x20FFFFFFu);
  v->ResetPath();
  // The outer rectangle runs down its left side first, while each shape after it runs the opposite
  // way round. That opposite direction makes them holes under a nonzero fill rule; keep it when
  // changing the points.
  v->MoveTo(L, T), v->LineTo(L, B), v->LineTo(R, B), v->LineTo(R, T), v->ClosePolygon();
  if (MEnvEditor->Visible()) {
    v->MoveTo(L + s, T + s), v->LineTo(R - s, T + s), v->LineTo(R - s, B - s), v->LineTo(L + s, B - s);
    v->ClosePolygon();
  } else {
    v->MoveTo(x1, y1), v->LineTo(x2, y1), v->LineTo(x2, y2), v->LineTo(x1, y2), v->ClosePolygon();
    // The offsets by s and w keep neighbouring holes apart; the strips left between them are the
    // visible edges of the box.
    v->MoveTo(L + 2 * s, T + s), v->LineTo(R - 2 * s, T + s), v->LineTo(x2, y1 - w), v->LineTo(x1, y1 - w);
    v->ClosePolygon();
    v->MoveTo(R - s, T + 2 * s), v->LineTo(R - s, B - 2 * s), v->LineTo(x2 + w, y2), v->LineTo(x2 + w, y1);
    v->ClosePolygon();
    v->MoveTo(R - 2 * s, B - s), v->LineTo(L + 2 * s, B - s), v->LineTo(x1, y2 + w), v->LineTo(x2, y2 + w);
    v->ClosePolygon();
    v->MoveTo(L + s, T + 2 * s), v->LineTo(x1 - w, y1), v->LineTo(x1 - w, y2), v->LineTo(L + s, B - 2 * s);
    v->ClosePolygon();
  }
  v->DrawPath(0);
  // Centre lines.
  v->LineCap(0);
  v->LineWidth(1.0);
  v->LineColor(0x20FFFFFFu);
  v->Line(L, (T + B) / 2, R, (T + B) / 2);
  v->Line((L + R) / 2, T, (L + R) / 2, B);
  v->LineCap(2);
  // Drawing is over, so the kept image drops from 32 to 24 bits per pixel and gives up its vector
  // context; painting only copies it.
  d->SetBitCount(24);
  d->FreeVectorContext();
  SynthPanel->Invalidate();
}
