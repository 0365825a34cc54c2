// The tab selector: a strip of push buttons, created, laid out side by side
// and styled by the strip, of which exactly one shows as the current tab.
// The strip itself lets the mouse through; its buttons take it.
#pragma once
#include <memory>
#include <vector>

#include "graphics/BtnFrames.h"
#include "ui/CommonQuickControls.h"
#include "ui/MyTransBtn.h"
#include "ui/QuickControls.h"
#include "vcl/Classes.h"

enum TTabSelectorStyle : Byte {
  tsNormal, tsRoundEnds, tsAltNormalLeft, tsAltNormalRight, tsItalic, tsAltItalic, tsClassic, tsClassicClipped,
  tsAltClassic, tsHybridLeft, tsHybridRight, tsHybrid2Left, tsHybrid2Right, tsArrow, tsArrowEndless
};
enum TTabSelectorOption {
  tsFixedWidth, tsFillWidth, tsShowPressed, tsLeftAlign, tsRightAlign, tsStayDown, tsBottomUp, tsActiveUp,
  tsActiveNoBorder, tsInactiveNoBorder, tsConnectToPanel, tsEnlargeActive, tsAltZOrder, tsRoughHitTest,
  tsFadeAnim
};
typedef TSet<TTabSelectorOption> TTabSelectorOptions;

class TQuickCustomTabSelector : public TQuickBorderedControl {
 public:
  explicit TQuickCustomTabSelector(TComponent* AOwner);
  ~TQuickCustomTabSelector() override;

  Integer TextSpacing = 10;  // added to a tab's text width
  Integer BtnGap = 0;        // extra pixels between tabs
  Integer MaxWidth = 0;      // bound of the strip's width when filling; 0 none
  TNotifyEvent OnChange;     // the current tab changed
  TNotifyEvent OnArrange;    // a layout ended
  TTabSelectorStyle Style = tsNormal;
  TBtnFrameStyle BtnStyle = FS_VekFlat2;
  TQuickBorderStyle BtnBorderStyle = TQuickBorderStyle::bsNone;
  TTabSelectorOptions Options{tsShowPressed, tsStayDown};
  TColor BtnColor = -1;  // -1: automatic
  TColor BtnPressedColor = -1;
  TColor TextPressedColor = -1;
  std::vector<TQuickBtn*> Buttons;  // owned, in tab order

  // --- introduced virtual operations ---
  virtual TQuickBtn* GetTab(Integer Index) = 0;
  virtual void TabClick(TObject* Button);
  virtual void Arrange();
  virtual void SetBtnStyle(TBtnFrameStyle Value);
  virtual Integer GetTabIndex() = 0;
  virtual void SetTabIndex(Integer Value) = 0;
  virtual void StepTab(Integer Delta) = 0;

  void SetTextSpacing(Integer Value);
  void SetMaxWidth(Integer Value);
  void SetOptions(TTabSelectorOptions Value);
  TQuickBtn* CreateTabButton(const String& Text);
  void UpdateTabButton(TQuickBtn* Button, bool Active);
  // The slanted flag of the last layout.
  bool Slanted() const { return FSlanted; }

  void Paint() override;
  TColor GetBackColor() override;
  void ChangeScale(Integer M, Integer D) override;
  void Dispatch(TMessage& Message) override;

 protected:
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void FreeButtons();

 private:
  bool FSlanted = false;
};

class TQuickTabSelector : public TQuickCustomTabSelector {
 public:
  explicit TQuickTabSelector(TComponent* AOwner);
  ~TQuickTabSelector() override;

  TStringList* Tabs() const { return FTabs.get(); }
  // The list takes a copy of Value (and the buttons are rebuilt).
  void SetTabs(TStrings* Value);
  void RebuildTabs(TObject* Sender = nullptr);

  TQuickBtn* GetTab(Integer Index) override;
  void TabClick(TObject* Button) override;
  void SetBtnStyle(TBtnFrameStyle Value) override;
  Integer GetTabIndex() override { return FTabIndex; }
  void SetTabIndex(Integer Value) override;
  // A wrap-around step; nothing without tab texts.
  void StepTab(Integer Delta) override;
  void Dispatch(TMessage& Message) override;

 private:
  Integer FTabIndex = 0;
  std::unique_ptr<TStringList> FTabs;
};
