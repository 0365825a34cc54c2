// The colour dialog drawn by the toolkit: a base dialog form with a grid of
// basic colours and the run's 16 custom colours; full open adds the custom
// editor (hue-saturation field, luminance bar, preview, six numerical fields
// and "Add to custom colours"). PresentColorDialog is the colour-dialog
// presenter the toolkit registers at its start.
#pragma once
#include "ui/BaseVectorForm.h"
#include "ui/CommonQuickControls.h"
#include "ui/MyTransBtn.h"
#include "ui/QuickMemo.h"
#include "win/WinShellDialogs.h"

class TDispMetrics;
class TColorDialogForm;

// The hue-saturation field (Kind 0) or the luminance bar (Kind 1).
class TColorEditorField : public TQuickGraphicControl {
 public:
  TColorEditorField(TColorDialogForm* AOwner, int Kind);
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  void Pick(Integer X, Integer Y);
  TColorDialogForm* FForm;
  int FKind;
  bool FDragging = false;
};

class TColorDialogForm : public TTWBaseVectorForm {
 public:
  // Shows Run's colour and custom colours; answers through Run's steps.
  // Metrics nil: the rounded display metrics.
  TColorDialogForm(TComponent* AOwner, TDialogRun& Run, TDispMetrics* Metrics = nullptr);

  static constexpr int BasicCount = 48;
  static const COLORREF BasicColors[BasicCount];

  TQuickLabel* BasicLabel = nullptr;
  TQuickLabel* CustomLabel = nullptr;
  TPaintBoxSelector* BasicGrid = nullptr;
  TPaintBoxSelector* CustomGrid = nullptr;
  // Full open only (nil otherwise).
  TColorEditorField* HueSatField = nullptr;
  TColorEditorField* LumBar = nullptr;
  TQuickLabel* Preview = nullptr;
  TQuickEdit* Fields[6] = {};  // red, green, blue, hue, saturation, luminance
  TQuickBtn* AddBtn = nullptr;
  TQuickBtn* OkBtn = nullptr;
  TQuickBtn* CancelBtn = nullptr;

  COLORREF Color() const { return FColor; }
  COLORREF CustomColors[16] = {};
  // Hue, saturation and luminance on the dialog's 0..240 scales (hue 0..239).
  int Hue() const { return FHue; }
  int Sat() const { return FSat; }
  int Lum() const { return FLum; }

  // The current colour from RGB (hue kept for greys) or from HSL.
  void SetRGB(COLORREF C);
  void SetHSL(int H, int S, int L);
  void AddToCustom();

 private:
  void BasicChange(TObject* Sender);
  void CustomChange(TObject* Sender);
  void PaintGround(TObject* Sender);
  void PaintBasic(TObject* Sender, Integer N, Single Fade, const TRect& R);
  void PaintCustom(TObject* Sender, Integer N, Single Fade, const TRect& R);
  void FieldChange(TObject* Sender);
  void AddClick(TObject* Sender);
  void OkClick(TObject* Sender);
  void CancelClick(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ShowValues();
  TDialogRun& FRun;
  COLORREF FColor = 0;
  int FHue = 0, FSat = 0, FLum = 0;
  int FNextCustom = 0;   // the cell "Add to custom colours" fills
  bool FShowing = false; // fields being filled: their changes are ours
  int FTyping = -1;      // the field being typed into
};

// The presenter: shows the form for Run on the owner's monitor (the active
// window's without one); the form goes when the run ends.
void PresentColorDialog(TDialogRun& Run);
