// The toolkit's file drag source: the suite's source with a thumbnail of
// the dragged item following the mouse and drop cursors of its own drawn
// from the cursor font.
#pragma once
#include "ui/DragThumb.h"
#include "vcl/DragDrop.h"

// The cursor numbers of the drop effects.
constexpr Integer crDropCopy = 50, crDropMove = 51, crDropLink = 52, crDropNone = 53;

class TDropFileSource : public dragdrop::TDropFileSource {
 public:
  explicit TDropFileSource(TComponent* AOwner);
  ~TDropFileSource() override;

  dragdrop::TDragResult Execute() override;

  // The user's OnDrop runs before the drag starts (the file then exists
  // when the target reads it) and not at the drop.
  bool SaveFileBeforeDrag = false;
  TDragThumbForm* Thumb = nullptr;
  // Shown instead of the image list's image by the next drag only.
  TGraphic* DragGraphic = nullptr;

 private:
  void FeedbackHook(TObject* Sender, Integer Effect, bool& UseDefaultCursors);
  void DropHook(TObject* Sender, dragdrop::TDragType DragType, bool& ContinueDrop);
  void AfterDropHook(TObject* Sender, dragdrop::TDragResult DragResult, bool Optimized);
  dragdrop::TFeedbackEvent SavedOnFeedback;
  dragdrop::TDropEvent SavedOnDrop;
  dragdrop::TAfterDropEvent SavedOnAfterDrop;
};

// Cursors 50..53 of the screen, drawn on first use.
void CreateDropCursors();
