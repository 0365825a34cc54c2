#include "plugin/SynthForm.h"
#include "foundation/AllTools.h"
#include "plugin/SynthRes.h"
#include "plugin/TestPlug.h"

TColor SliderFillColors[2] = {0x00DED4C2, 0x0051EEAF};
const TColor SliderPressedColors[2] = {0x0040BCFF, 0x0051EEAF};
const TColor JoyBtnFontColors[2] = {0x00C3BFB9, 0x006628FF};

namespace {
const char kAxisLetters[] = "XYZ";
}  // namespace

TVectorSlider* TSynthEditorForm::NewSlider(Integer Tag, const char* Hint, Integer Max, Integer Value,
                                           Integer MoveSpeed, const char* Caption) {
  TVectorSlider* s = new TVectorSlider(this);
  s->Tag = Tag;
  s->Hint = Hint;
  s->SetMinMax(1, Max);
  s->SetValue(Value);
  s->SetDefaultValue(Value);
  s->MoveSpeed = MoveSpeed;
  s->Caption = Caption;
  s->OnChange = TNotifyEvent(this, &TSynthEditorForm::CutoffWheelChange);
  return s;
}

TSynthEditorForm::TSynthEditorForm(TObject* /*AOwner*/) {
  SynthPanel.DispMetrics = GetDispMetrics96();
  ModXWheel = NewSlider(0, "|X value", 65536, 32768, 2048, "");
  ModYWheel = NewSlider(1, "|Y value", 65536, 32768, 2048, "");
  ModZWheel = NewSlider(2, "|Z value", 65536, 32768, 2048, "");
  for (TVectorSlider* s : {ModXWheel, ModYWheel, ModZWheel}) s->SlowMotionDiv = 16;
  CSpeedWheel = NewSlider(3, "", 4096, 2048, 256, "SPEED");
  CAccWheel = NewSlider(6, "", 3072, 3072, 192, "ACC");
  GlobalSpeedWheel = NewSlider(9, "|Global smoothing speed", 4096, 2048, 0, "GLOBAL SPEED");
  JoySpeedWheel = NewSlider(10, "|External controller speed", 4096, 1024, 0, "SPEED");
  CHWheel = new TVectorWheel(this);
  CHWheel->Tag = -1;
  CHWheel->Hint = "|Display color";
  CHWheel->SetMinMax(1, 256);
  CHWheel->SetValue(144);
  CHWheel->SetDefaultValue(144);
  CHWheel->Endless = true;
  CHWheel->Caption = "COLOR";
  CHWheel->OnChange = TNotifyEvent(this, &TSynthEditorForm::CHWheelChange);
  FormCreate();
}

TSynthEditorForm::~TSynthEditorForm() {
  // The embedded editor's settings would be saved here (LoadSaveSettings 1).
  for (TQuickGraphicControl* c : std::initializer_list<TQuickGraphicControl*>{
           ModXWheel, ModYWheel, ModZWheel, CSpeedWheel, CAccWheel, GlobalSpeedWheel, JoySpeedWheel, CHWheel})
    delete c;
}

void TSynthEditorForm::FormCreate() {
  NeedSynthResModule();
  ApplyColors();
  // Every value selector of the settings panel with a tag of 0 or more,
  // indexed by tag; then the three value sliders and the shared controls.
  for (TCustomSelector* c : std::initializer_list<TCustomSelector*>{CSpeedWheel, CAccWheel, GlobalSpeedWheel,
                                                                   JoySpeedWheel, CHWheel})
    if (c->Tag >= 0 && c->Tag < 11) ParamControls[c->Tag] = c;
  ParamControls[0] = ModXWheel;
  ParamControls[1] = ModYWheel;
  ParamControls[2] = ModZWheel;
  ParamControls[4] = ParamControls[5] = ParamControls[3];
  ParamControls[7] = ParamControls[8] = ParamControls[6];
  CHWheelChange(CHWheel);
  ModVisual.InputOptions = 2;
}

void TSynthEditorForm::SetXYZSelectIndex(Integer Index) {
  if (Index < 0 || Index > 2 || Index == XYZTabIndex) return;
  XYZTabIndex = Index;
  XYZSelectChange(this);
}

void TSynthEditorForm::SetSettingsDownAndClick(bool Down) {
  SettingsBtnDown = Down;
  SettingsBtnClick(this);
}

void TSynthEditorForm::CutoffWheelChange(TObject* Sender) {
  TCustomSelector* s = static_cast<TCustomSelector*>(Sender);
  if (!Plug) return;
  Plug->Host->ParamEdited(Plug->Tag, s->Tag, s->Value);
  Plug->ProcessParameter(s->Tag, s->Value, ppSet | ppHint | ppUpdateControl);
}

void TSynthEditorForm::ModXWheelMouseDown(TObject* Sender) {
  if (SettingsBtnDown) SetXYZSelectIndex(static_cast<TCustomSelector*>(Sender)->Tag);
}

void TSynthEditorForm::CHWheelChange(TObject* /*Sender*/) {
  ApplyColors();
  XYZSelectChange(this);
  const Integer range = CHWheel->Max - CHWheel->Min;
  const Single h = range > 0 ? (Single)(CHWheel->Value - CHWheel->Min) / (Single)range : 0.0f;
  CHWheel->SetColor(1, ScaleToLuminance(0x00A8A8A8, HSLToColor(h, 0.6f, 0.8f), 256));
}

void TSynthEditorForm::ApplyColors() {
  const Integer range = CHWheel->Max - CHWheel->Min;
  const Single h = range > 0 ? (Single)(CHWheel->Value - CHWheel->Min) / (Single)range : 0.0f;
  ThemeColor = ScaleToLuminance(0x00514736, HSLToColor(h, 0.28f, 0.2f), 256);
  ThemeLight = LightenColor(ThemeColor, 130);
  const TColor rail = LightenColor(ThemeColor, -10);
  for (TVectorSlider* s : {ModXWheel, ModYWheel, ModZWheel}) s->SetRailColor(rail);
  ModVisual.CursorColor = ThemeLight;
}

void TSynthEditorForm::XYZSelectChange(TObject* /*Sender*/) {
  CurrentAxis = XYZTabIndex;
  const String letter(1, kAxisLetters[CurrentAxis]);
  CSpeedWheel->Tag = CurrentAxis + 3;
  CSpeedWheel->Hint = "|" + letter + " smoothing speed";
  CAccWheel->Tag = CurrentAxis + 6;
  CAccWheel->Hint = "|" + letter + " smoothing acceleration";
  JoyBtn.Hint = "|External controller settings for " + letter;
  SliderFillColors[0] = ThemeLight;
  const Integer a = SettingsBtnDown ? CurrentAxis : -1;
  TVectorSlider* sliders[3] = {ModXWheel, ModYWheel, ModZWheel};
  for (Integer i = 0; i < 3; ++i) {
    const Integer e = i == a ? 1 : 0;
    sliders[i]->SetColor(0, SliderFillColors[e]);
    sliders[i]->SetColor(1, SliderPressedColors[e]);
  }
  if (Plug) {
    for (Integer index : {CurrentAxis + 3, CurrentAxis + 6}) {
      const int32_t v = Plug->ProcessParameter(index, 0, ppGet);
      Plug->ProcessParameter(index, v, ppUpdateControl);
    }
    JoyBtn.FontColor = JoyBtnFontColors[Plug->Axes[CurrentAxis].Source != 0 ? 1 : 0];
  }
  PageSelectChange(this);
}

void TSynthEditorForm::PageSelectChange(TObject* /*Sender*/) {
  // The mapping pages show the embedded envelope editor, which is not built
  // yet: the pad and the three sliders stay as on the coordinates page.
}

void TSynthEditorForm::SettingsBtnClick(TObject* /*Sender*/) {
  PageSelectChange(this);
  XYZSelectChange(this);
}
