// Drag-and-drop components for files: a drag source that runs the drag
// engine with a file list, and a drop target for a control's window. Both
// report effects as drag types and the keys as a shift state.
#pragma once
#include "vcl/Classes.h"
#include "vcl/Controls.h"
#include "vcl/Delegate.h"
#include "vcl/ImgList.h"
#include "win/WinDragDrop.h"
#include "win/Windows.h"

namespace dragdrop {
enum TDragType { dtCopy, dtMove, dtLink };
typedef TSet<TDragType> TDragTypes;
enum TDragResult { drDropCopy, drDropMove, drDropLink, drCancel, drOutMemory, drUnknown };

// The drop is about to happen; ContinueDrop false cancels it.
typedef TDelegate<void(TObject* Sender, TDragType DragType, bool& ContinueDrop)> TDropEvent;
typedef TDelegate<void(TObject* Sender, TDragResult DragResult, bool Optimized)> TAfterDropEvent;
// Effect: DROPEFFECT_*; UseDefaultCursors false keeps the cursor the handler set.
typedef TDelegate<void(TObject* Sender, Integer Effect, bool& UseDefaultCursors)> TFeedbackEvent;
// Point: in the registered control's client coordinates; Effect: DROPEFFECT_*.
typedef TDelegate<void(TObject* Sender, TShiftState ShiftState, TPoint APoint, Integer& Effect)> TDropTargetEvent;

DWORD DragTypesToEffects(TDragTypes Types);
// The first of copy, move, link in Effect.
TDragType DragTypeOfEffect(Integer Effect);
TShiftState ShiftStateOfKeys(DWORD KeyState);

class TDropFileSource : public TComponent {
 public:
  explicit TDropFileSource(TComponent* AOwner);
  ~TDropFileSource() override;

  // Runs the drag with the pressed mouse button: Escape or another button
  // cancels, its release drops. No drag without files.
  virtual TDragResult Execute();
  // True while Execute's drag runs.
  bool GetInShellDragLoop() const { return inLoop_; }

  TStrings* Files;
  TDragTypes DragTypes{dtCopy};
  Integer FeedbackEffect = 0;  // the effect last reported to OnFeedback
  // The source draws no image of its own; these describe the one a user
  // of the source shows.
  bool ShowImage = true;
  TImageList* Images = nullptr;
  Integer ImageIndex = 0;
  Integer ImageHotSpotX = 16, ImageHotSpotY = 16;
  TDropEvent OnDrop;
  TAfterDropEvent OnAfterDrop;
  TFeedbackEvent OnFeedback;

 private:
  class Source;
  bool inLoop_ = false;
};

class TDropFileTarget : public TComponent {
 public:
  explicit TDropFileTarget(TComponent* AOwner);
  ~TDropFileTarget() override;

  // Takes drops on the control's window (its handle is made); one control at a time.
  void Register(TWinControl* Control);
  void Unregister();
  TWinControl* Target() const { return control_; }

  TDragTypes DragTypes{dtCopy};
  TStrings* Files;  // the files of the drag over the target
  // The effect each handler gets is the one the keys pick among the
  // source's and the target's drag types; a handler may change it.
  TDropTargetEvent OnEnter, OnGetDropEffect, OnDrop;
  TNotifyEvent OnLeave;

 private:
  class DropTarget;
  Integer Effect(TDropTargetEvent* First, DWORD Keys, POINTL Pt, DWORD Allowed);
  TWinControl* control_ = nullptr;
  HWND window_ = nullptr;
  DropTarget* target_ = nullptr;
  DWORD allowed_ = 0;
};
}  // namespace dragdrop
