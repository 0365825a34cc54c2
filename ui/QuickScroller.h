// The toolkit's scroll bar and range slider: a window of SelLength at
// Position inside Min..Max, all Doubles, with a thumb and two optional
// arrow buttons. Value changes can be smoothed on the animation timer,
// flicks continue with inertia, elastic ends spring back, and the window
// can be a user selection with draggable edges and zoom drags.
#pragma once
#include "audio/dsp/DSP_Smoothing.h"
#include "ui/CommonQuickControls.h"
#include "ui/MyTransBtn.h"

// The three nbPaint_ options hand the arrows, the thumb or the track to OnPaintKnob in place of
// the built-in drawing. An option alone changes nothing: the handler must be assigned too.
enum TNumBarOption {
  nbInteger, nbCanSelect, nbEndless, nbPages, nbSnapToPage, nbElastic, nbAutoElastic, nbHideArrows,
  nbArrowsOnly, nbShowNumber, nbNoGrip, nbNotPressed, nbSlideKnob, nbSlideKnobOnly, nbUpdateOnChange,
  nbSnapKnobWidth, nb1To1KnobWidth, nbPaint_Arrows, nbPaint_Handle, nbPaint_Background, nbIncrementalScroll,
  nbReversed
};
typedef TSet<TNumBarOption> TNumBarOptions;

// TTrackBarOrientation: ui/CommonQuickControls.h.
enum TQuickScrollerStyle : Byte {
  // PaintTrack has no case for ssArrowEnds or ssRoundedEnds, so both get the ssSober track. A new
  // style added here also lands in that default branch until it gets its own case.
  ssDefault, ssSimple, ssSimpleOpaque, ssSimpleTransparent, ssSober, ssSoberOpaque, ssArrowEnds, ssRoundedEnds
};

// KnobWidth is passed by reference, so the handler answers by changing it.
typedef TDelegate<void(TObject* Sender, Integer& KnobWidth)> TSetKnobWidth;
// DrawWhat tells the part: -1 the track, -2 the thumb, 0 to 3 the Tag of an arrow. State is 1 for
// a focused track or a pressed thumb or arrow, otherwise 0.
typedef TDelegate<void(TObject* Sender, TCanvas* Canvas, TRect ARect, Integer DrawWhat, Integer State)>
    TOnPaintEvent;

// SetWindow flags.
constexpr Integer swAnimate = 1, swSample = 2, swKeepInertia = 4, swRelease = 8, swIntoMoveRange = 0x10;
// The display values while no smoothing runs.
constexpr double NoDisplayValue = 2147483647.0;

// Declared ahead because the thumb and arrow classes hold pointers to the scroller, which in turn
// points to them.
class TQuickScroller;

// The thumb.
class TQuickScrollerHandle : public TQuickBtn {
 public:
  explicit TQuickScrollerHandle(TQuickScroller* AScroller);
  TQuickScroller* Scroller;
  void Paint() override;
  // With a selection the hit area reaches beyond both ends.
  void UpdateClientArea() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // 1 start edge, 2 end edge, else 0 (with nbCanSelect only).
  Integer HitZone(Integer X, Integer Y);
};

// An arrow button: Tag 2 * Orientation, + 1 for the second.
class TQuickScrollerBtn : public TQuickBtn {
 public:
  explicit TQuickScrollerBtn(TQuickScroller* AScroller);
  TQuickScroller* Scroller;
  void Paint() override;
  void SetDown(bool Value) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // The low bit of Tag picks the side: tags 0 and 2 give -1, tags 1 and 3 give 1, whatever the
  // orientation.
  Integer Direction() const { return (Tag & 1) ? 1 : -1; }
};

// The thumb and the arrows read options, geometry and shades straight through their Scroller
// pointers, so those fields must stay reachable to them. Assigning a field runs no other code, so
// a change that needs layout or notification goes through the setters.
class TQuickScroller : public TQuickBorderedControl {
 public:
  explicit TQuickScroller(TComponent* AOwner);
  ~TQuickScroller() override;

  // --- fields, in declaration order ---
  double Min = 0, Max = 100;
  double SelMin = 0;
  double MaxSelLength = 2147483647.0;
  double MoveMin = 0, MoveMax = 100;
  double Position = 0;
  double DisplayPosition = NoDisplayValue;
  double SelLength = 0;
  double DisplaySelLength = NoDisplayValue;
  double LineSize = 1;
  double PageSize = 10;
  double DragAnchor = 0;
  double DragStartLength = 0;
  double PanAccumulator = 0, PanLast = 0;
  TPoint PressPoint{0, 0};
  double SmootherTime = 0;
  Integer SmoothingTime = 0;
  TSmoother Smoother;
  TSmootherState PositionState, LengthState;
  Integer InertiaTime = 0;
  double Velocity = 0;
  struct TSample {
    double Position = 0;
    DWORD Time = 0;  // 0: no sample
  };
  TSample PrevSample, LastSample;
  Integer ZoomSteps = 0;
  Integer RepeatDirection = 0;
  Integer KnobSize = 0;
  Integer GrabOffset = 0;
  Integer ArrowsWidth = 23;
  TNotifyEvent OnChange, OnRelease;
  TSetKnobWidth OnSetKnobWidth;
  TOnPaintEvent OnPaintKnob;
  Single MoveSpeed = 1;
  TQuickScroller* LinkedScroller = nullptr;
  // Length of one page cell along the track. PaintPageRings centres ring i at TrackStart + (i +
  // 0.5) * PageButtonSize and takes its radius from the same number; 0 draws no rings.
  Integer PageButtonSize = 0;
  TQuickScrollerHandle* Thumb = nullptr;
  TTrackBarOrientation Orientation = trHorizontal;
  // The arrows read this while painting: FS_VekFlat2 gives heads without a curve, the other styles
  // curved ones.
  TBtnFrameStyle BtnStyle = FS_VekFlat2;
  TQuickScrollerStyle Style = ssDefault;
  // nbHideArrows also reaches the frame-shape track, which then gets square corners instead of
  // lightly rounded ones.
  TNumBarOptions Options{nbHideArrows, nbSlideKnob};
  TQuickScrollerBtn* FirstArrow = nullptr;
  TQuickScrollerBtn* SecondArrow = nullptr;
  Integer ThumbLength = 0;
  // Pixels along the axis in client coordinates. Painting widens this span by one LineWidth at
  // each end: a start of 10, a length of 100 and a line of 1 draw from 9 to 111.
  Integer TrackStart = 0, TrackLength = 0;
  // Counted from TrackStart, not from the client edge, so drawing adds the two: TrackStart 10 and
  // ThumbStart 30 put the thumb at 40.
  Integer ThumbStart = 0;
  Integer DragKind = -1;
  bool KeyActive = false;
  // Track fills and the FS_VekFlat2 grip strokes take their colours from here, so a new control
  // colour shows there once these shades are refreshed.
  TColorShades ShadeColors;
  // Set while the thumb took the press (a press on the track leaves it off).
  bool PressOnThumb = false;
  bool SmoothingLength = false;  // the length is smoothed too

  // --- operations other units call ---
  void SetPositionEx(bool Notify, Integer Flags, double NewPosition);
  void SetSelRange(bool Notify, Integer Flags, double A, double B);
  void SetWindow(bool Notify, Integer Flags, double Length, double NewPosition);
  void SetRange(double AMin, double AMax, double ASelMin);
  // The upper bound comes first, unlike in SetRange; swapped arguments still compile because both
  // are Double.
  void SetMoveRange(double High, double Low);
  void SetMin(double Value);
  void SetMax(double Value);
  void SetSelMin(double Value);
  // Passes the other bound along unchanged, since SetMoveRange takes both.
  void SetMoveMin(double Value) { SetMoveRange(MoveMax, Value); }
  void SetMoveMax(double Value) { SetMoveRange(Value, MoveMin); }
  void SetPosition(double Value);  // the Position writer
  // Keeps Position as one end and asks for the other at Position + Value: at position 20, a value
  // of 5 passes 25 and 20. It always asks for notification and animation; call SetSelRange for
  // other flags.
  void SetSelLength(double Value) { SetSelRange(true, swAnimate, Position + Value, Position); }
  void SetSmoothingTime(Integer Value);
  void SetInertiaTime(Integer Value);
  void StopSmoothing(bool Notify);
  bool SmoothingRuns() const { return FSmoothing; }
  bool InertiaRuns() const { return FInertia; }
  void StopInertia();
  double GetDisplayPosition();
  double GetDisplaySelLength();
  double ClampPosition(double X);
  Integer ValueToPixel(double X);
  double PixelToValue(Integer P);
  void ZoomAt(double Factor, double Anchor);
  void BeginDragFrom(TControl* Source, Integer X, Integer Y);
  void BeginPress(TMouseButton Button, TShiftState Shift, Integer Zone, Integer X, Integer Y);
  void PaintPart(Integer Part);
  void Release();
  void ArrowRepeat(Integer Dir, bool Down);
  void UpdateKnobSize();
  void UpdateSmoother();
  void Layout();
  void StyleButton(TQuickBtn* B);
  TColor GetGripColor(Single FXAmount);
  void SetStyle(TQuickScrollerStyle Value);
  void SetBtnStyle(TBtnFrameStyle Value);
  virtual void SetOptions(TNumBarOptions Value);
  void SetOrientation(TTrackBarOrientation Value);
  void SetArrowsWidth(Integer Value);
  // The caption is stored in the thumb, so both text methods need Thumb to exist; the field starts
  // out null.
  String Text() { return Thumb->Caption(); }
  void SetText(const String& Value) { Thumb->SetCaption(Value); }
  bool Vertical() const { return Orientation == trVertical; }
  Integer LineWidth() const;
  TQuickScrollerBtn* ArrowWithTag(Integer T) const;

  // --- overrides ---
  void Loaded() override;
  void Paint() override;
  TColor GetBackColor() override;
  void ChangeScale(Integer M, Integer D) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  bool DoMouseWheel(TShiftState Shift, Integer WheelDelta, TPoint MousePos) override;
  void Dispatch(TMessage& Message) override;
  void UpdateWindowStyle();

 private:
  void SmoothStep();
  void InertiaStep();
  void SnapBack();
  void SnapToPage();
  void RepeatStep(TObject* Sender);
  void StartSmoothing(double OldPosition, double OldLength);
  void PlaceThumb(Integer Start, Integer Length);
  void CreateArrows();
  // Half a unit with nbInteger, otherwise 2 to the power of -20, about 0.00000095. It is absolute
  // and does not scale with the width of Min..Max.
  double Threshold() const { return Options.Contains(nbInteger) ? 0.5 : 1.0 / 1048576; }
  bool AnimationsOn() const;
  void PaintTrack(TDIB* DIB);
  void PaintSoberGroove(TDIB* DIB, TRect R, const TRect& Inset, TColor Frame);
  void PaintPageRings(TDIB* DIB);

  bool FSmoothing = false;
  bool FInertia = false;
  bool FLayingOut = false;
  TRect FPaintOffsetSaved{0, 0, 0, 0};
};
