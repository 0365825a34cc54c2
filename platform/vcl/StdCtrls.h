// The class library's label and combo box, as far as the favourites row of
// the classic file dialogs uses them: drawn by the layer through the
// canvas's text.
#pragma once
#include <memory>

#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Menus.h"

// An auto-sized line of text in the control's font.
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* AOwner);
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  bool Transparent = false;

 protected:
  void AdjustBounds();
};

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };
typedef TDelegate<void(TWinControl*, Integer, const TRect&, TOwnerDrawState)> TDrawItemEvent;

class TComboListWindow;

// A drop-down list: the selection field shows the chosen item; a click opens
// the list below it, a click on an entry there chooses it and raises
// OnClick. Owner-drawn styles draw each item through OnDrawItem on Canvas.
class TComboBox : public TCustomControl {
 public:
  explicit TComboBox(TComponent* AOwner);
  ~TComboBox() override;
  TComboBoxStyle Style = csDropDown;
  // The height of an item; the control is ItemHeight + 6 high.
  Integer ItemHeight() const { return FItemHeight; }
  void SetItemHeight(Integer Value);
  TStrings* Items() { return FItems.get(); }
  // -1: none.
  Integer ItemIndex() const;
  void SetItemIndex(Integer Value);
  TDrawItemEvent OnDrawItem;
  bool DroppedDown() const { return FList != nullptr; }
  void SetDroppedDown(bool Value);
  // The list window's entry rectangles, in screen coordinates (open list only).
  TRect ListItemRect(Integer Index);
  void Paint() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void Dispatch(TMessage& Message) override;

 protected:
  friend class TComboListWindow;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // Draws item Index (-1: an empty field) into R of Canvas.
  void DrawItem(Integer Index, const TRect& R, TOwnerDrawState State);
  void ListChosen(Integer Index);

 private:
  std::unique_ptr<TStringList> FItems;
  Integer FItemHeight = 16;
  Integer FItemIndex = -1;
  TComboListWindow* FList = nullptr;
};
