// "Create sequence": replaces the frame's envelope by a pattern of up to 32
// steps drawn in a step grid, rebuilt live in the frame on every change.
// Accept keeps it as one undo step, cancel puts the envelope back.
#pragma once
#include "editor/MEArpTool_Steps.h"
#include "editor/MEBaseModal.h"
#include "ui/CommonQuickControls.h"
#include "ui/CommonQuickControls2.h"
#include "ui/QuickTabSelector.h"

class TMEArpToolForm : public TMEBaseModalForm {
 public:
  explicit TMEArpToolForm(TComponent* AOwner);
  ~TMEArpToolForm() override;

  TQuickBtn *FullResetBtn = nullptr, *FullRandBtn = nullptr;
  TSysBtn* OkBtn = nullptr;
  TVectorPanel* PatternBox = nullptr;
  TQuickPaintBox *StepVisual = nullptr, *BreakVisual = nullptr, *LevelVisual = nullptr;
  TQuickTabSelector* TargetSelect = nullptr;
  TQuickBtn *ResetBtn = nullptr, *RandBtn = nullptr, *HumanizeBtn = nullptr;
  TQuickCombo* ModeSel = nullptr;
  TVectorWheel *TimeMulWheel = nullptr, *SwingWheel = nullptr, *AttWheel = nullptr, *DecWheel = nullptr,
               *SusWheel = nullptr, *GateWheel = nullptr;
  TQuickLabel *TimeMulLabel = nullptr, *SwingLabel = nullptr, *AttLabel = nullptr, *DecLabel = nullptr,
              *SusLabel = nullptr, *GateLabel = nullptr;

  // The random source of Randomize and Humanize (seeded in FormCreate).
  TMEArpRandom Random;

  void FormCreate(TObject* Sender);
  void FormShow(TObject* Sender);
  void FormDestroy(TObject* Sender);
  void FormMouseWheel(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled);
  void Setup(TMEnvEditor* AEditor);
  void Apply(bool Process, bool Final);
  void SaveRestoreControls(bool Save, TQuickRegIniFile* IniFile) override;

  void TimeMulWheelChange(TObject* Sender);
  void AttWheelChange(TObject* Sender);
  void ModeSelChange(TObject* Sender);
  void TargetSelectChange(TObject* Sender);
  void StepVisualMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void StepVisualMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void StepVisualMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void BreakVisualMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void BreakVisualMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void ResetBtnClick(TObject* Sender);
  void RandBtnClick(TObject* Sender);
  void FullRandBtnClick(TObject* Sender);
  void HumanizeBtnClick(TObject* Sender);
  void FullResetBtnClick(TObject* Sender);
  void StepVisualPaint(TObject* Sender);
  void BreakVisualPaint(TObject* Sender);
  void LevelVisualPaint(TObject* Sender);

  bool HasArpOption() const { return FArp; }
  Integer CellWidth() const { return FCellWidth; }
  Integer BreakRowHeight() const { return FRowHeight; }
  Integer LineWidth() const { return FLineWidth; }
  TMEArpSettings Settings() const;

 private:
  TMEEnvelopeBackup FBackup;
  bool FArp = false;
  Integer FCellWidth = 16, FRowHeight = 16, FLineWidth = 1;
  TMEArpDrag FDrag;

  void Changed();  // repaint the boxes and rebuild
  void Randomize(Integer Mask);
};

bool OpenMEArpTool(TMEnvEditor* Editor);

// ---- painting (MEArpTool_Paint.cpp) ------------------------------------------------

class TDIB;
class TQuickFont;

// A box's size and metrics: the step cells are CellWidth wide, the break
// rows RowHeight high; Radius rounds the state bars.
struct TMEArpPaintContext {
  Integer Width = 0, Height = 0;
  Integer CellWidth = 16, RowHeight = 16, LineWidth = 1, Radius = 3;
  TQuickFont* GlyphFont = nullptr;  // the break rows' glyphs; nil draws none
};
void PaintArpStates(TDIB& D, const TMEArpSteps& S, const TMEArpPaintContext& C);
void PaintArpBreaks(TDIB& D, const TMEArpSteps& S, const TMEArpPaintContext& C);
// Field 2..5: the level row shown.
void PaintArpLevels(TDIB& D, const TMEArpSteps& S, Integer Field, const TMEArpPaintContext& C);
