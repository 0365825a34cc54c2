// The memo's editing: operations with one undo level, keys, characters,
// the clipboard, mouse and gestures, zooming, the edit menu and the modes.
#include <algorithm>
#include <cmath>

#include "foundation/AnimTimerClient.h"
#include "ui/QuickMemo.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"
#include "win/WinClipboard.h"
#include "win/WinClock.h"
#include "win/WinInput.h"
#include "win/WinMessages.h"
#include "win/WinShell.h"

namespace {

constexpr char16_t CR = u'\r';


enum TEditRow {
  erUndo, erLine1, erCut, erCopy, erPaste, erClear, erLine2, erSelectAll, erLine3, erCharMap, erLine4, erEdit,
  erView, erZoomIn, erZoomOut
};

}  // namespace

// ---- operations

void TQuickCustomMemo::DeleteRange(Integer A, Integer B) {
  const Integer len = (Integer)Current.Text.size();
  A = SafeIndex(std::clamp(A, 0, len), -1);
  B = SafeIndex(std::clamp(B, 0, len), 1);
  if (A > B) std::swap(A, B);
  Current.Text.erase((size_t)A, (size_t)(B - A));
  Current.Caret = A;
  Current.SelAnchor = Current.SelEnd = -1;
}

void TQuickCustomMemo::DeleteSelection() {
  if (Current.HasSelection()) DeleteRange(Current.SelAnchor, Current.SelEnd);
}

void TQuickCustomMemo::InsertChar(char16_t C) {
  if (!Editing()) return;
  BeginUpdate();
  SaveUndo();
  DeleteSelection();
  const Integer at = SafeIndex(Current.Caret, 1);
  Current.Text.insert((size_t)at, 1, C);
  Current.Caret = at + 1;
  EndUpdate();
}

void TQuickCustomMemo::InsertText(std::u16string S) {
  if (!Editing()) return;
  S = Normalise(std::move(S));
  BeginUpdate();
  SaveUndo();
  DeleteSelection();
  const Integer at = SafeIndex(Current.Caret, 1);
  Current.Text.insert((size_t)at, S);
  Current.Caret = std::min(at + (Integer)S.size(), (Integer)Current.Text.size());
  Current.SelAnchor = Current.SelEnd = -1;
  EndUpdate();
}

void TQuickCustomMemo::DoUndo() {
  if (!Editing() || Undo.Caret == NoUndo) return;
  BeginUpdate();
  std::swap(Current, Undo);
  EndUpdate();
}

void TQuickCustomMemo::Copy() {
  if (Mode == qmViewOnly || Options.Contains(qmPassword) || !Current.HasSelection()) return;
  const Integer len = (Integer)Current.Text.size();
  Integer a = std::clamp(Current.SelAnchor, 0, len), b = std::clamp(Current.SelEnd, 0, len);
  if (a > b) std::swap(a, b);
  if (a == b) return;
  try {
    Clipboard()->SetAsText(Utf16ToUtf8(Current.Text.substr((size_t)a, (size_t)(b - a))));
  } catch (const EClipboardException&) {
    // Another thread holds the clipboard: nothing is copied.
  }
}

void TQuickCustomMemo::Cut() {
  if (Options.Contains(qmPassword)) return;
  Copy();
  if (!Editing() || !Current.HasSelection()) return;
  BeginUpdate();
  SaveUndo();
  DeleteSelection();
  EndUpdate();
}

void TQuickCustomMemo::Clear() {
  if (!Editing() || !Current.HasSelection()) return;
  BeginUpdate();
  SaveUndo();
  DeleteSelection();
  EndUpdate();
}

bool TQuickCustomMemo::ClipboardHasText() {
  try {
    return Clipboard()->HasFormat(CF_TEXT) || Clipboard()->HasFormat(CF_UNICODETEXT);
  } catch (const EClipboardException&) {
    return false;
  }
}

void TQuickCustomMemo::Paste() {
  if (!Editing()) return;
  String text;
  try {
    if (ClipboardHasText()) text = Clipboard()->GetAsText();
  } catch (const EClipboardException&) {
    return;
  }
  if (!text.empty()) InsertText(Utf8ToUtf16(text));
}

void TQuickCustomMemo::SelectAll() {
  if (Mode == qmViewOnly) return;
  const Integer len = (Integer)Current.Text.size();
  Current.Caret = len;
  Current.SelAnchor = 0;
  Current.SelEnd = len;
  LastActivity = GetTickCount();
  UpdateCaret();
  Invalidate();
}

// ---- modes

void TQuickCustomMemo::SetMode(TQuickMemoAccessMode M) {
  if (M == Mode) return;
  if (Focused()) RemoveFocus();
  Mode = M;
  if (M == qmViewOnly) SetTabStop(false);
  if (M != qmFull && CaretX != NoCaret) {
    InvalidateRect(CaretRect());
    CaretX = NoCaret;
  }
  SetCursor(M == qmViewOnly ? crDefault : crIBeam);
  UpdateTextFlags();
  ApplyTouch();
  Invalidate();
}

void TQuickCustomMemo::ApplyTouch() {
  TTouchManager* t = Touch();
  t->InteractiveGestures = TInteractiveGestures{igZoom, igPan};
  t->InteractiveGestureOptions = Mode == qmViewOnly
                                     ? TInteractiveGestureOptions{igoPanSingleFingerVertical, igoPanInertia}
                                     : TInteractiveGestureOptions{igoPanInertia};
  t->SetTabletOptions(TTabletOptions{toPressAndHold});
}

void TQuickCustomMemo::ToggleEdit() {
  if (AccessMode != qmFull) return;
  SetMode(Mode == qmFull ? qmReadOnly : qmFull);
  if (Mode == qmFull && CanFocus()) SetFocus();
}

// ---- keys

void TQuickCustomMemo::MoveCaret(Integer To, bool Extend) {
  const TQuickMemoStrings old = Current;
  To = SafeIndex(To, To < Current.Caret ? -1 : 1);
  if (Extend) {
    if (!Current.HasSelection()) Current.SelAnchor = Current.SelEnd = Current.Caret;
    Current.SelEnd = To;
  } else {
    Current.SelAnchor = Current.SelEnd = -1;
  }
  Current.Caret = To;
  if (old.SelAnchor != Current.SelAnchor || old.SelEnd != Current.SelEnd) Invalidate();
  LastActivity = GetTickCount();
  UpdateCaret();
}

void TQuickCustomMemo::KeyDown(Word& Key, TShiftState Shift) {
  TVectorPanel::KeyDown(Key, Shift);
  if (Key == 0 || Mode == qmViewOnly) return;
  if (!PopupMenu())
    if (TQuickPopupMenu* m = GetEditMenu()) {
      UpdateEditMenu(m);
      if (m->IsShortCut(ShortCutOfKey(Key))) {
        Key = 0;
        return;
      }
    }
  const bool ctrl = Shift.Contains(ssCtrl), shift = Shift.Contains(ssShift), alt = Shift.Contains(ssAlt);
  const std::u16string& t = Current.Text;
  const Integer len = (Integer)t.size(), caret = std::clamp(Current.Caret, 0, len);
  LastActivity = GetTickCount();
  auto vertical = [&](Integer Lines) {
    const Single goal = GoalX;
    const Single y = CharPos(caret).Top + (Single)(LineHeight / 2) + (Single)(LineHeight * Lines);
    MoveCaret(CharAtPoint(y, goal), shift);
    GoalX = goal;
  };
  switch (Key) {
    case VK_BACK:
    case VK_DELETE: {
      if (!Editing()) return;
      BeginUpdate();
      SaveUndo();
      if (Current.HasSelection()) {
        DeleteSelection();
      } else {
        Integer to = caret;
        if (Key == VK_DELETE) {
          if (ctrl) WordBoundary(to, 1, false);
          else to = SafeIndex(caret + 1, 1);
        } else {
          if (ctrl) WordBoundary(to, -1, false);
          else to = SafeIndex(caret - 1, -1);
        }
        DeleteRange(caret, to);
      }
      EndUpdate();
      break;
    }
    case VK_TAB:
      if (shift || alt) return;
      InsertChar(u'\t');
      break;
    case VK_RETURN:
      if (SingleLine()) return;
      InsertChar(CR);
      break;
    case VK_SPACE:
      InsertChar(ctrl ? u'\u2000' : shift ? u'\u2006' : u' ');
      break;
    case VK_PRIOR:
    case VK_NEXT: {
      const Integer n = std::max(1, Height() / std::max(LineHeight, 1));
      vertical(Key == VK_PRIOR ? -n : n);
      break;
    }
    case VK_UP:
    case VK_DOWN:
      vertical(Key == VK_UP ? -1 : 1);
      break;
    case VK_HOME:
    case VK_END: {
      Integer p = caret;
      if (Key == VK_HOME)
        while (p > 0 && t[(size_t)p - 1] != CR) --p;
      else
        while (p < len && t[(size_t)p] != CR) ++p;
      MoveCaret(p, shift);
      break;
    }
    case VK_LEFT:
    case VK_RIGHT: {
      const Integer dir = Key == VK_LEFT ? -1 : 1;
      Integer p = caret;
      if (ctrl) WordBoundary(p, dir, false);
      else p = SafeIndex(caret + dir, dir);
      MoveCaret(p, shift);
      break;
    }
    default:
      return;
  }
  Key = 0;
}

bool TQuickCustomMemo::CharAllowed(char16_t C) const {
  if (C < 33 || C == 127) return false;
  if (!Options.Contains(qmNumerical)) return true;
  return (C >= u'0' && C <= u'9') || C == u'+' || C == u',' || C == u'-' || C == u'.';
}

void TQuickCustomMemo::HandleChar(char16_t C) {
  // A pair is inserted whole: the high half waits for its partner.
  if (IsHigh(C)) {
    FPendingHigh = C;
    return;
  }
  const char16_t high = FPendingHigh;
  FPendingHigh = 0;
  if (IsLow(C)) {
    if (high && !Options.Contains(qmNumerical)) InsertText(std::u16string{high, C});
    return;
  }
  if (CharAllowed(C)) InsertChar(C);
}

bool TQuickCustomMemo::HandleDialogKey(Word Key) {
  if (!Focused()) return false;
  if (Key == VK_ESCAPE && !Options.Contains(qmNoUnfocus)) {
    RemoveFocus();
    return true;
  }
  if (Key == VK_RETURN && SingleLine() && !Options.Contains(qmNoUnfocus)) {
    if (Options.Contains(qmNoUnfocusOnAccept)) {
      if (OnExit) OnExit(this);
    } else {
      if (TCustomForm* f = GetParentForm(this)) f->Perform(CM_DIALOGKEY, VK_TAB, 0);
      RemoveFocus();
    }
    return true;
  }
  return false;
}

// ---- mouse and gestures

void TQuickCustomMemo::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TVectorPanel::MouseDown(Button, Shift, X, Y);
  if ((Button == mbLeft || Button == mbRight) && Editing() && !Focused()) {
    if (CanFocus()) SetFocus();
    if (Current.HasSelection()) return;
  }
  if (Button != mbLeft || Mode == qmViewOnly) return;
  LastActivity = GetTickCount();
  DragMode = 1;
  const Integer p = CharAtClient(TPoint{X, Y});
  if (Shift.Contains(ssShift)) {
    if (!Current.HasSelection()) Current.SelAnchor = Current.Caret;
    Current.SelEnd = p;
    Current.Caret = p;
  } else {
    if (Shift.Contains(ssCtrl)) DragMode = 3;
    else if (Shift.Contains(ssDouble)) DragMode = 2;
    Current.SelAnchor = p;
    Current.SelEnd = -1;
    if (DragMode >= 2) {
      Integer a = p, b = p;
      WordBoundary(a, -1, DragMode == 3);
      WordBoundary(b, 1, DragMode == 3);
      Current.SelAnchor = a;
      Current.SelEnd = b;
    }
    DragWordStart = Current.SelAnchor;
    DragWordEnd = Current.SelEnd;
    Current.Caret = DragMode >= 2 ? Current.SelEnd : p;
  }
  Invalidate();
  UpdateCaret();
}

void TQuickCustomMemo::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TVectorPanel::MouseMove(Shift, X, Y);
  if (DragMode == 0 || Panning) return;
  Integer p = CharAtClient(TPoint{X, Y});
  if (p == Current.Caret) return;
  if (DragMode >= 2) WordBoundary(p, p < DragWordStart ? -1 : 1, DragMode == 3);
  Current.Caret = p;
  Current.SelEnd = p;
  if (DragMode >= 2) Current.SelAnchor = p < DragWordEnd ? DragWordEnd : DragWordStart;
  LastActivity = GetTickCount();
  Invalidate();
  UpdateCaret();
}

void TQuickCustomMemo::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TVectorPanel::MouseUp(Button, Shift, X, Y);
  if (Button == mbLeft) DragMode = 0;
}

bool TQuickCustomMemo::DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) {
  if (Shift.Contains(ssCtrl)) {
    const TPoint p = ScreenToClient(MousePos);
    const Integer lw = GetControlDispMetrics(this)->LineWidth;
    ZoomAt(WheelDelta > 0 ? lw : -lw, TPoint{p.X, p.Y + LineHeight / 2});
    Update();
    return true;
  }
  return TVectorPanel::DoMouseWheel(Shift, WheelDelta, MousePos);
}

void TQuickCustomMemo::DoGesture(const TGestureEventInfo& EventInfo, bool& Handled) {
  const TPoint p = EventInfo.Location;
  if (EventInfo.GestureID == igiZoom) {
    if (EventInfo.Flags.Contains(gfBegin)) {
      ZoomReference = std::max(EventInfo.Distance, 1) / std::max(QuickFont()->Size(), 1.0f);
    } else {
      ZoomAt(10000 + (Integer)std::lrint(EventInfo.Distance / ZoomReference), p);
    }
    Handled = true;
    return;
  }
  if (EventInfo.GestureID == igiPan) {
    if (EventInfo.Flags.Contains(gfBegin)) {
      PanOrigin = Positions[1] + p.Y;
    } else if (EventInfo.Flags.Contains(gfEnd)) {
      if (Scrollers[1]) Scrollers[1]->Release();
    } else {
      ScrollBy(1, PanOrigin - p.Y, 0);
    }
    Handled = true;
    return;
  }
  TVectorPanel::DoGesture(EventInfo, Handled);
}

void TQuickCustomMemo::ZoomAt(Integer Delta, TPoint Point) {
  if (SingleLine() || Options.Contains(qmNoZoom)) return;
  const Integer ch = CharAtClient(Point);
  const Single size = QuickFont()->Size();
  Single s = Delta >= 10000 ? (Single)(Delta - 10000) : size + (Single)Delta;
  s = std::clamp(s, 8.0f, (Single)GetControlDispMetrics(this)->Scale(32));
  s = std::clamp(s, 1.0f, 1000.0f);
  if (s == size) return;
  QuickFont()->SetSize(s);
  UpdateYOffset();
  UpdateLineHeight();
  Relayout();
  const Integer top = (Integer)std::lrint(CharPos(ch).Top);
  ScrollBy(1, std::clamp(top - Point.Y, 0, std::max(0, Maxima[1])), 0);
  // The caret follows the new layout without scrolling to it.
  const TQFCharPos c = CharPos(Current.Caret);
  SetCaretPixel(c.Top, c.Left);
  Invalidate();
}

// ---- edit menu

TPopupMenu* TQuickCustomMemo::GetPopupMenu() {
  if (TPopupMenu* p = PopupMenu()) return p;
  if (Mode == qmViewOnly) return nullptr;
  return GetEditMenu();
}

TQuickPopupMenu* TQuickCustomMemo::GetEditMenu() {
  if (EditMenu) return EditMenu;
  EditMenu = new TQuickPopupMenu(nullptr);
  EditMenu->AutoPopup = true;
  EditMenu->OnPopup = TNotifyEvent(this, &TQuickCustomMemo::UpdateEditMenu);
  struct Row {
    const char* Caption;
    TShortCut Key;
  } rows[] = {{"Undo", 0x4000 | 'Z'},        {"-", 0},
              {"Cut", 0x4000 | 'X'},         {"Copy", 0x4000 | 'C'},
              {"Paste", 0x4000 | 'V'},       {"Clear", 0x4000 | VK_DELETE},
              {"-", 0},                      {"Select all", 0x4000 | 'A'},
              {"-", 0},                      {"Character map", 0x4000 | 'M'},
              {"-", 0},                      {"Edit", 0x4000 | 'E'},
              {"-View", 0},                  {"Zoom in", 0x4000 | VK_UP},
              {"Zoom out", 0x4000 | VK_DOWN}};
  const TNotifyEvent click(this, &TQuickCustomMemo::MenuClick);
  Integer i = 0;
  for (const Row& r : rows) {
    TQuickMenuItem* it = AddQuickMenuItem(EditMenu->Items(), i, r.Caption, r.Caption[0] == '-' ? TNotifyEvent() : click);
    it->ShortCut = r.Key;
    ++i;
  }
  EditMenu->Items()->Items(erEdit)->AutoCheck = true;
  EditMenu->Items()->Items(erZoomIn)->Tag = 1;
  return EditMenu;
}

void TQuickCustomMemo::UpdateEditMenu(TObject*) {
  if (!EditMenu) return;
  TMenuItem* m = EditMenu->Items();
  const bool edit = Editing(), sel = Current.HasSelection(), pw = Options.Contains(qmPassword);
  const bool zoom = !SingleLine() && !Options.Contains(qmNoZoom);
  m->Items(erUndo)->Enabled = edit && Undo.Caret != NoUndo;
  m->Items(erCut)->Enabled = edit && sel && !pw;
  m->Items(erCopy)->Enabled = sel && !pw;
  m->Items(erPaste)->Enabled = edit && ClipboardHasText();
  m->Items(erClear)->Enabled = edit && sel && !pw;
  m->Items(erCharMap)->Visible = edit;
  m->Items(erEdit)->Visible = AccessMode == qmFull && !SingleLine();
  m->Items(erEdit)->Checked = edit;
  m->Items(erZoomIn)->Visible = zoom;
  m->Items(erZoomOut)->Visible = zoom;
}

void TQuickCustomMemo::MenuClick(TObject* Sender) {
  auto* it = dynamic_cast<TMenuItem*>(Sender);
  if (!it) return;
  const TPoint at{(Integer)std::lrint(CharPos(Current.Caret).Left) - Positions[0],
                  (Integer)std::lrint(CharPos(Current.Caret).Top) - Positions[1]};
  switch (it->MenuIndex()) {
    case erUndo: DoUndo(); break;
    case erCut: Cut(); break;
    case erCopy: Copy(); break;
    case erPaste: Paste(); break;
    case erClear: Clear(); break;
    case erSelectAll: SelectAll(); break;
    case erCharMap: ShellExecuteA(nullptr, "open", "charmap", nullptr, nullptr, SW_SHOWNORMAL); break;
    case erEdit: ToggleEdit(); break;
    case erZoomIn: ZoomAt(1, at); break;
    case erZoomOut: ZoomAt(-1, at); break;
    default: break;
  }
}

// ---- messages

void TQuickCustomMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CHAR:
      TVectorPanel::Dispatch(Message);
      if (Message.WParam) HandleChar((char16_t)Message.WParam);
      return;
    case CM_DIALOGKEY:
      if (HandleDialogKey((Word)Message.WParam)) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_GETDLGCODE:
      Message.Result = DLGC_WANTARROWS | (Options.Contains(qmUseTab) ? DLGC_WANTTAB : 0);
      return;
    case WM_UNDO: DoUndo(); Message.Result = 1; return;
    case WM_CUT: Cut(); Message.Result = 1; return;
    case WM_COPY: Copy(); Message.Result = 1; return;
    case WM_PASTE: Paste(); Message.Result = 1; return;
    case WM_CLEAR: Clear(); Message.Result = 1; return;
    case WM_APPCOMMAND:
      switch (GET_APPCOMMAND_LPARAM(Message.LParam)) {
        case APPCOMMAND_UNDO:
        case APPCOMMAND_REDO: DoUndo(); Message.Result = 1; return;
        case APPCOMMAND_COPY: Copy(); Message.Result = 1; return;
        case APPCOMMAND_CUT: Cut(); Message.Result = 1; return;
        case APPCOMMAND_PASTE: Paste(); Message.Result = 1; return;
        default: break;
      }
      break;
    case WM_SETFOCUS:
      TVectorPanel::Dispatch(Message);
      FocusIn();
      return;
    case WM_KILLFOCUS:
      TVectorPanel::Dispatch(Message);
      FocusOut();
      return;
    case CM_FONTCHANGED:
      TVectorPanel::Dispatch(Message);
      UpdateYOffset();
      UpdateLineHeight();
      Relayout();
      UpdateCaret();
      return;
    case CM_COLORCHANGED:
      TVectorPanel::Dispatch(Message);
      SetSelColor(SelColor);
      return;
    default:
      break;
  }
  TVectorPanel::Dispatch(Message);
}
