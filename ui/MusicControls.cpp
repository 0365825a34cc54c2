// Piano keyboards: octave geometry, the held keys, playing with the mouse
// and touch, the layer and middle note, and the vector keyboard's layout.
#include "ui/MusicControls.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "foundation/AllTools.h"
#include "ui/CommonQuickControls2.h"
#include "ui/TouchTools.h"

namespace {

const char* const kKeyNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
// Black keys first, so a black key wins over the white key beneath it.
const Integer kHitOrder[12] = {1, 3, 6, 8, 10, 0, 2, 4, 5, 7, 9, 11};

// Rounds toward negative infinity where integer division rounds toward zero, so FloorDiv(-1, 12)
// is -1 and note -1 falls in the octave below note 0.
Integer FloorDiv(Integer A, Integer B) { return (Integer)std::floor((double)A / B); }
// The product is formed in 64 bits so that it cannot overflow before the division. The result is
// truncated toward zero, and a zero D returns V unscaled.
Integer Scaled(Integer V, Integer M, Integer D) { return D == 0 ? V : (Integer)((int64_t)V * M / D); }

}  // namespace

String MIDINoteName(Integer Note) {
  // 1200 is a multiple of 12, so it leaves the key unchanged while lifting slightly negative notes
  // above zero. Note -1 becomes 1199, which gives key 11 and octave 99 - 100, hence "B-1".
  const int64_t n = (int64_t)Note + 1200;
  return String(kKeyNames[((n % 12) + 12) % 12]) + IntToStr((Integer)(FloorDiv((Integer)n, 12) - 100));
}

bool IsBlackNote(Integer Note) {
  // The second + 12 and % 12 keep the index in 0..11 even for notes below -1200, where the C++
  // remainder is negative.
  const Integer k = (Integer)((((int64_t)Note + 1200) % 12 + 12) % 12);
  return k == 1 || k == 3 || k == 6 || k == 8 || k == 10;
}

// --- octave geometry ------------------------------------------------------------

void TCustomKbDIBmpList::SetKeyRect(Integer Key, TRect R) {
  // Keys outside 0..11 are ignored, which keeps the write inside KeyRects.
  if (Key < 0 || Key > 11) return;
  if (Orientation == trHorizontal) {
    // The full length is read from the cell size at this moment, so DefaultWidth and DefaultHeight
    // must be set before any layout call. Changing them later does not stretch rectangles already
    // stored.
    if (R.Bottom < 0) R.Bottom = DefaultHeight;
    KeyRects[Key] = R;
  } else {
    if (R.Bottom < 0) R.Bottom = DefaultWidth;
    const Integer h = DefaultHeight;
    // Turns the horizontal form on its side and flips it, so low keys end up at the bottom. With a
    // cell 50 wide and 84 high, {0, 0, 12, full} becomes {0, 72, 50, 84}.
    KeyRects[Key] = TRect{R.Top, h - R.Right, R.Bottom, h - R.Left};
  }
}

// Gives all twelve keys the same width and full length, so none overlap. The octave is then 12 * W
// wide, which DefaultWidth has to match.
void TCustomKbDIBmpList::SetUniformLayout(Integer W) {
  for (Integer i = 0; i < 12; ++i) SetKeyRect(i, TRect{W * i, 0, W * (i + 1), -1});
}

void TCustomKbDIBmpList::SetPianoLayout(Integer W, Integer BW, Integer Spread, Integer Shift, Integer BlackLength) {
  // d is roughly half a black key, the distance its left edge lies before the border between two
  // white keys. Spread then moves C# and F# left and D# and A# right, while G# stays put. With W
  // 13, BW 8, Spread 1 and Shift 1, d is 4 and the left edges are 8, 23, 47, 61 and 75.
  const Integer d = (Integer)((uint32_t)(BW + 3) >> 1) - Shift;
  const Integer lefts[5] = {W - d - Spread, 2 * W + Spread - d, 4 * W - d - Spread, 5 * W - d, 6 * W + Spread - d};
  Integer x = 0, b = 0;
  for (Integer k = 0; k < 12; ++k) {
    // Only white keys advance x, so the octave ends at 7 * W. Black keys take the next of the five
    // left edges, and b stays within 0..4 because an octave has five of them.
    if (IsBlackNote(k)) {
      SetKeyRect(k, TRect{lefts[b], 0, lefts[b] + BW, BlackLength});
      ++b;
    } else {
      SetKeyRect(k, TRect{x, 0, x + W, -1});
      x += W;
    }
  }
}

bool TCustomKbDIBmpList::HasGeometry() const {
  if (DefaultWidth <= 0 || DefaultHeight <= 0) return false;
  const bool h = Orientation == trHorizontal;
  // C and C# stand for all white and all black keys. Requiring lengths above 1 also keeps the
  // divisor in NoteAtPoint, length - 1, at 1 or more.
  return (h ? KeyRects[0].Bottom : KeyRects[0].Right) > 1 && (h ? KeyRects[1].Bottom : KeyRects[1].Right) > 1;
}

void TKbDIBmpList::GetKeyRect(Integer Note, Integer Offset, TRect& R, Integer Gutter) {
  // The floored octave keeps k in 0..11 for negative notes too, so KeyRects is indexed within
  // bounds.
  const Integer c = FloorDiv(Note, 12), k = Note - c * 12;
  const TRect& r = KeyRects[k];
  if (Orientation == trHorizontal) {
    // Octaves run to the right from -Offset. With an octave 91 wide and Offset 0, note 61 is
    // octave 5, key 1, so its left edge is 455 plus that of C#.
    const Integer x0 = c * DefaultWidth - Offset;
    R = TRect{x0 + r.Left, Gutter + r.Top, x0 + r.Right, Gutter + r.Bottom};
  } else {
    // Octaves are stacked upward from Offset: octave 0 ends at y = Offset, and each higher one
    // lies a cell height above it.
    const Integer y0 = Offset - (c + 1) * DefaultHeight;
    R = TRect{Gutter + r.Left, y0 + r.Top, Gutter + r.Right, y0 + r.Bottom};
  }
}

Integer TKbDIBmpList::NoteAtPoint(Integer X, Integer Y, Integer& Velocity) {
  Velocity = 0;
  // Without this check an empty cell would lead to a division by zero below.
  if (!HasGeometry()) return -1;
  const bool horizontal = Orientation == trHorizontal;
  Integer result;
  if (horizontal) {
    if (X < 0) return -1;
    // X is split into octave and position within the cell. With an octave 91 wide, X 470 gives
    // result 60 and X 15; a C# spanning 8..16 then makes the note 61, provided Y lies on the black
    // key.
    result = 12 * (X / DefaultWidth);
    X %= DefaultWidth;
    // Points above or below the keys are pulled onto their edge, so a pointer that drifts off
    // lengthwise keeps its note.
    Y = std::clamp(Y, 0, DefaultHeight - 1);
  } else {
    if (Y > 0) return -1;
    // Notes rise as Y falls, so the distance upward is what gets divided. It is widened first
    // because negating the smallest Integer would overflow.
    const int64_t up = -(int64_t)Y;
    result = (Integer)(12 * (up / DefaultHeight));
    Y = DefaultHeight - (Integer)(up % DefaultHeight) - 1;
    X = std::clamp(X, 0, DefaultWidth - 1);
  }
  for (Integer k : kHitOrder) {
    const TRect& r = KeyRects[k];
    if (X < r.Left || X >= r.Right || Y < r.Top || Y >= r.Bottom) continue;
    // Black and white keys differ in length, so the velocity is scaled to the kind of key that was
    // hit. On a black key 34 long, l is 33 and position 10 gives 10 * 128 / 33 = 38; the far end
    // gives 128.
    const TRect& root = KeyRects[IsBlackNote(k) ? 1 : 0];
    const Integer l = (horizontal ? root.Bottom : root.Right) - 1;
    const Integer along = horizontal ? Y : X;
    Velocity = std::min(along, l) * 128 / l;
    return result + k;
  }
  // A point in the cell that no rectangle covers counts as the octave's C with velocity 0.
  return result;
}

TKbDIBmpList_Vector::TKbDIBmpList_Vector(TComponent* AOwner, TQuickVectorMIDIKbStyle AStyle)
    : TKbDIBmpList(AOwner), Style(AStyle) {
  Orientation = trHorizontal;
}

// --- shown range and held keys ----------------------------------------------------

TQuickMIDIKb_Visual::TQuickMIDIKb_Visual(TComponent* AOwner) : TQuickGraphicControl(AOwner) {}

TQuickMIDIKb_Visual::~TQuickMIDIKb_Visual() {
  // The list may outlive the control, so it must not keep a notification entry for it.
  if (FKbBmpList) FKbBmpList->RemoveFreeNotification(this);
}

void TQuickMIDIKb_Visual::Notification(TComponent* AComponent, TOperation Operation) {
  TQuickGraphicControl::Notification(AComponent, Operation);
  // The list is being destroyed elsewhere. Dropping the pointer makes the other methods take their
  // branch for having no list.
  if (Operation == opRemove && AComponent == FKbBmpList) FKbBmpList = nullptr;
}

void TQuickMIDIKb_Visual::SetKbBmpList(TCustomKbDIBmpList* Value) {
  if (FKbBmpList) FKbBmpList->RemoveFreeNotification(this);
  FKbBmpList = Value;
  if (Value) Value->FreeNotification(this);
  // The scroll offset is derived from the list's geometry, so it is worked out again for the new
  // list. With a null list SetMinKey returns early and the old offset stays.
  SetMinKey(FMinKey);
}

void TQuickMIDIKb_Visual::SetMinKey(Integer Value) {
  FMinKey = Value;
  if (!FKbBmpList) return;
  TRect r;
  // Offset 0 and gutter 0 yield grid coordinates, independent of the current scroll position.
  FKbBmpList->GetKeyRect(Value, 0, r, 0);
  SetScrollOffset(FKbBmpList->Orientation == trHorizontal ? r.Left : r.Bottom);
  Invalidate();
}

void TQuickMIDIKb_Visual::SetScrollOffset(Integer V) {
  const bool vertical = FKbBmpList && FKbBmpList->Orientation == trVertical;
  // In the vertical case V is the grid y of the lowest key's bottom edge, which is zero or
  // negative for notes from 0 up. GetKeyRect adds the offset back, so that edge lands exactly on
  // Height().
  FScrollOffset = vertical ? Height() - V : V;
}

void TQuickMIDIKb_Visual::KeyRect(Integer Note, TRect& R) {
  if (FKbBmpList) FKbBmpList->GetKeyRect(Note, FScrollOffset, R, FGutter);
  else R = TRect{0, 0, 0, 0};
}

// Nested min and max stay defined when the range is reversed, which std::clamp does not allow;
// FMaxKey wins then.
Integer TQuickMIDIKb_Visual::ClampKey(Integer Note) { return std::min(std::max(Note, FMinKey), FMaxKey); }

Integer TQuickMIDIKb_Visual::NoteAt(Integer X, Integer Y, Integer& Velocity) {
  Velocity = 0;
  if (!FKbBmpList) return ClampKey(-1);
  // Undoes the scroll and gutter shifts that KeyRect applies, along the axis each belongs to.
  const Integer n = FKbBmpList->Orientation == trHorizontal
                        ? FKbBmpList->NoteAtPoint(X + FScrollOffset, Y - FGutter, Velocity)
                        : FKbBmpList->NoteAtPoint(X - FGutter, Y - FScrollOffset, Velocity);
  // The clamp also turns -1 for no note into the lowest key. A pointer dragged past the start
  // therefore keeps playing MinKey instead of releasing it.
  return ClampKey(n);
}

bool TQuickMIDIKb_Visual::InRange(Integer Note) const {
  // Accepts the two ends in either order.
  return std::min(FMinKey, FMaxKey) <= Note && Note <= std::max(FMinKey, FMaxKey);
}

bool IsNoteHeld(const TKbHeldKeys& Held, Integer Note) {
  return std::any_of(Held.begin(), Held.end(), [Note](const TKbHeldKey& k) { return k.Note == Note; });
}

bool TQuickMIDIKb_Visual::IsKeyHeld(Integer Note) const { return IsNoteHeld(FHeldKeys, Note); }

void TQuickMIDIKb_Visual::PressKey(Integer Note) {
  if (!InRange(Note)) return;
  for (TKbHeldKey& k : FHeldKeys)
    if (k.Note == Note) {
      // A repeated press is only counted, so the key needs as many releases as presses: three
      // presses leave Extra at 2, and the third release removes the entry. The look does not
      // change, so nothing is repainted.
      ++k.Extra;
      return;
    }
  FHeldKeys.push_back(TKbHeldKey{(int16_t)Note, 0});
  InvalidateKey(Note);
}

void TQuickMIDIKb_Visual::RemoveHeldEntry(size_t I) {
  const Integer note = FHeldKeys[I].Note;
  FHeldKeys[I] = FHeldKeys.back();
  FHeldKeys.pop_back();
  InvalidateKey(note);
}

void TQuickMIDIKb_Visual::ReleaseKey(Integer Note) {
  // Mirrors the check in PressKey. An entry whose note has since left the range is therefore kept
  // here, and ReleaseAllKeys or RemoveHeldEntry has to drop it.
  if (!InRange(Note)) return;
  for (size_t i = 0; i < FHeldKeys.size(); ++i)
    if (FHeldKeys[i].Note == Note) {
      if (FHeldKeys[i].Extra > 0) --FHeldKeys[i].Extra;
      else RemoveHeldEntry(i);
      return;
    }
}

void TQuickMIDIKb_Visual::ReleaseAllKeys() {
  // Drops each entry whole, whatever its press count and whether or not it is still in range.
  for (const TKbHeldKey& k : FHeldKeys) InvalidateKey(k.Note);
  FHeldKeys.clear();
}

void TQuickMIDIKb_Visual::InvalidateKey(Integer Note) {
  if (!FKbBmpList) return;
  TRect r;
  KeyRect(Note, r);
  InvalidateRect(r);
}

void TQuickMIDIKb_Visual::Paint() {
  TQuickControlCanvasEx* c = QuickCanvas();
  if (FKbBmpList && c && c->DIB) FKbBmpList->Draw(this, FScrollOffset, FHeldKeys, FGutter);
}

void TQuickMIDIKb_Visual::ChangeScale(Integer M, Integer D) {
  if (M != D) {
    FScrollOffset = Scaled(FScrollOffset, M, D);
    FGutter = Scaled(FGutter, M, D);
    const TDispMetrics* metrics = GetControlDispMetrics(this);
    // A list whose glyph already has the control's DPI is left alone, so its key rectangles are
    // not scaled by this call.
    if (FKbBmpList && metrics && !FKbBmpList->Glyph->GetEmpty() && FKbBmpList->Glyph->DPI != metrics->PPI) {
      FKbBmpList->SetDPI(metrics->PPI, 0);
      if (dynamic_cast<TKbDIBmpList*>(FKbBmpList))
        for (TRect& r : FKbBmpList->KeyRects)
          r = TRect{Scaled(r.Left, M, D), Scaled(r.Top, M, D), Scaled(r.Right, M, D), Scaled(r.Bottom, M, D)};
    }
  }
  TQuickGraphicControl::ChangeScale(M, D);
}

// --- playing ----------------------------------------------------------------------

void TQuickMIDIKb::NoteOff(Integer Note) {
  // Negative values mark "no note" (-1) or "back on the latched note" (-2), so callers may pass
  // their state without testing it.
  if (Note < 0) return;
  ReleaseKey(Note);
  // Sent even when the key stays held through further presses, so each NoteOn is matched by its
  // own NoteOff. 64 is a fixed release velocity.
  if (OnNoteOff) OnNoteOff(this, Note, 64);
}

// Current and Latched belong to one pointer: the members for the mouse, locals for a touch point.
// Mono example: 60 then 62 latches 60 and plays 62; 64 releases 62 and plays 64; back on 60, 64 is
// released and Current becomes -2 without a new NoteOn; -1 finally releases 60.
void TQuickMIDIKb::SetNote(Integer Note, Integer Velocity, Integer& Current, Integer& Latched) {
  if (Note >= 0 && !InRange(Note)) Note = -1;
  // Repeated moves within one key stop here, so they cause no retrigger.
  if (Note == Current) return;
  Integer old = Current;
  const bool mono = Options.Contains(kbMono);
  // The old note normally ends before the new one starts. With kbOffAfterOn, and without kbMono,
  // old keeps its value and is released by the last line, so the two notes overlap.
  if ((mono || !Options.Contains(kbOffAfterOn)) && old >= 0) {
    // On a full release the latched note goes first. The current note then takes its place as
    // Latched and is released below.
    if (Note <= 0 && mono && Latched >= 0) {
      NoteOff(Latched);
      Latched = -1;
    }
    if (mono && Latched < 0) Latched = old;  // the first note of a slide stays down
    else NoteOff(old);
    old = -1;
  }
  Current = Note;
  if (Note < 0) {
    NoteOff(Latched);
    Latched = -1;
  } else if (mono && Note == Latched) {
    // The latched note is still sounding, so it is not pressed again. -2 differs from any real
    // note, so the next move is processed, yet it is ignored by NoteOff.
    Current = -2;
  } else {
    PressKey(Note);
    if (OnNoteOn) OnNoteOn(this, Note, Velocity);
  }
  NoteOff(old);
}

void TQuickMIDIKb::ScrollToKey(Integer Note) {
  auto* panel = dynamic_cast<TCustomVectorPanel*>(Parent());
  if (!panel) return;
  TRect r;
  KeyRect(ClampKey(Note), r);
  // KeyRect is relative to this control, while the panel expects its own coordinates, hence the
  // added Left and Top.
  panel->ScrollIntoView(TRect{r.Left + Left(), r.Top + Top(), r.Right + Left(), r.Bottom + Top()});
}

void TQuickMIDIKb::StayDownClick(TMouseButton Button, Integer X, Integer Y) {
  if (Button == mbRight)
    while (!FHeldKeys.empty()) {
      // Each pass takes away one press or one stale entry, so the loop ends, and a key pressed
      // three times reports three NoteOffs.
      const Integer n = FHeldKeys[0].Note;
      // A key held before the range was narrowed is not released by
      // ReleaseKey: drop it as ReleaseAllKeys would.
      if (InRange(n)) ReleaseKey(n);
      else RemoveHeldEntry(0);
      if (OnNoteOff) OnNoteOff(this, n, 64);
    }
  Integer v;
  Integer n = NoteAt(X, Y, v);
  // Clicking a held key toggles it off: it is made the current note, and moving from it to -1
  // releases it. After a right click nothing is held any more, so the clicked key is played.
  if (IsKeyHeld(n)) {
    CurrentNote = n;
    n = -1;
  }
  SetNote(n, v, CurrentNote, LatchedNote);
  // Forgetting the note keeps it sounding; otherwise the next click would release it as the old
  // position.
  CurrentNote = -1;
  SetMouseCapture(false);
}

void TQuickMIDIKb::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  // Messages recognised as coming from a touch are skipped because DoTouch plays the touch points
  // itself; handling both would play notes twice.
  if (IsTouchMouseMessage(this, Shift)) return;
  TQuickMIDIKb_Visual::MouseDown(Button, Shift, X, Y);
  // Only the left button captures the mouse.
  if (DragState != 0 || (Button == mbLeft && !MouseCapture())) return;
  if (Options.Contains(kbStayDown)) {
    if (Button == mbLeft || Button == mbRight) StayDownClick(Button, X, Y);
    return;
  }
  if (Button != mbLeft) return;
  // The state is set first so that MouseMove plays the opening note through the same path as a
  // slide.
  DragState = 30;
  MouseMove(Shift, X, Y);
}

void TQuickMIDIKb::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (IsTouchMouseMessage(this, Shift)) return;
  if (DragState == 30) {
    Integer v;
    const Integer n = NoteAt(X, Y, v);
    if (Options.Contains(kbNoVel)) v = 100;
    // The first note of a drag fixes the velocity for the rest of it, unless kbSlideVel asks for a
    // fresh one per move. MouseUp resets the stored value to -1.
    if (FRememberedVelocity < 0 || Options.Contains(kbSlideVel)) FRememberedVelocity = v;
    else v = FRememberedVelocity;
    SetNote(n, v, CurrentNote, LatchedNote);
    // State 31 stops further moves from playing but still counts as a playing drag, so MouseUp
    // releases the note.
    if (Options.Contains(kbNoSlideNote)) DragState = 31;
  }
  TQuickMIDIKb_Visual::MouseMove(Shift, X, Y);
}

void TQuickMIDIKb::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  if (IsTouchMouseMessage(this, Shift)) return;
  TQuickMIDIKb_Visual::MouseUp(Button, Shift, X, Y);
  // Covers states 30 and 31. A layer drag (20) has played nothing and has nothing to release.
  if (DragState >= 30) {
    SetNote(-1, 64, CurrentNote, LatchedNote);
    FRememberedVelocity = -1;
  }
  DragState = 0;
}

void TQuickMIDIKb::DoTouch() {
  TQuickMIDIKb_Visual::DoTouch();
  if (!TouchEngine) return;
  for (Integer i = 0; i < TouchEngine->Count; ++i) {
    TTouchPoint* p = TouchEngine->GetPoint(i);
    // The engine's points may belong to other controls; those are skipped.
    if (!p || p->Control != this) continue;
    // Per point: current note, latched note, velocity (-2: plays no more).
    Integer current = p->UserData[0], latched = p->UserData[1], velocity = p->UserData[2];
    // Taken before SetNote runs, since its handlers may alter the point.
    const DWORD flags = p->Flags;
    if (flags & tpUp) {
      SetNote(-1, 64, current, latched);
    } else {
      // A new contact must not inherit the notes or velocity left in the record by an earlier one.
      if (flags & tpDown) current = latched = velocity = -1;
      if ((flags & (tpMove | tpDown)) && velocity >= -1) {
        Integer v;
        const Integer n = NoteAt((Integer)std::lrint(p->X), (Integer)std::lrint(p->Y), v);
        // Same rule as for the mouse, but kept per finger: -1 means no velocity has been fixed
        // yet.
        if (velocity < 0 || Options.Contains(kbSlideVel)) {
          if (Options.Contains(kbNoVel)) v = 100;
          velocity = v;
        } else {
          v = velocity;
        }
        SetNote(n, v, current, latched);
        if (Options.Contains(kbNoSlideNote)) velocity = -2;
      }
    }
    // The handlers may have changed the engine's records.
    if (!TouchEngine || i >= TouchEngine->Count) return;
    // The pointer is fetched again because the earlier one may no longer be valid after the
    // handlers ran.
    p = TouchEngine->GetPoint(i);
    p->UserData[0] = current;
    p->UserData[1] = latched;
    p->UserData[2] = velocity;
  }
}

// --- layer and middle note --------------------------------------------------------

TQuickMIDIKbEx::TQuickMIDIKbEx(TComponent* AOwner) : TQuickMIDIKb(AOwner) {
  Options = TMIDIKbOptions{kbUseLayer, kbUseMiddleNote};
  QuickFont()->SetName("P_SmallBold");
}

void TQuickMIDIKbEx::SetGutterSize(Integer Value) {
  FGutter = Value;
  Invalidate();
}

void TQuickMIDIKbEx::SetLayerKey(Integer Index, Integer Note) {
  (Index == 0 ? LayerMinKey : LayerMaxKey) = ClampKey(Note);
  // A layer covering the whole shown range is stored as 0 and 256, meaning no layer. With keys
  // 36..96, ends of 36 and 96 become 0 and 256.
  if (LayerMinKey <= FMinKey && LayerMaxKey >= FMaxKey) {
    LayerMinKey = 0;
    LayerMaxKey = 256;
  }
  Invalidate();
}

void TQuickMIDIKbEx::ResetLayer() {
  // Both values are clamped to the shown range first; the second call then finds the range fully
  // covered and stores 0 and 256.
  SetLayerKey(0, 0);
  SetLayerKey(1, 256);
  LayerChanged();
}

void TQuickMIDIKbEx::SetMiddleNote(Integer Note) {
  MiddleNote = ClampKey(Note);
  Invalidate();
}

void TQuickMIDIKbEx::LayerChanged() {
  if (OnLayerChange) OnLayerChange(this);
}

bool TQuickMIDIKbEx::InGutter(Integer X, Integer Y) const {
  const bool vertical = FKbBmpList && FKbBmpList->Orientation == trVertical;
  // The gutter is the strip left of vertical keys or above horizontal ones.
  return vertical ? X < FGutter : Y < FGutter;
}

// Unlike NoteAt this does not clamp, so -1 is possible; SetLayerKey and SetMiddleNote clamp it.
// With WithY false a horizontal keyboard is probed at the keys' top edge, so the result depends on
// X alone. A vertical one ignores WithY.
Integer TQuickMIDIKbEx::LayerNoteAt(Integer X, Integer Y, bool WithY) {
  if (!FKbBmpList) return FMinKey;
  Integer v;
  if (FKbBmpList->Orientation == trVertical) return FKbBmpList->NoteAtPoint(X - FGutter, Y - FScrollOffset, v);
  return FKbBmpList->NoteAtPoint(X + FScrollOffset, WithY ? Y - FGutter : 0, v);
}

void TQuickMIDIKbEx::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  const bool alt = Shift.Contains(ssAlt), ctrl = Shift.Contains(ssCtrl);
  const bool middle = Options.Contains(kbUseMiddleNote);
  // The right button joins in here only while it is not needed for the middle note. Plain clicks
  // on the keys play; clicks in the gutter, or with Alt or Ctrl, edit the layer if kbUseLayer is
  // set.
  if (Button == mbLeft || (Button == mbRight && !middle)) {
    if (!alt && !ctrl && !InGutter(X, Y)) {
      TQuickMIDIKb::MouseDown(Button, Shift, X, Y);
      return;
    }
    if (Options.Contains(kbUseLayer)) {
      if (alt) {
        ResetLayer();
        SetMouseCapture(false);
        ReleaseMouseCapture(this);
        return;
      }
      const Integer h = LayerNoteAt(X, Y, false);
      // Adjusts an existing layer; Ctrl, a double click or the right button starts a new one at h
      // instead. In a layer 48..72, a click on 52 anchors 72 and moves the lower end, giving
      // 52..72. On a tie the upper end moves.
      if (LayerRestricts() && !ctrl && !Shift.Contains(ssDouble) && Button != mbRight) {
        // The nearer end follows the mouse.
        FLayerAnchor = std::abs(h - LayerMinKey) < std::abs(h - LayerMaxKey) ? LayerMaxKey : LayerMinKey;
      } else {
        FLayerAnchor = h;
        ::SetMouseCapture(this);
      }
      // Makes the MouseMove below apply the clicked note even if the previous drag ended on it.
      FLastLayerNote = -1;
      DragState = 20;
      MouseMove(Shift, X, Y);
      // The inherited handler still gets the click, but DragState 20 makes it return before
      // playing anything.
      TQuickMIDIKb::MouseDown(Button, Shift, X, Y);
      return;
    }
  }
  // Reached by the right button, and by edit clicks when kbUseLayer is off. It is a single click
  // without a drag, so the capture is given up at once.
  if (middle) {
    SetMiddleNote(LayerNoteAt(X, Y, true));
    LayerChanged();
    SetMouseCapture(false);
    ReleaseMouseCapture(this);
  } else {
    TQuickMIDIKb::MouseDown(Button, Shift, X, Y);
  }
}

void TQuickMIDIKbEx::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  if (DragState != 20) {
    TQuickMIDIKb::MouseMove(Shift, X, Y);
    return;
  }
  const Integer d = LayerNoteAt(X, Y, false);
  ScrollToKey(d);
  // Moves within one key neither change the layer nor fire the event again.
  if (d == FLastLayerNote) return;
  FLastLayerNote = d;
  // Sorting the two ends lets the pointer cross the anchor: with anchor 60, note 55 gives 55..60
  // and note 64 gives 60..64.
  SetLayerKey(0, std::min(d, FLayerAnchor));
  SetLayerKey(1, std::max(FLayerAnchor, d));
  LayerChanged();
}

void TQuickMIDIKbEx::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TQuickMIDIKb::MouseUp(Button, Shift, X, Y);
  DragState = 0;  // also when the message came from a touch
  ReleaseMouseCapture(this);
}

// --- the vector keyboard ------------------------------------------------------------

TQuickVectorMIDIKb::TQuickVectorMIDIKb(TComponent* AOwner) : TQuickMIDIKbEx(AOwner) {
  TQuickFont* f = QuickFont();
  if (f->Name() != "Arial") f->SetName("Arial");
  f->SetAspect(0.85f);
  f->SetHeight(9);
  f->SetWeight(0.25f);
  f->XSpacing = f->Weight();
  FVectorList = new TKbDIBmpList_Vector(this, Style);
  // The list must exist before UpdateLayout, which does nothing without it. The scroll offset
  // computed here rests on empty geometry and is replaced when UpdateLayout calls SetMinKey again.
  SetKbBmpList(FVectorList);
  UpdateColors();
  UpdateLayout();
}

TQuickVectorMIDIKb::~TQuickVectorMIDIKb() {
  TKbDIBmpList_Vector* l = FVectorList;
  // Clearing the pointer first makes UpdateLayout and FitToKeys return early from here on. The
  // list is then detached before it is deleted, so the base destructor finds no list to unregister
  // from.
  FVectorList = nullptr;
  SetKbBmpList(nullptr);
  delete l;
}

void TQuickVectorMIDIKb::SetWhiteColor(TColor Value) {
  WhiteColors[0] = Value;
  UpdateColors();
}

// Entries 1 and 2 are derived from entry 0, PressedColor and MiddleColor, so they stay stale after
// a change to any of these until this runs.
void TQuickVectorMIDIKb::UpdateColors() {
  WhiteColors[1] = MatchLuminance(WhiteColors[0], PressedColor, 256);
  WhiteColors[2] = MatchLuminance(WhiteColors[0], MiddleColor, 218);
  BlackColors[1] = MatchLuminance(BlackColors[0], PressedColor, 691);
  BlackColors[2] = MatchLuminance(BlackColors[0], MiddleColor, 294);
}

void TQuickVectorMIDIKb::UpdateLayout() {
  if (!FVectorList) return;
  TKbDIBmpList_Vector* l = FVectorList;
  l->Style = Style;
  // A control no taller than its gutter gives a length of zero or less; HasGeometry then fails and
  // hit testing finds no note.
  const Integer length = Height() - FGutter;
  l->DefaultHeight = length;
  if (Style == Mkb_Flat) {
    l->DefaultWidth = 12 * WhiteWidth;
    l->SetUniformLayout(WhiteWidth);
  } else {
    // Cell sizes come before the layout call because SetKeyRect reads them. With the default
    // widths the octave is 91 wide and the spread is 8 * 125 / 1000 = 1; a length of 60 gives
    // black keys of 41.
    l->DefaultWidth = 7 * WhiteWidth;
    l->SetPianoLayout(WhiteWidth, BlackWidth, BlackWidth * BlackSpread / 1000, 1, length * BlackAspect / 1000);
  }
  // Key positions have moved, so the scroll offset has to be derived again.
  SetMinKey(FMinKey);
}

void TQuickVectorMIDIKb::FitToKeys() {
  if (!FVectorList || FVectorList->Orientation != trHorizontal) return;
  TRect hi, lo;
  FVectorList->GetKeyRect(FMaxKey, 0, hi, 0);
  FVectorList->GetKeyRect(FMinKey, 0, lo, 0);
  Integer top = Top(), height = Height();
  auto* panel = dynamic_cast<TCustomVectorPanel*>(Parent());
  // A keyboard anchored at top and bottom fills the panel's client height; otherwise it keeps its
  // own top and height.
  if (panel && panel->HandleAllocated() && Anchors().Contains(akTop) && Anchors().Contains(akBottom)) {
    const TRect c = panel->GetClientArea();
    top = c.Top;
    height = c.Height();
  }
  // The width spans the first key's left edge to the last key's right edge. For notes 0..127 with
  // white keys 13 wide, that is 10 * 91 + 65 = 975.
  SetBoundsWhileAligning(this, Left(), top, hi.Right - lo.Left, height);
}

void TQuickVectorMIDIKb::Loaded() {
  TQuickMIDIKbEx::Loaded();
  // FitToKeys measures the key rectangles, so the loaded widths must be laid out before it runs.
  UpdateLayout();
  UpdateColors();
  FitToKeys();
}

void TQuickVectorMIDIKb::Resize() {
  TQuickMIDIKbEx::Resize();
  // The reverse order of Loaded: fitting may change the height, and the layout then uses the final
  // one.
  FitToKeys();
  UpdateLayout();
}

void TQuickVectorMIDIKb::ChangeScale(Integer M, Integer D) {
  // Scaled ahead of the inherited call, so a layout made from here on uses the new widths; 13 at
  // 144/96 becomes 19. BlackSpread and BlackAspect are proportions and need no scaling.
  WhiteWidth = Scaled(WhiteWidth, M, D);
  BlackWidth = Scaled(BlackWidth, M, D);
  TQuickMIDIKbEx::ChangeScale(M, D);
  FitToKeys();
}
