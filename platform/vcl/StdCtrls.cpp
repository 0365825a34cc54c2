/*
 * Draws a self-sizing label and a drop-down combo box on the control canvas. The combo box owns a
 * separate list window while it is open; that window borrows the combo's DrawItem for its rows and
 * reports a mouse release through ListChosen. The choice then travels as a posted message back to
 * the combo's Dispatch, which closes the list, stores the index and raises the click, in that
 * order.
 */
#include "vcl/StdCtrls.h"

#include <algorithm>

#include "vcl/Graphics.h"

// ---- TLabel -------------------------------------------------------------------

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  FAutoSize = true;
  SetBounds(0, 0, 65, 17);
}

// Measures with the label's font, so the canvas font is set first. Empty text gets width 0 but the
// height of a space, which keeps the label one line high.
void TLabel::AdjustBounds() {
  if (!FAutoSize || ComponentState().Contains(csDestroying)) return;
  FCanvas->Font()->Assign(Font());
  const String t = FText.empty() ? String(" ") : FText;
  SetBounds(FLeft, FTop, FCanvas->TextWidth(FText), FCanvas->TextHeight(t));
}

void TLabel::Dispatch(TMessage& M) {
  TGraphicControl::Dispatch(M);
  if (M.Msg == CM_TEXTCHANGED || M.Msg == CM_FONTCHANGED) {
    AdjustBounds();
    Invalidate();
  } else if (M.Msg == CM_ENABLEDCHANGED) {
    Invalidate();
  }
}

void TLabel::Paint() {
  TCanvas* c = FCanvas;
  if (!Transparent) {
    c->Brush()->SetColor(Color());
    c->FillRect(TRect{0, 0, FWidth, FHeight});
  }
  c->Font()->Assign(Font());
  // Greys only the canvas's font; the label's own Font stays unchanged and is assigned afresh on
  // the next paint.
  if (!Enabled()) c->Font()->SetColor(clGrayText);
  c->TextOut(0, 0, FText);
}

// ---- TComboBox ------------------------------------------------------------------

namespace {
constexpr UINT kListChosen = WM_APP + 0x3F0;  // WParam: the chosen entry + 2
}

// The open list of a combo box: a top-level window below it.
class TComboListWindow : public TCustomControl {
 public:
  // Created without an owner: the combo box deletes it in SetDroppedDown, so FCombo stays valid
  // for the window's whole life.
  explicit TComboListWindow(TComboBox* ACombo) : TCustomControl(nullptr), FCombo(ACombo) {}
  Integer Hot = -1;
  void Paint() override {
    TCanvas* c = FCanvas;
    c->Brush()->SetColor(clWindow);
    c->FillRect(TRect{0, 0, FWidth, FHeight});
    const Integer h = FCombo->ItemHeight();
    for (Integer i = 0; i < FCombo->Items()->Count(); ++i) {
      // The combo draws on this window's canvas for the time of the item.
      TCanvas* own = FCombo->FCanvas;
      // DrawItem, and an OnDrawItem handler, draw on the combo's FCanvas, so it is pointed here
      // for one row and then put back. With 16-pixel items row 0 covers 1 to 17 and row 1 covers
      // 17 to 33, inside the one-pixel frame.
      FCombo->FCanvas = c;
      TOwnerDrawState s;
      if (i == Hot) s << odSelected;
      FCombo->DrawItem(i, TRect{1, 1 + i * h, FWidth - 1, 1 + (i + 1) * h}, s);
      FCombo->FCanvas = own;
    }
    c->Brush()->SetColor(clWindowFrame);
    c->FrameRect(TRect{0, 0, FWidth, FHeight});
  }

 protected:
  void MouseMove(TShiftState, Integer, Integer Y) override {
    // Y below 1 is tested apart because (0 - 1) / 16 rounds to 0 and would hit the first row. An
    // index past the last item simply highlights nothing.
    const Integer i = Y < 1 ? -1 : (Y - 1) / std::max<Integer>(1, FCombo->ItemHeight());
    if (i != Hot) {
      Hot = i;
      Invalidate();
    }
  }
  void MouseUp(TMouseButton Button, TShiftState, Integer X, Integer Y) override {
    if (Button != mbLeft) return;
    const Integer i = Y < 1 ? -1 : (Y - 1) / std::max<Integer>(1, FCombo->ItemHeight());
    const bool inside = X >= 0 && X < FWidth && i >= 0 && i < FCombo->Items()->Count();
    // -2 becomes message value 0, which closes the list without a choice.
    FCombo->ListChosen(inside ? i : -2);
  }

 private:
  TComboBox* FCombo;
};

TComboBox::TComboBox(TComponent* AOwner) : TCustomControl(AOwner), FItems(new TStringList) {
  // OnClick comes from a choice in the list, not from the mouse on the field.
  ControlStyle >> csClickEvents;
  FColor = clWindow;
  FParentColor = false;
  FTabStop = true;
  SetBounds(0, 0, 145, FItemHeight + 6);
}

// The list window points back to this object, so it must go first.
TComboBox::~TComboBox() { SetDroppedDown(false); }

void TComboBox::SetItemHeight(Integer Value) {
  if (Value < 1 || Value == FItemHeight) return;
  FItemHeight = Value;
  // Passes the old height, but SetBounds ignores it and works out the new one.
  SetBounds(FLeft, FTop, FWidth, FHeight);
}

void TComboBox::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer) {
  // A drop-down list's height follows its items.
  TCustomControl::SetBounds(ALeft, ATop, AWidth, FItemHeight + 6);
}

// Items may have been removed since the choice: a stored 4 with three items left reads as -1.
Integer TComboBox::ItemIndex() const { return FItemIndex < FItems->Count() ? FItemIndex : -1; }

// An index out of range clears the selection. No click is raised here; that is left to the list's
// message.
void TComboBox::SetItemIndex(Integer Value) {
  if (Value < -1 || Value >= FItems->Count()) Value = -1;
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  Invalidate();
}

// Font and brush are set before OnDrawItem runs, so a handler starts from the right colours. An
// owner-drawn style without a handler falls through to plain text.
void TComboBox::DrawItem(Integer Index, const TRect& R, TOwnerDrawState State) {
  TCanvas* c = FCanvas;
  c->Font()->Assign(Font());
  c->Brush()->SetColor(State.Contains(odSelected) ? clHighlight : Color());
  if (State.Contains(odSelected)) c->Font()->SetColor(clHighlightText);
  if ((Style == csOwnerDrawFixed || Style == csOwnerDrawVariable) && OnDrawItem) {
    if (Index >= 0) OnDrawItem(this, Index, R, State);
    else c->FillRect(R);
    return;
  }
  c->FillRect(R);
  if (Index >= 0) c->TextOut(R.Left + 2, R.Top + (R.Height() - c->TextHeight("Ag")) / 2, FItems->Strings(Index));
}

void TComboBox::Paint() {
  TCanvas* c = FCanvas;
  const Integer arrow = FHeight - 4;
  c->Brush()->SetColor(clBtnShadow);
  c->FrameRect(TRect{0, 0, FWidth, FHeight});
  c->Brush()->SetColor(Color());
  c->FillRect(TRect{1, 1, FWidth - 1, FHeight - 1});
  TOwnerDrawState s{odComboBoxEdit};
  if (Focused()) s << odSelected << odFocused;
  if (!Enabled()) s << odDisabled;
  // The field is inset by 3 above and below, which leaves exactly FItemHeight of the control's
  // ItemHeight + 6.
  DrawItem(ItemIndex(), TRect{3, 3, FWidth - 3 - arrow, FHeight - 3}, s);
  // The drop-down button with its triangle.
  const TRect b{FWidth - 2 - arrow, 2, FWidth - 2, FHeight - 2};
  c->Brush()->SetColor(clBtnFace);
  c->FillRect(b);
  c->Pen()->SetColor(Enabled() ? clBtnText : clGrayText);
  const Integer cx = (b.Left + b.Right) / 2, cy = (b.Top + b.Bottom) / 2 - 1;
  // Four centred lines, each starting one pixel further in and ending one sooner, form a triangle
  // pointing down.
  for (Integer k = 0; k < 4; ++k) {
    c->MoveTo(cx - 3 + k, cy + k);
    c->LineTo(cx + 4 - k, cy + k);
  }
}

void TComboBox::Dispatch(TMessage& M) {
  if (M.Msg == kListChosen) {
    SetDroppedDown(false);
    const Integer i = (Integer)M.WParam - 2;
    // Checked again, since the items may have changed while the message was queued. Click comes
    // last and no member is touched after it, as its handler may free the combo box.
    if (i >= 0 && i < FItems->Count()) {
      SetItemIndex(i);
      Click();
    }
    return;
  }
  TCustomControl::Dispatch(M);
  if (M.Msg == CM_ENABLEDCHANGED || M.Msg == CM_FONTCHANGED) Invalidate();
}

void TComboBox::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (Button == mbLeft && Enabled()) SetDroppedDown(!DroppedDown());
}

void TComboBox::SetDroppedDown(bool Value) {
  if (Value == DroppedDown()) return;
  if (!Value) {
    TComboListWindow* l = FList;
    // Cleared before the delete, so DroppedDown is already false while the window is being
    // destroyed.
    FList = nullptr;
    delete l;
    return;
  }
  // An empty list, or a control without a window handle, doesn't open.
  if (FItems->Count() == 0 || !HandleAllocated()) return;
  FList = new TComboListWindow(this);
  const TPoint p = ClientToScreen(TPoint{0, FHeight});
  // The 2 leaves room for the frame: three 16-pixel items make 50. The list is shown without being
  // activated.
  FList->SetBounds(p.X, p.Y, FWidth, FItems->Count() * FItemHeight + 2);
  FList->Hot = ItemIndex();
  ShowWindow(FList->Handle(), SW_SHOWNOACTIVATE);
}

TRect TComboBox::ListItemRect(Integer Index) {
  if (!FList || Index < 0 || Index >= FItems->Count()) return TRect{};
  // Must match the row layout in the list window's Paint.
  const TPoint p = FList->ClientToScreen(TPoint{1, 1 + Index * FItemHeight});
  return TRect{p.X, p.Y, p.X + FWidth - 2, p.Y + FItemHeight};
}

void TComboBox::ListChosen(Integer Index) {
  // The list goes, and the choice is made, once its mouse message has been
  // handled: a click handler may free the combo box.
  PostMessage(Handle(), kListChosen, (WPARAM)(Index + 2), 0);
}
