/*
 * Runs a file drag with hooks placed between the base class and the user's events. Execute saves
 * the handlers, installs its own, optionally creates the thumbnail, and puts everything back after
 * the base class's blocking drag loop returns. During the loop FeedbackHook picks the cursor and
 * dims the thumbnail, DropHook lifts it and AfterDropHook finishes it, each passing the call on to
 * the saved handler where one applies. Thumb is shared with the form, which clears it through
 * OwnerCell when it finishes or is destroyed.
 */
#include "ui/DropSourceEx.h"

#include "ui/QuickCursors.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/Forms.h"

namespace {
bool g_dropCursors = false;
}

void CreateDropCursors() {
  if (g_dropCursors) return;
  g_dropCursors = true;
  MakeFontCursor(u'p', crDropCopy, -1, nullptr);
  MakeFontCursor(u'n', crDropMove, -1, nullptr);
  MakeFontCursor(u'o', crDropLink, -1, nullptr);
  MakeFontCursor(u'q', crDropNone, (Integer)0xFF007BFF, nullptr);
}

TDropFileSource::TDropFileSource(TComponent* AOwner) : dragdrop::TDropFileSource(AOwner) {}

TDropFileSource::~TDropFileSource() {
  // The form may outlive this source while it fades, so it must lose its pointer to Thumb.
  if (Thumb) Thumb->OwnerCell = nullptr;
}

dragdrop::TDragResult TDropFileSource::Execute() {
  SavedOnDrop = OnDrop;
  SavedOnAfterDrop = OnAfterDrop;
  SavedOnFeedback = OnFeedback;
  TImageList* savedImages = Images;
  // Here the user's handler produces the file in advance, and DropHook then leaves it out at the
  // drop.
  if (SaveFileBeforeDrag && OnDrop) {
    const dragdrop::TDragType t = dragdrop::DragTypeOfEffect(FeedbackEffect);
    bool accept = DragTypes.Contains(t);
    OnDrop(this, t, accept);
  }
  OnDrop = dragdrop::TDropEvent(this, &TDropFileSource::DropHook);
  OnFeedback = dragdrop::TFeedbackEvent(this, &TDropFileSource::FeedbackHook);
  if (FancyAnimations <= 0) ShowImage = false;
  POINT cur;
  if (ShowImage && (DragGraphic || Images) && GetCursorPos(&cur)) {
    auto* thumb = new TDragThumbForm(Application);
    // Set before starting, so that the form can clear Thumb whenever it goes away.
    thumb->OwnerCell = &Thumb;
    Thumb = thumb;
    const double x = cur.x - ImageHotSpotX, y = cur.y - ImageHotSpotY;
    if (DragGraphic) thumb->StartWithGraphic(DragGraphic, x, y);
    else thumb->StartWithImageList(Images, ImageIndex, x, y);
    if (!thumb->Handle) {  // nothing to show (an empty list): no thumbnail
      Thumb = nullptr;
      delete thumb;
    } else {
      // Hooked only when a thumbnail exists. Otherwise the user's own handler stays in place.
      OnAfterDrop = dragdrop::TAfterDropEvent(this, &TDropFileSource::AfterDropHook);
    }
    // Keeps the base class from using the image list as well. Images comes back after the drag,
    // while DragGraphic serves one drag only.
    Images = nullptr;
    DragGraphic = nullptr;
  }
  const dragdrop::TDragResult r = dragdrop::TDropFileSource::Execute();
  OnDrop = SavedOnDrop;
  OnAfterDrop = SavedOnAfterDrop;
  OnFeedback = SavedOnFeedback;
  Images = savedImages;
  // Thumb is still set only if no after-drop call has finished it, so the drag counts as
  // cancelled.
  if (Thumb) Thumb->Finish(false);
  return r;
}

void TDropFileSource::FeedbackHook(TObject* Sender, Integer Effect, bool& UseDefaultCursors) {
  if (Thumb) Thumb->NoDrop = Effect == DROPEFFECT_NONE;
  if (SavedOnFeedback) SavedOnFeedback(Sender, Effect, UseDefaultCursors);
  // A user handler that chose its own cursor has cleared the flag, and that cursor is kept.
  if (!UseDefaultCursors) return;
  CreateDropCursors();
  // The first matching bit wins, so copy combined with move shows the copy cursor.
  const Integer c = Effect & DROPEFFECT_COPY   ? crDropCopy
                    : Effect & DROPEFFECT_MOVE ? crDropMove
                    : Effect & DROPEFFECT_LINK ? crDropLink
                                               : crDropNone;
  if (Screen) SetCursor(Screen->Cursors(c));
  UseDefaultCursors = false;
}

void TDropFileSource::DropHook(TObject* Sender, dragdrop::TDragType DragType, bool& ContinueDrop) {
  if (Thumb) Thumb->DropLift();
  if (!SaveFileBeforeDrag && SavedOnDrop) SavedOnDrop(Sender, DragType, ContinueDrop);
}

void TDropFileSource::AfterDropHook(TObject* Sender, dragdrop::TDragResult DragResult, bool Optimized) {
  if (Thumb) Thumb->Finish(DragResult != dragdrop::drCancel && DragResult != dragdrop::drOutMemory);
  if (SavedOnAfterDrop) SavedOnAfterDrop(Sender, DragResult, Optimized);
}
