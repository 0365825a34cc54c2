// Piano keyboards: a windowless control showing a range of MIDI notes as
// keys, played with the mouse or fingers (velocity from the vertical
// position), with a layer range and a middle note edited in a gutter strip.
// The geometry of one octave and the drawing of the keys live in an image
// list, so a keyboard is drawn from a bitmap strip or rendered as vectors.
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/BmpLists.h"
#include "ui/CommonQuickControls.h"
#include "ui/QuickControls.h"
#include "vcl/Components.h"
#include "vcl/SysTypes.h"

class TQuickMIDIKb_Visual;

// Note name: key name and (n + 1200) div 12 - 100, so 60 is "C5".
String MIDINoteName(Integer Note);
// True for the keys C#, D#, F#, G#, A# of any note.
bool IsBlackNote(Integer Note);

// One entry of the held-key list.
struct TKbHeldKey {
  int16_t Note;
  uint16_t Extra;  // presses beyond the first
};
static_assert(sizeof(TKbHeldKey) == 4);
typedef std::vector<TKbHeldKey> TKbHeldKeys;
bool IsNoteHeld(const TKbHeldKeys& Held, Integer Note);

// The geometry of one octave (the cell of the list). Horizontal: the cell's
// width is the octave, its height the keys' length; vertical: the other way
// round, low notes at the bottom and keys pointing right.
class TCustomKbDIBmpList : public TDIBmpList {
 public:
  explicit TCustomKbDIBmpList(TComponent* AOwner) : TDIBmpList(AOwner) {}

  TTrackBarOrientation Orientation = trHorizontal;
  TRect KeyRects[12] = {};  // in key order C .. B, within the octave cell

  virtual void Draw(TQuickMIDIKb_Visual* Control, Integer Offset, const TKbHeldKeys& HeldKeys, Integer Gutter) = 0;
  // The key's rectangle in the control's client coordinates.
  virtual void GetKeyRect(Integer Note, Integer Offset, TRect& R, Integer Gutter) = 0;
  // The note at a point of the octave grid, -1 for none; Velocity 0..128.
  virtual Integer NoteAtPoint(Integer X, Integer Y, Integer& Velocity) = 0;

  // R in horizontal form; a negative Bottom means full length.
  void SetKeyRect(Integer Key, TRect R);
  void SetUniformLayout(Integer W);
  void SetPianoLayout(Integer W, Integer BW, Integer Spread, Integer Shift, Integer BlackLength);
  // The octave cell and the keys' lengths leave something to hit and draw.
  bool HasGeometry() const;
};

// Draws from a strip: column 0 the octave's normal look, column 1 its
// pressed look.
class TKbDIBmpList : public TCustomKbDIBmpList {
 public:
  explicit TKbDIBmpList(TComponent* AOwner) : TCustomKbDIBmpList(AOwner) {}

  void Draw(TQuickMIDIKb_Visual* Control, Integer Offset, const TKbHeldKeys& HeldKeys, Integer Gutter) override;
  void GetKeyRect(Integer Note, Integer Offset, TRect& R, Integer Gutter) override;
  Integer NoteAtPoint(Integer X, Integer Y, Integer& Velocity) override;
  // Copies one key from a column of the strip; a white key leaves its black
  // neighbours untouched.
  void DrawKey(HDC DC, Integer Note, Integer Column, Integer Gutter, Integer Offset);
};

enum TQuickVectorMIDIKbStyle : Byte { Mkb_Classic, Mkb_Modern, Mkb_Flat };

// Renders the keys itself; owned by the vector keyboard.
class TKbDIBmpList_Vector : public TKbDIBmpList {
 public:
  TKbDIBmpList_Vector(TComponent* AOwner, TQuickVectorMIDIKbStyle AStyle);
  TQuickVectorMIDIKbStyle Style;

  void Draw(TQuickMIDIKb_Visual* Control, Integer Offset, const TKbHeldKeys& HeldKeys, Integer Gutter) override;
};

// --- the controls ---------------------------------------------------------------

enum TMIDIKbOption {
  kbUseLayer, kbUseMiddleNote, kbStayDown, kbMono, kbOffAfterOn, kbSlideVel, kbNoSlideNote, kbNoVel,
  kbWhiteNoteLabel, kbSeparators
};
typedef TSet<TMIDIKbOption> TMIDIKbOptions;
typedef TDelegate<void(TObject* Sender, Integer Note, Integer Velocity)> TKbNoteEvent;
typedef TNotifyEvent TKbLayerEvent;

// Shown range, scroll offset, gutter and the held keys.
class TQuickMIDIKb_Visual : public TQuickGraphicControl {
 public:
  explicit TQuickMIDIKb_Visual(TComponent* AOwner);
  ~TQuickMIDIKb_Visual() override;

  TCustomKbDIBmpList* KbBmpList() const { return FKbBmpList; }
  void SetKbBmpList(TCustomKbDIBmpList* Value);
  Integer MinKey() const { return FMinKey; }
  // Also scrolls MinKey's key to the control's edge.
  void SetMinKey(Integer Value);
  Integer MaxKey() const { return FMaxKey; }
  void SetMaxKey(Integer Value) { FMaxKey = Value; }
  Integer ScrollOffset() const { return FScrollOffset; }
  // Horizontal: the grid x at the left edge; vertical: Height - V.
  void SetScrollOffset(Integer V);
  Integer GutterSize() const { return FGutter; }
  const TKbHeldKeys& HeldKeys() const { return FHeldKeys; }

  void KeyRect(Integer Note, TRect& R);
  // The note under a client point, clamped to MinKey..MaxKey.
  Integer NoteAt(Integer X, Integer Y, Integer& Velocity);
  Integer ClampKey(Integer Note);
  void PressKey(Integer Note);
  void ReleaseKey(Integer Note);
  bool IsKeyHeld(Integer Note) const;
  // Fires no events.
  void ReleaseAllKeys();
  void InvalidateKey(Integer Note);

  void Paint() override;
  void ChangeScale(Integer M, Integer D) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

 protected:
  bool InRange(Integer Note) const;
  // Removes entry I: the last entry takes its place; its key is repainted.
  void RemoveHeldEntry(size_t I);
  TCustomKbDIBmpList* FKbBmpList = nullptr;
  Integer FMinKey = 0;
  Integer FMaxKey = 127;
  Integer FScrollOffset = 0;
  Integer FGutter = 0;
  TKbHeldKeys FHeldKeys;
  Integer FRememberedVelocity = -1;  // kept for a mouse slide; -1 none
};

// Playing with the mouse and with touch.
class TQuickMIDIKb : public TQuickMIDIKb_Visual {
 public:
  explicit TQuickMIDIKb(TComponent* AOwner) : TQuickMIDIKb_Visual(AOwner) {}

  TKbNoteEvent OnNoteOn, OnNoteOff;
  TMIDIKbOptions Options;
  Integer CurrentNote = -1;  // -2: back on the latched note
  Integer LatchedNote = -1;
  // 0 none, 20 layer drag, 30 playing drag, 31 playing drag that no longer
  // follows the mouse.
  Integer DragState = 0;

  // Moves one pointer's playing position to Note.
  void SetNote(Integer Note, Integer Velocity, Integer& Current, Integer& Latched);
  void NoteOff(Integer Note);
  // Scrolls the key into view when the parent is a vector panel.
  void ScrollToKey(Integer Note);

  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DoTouch() override;

 private:
  void StayDownClick(TMouseButton Button, Integer X, Integer Y);
};

// The layer range and the middle note, shown and edited in the gutter.
class TQuickMIDIKbEx : public TQuickMIDIKb {
 public:
  explicit TQuickMIDIKbEx(TComponent* AOwner);

  Integer LayerMinKey = 0;  // 0 and 256: no layer
  Integer LayerMaxKey = 256;
  Integer MiddleNote = 60;
  TKbLayerEvent OnLayerChange;

  void SetGutterSize(Integer Value);
  // Index 0 the lower end, 1 the upper; clamped; no event.
  void SetLayerKey(Integer Index, Integer Note);
  void ResetLayer();
  // Clamped; no event.
  void SetMiddleNote(Integer Note);
  bool InLayer(Integer Note) const { return LayerMinKey <= Note && Note <= LayerMaxKey; }
  bool IsMiddleNote(Integer Note) const { return Note == MiddleNote && Options.Contains(kbUseMiddleNote); }
  bool LayerRestricts() const { return LayerMinKey > FMinKey || LayerMaxKey < FMaxKey; }
  void LayerChanged();

  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

 private:
  bool InGutter(Integer X, Integer Y) const;
  // The note under a point for layer and middle-note work.
  Integer LayerNoteAt(Integer X, Integer Y, bool WithY);
  Integer FLayerAnchor = 0;
  Integer FLastLayerNote = -1;
};

// The vector keyboard, the one placed on forms.
class TQuickVectorMIDIKb : public TQuickMIDIKbEx {
 public:
  explicit TQuickVectorMIDIKb(TComponent* AOwner);
  ~TQuickVectorMIDIKb() override;

  TQuickVectorMIDIKbStyle Style = Mkb_Classic;
  Integer WhiteWidth = 13;
  Integer BlackWidth = 8;
  Integer BlackSpread = 125;  // per mille of the black width
  Integer BlackAspect = 690;  // per mille of the key length
  TColor PressedColor = 2457854;
  TColor MiddleColor = 11202687;
  TColor WhiteColors[3] = {14341071, 0, 0};  // normal, pressed, middle
  TColor BlackColors[3] = {3223599, 0, 0};

  TKbDIBmpList_Vector* VectorList() const { return FVectorList; }
  TColor WhiteColor() const { return WhiteColors[0]; }
  void SetWhiteColor(TColor Value);
  TColor BlackColor() const { return BlackColors[0]; }
  void SetBlackColor(TColor Value) { BlackColors[0] = Value; }

  void UpdateLayout();
  void FitToKeys();
  void UpdateColors();

  void Loaded() override;
  void Resize() override;
  void ChangeScale(Integer M, Integer D) override;
  void Paint() override;

 private:
  void PaintGutter(TDIB* D);
  TKbDIBmpList_Vector* FVectorList = nullptr;
};
