// The control layer of the toolkit: windowless and windowed base controls
// that paint into a 32-bit surface instead of their windows. One windowed
// control at the top of a tree, the paint root, keeps a paint list of which
// control paints which region in which order and composes the whole tree
// into one scratch surface per paint, copied to its window once.
#pragma once
#include <functional>
#include <vector>

#include "foundation/QuickLists.h"
#include "graphics/DIBmp.h"
#include "graphics/QuickFont.h"
#include "ui/QuickDispMetrics.h"
#include "vcl/Controls.h"
#include "vcl/SysTypes.h"
#include "vcl/Types.h"

// Flag word bits of the base controls.
const Integer qcfNoFlicker = 0x01;        // paint through a back buffer
const Integer qcfPerClipRect = 0x02;      // painted once per rectangle of the clip region
const Integer qcfSurfaceOnly = 0x04;      // no device context while painting, only the surface
const Integer qcfTransparent = 0x08;      // does not cover its area
const Integer qcfPaintRoot = 0x10;        // windowed: paints itself and its toolkit descendants
const Integer qcfNoOwnPaint = 0x20;       // no item of its own in a paint list
const Integer qcfOverlayPass = 0x40;      // a second item painted after the children
const Integer qcfEraseBackground = 0x80;  // windowed: WM_ERASEBKGND handled by the platform
const Integer qcfDesignHit = 0x100;
const Integer qcfSolid = 0x200;           // takes the mouse
const Integer qcfTouchTarget = 0x400;     // with Solid: a target of touch hit testing
const Integer qcfPreciseHitTest = 0x800;
const Integer qcfNoScroll = 0x1000;       // not moved when the parent scrolls its children
const Integer qcfHotMargins = 0x2000;     // the client rect reaches into the Margins

// Paint item kinds (bit 0 windowed child, bit 1 the owner, bit 2 overlay,
// bit 3 no occlusion).
const Integer pkWindowless = 0;
const Integer pkWindowed = 1;
const Integer pkOwner = 2;
const Integer pkOverlay = 14;

// The whole plane, for invalidating everything a control paints.
const TRect WholePlane{-2147483647, -2147483647, 2147483647, 2147483647};

struct TPaintItem {
  TControl* Control;
  Integer OriginX, OriginY;  // the control's origin in the list owner's coordinates
  TRect Bounds;              // box of the region, owner coordinates
  HRGN Region;               // nil when the region is its bounds
  Integer Kind;
};

// The paint list of a windowed control: front to back.
class TQuickPaintList : public TBufList {
 public:
  TQuickPaintList() : TBufList(sizeof(TPaintItem), true) {}
  ~TQuickPaintList() override;
  Word Valid = 0;      // 1 current, 0 to rebuild
  Word LockCount = 0;  // above 0: neither rebuilt nor used for invalidation
  HRGN BaseClip = nullptr;

  TPaintItem& Item(Integer Index) const { return *static_cast<TPaintItem*>(GetItem(Index)); }
  void Clear();
  // Appends the part of R that lies in Remaining; opaque parts then leave
  // Remaining, unless Kind is windowed or overlay.
  void AddItem(TControl* Control, TPoint Origin, Integer Kind, HRGN Scratch, HRGN Remaining, const TRect& R);
};

// The toolkit's control canvas: the surface of the running paint, the
// control's display metrics, a copy of its flag word and its paint list.
class TQuickControlCanvasEx : public TControlCanvas {
 public:
  ~TQuickControlCanvasEx() override;
  TDIB* DIB = nullptr;
  Integer Flags = 0;
  TDispMetrics* DispMetrics = nullptr;
  Byte PaintingOverlay = 0;

  void AttachControl(TControl* AControl);
  // Created on first read.
  TQuickPaintList* PaintList();
  bool HasPaintList() const { return FPaintList != nullptr; }

 private:
  TQuickPaintList* FPaintList = nullptr;
};

// --- windowless base control ------------------------------------------------

class TQuickGraphicControl : public TGraphicControl {
 public:
  explicit TQuickGraphicControl(TComponent* AOwner);
  ~TQuickGraphicControl() override;

  Integer Flags = qcfSolid | qcfTouchTarget;
  Single DimFactor = 0;  // magnitude: amount of dimming; sign: direction of a running fade
  TRect ClientArea;
  // Number of repaint requests since creation.
  Integer InvalidateCount = 0;

  TQuickControlCanvasEx* QuickCanvas() const { return static_cast<TQuickControlCanvasEx*>(FCanvas); }
  void Invalidate() override;
  virtual void InvalidateRect(TRect R);
  void Paint() override {}
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  TRect GetClientRect() override { return ClientArea; }
  void SetZOrderPosition(Integer Position) override;
  void Dispatch(TMessage& Message) override;
  void ChangeScale(Integer M, Integer D) override;
  void Loaded() override;
  virtual void UpdateClientArea();

  TQuickFont* QuickFont();  // created on first use
  void SetQuickFont(TQuickFont* Value);
  bool HasQuickFont() const { return FQuickFont != nullptr; }
  // The font's change callback: clears ParentFont, sends CM_FONTCHANGED.
  void QuickFontChanged(TObject* Sender);

  bool GetNoFlicker() const { return (Flags & qcfNoFlicker) != 0; }
  void SetNoFlicker(bool Value) { SetFlag(qcfNoFlicker, Value); }
  bool GetTransparent() const { return (Flags & qcfTransparent) != 0; }
  void SetTransparent(bool Value) { SetFlag(qcfTransparent, Value); }
  bool GetSolid() const { return (Flags & qcfSolid) != 0; }
  // A control without Solid takes no standard mouse events.
  void SetSolid(bool Value);
  bool GetPreciseHitTest() const { return (Flags & qcfPreciseHitTest) != 0; }
  void SetPreciseHitTest(bool Value) { SetFlag(qcfPreciseHitTest, Value); }
  bool GetNoScroll() const { return (Flags & qcfNoScroll) != 0; }
  void SetNoScroll(bool Value) { SetFlag(qcfNoScroll, Value); }
  bool GetHotMargins() const { return (Flags & qcfHotMargins) != 0; }
  void SetHotMargins(bool Value);
  bool GetShowDisabled() const { return DimFactor > 0; }
  void SetShowDisabled(bool Value);
  // One frame of the dimming fade.
  void DimAnimate();

 protected:
  void InvalidateControl(bool IsVisible, bool IsOpaque) override;
  void RequestAlign() override;
  void PaintStandalone(TMessage& Message);

 private:
  void SetFlag(Integer Bit, bool Value);
  TQuickFont* FQuickFont = nullptr;
};

// --- windowed base controls -------------------------------------------------

class TQuickWinControl : public TWinControl {
 public:
  explicit TQuickWinControl(TComponent* AOwner);
  ~TQuickWinControl() override;

  Integer Flags = qcfSolid;

  void Invalidate() override;
  virtual void InvalidateRect(TRect R);
  // Only where the control's own items show between its children.
  void InvalidateOwnRect(TRect R);
  void InvalidateOwn() { InvalidateOwnRect(WholePlane); }
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void SetZOrderPosition(Integer Position) override;
  void Update() override;
  TRect GetControlExtents() override { return GetChildrenBounds(1); }
  void Dispatch(TMessage& Message) override;
  void ChangeScale(Integer M, Integer D) override;
  void Loaded() override;

  virtual void SetFlags(Integer NewFlags);
  void UpdateWindowStyle();
  // The box of the visible children without NoScroll, margins included;
  // mode 1 reaches at least to 0 on the right and bottom.
  TRect GetChildrenBounds(Integer Mode);
  void ScrollChildren(Integer DX, Integer DY, UINT SWPFlags);
  void RemoveFocus();
  // The window's own painting (PaintWindow) into DC.
  void PaintBackground(HDC DC) { PaintWindow(DC); }

  TQuickFont* QuickFont();
  void SetQuickFont(TQuickFont* Value);
  bool HasQuickFont() const { return FQuickFont != nullptr; }
  // The font's change callback: clears ParentFont, sends CM_FONTCHANGED.
  void QuickFontChanged(TObject* Sender);
  bool GetNoFlicker() const { return (Flags & qcfNoFlicker) != 0; }
  void SetNoFlicker(bool Value) { SetFlags(Value ? (Flags | qcfNoFlicker) : (Flags & ~qcfNoFlicker)); }
  bool GetTransparent() const { return (Flags & qcfTransparent) != 0; }
  void SetTransparent(bool Value) { SetFlags(Value ? (Flags | qcfTransparent) : (Flags & ~qcfTransparent)); }
  bool GetNoScroll() const { return (Flags & qcfNoScroll) != 0; }
  void SetNoScroll(bool Value) { SetFlags(Value ? (Flags | qcfNoScroll) : (Flags & ~qcfNoScroll)); }

 protected:
  void ConstrainedResize(Integer&, Integer&, Integer&, Integer&) override {}
  void AlignControls(TControl* AControl, TRect& Rect) override;
  void CreateParams(TCreateParams& Params) override;
  void CreateWindowHandle(const TCreateParams& Params) override;

 private:
  TQuickFont* FQuickFont = nullptr;
};

class TQuickCustomControl : public TQuickWinControl {
 public:
  explicit TQuickCustomControl(TComponent* AOwner);
  ~TQuickCustomControl() override;

  Single DimFactor = 0;

  TQuickControlCanvasEx* QuickCanvas() const { return static_cast<TQuickControlCanvasEx*>(FCanvas); }
  void Paint() override {}
  void SetFlags(Integer NewFlags) override;
  void Dispatch(TMessage& Message) override;
  bool GetShowDisabled() const { return DimFactor > 0; }
  // Returns the previous state.
  bool SetShowDisabled(bool Value);
  void DimAnimate();
  // The answer to WM_TOUCHHITTESTING: the nearest of the control and its
  // windowless touch targets.
  LRESULT TouchHitTest(const TOUCH_HIT_TESTING_INPUT* Input);

 protected:
  void PaintWindow(HDC DC) override;
};

typedef TDelegate<void(TStrings*, TPoint)> TDropFilesEvent;

class TExtraQuickCustomControl : public TQuickCustomControl {
 public:
  explicit TExtraQuickCustomControl(TComponent* AOwner);
  Integer FillAlpha = 256;
  TDIB* WallPaper = nullptr;

  const TDropFilesEvent& OnDropFiles() const { return FOnDropFiles; }
  void SetOnDropFiles(const TDropFilesEvent& Value);
  void SetTransparentSolid(bool Solid);
  void Dispatch(TMessage& Message) override;

 protected:
  void CreateWindowHandle(const TCreateParams& Params) override;

 private:
  TDropFilesEvent FOnDropFiles;
};

// --- paint roots, lists and invalidation ------------------------------------

bool IsPaintRoot(TControl* Control);
bool IsPaintedByRoot(TControl* Control);
TWinControl* FindPaintRoot(TWinControl* Control, TPoint& Offset);
TWinControl* FindGraphicPaintRoot(TControl* Control, TPoint& Offset);
void SetPaintRoot(TWinControl* Control, bool Root);
void InvalidatePaintList(TWinControl* Control);
void InvalidateParentPaintList(TControl* Control);
void DisableAlignAndPaint(TWinControl* Control);
void EnableAlignAndPaint(TWinControl* Control);
void EnsurePaintList(TWinControl* Control);
bool PaintListReady(TWinControl* Control);
void RebuildPaintList(TWinControl* Control);
void ResetChildPaintLists(TWinControl* Control);
void InvalidateOutsideRect(TControl* Control);
void InvalidateInPaintRoot(TWinControl* Control, TControl* Item, TRect R);
// Nil: use R (clipped to the item's bounds); 1 (as a handle): nothing
// visible; else a new region the caller deletes.
HRGN GetPaintItemRegion(TQuickPaintList* List, TControl* Control, TRect& R);
void ClipToPaintRegion(TWinControl* Control, TRect& R);
const HRGN NothingVisible = reinterpret_cast<HRGN>(1);

// The paint handler of windowed toolkit controls; also called with a surface.
void PaintWinControl(TWinControl* Control, TMessage& Message);

// --- free routines ----------------------------------------------------------

Integer GetControlFlags(TControl* Control);
void SetAnyControlFlags(TControl* Control, Integer Flags);
void SetControlFlags(TControl* Control, Integer Flags);
void InstallQuickCanvas(TControl* Control);
TQuickControlCanvasEx* GetQuickCanvas(TControl* Control);
TDispMetrics* GetControlDispMetrics(const TControl* Control);
void SetDispMetricsTree(TControl* Control, TDispMetrics* Metrics);
void ApplyPopupDispMetrics(TWinControl* Control);
void ApplyRoundedDispMetrics(TWinControl* Control);
void SetPaintAlpha(TControl* Control, Integer Alpha);
void PaintControlToDIB(TControl* Control, TDIB* DIB, Integer X, Integer Y);
void PaintWinControlToDIB(TControl* Control, TDIB* DIB, Integer X, Integer Y);
// Flags: bit 0 keeps a pending update region consistent, bit 1 invalidates
// instead of scrolling, bit 2 skips the clipping to the visible region.
void ScrollControlRect(TWinControl* Control, TRect R, Integer DX, Integer DY, Integer Flags);
void SetMouseCapture(TControl* Control);
void ReleaseMouseCapture(TControl* Control);
TColor GetParentBackColor(TControl* Control);
void GetLocalRect(TControl* Control, TRect& R);
bool CanScrollControl(TControl* Control);
bool IsTouchHitTarget(TControl* Control);
// A mouse message the system made from a touch, which touch-enabled
// controls ignore.
bool IsTouchMouseMessage(TControl* Control, TShiftState Shift);
TShiftState GetTouchShiftState();
bool CannotAnimateControl(TControl* Control);
bool CannotAnimatePanel(TWinControl* Control);
void ForwardMouseWheel(TControl* Control, TMessage& WheelMessage);
void ForwardWheelToControlAtPoint(TWinControl* Control, TMessage& WheelMessage, bool AsCMMouseWheel);
void ConvertControlPoint(TControl* Target, TControl* Source, TPoint Point, TPoint& Out);
// Hands a gesture to Target with its points moved from Source's client
// coordinates to Target's.
void ConvertGestureInfo(TControl* Target, TControl* Source, const TGestureEventInfo& Info, bool& Handled);
void CallInheritedContextMenu(TControl* Control, TMessage& Message);
void SetBoundsWhileAligning(TControl* Control, Integer L, Integer T, Integer W, Integer H);
// A new region of the device context, or nil when it has none.
HRGN GetDCRegion(HDC DC, TPoint Origin, bool System);
// The region's rectangles; empty when the region is.
std::vector<TRect> GetRegionRects(HRGN Region);
// The rectangles of the device context's region moved by Origin; empty when
// it has none.
std::vector<TRect> GetDCRegionRects(HDC DC, TPoint Origin, bool System);

// A surface's clip narrowed for one control's paint and restored after it;
// the clip box of the surface's vector context follows every change.
class TPaintClip {
 public:
  TPaintClip(TDIB* ASurface, const TRect& Within);
  ~TPaintClip();
  TPaintClip(const TPaintClip&) = delete;
  TPaintClip& operator=(const TPaintClip&) = delete;
  bool IsEmpty() const { return Surface->IsClipEmpty(); }
  // Paint once within each of Rects (surface coordinates) inside the clip,
  // or once in the whole clip when there are none.
  void PaintEach(const std::vector<TRect>& Rects, const std::function<void()>& Paint);

 private:
  TDIB* Surface;
  TRect Saved, Clip;
};

// The long part of a hint: the text after the first "|" (all of it without one).
String GetLongHint(const String& Hint);
