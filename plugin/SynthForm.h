// The controller's editor window: the root panel the controller embeds in
// the host's window, with the X/Y/Z pad, the three value sliders and the
// settings panel below them, and the handlers that tie them to the
// controller. The controls come from the stored layout (LoadSynthForm); the
// form owns them as components and has no window of its own.
#pragma once
#include <array>
#include "editor/MEnvEditorFrame.h"
#include "graphics/DIBmp.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "ui/QuickTabSelector.h"
#include "ui/QuickDispMetrics.h"
#include "ui/MyTransBtn.h"
#include "ui/WPControl.h"
#include "vcl/Components.h"
#include "win/WinTypes.h"

class TTestPlug;

// Process-wide colour tables.
extern TColor SliderFillColors[2];         // [ThemeLight, 0x0051EEAF]
extern const TColor SliderPressedColors[2];
extern const TColor JoyBtnFontColors[2];   // no source, a source is set

class TSynthEditorForm : public TComponent {
 public:
  explicit TSynthEditorForm(TComponent* AOwner);
  ~TSynthEditorForm() override;

  // The root panel, embedded in the host's window while the editor shows.
  TWPControlForm* SynthPanel;
  // The X/Y/Z pad over the three value sliders.
  TQuickXYZ* ModVisual;
  // The pad's input options: bit 0 fingertip, bit 1 absolute mode.
  Byte PadInputOptions() const;
  void SetPadInputOptions(Byte Options);
  // A repaint of the pad; PadRepaints counts the requests.
  void InvalidatePad();
  Integer PadRepaints = 0;
  // The external-controller button, opening the resource module's JoyMenu.
  TSysBtn* JoyBtn;
  // The options button, opening the resource module's OptionsMenu.
  TSysBtn* OptionsBtn;
  // The settings button (a glyph button, initially down) showing the
  // settings panel below the pad.
  TQuickBtn* SettingsBtn;
  // The mapping editor over the pad (hidden but on the mapping pages).
  TMEnvEditor* MEnvEditor;
  TVectorPanel* SettingsBox;
  TQuickCombo* PageSelect;
  TQuickTabSelector* XYZSelect;
  TQuickLabel* ModXLabel;
  TQuickLabel* ModYLabel;
  TQuickLabel* ModZLabel;
  // Captions of the settings panel's sliders and colour wheel.
  TQuickLabel* CSpeedLabel;
  TQuickLabel* CAccLabel;
  TQuickLabel* GlobalSpeedLabel;
  TQuickLabel* JoySpeedLabel;
  TQuickLabel* CHLabel;
  TVectorBevel* EQSeparator;

  TVectorSlider* ModXWheel;
  TVectorSlider* ModYWheel;
  TVectorSlider* ModZWheel;
  TVectorSlider* CSpeedWheel;
  TVectorSlider* CAccWheel;
  TVectorSlider* GlobalSpeedWheel;
  TVectorSlider* JoySpeedWheel;
  TVectorWheel* CHWheel;

  TDIB* Background = nullptr;  // owned
  TTestPlug* Plug = nullptr;
  TCustomSelector* ParamControls[11] = {};
  Integer CurrentAxis = 0;
  TColor ThemeColor = 0;
  TColor ThemeLight = 0;

  bool SettingsDown() const { return SettingsBtn->Down; }
  Integer XYZSelectIndex() const { return XYZSelect->GetTabIndex(); }
  // PageSelect's value (0 coordinates, 1 input mapping, 2 output mapping);
  // a change fires PageSelectChange.
  Integer PageSelectValue() const { return PageSelect->Value; }
  void SetPageSelectValue(Integer Value) { PageSelect->SetValueEx(Value, true); }
  // Whether the embedded mapping editor shows (set by PageSelectChange).
  bool EnvEditorVisible() const { return MEnvEditor->Visible(); }
  // The map the mapping editor edits on the current page and axis.
  TMMap* PageMap() const;
  // The editor's MenuBtn, UndoBtn, FreezeBtn, StepBtn, SnapBtn and SlideBtn.
  std::array<TQuickBtn*, 6> EditorButtons() const;
  // The tab selector's index: a change fires XYZSelectChange.
  void SetXYZSelectIndex(Integer Index) { XYZSelect->SetTabIndex(Index); }
  // The settings button's SetDownAndClick.
  void SetSettingsDownAndClick(bool Down) { SettingsBtn->SetDownAndClick(Down, true); }

  // Event handlers of the layout.
  void FormCreate();
  void CutoffWheelChange(TObject* Sender);
  void ModXWheelMouseDown(TObject* Sender);
  void CHWheelChange(TObject* Sender);
  void XYZSelectChange(TObject* Sender);
  void PageSelectChange(TObject* Sender);
  void SettingsBtnClick(TObject* Sender);
  // Copies Background onto the panel and fills the part below it.
  void SynthPanelPaint(TObject* Sender);
  // Places the pad over the slider row and repaints the background.
  void SynthPanelResize(TObject* Sender);
  // Paints Background: the theme's radial fill, an inner shadow, the pad's
  // wireframe box and its centre lines.
  void DrawBackground();
  // Draws the smoothed outputs (rings) and the targets (dots) onto the pad,
  // then the pad itself.
  void ModVisualPaint(TObject* Sender);
  // The right button rounds the panel to a square.
  void SettingsBtnMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  // The value sliders' OnMouseDown: ModXWheelMouseDown.
  void ModWheelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void ApplyColors();
  // Raises the settings button with its click, makes the panel's height its
  // width plus the slider row, and asks the host to fit its window.
  void RoundToSquare();

 private:
  bool InResize = false;
};
