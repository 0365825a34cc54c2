// The envelope editor frame: edits one envelope object in its view and turns
// into an audio editor when its owner attaches a sample. Every change the
// owner may need to see passes through the update bracket (BeginUpdate /
// EndUpdate, or the scoped TMEUpdateScope). The controls come from the stored
// layout (LoadMEnvEditorFrame).
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_MEnvelope.h"
#include "audio/dsp/DSP_Tension.h"
#include "editor/MEnvEditorFrame_Audio.h"
#include "editor/WAVScope.h"
#include "foundation/WinTools.h"
#include "graphics/QuickFont.h"
#include "ui/CommonQuickControls.h"
#include "ui/MyTransBtn.h"
#include "ui/QuickPopup.h"
#include "ui/QuickScroller.h"
#include "ui/WPControl.h"
#include "vcl/Classes.h"
#include "vcl/DragDrop.h"

// ---- update flags -------------------------------------------------------------

typedef Word TMEUpdate;  // a set of the twelve flags below
constexpr TMEUpdate MEUpdate_Points = 1 << 0;
constexpr TMEUpdate MEUpdate_Tensions = 1 << 1;
constexpr TMEUpdate MEUpdate_TempoBased = 1 << 2;
constexpr TMEUpdate MEUpdate_Global = 1 << 3;
constexpr TMEUpdate MEUpdate_Enable = 1 << 4;
constexpr TMEUpdate MEUpdate_ADSR = 1 << 5;
constexpr TMEUpdate MEUpdate_LFOParam = 1 << 6;
constexpr TMEUpdate MEUpdate_Waveform = 1 << 7;
constexpr TMEUpdate MEUpdate_Format = 1 << 8;
constexpr TMEUpdate MEUpdate_Selection = 1 << 9;
constexpr TMEUpdate MEUpdate_Regions = 1 << 10;
constexpr TMEUpdate MEUpdate_NoiseThres = 1 << 11;
constexpr TMEUpdate MEUpdate_All = 4095;

enum TMEStyle : Byte { MES_Embedded, MES_Alone };

// Click-free editing flags (ClickFreeEdit): the stage in the low three bits.
constexpr Integer CFStageMask = 0x0007;
constexpr Integer CFStageFade = 0, CFStageSave = 1, CFStagePutBack = 2;
constexpr Integer CFDropAtBounds = 0x0040;  // no edge at a sample boundary
constexpr Integer CFFadeAtBounds = 0x0080;  // where an edge was dropped, fade instead
constexpr Integer CFFadeRange = 0x0100;     // also fade the range's own edges
constexpr Integer CFLeft = 0x0200, CFRight = 0x0400;
constexpr Integer CFFitRange = 0x0800;  // the edge is at most the range long

// A region drawn in the last paint: its index (-1 the loop) and the
// rectangles of its start and end marks (the end mark all MaxInt when hidden).
struct TWAVVisRegion {
  Integer Index = -1;
  TRect StartMark;
  TRect EndMark;
};
typedef std::vector<TWAVVisRegion> TWAVVisRegions;

// The grid of one axis (0 time, 1 level).
struct TMEGridAxis {
  Integer Mode = 0;  // 0 plain, 1 plain keeping the fitted step, 2 none, 3 notes
  Integer Format = 0;
  Integer Major = 0, Accent = 0;  // counted in steps
  Double FittedStep = 0, DrawnStep = 0;
  Double Offset = 0;  // time of grid line 0
  Double MajorSpan = 0, AccentSpan = 0;
  Double BaseStep = 0;
  Integer AccentGlow = 0, MajorGlow = 0;  // 0..80
  Byte FitFlag = 0;                       // 1, or 2: draw the accent span when the step grew
  Byte ShadeFlag = 0;                     // shade every other accent span (time axis)
  Byte SnapPossible = 0;                  // base step above 0
};

// A locator: a band, line or glowing edge drawn over the view.
struct TLocator {
  Double Start = 0, End = 0;  // time, or level for kind 256 and above
  Integer Kind = 0;           // low byte: 0 lightened, 1 tinted, 2 tinted one narrower, 3 glowing edge
  Integer Id = 0;             // replaces the locator of the same id (-2 the position locator)
  Integer Colour = -1;        // kinds 1..3; -1 the frame's locator colour
  Integer Flag = 0;           // kind 3: 0 glow left of the edge, else right (LocatorOverCurve aside)
  bool operator==(const TLocator&) const = default;
};
// A locator flag: the locator is drawn over the curve instead of under it.
constexpr Integer LocatorOverCurve = 0x100;
// Whether a kind-3 locator glows right of its edge.
inline bool LocatorGlowsRight(const TLocator& L) { return (L.Flag & ~LocatorOverCurve) != 0; }

class TMEnvEditor;
class TUndoItem;
struct TMEWAVProperties;
class TFavOpenDialog;
class TMidiStream;

typedef TDelegate<void(TObject*, TMEUpdate)> TMEUpdateEvent;
typedef TDelegate<void(TObject*, const String&)> TMEHintEvent;
typedef TDelegate<void(TObject*, Double, Integer, String&)> TMEValueHintEvent;
typedef TDelegate<void(TObject*, Double, Integer&, Integer&)> TMEAdjustColumnEvent;
typedef TDelegate<Integer(TObject*, Integer, Integer, intptr_t)> TMEDispatchEvent;
typedef TDelegate<void(TObject*, Integer, Integer, Integer)> TMESelectPointEvent;

// The editor's shared resource module: empty, one instance made by the
// first frame and freed at unit end.
class TMEResModule;

// ---- unit start-up and end -------------------------------------------------------

// Program cursors of the editor (100 plain, 101 step editing, 102 over a
// point, 103 over a tension handle) and the shared state clipboard.
constexpr Integer crMEPlain = 100, crMEStep = 101, crMEPoint = 102, crMETension = 103;
// The background gradient: one grey offset per row, +7 at the top falling
// to -11 (mirrored about the middle when bipolar); Steep while frozen or
// disabled.
void MakeGradientRows(std::vector<Single>& Rows, Integer Height, bool Bipolar, bool Steep);

void InitMEnvEditorUnit();
void DoneMEnvEditorUnit();
// The stream all frames share as the clipboard of envelope states (nil
// outside the unit's life).
TMemoryStream* MEStateClipboard();
// The process-wide folders of every frame: the data folder (with a trailing
// separator, or empty), the folder of each kind (0 "Samples", 1 "Envelopes",
// 2 "LFO", 3 "Maps"; a file dialog's chosen folder replaces its kind's) and
// the impulse folder.
void SetEditorDataFolder(const String& Folder);
const String& EditorDataFolder();
String& EditorKindFolder(Integer Index);
const String& EditorImpulseFolder();
// The recent files, most recent first: empty until the first frame reads
// its settings, then 10 entries (some may be empty).
std::vector<String>& MERecentFiles();
// The open dialogs' filter of every loadable audio format (its entry 8: all of them).
extern const char* const MEAudioOpenFilter;
// A file loaded: it moves (or comes) to entry 0; nothing while the list is empty.
void UpdateMERecentFiles(const String& FileName);

class TMEnvEditor : public TWPFrame {
 public:
  explicit TMEnvEditor(TComponent* AOwner);
  ~TMEnvEditor() override;

  // ---- components (from the stored layout) ----
  TQuickPaintBox* EnvVisual = nullptr;
  TQuickScroller* TimeScroller = nullptr;
  TQuickScroller* LevelScroller = nullptr;
  TWPControl* EnvPanel = nullptr;
  TVectorWheel *EnvAttWheel = nullptr, *EnvDecWheel = nullptr, *EnvSusWheel = nullptr, *EnvRelWheel = nullptr;
  TQuickLabel *EnvAttLabel = nullptr, *EnvDecLabel = nullptr, *EnvSusLabel = nullptr, *EnvRelLabel = nullptr;
  TQuickCheckBox *EnvGlobalBtn = nullptr, *EnvTempoBtn = nullptr, *EnvEnableBtn = nullptr;
  TWPControl* LFOPanel = nullptr;
  TVectorWheel *LFOSpeedWheel = nullptr, *LFOTensionWheel = nullptr, *LFOSkewWheel = nullptr, *LFOPWWheel = nullptr;
  TQuickLabel *LFOSpeedLabel = nullptr, *LFOTensionLabel = nullptr, *LFOSkewLabel = nullptr, *LFOPWLabel = nullptr;
  TQuickCheckBox *LFOGlobalBtn = nullptr, *LFOTempoBtn = nullptr, *LFOEnableBtn = nullptr;
  TWPControl* GlobalPanel = nullptr;
  TQuickBtn* MenuBtn = nullptr;
  TQuickBtn* UndoBtn = nullptr;
  TPaintBoxSelector* EditVolSel = nullptr;
  TQuickBtn *VisModeBtn = nullptr, *ViewNoiseBtn = nullptr, *ViewPointsBtn = nullptr, *FreezeBtn = nullptr,
            *CFEditingBtn = nullptr, *StepBtn = nullptr, *SnapBtn = nullptr, *SlideBtn = nullptr;
  TQuickPopupMenu *PointMenu = nullptr, *EnvOptionsMenu = nullptr, *WAVOptionsMenu = nullptr, *RegionMenu = nullptr;
  TQuickMenuItem* RegionsMenu = nullptr;      // "&Regions" of WAVOptionsMenu
  TQuickMenuItem* LockRegionsMenu = nullptr;  // "Freeze all"
  // The "&Edit" submenu of WAVOptionsMenu and its undo items.
  TQuickMenuItem *EditMenu = nullptr, *UndoBackMenu = nullptr, *UndoMenu = nullptr, *UndoHistMenu = nullptr,
                 *UndoMixEnvMenu = nullptr, *UndoMixSpecMenu = nullptr, *NoAudioUndoMenu = nullptr,
                 *CFEditingMenu = nullptr;

  // ---- events ----
  TMEUpdateEvent OnBeginUpdate, OnEndUpdate;
  TMEHintEvent OnShowHint;
  TMEValueHintEvent OnGetValueHint;
  TMEAdjustColumnEvent OnAdjustColumn;
  TMEDispatchEvent OnDispatcher;
  TNotifyEvent OnPaintGrid, OnPaintGhosts;
  TMESelectPointEvent OnSelectPoint;

  // ---- colours the owner writes before UpdateColors ----
  TColor BaseColor = TColor(0xFFB29C9A);
  // Derives every dependent colour from BaseColor (the argument is unused).
  void UpdateColors(Integer Ignored);
  // The view's background shade (base colour darkened; tinted while frozen).
  void UpdateFrameShade();
  // A colour block: [0] while the envelope is enabled, [1] while disabled.
  // Entries: curve line (normal, hot, section), point mark (normal, hot,
  // section), waveform, audio, selection tint, noise tint, eight region
  // colours, one more region colour.
  static constexpr Integer MEColorCount = 19;
  const TColor* ColorBlock(Integer Disabled) const { return FColors[Disabled ? 1 : 0]; }
  TColor* ColorBlock(Integer Disabled) { return FColors[Disabled ? 1 : 0]; }
  TColor BackColor() const { return FBackColor; }
  TColor BaseLineColor() const { return FBaseLineColor; }
  // The inverted-grid view switch (the background shade's -101 or -112).
  bool InvGrid() const { return FInvGrid; }
  void SetInvGrid(bool Value) { FInvGrid = Value; }
  // Registry key of the frame's settings; empty: they are neither read nor written.
  String RegKey;

  // ---- the update bracket ----
  void BeginUpdate(TMEUpdate ID);
  void EndUpdate(bool Refresh);
  Integer OpenBrackets() const { return Integer(FUpdateStack.size()); }

  void DoShowHint(const String& Msg);
  Integer DoDispatch(Integer ID, Integer Index, intptr_t Value);

  // ---- assignment ----
  void SetEnvelope(TMMap* Map);
  void AssignEnvelope(TCustomMEnvelope* Envelope);
  void SetSample(TWAVSample* Sample);
  void SetSampleFromTool(TWAVSample* Sample) { SetSample(Sample); }
  void UpdateDerived();
  // Closes the caller's bracket (all flags) after the whole envelope
  // changed: panels, kind, view and ranges are rebuilt.
  void ReloadEnvelope();
  // Closes the caller's bracket after an envelope command.
  void EndEnvelopeEdit();
  void RefreshAll();
  void ApplyRegionsLock();
  void SetCFEditing(bool Flag);
  // ---- click-free editing, tool launchers, previews (MEnvEditorFrame_ClickFree.cpp) ----
  // Flags: the stage in bits 0..2 (1 save the edges, 0 cross-fade them back,
  // 2 put them back unchanged) and the CF* bits. Sample nil: the
  // attached one; First < 0: the selection (or the whole sample).
  void ClickFreeEdit(Integer Flags, TWAVSample* Sample, Integer First, Integer Last);
  // A new sample (the caller owns it) with at most Seconds of the selection,
  // its regions, both ends declicked; nil without a sample.
  TWAVSample* CopySelectionHead(Double Seconds);
  // Fades out the last tenth and hands Sample to the owner (request 9); frees
  // it unless the owner takes it.
  void HandOverSample(TWAVSample* Sample);
  void SetPreviewColors();
  // Press or release the button; its click runs when the state changes.
  void SetStepButton(bool Down);
  void SetSnapButton(bool Down);
  void SetSlideButton(bool Down);
  // Tool launchers; an item stays disabled while its dialog has no opener.
  TQuickMenuItem *AmpMenu = nullptr, *BlurMenu = nullptr, *EqualizeMenu = nullptr, *ReverbMenu = nullptr,
                 *StretchMenu = nullptr, *PasteStretchMenu = nullptr, *DLStretchMenu = nullptr,
                 *PasteDLStretchMenu = nullptr, *LoopToolMenu = nullptr;
  void UpdateToolLaunchers(TObject* Sender = nullptr);
  void AmpMenuClick(TObject* Sender);
  void BlurMenuClick(TObject* Sender);
  void EqualizeMenuClick(TObject* Sender);
  void ReverbMenuClick(TObject* Sender);
  void StretchMenuClick(TObject* Sender);  // Tag 0 normal, 1 paste
  void DLStretchMenuClick(TObject* Sender);
  // Mode 0 normal, 1 paste from the clipboard, 2 replace by FileName.
  // True when the dialog was accepted.
  bool OpenDrumStretch(Integer Mode, const String& FileName);
  void LoopToolMenuClick(TObject* Sender);
  // The saved edges of the last stage 1 (nil when none).
  TWAVSample* CFSample() const { return FCFSample.get(); }
  bool ViewLoop() const { return FViewLoop; }

 private:
  std::unique_ptr<TWAVSample> FCFSample;

 public:
  void SetShowControls(Byte Flag);
  void SetStyle(TMEStyle Value);
  TMEStyle Style() const { return FStyle; }
  void PopupOptions(Integer Index, bool Post);
  void ChangeScale(Integer M, Integer D) override;
  void SetNoiseThreshold(Single Value);
  void SetGrid(Integer Axis, Integer Mode, Integer Format, Double Step, Integer Accent, Byte Flag1, Byte Flag2);
  void SetGridFull(Integer Axis, Integer Mode, Integer Format, Double Step, Integer Accent, Integer Major,
                   Byte FitFlag, Byte Flag2);
  void UpdateGridSteps();
  void SnapToGrid(Integer Axis, Double& Value) const;
  void SetSelection(Double A, Double B);
  Double SelStart() const { return FSelStart; }
  Double SelEnd() const { return FSelEnd; }

  // ---- locators ----
  void SetLocator(Integer Kind, Integer Id, Double Start, Double End, Integer Colour, Integer Flag);
  void SetPosLocator(Double X) { SetLocator(0, -2, X, X, -1, 0); }
  void ClearLocators();
  void RedrawLocator(Integer Index);
  bool GetLocatorRect(Integer Index, TRect& R) const;
  Integer LocatorCount() const { return Integer(FLocators.size()); }
  // Paints locator Index into the view's surface, clipped to Clip.
  void PaintLocator(Integer Index, TDIB* DIB, const TRect& Clip);
  void Paint() override;
  void GetRect_Outside(TRect& R) override;
  void GetRect_Opacity(TRect& R) override;
  // The outside margin: the thin line width when standing alone, else 0.
  void UpdateOutsideMargin();
  Integer OutsideMargin() const { return FOutsideMargin; }
  // Paint handler of EnvPanel, LFOPanel and GlobalPanel.
  void GlobalPanelPaint(TObject* Sender);
  // The background gradient's rows for the view's height (cached).
  const std::vector<Single>& GradientRows();
  // Adds the gradient to the surface being painted (when the gradient shows).
  void PaintGradient();
  // ---- the view's layers ----
  // OnPaint of EnvVisual: grid, gradient, ghosts, curve, selection, noise
  // band, locators and regions into the view's surface.
  void EnvVisualPaint(TObject* Sender);
  // Background, grid lines, the hot point's cross, OnPaintGrid and the
  // locators under the curve (with the time grid off only the last two).
  void PaintGrid();
  // The region, marker and loop flags of the audio view; refills FVisRegions.
  void PaintRegions();
  // The locators that lie over (or under) the curve.
  void PaintLocators(bool OverCurve);
  // A point mark at (X, Y): a dark rim of radius Size + 0.5 and a disc of
  // Size - 0.5 (scaled), both at Opacity.
  void DrawPointMark(Double X, Double Y, TColor Colour, Single Size, Single Opacity);
  // ---- the curve layers ----
  // The edited envelope's curve (kinds 0 and 2) into the paint surface:
  // point coordinates into PointCoords(), break and special-point flags, the
  // loop tint, the segments with fill and tension handles, the point marks.
  void PaintEnvelope();
  // The segment that ends at point Index (1..count-1), from the coordinates
  // PaintEnvelope wrote, in Colour (a pixel), within the surface's clip; its
  // tension handle gets the radii Outer and Inner (0: a filled disc).
  void RenderSegment(Integer Index, TColor Colour, Single Outer, Single Inner);
  // Map drawn as a plain line in Colour (a pixel): no fill, marks or handles.
  void PaintGhostEnvelope(TCustomMEnvelope* Map, TColor Colour);
  // ---- the audio layers ----
  // Opacities (0..256) of the audio layers at the current zoom and display
  // mode: waveform q, spectrum b, the line layer, the single-sample layer k;
  // r = 1 when a map is edited over the audio, + 2 when the spectrum is
  // blended with the grid.
  struct TAudioMix {
    Integer q = 0, b = 0, Line = 0, k = 0, r = 0;
  };
  TAudioMix AudioMix() const;
  // The spectrum at opacity b over the view; times its rendering.
  void PaintSpectrumLayer(Integer b);
  // The peak, line and single-sample layers of the mix.
  void PaintWaveformLayers(const TAudioMix& Mix);
  // Every volume map other than the edited one that has left its rest, as
  // a plain line in its ghost colour.
  void PaintVolMapGhosts();
  // The sample overview over a scroller part: DX is the part's left edge in
  // the scroller, R the part's rectangle inside its border.
  void PaintScrollerOverview(TQuickScroller* S, TDIB* DIB, const TRect& R, Integer DX, bool Thumb);
  // The LFO curve (kind 1): the points, then the wave from the last point to
  // the right edge.
  void PaintLFO();
  // The wave of LFO (bent by Shape) from pixel column X0 to the right edge,
  // in half-pixel steps split between neighbouring columns, in Colour.
  void RenderLFOColumns(const TMEnvLFO& LFO, const TTensionShape& Shape, Double X0, TColor Colour);
  // Whether point Index lies in ADSR section Section (0 attack, 1 decay,
  // 2 sustain, 3 release; -1 none).
  bool InADSRSection(Integer Index, Integer Section) const;
  // The curve's hot point (hit kind 0) or segment (hit kind 1): the view's
  // paint sets the hit index while dragging, else -1.
  void SetHotIndex(Integer Index) { FHotIndex = Index; }
  Integer HotIndex() const { return FHotIndex; }
  // The mark opacity of point Index in the last paint (0..1).
  Single PointOpacity(Integer Index) const {
    return Index >= 0 && size_t(Index) < FPointOpacity.size() ? FPointOpacity[size_t(Index)] : 0.0f;
  }

 private:
  struct TCurveRender {
    TWaveSpan Span{};
    Single BaseRow = 0;     // the row of FFillBase
    bool Drawn = false;     // a segment of this paint drew a column
    Integer LastX = 0;      // the column drawn last
  };
  // A special-point or break flag of the placed curve: its column, the
  // pennant's bottom row and its glyph.
  struct TFlagDraw {
    Double X;
    Integer Bottom;
    char16_t Glyph;
  };
  Integer FHotIndex = -1;
  std::vector<Single> FPointOpacity;
  TCurveRender FCurve;
  std::vector<TFlagDraw> FFlagDraws;
  std::vector<uint32_t> FTileBits;  // the pixels of the tile being painted
  bool FCoordsRising = true;  // the placed points' columns never fall
  // PaintEnvelope's two halves: the point and handle coordinates, flags and
  // mark opacities; then the drawing within the surface's clip.
  void PlaceEnvelope();
  void DrawEnvelope();
  // The placed points whose columns may lie within Left..Right.
  void PointRange(Double Left, Double Right, Integer& First, Integer& Last) const;
  // Segment Index's tension handle: its centre and opacity; false when none shows.
  bool SegmentHandle(Integer Index, Double& HX, Double& HY, Single& Opacity) const;
  // The layers of a view without audio, painted tile by tile (columns) into
  // a packed surface whose pixels stay in the cache through all layers;
  // false (nothing painted) where an owner hook or a layer needs the whole
  // view at once.
  bool PaintTiles();
  // The selection, the noise band and the locators over the curve.
  void PaintOverlays();
  TMEnvLFO FLFO;
  TTensionShape FLFOShape;

 public:
  // The gradient switch: drops the cached rows and repaints the view.
  void SetViewGradient(bool Value);
  TQuickFont* Font(Integer Index) const { return Index >= 0 && Index < 3 ? FFonts[Index] : FBigFont; }
  Integer LabelHeight() const { return FLabelHeight; }
  // The surface the view's layers draw into (set by the view's paint).
  void SetPaintDIB(TDIB* DIB) { FDIB = DIB; }
  // The time scroller's knob painter.
  void TimeScrollerPaintKnob(TObject* Sender, TCanvas* Canvas, TRect ARect, Integer Part, Integer State);
  // Locator areas redrawn (RedrawLocator).
  Integer LocatorRedraws = 0;

  // ---- view mapping ----
  Double PixelToTime(Double X) const;
  Int64 TimeToPixel(Double T) const;
  Double TimeToPixelLength(Double T) const;
  Double PixelToLevel(Integer Y) const;
  Int64 LevelToPixel(Double V) const;
  Double LevelToPixelLength(Double V) const;
  Double TimeToFrames(Double T) const;
  Double FramesToTime(Double Frames) const;
  // The scrollers' OnChange and the time scroller's OnRelease.
  void TimeScrollerChange(TObject* Sender);
  void LevelScrollerChange(TObject* Sender);
  void TimeScrollerRelease(TObject* Sender);
  void UpdateLevelMapping() { LevelScrollerChange(LevelScroller); }
  void UpdateScrollRanges();
  void ResetView();
  void ZoomToLength();
  // End -1: the whole movable range.
  void SetTimeView(Double End, Double Start);
  // High -1: the whole movable range.
  void SetLevelView(Double Low, Double High);
  void UpdateGrid();
  void UpdateDownbeatOffset();
  bool IsSnapActive(TShiftState Shift) const;
  Double SnapTime(TShiftState Shift, Double T);
  bool GetSelectionRect(TRect& R) const;
  bool GetSelectionScrollerRect(TRect& R) const;
  void RefreshMousePos();

  // ---- hover tests ----
  void HitTest(TPoint P);
  void HitTestRegions(TPoint P);
  Integer GetDraggedRegion() const { return (FDragMode == 4 || FDragMode == 5) ? FHitRegion : 2147483647; }
  void SetViewDragging(bool Flag);
  bool ViewDragging() const { return FViewDragging; }
  Integer HitIndex() const { return FHitIndex; }
  Integer HitKind() const { return FHitKind; }
  TPoint HitPos() const { return FHitPos; }
  Integer HitRegion() const { return FHitRegion; }
  Integer HitRegionEnd() const { return FHitRegionEnd; }
  // Written by the view's paint: per point its x and y, then the x and y
  // of the tension handle of the segment ending there (-65536 not drawn).
  std::vector<Double>& PointCoords() { return FPointCoords; }
  TWAVVisRegions& VisRegions() { return FVisRegions; }
  // StepBtn, SnapBtn and SlideBtn: their down states into the step, snap
  // and slide modes.
  void SlideBtnClick(TObject* Sender);
  // 0 grid, 1 regions, 2 samples, 3 zero crossings, 4 pitch period.
  void SetSnapKind(Integer Kind);

  // ---- read by the owner and the tests ----
  TCustomMEnvelope* Envelope() const { return FEnvelope; }
  TWAVSample* Sample() const { return FSample; }
  Integer Kind() const { return FKind; }
  bool SampleModified() const { return FSampleModified; }
  void SetSampleModified(bool Value) { FSampleModified = Value; }
  bool ShowControls() const { return FShowControls; }
  bool CFEditing() const { return FCFEditing; }
  bool RegionsLocked() const { return FRegionsLocked; }
  const String& TempFolder() const { return FTempFolder; }
  // The project's tempo, used where the sample has none.
  Double DefaultTempo() const { return FDefaultTempo; }
  Double TimePerPixel() const { return FTimePerPixel; }
  Int64 ScrollPx() const { return FScrollPx; }
  const TMEGridAxis& Grid(Integer Axis) const { return FGrid[Axis & 1]; }
  Integer MarginLeft = 0, MarginTop = 0, MarginRight = 0, MarginBottom = 0;
  Single LineExtra() const { return FLineExtra; }
  // Repaints of the view requested (InvalidateView).
  Integer ViewInvalidations = 0;
  void InvalidateView();

  // ---- undo (MEnvEditorFrame_Undo.cpp) ----
  // Commands store a step before they change anything; false: it could not
  // be stored (a message was shown) and the command must not go on.
  bool StoreUndo(const String& Caption, Integer Flags);
  bool SaveUndo(const String& Caption, Integer Flags) { return StoreUndo(Caption, Flags | 0x000A); }
  bool SaveEnvelopeUndo(const String& Caption, Integer Flags) { return StoreUndo(Caption, Flags | 0x6009); }
  void Undo();
  void UndoTo(Integer Level);
  // The audio of an undo level built into Sample; nothing else changes.
  bool BuildAudioAt(Integer Level, TWAVSample* Sample);
  void ResetUndo();
  void SetUndoDepth(Integer N);
  TUndoItem* NextUndoItem();
  TUndoItem* CurrentUndoItem() const;
  TUndoItem* GetUndoItem(Integer Age) const;
  void GetUndoCaptions(String& UndoText, String& BackText) const;
  String GetUndoLevelText() const;
  Integer UndoPos() const { return FUndoPos; }
  Integer UndoCount() const { return FUndoCount; }
  Integer UndoDepth() const { return Integer(FUndoItems.size()); }
  const String& UndoStatus() const { return FUndoStatus; }
  bool NoAudioUndo() const { return FNoAudioUndo; }
  // An audio step now would drop the history instead ("NoAudioUndo" and a large sample).
  bool AudioUndoDropsHistory() const;
  void UndoMenuClick(TObject* Sender);
  void UndoBackMenuClick(TObject* Sender);
  void UndoHistMenuClick(TObject* Sender);
  void UndoBtnClick(TObject* Sender);
  void UndoBtnMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void NoAudioUndoMenuClick(TObject* Sender);

  // ---- point menu, options menu, settings and state files ----
  // (MEnvEditorFrame_Menus.cpp, MEnvEditorFrame_Settings.cpp)
  TQuickMenuItem *PointSepMenu = nullptr, *PtDeleteMenu = nullptr, *PtSepModeMenu = nullptr,
                 *PtSepArpMenu = nullptr, *PtSep2Menu = nullptr, *PtDecMenu = nullptr, *PtSusLoopMenu = nullptr,
                 *PtSusMenu = nullptr, *PtCopyValueMenu = nullptr, *PtPasteValueMenu = nullptr,
                 *PtTypeInValueMenu = nullptr;
  TQuickMenuItem* PtCurveMenus[13] = {};  // in the menu's order; Tag the curve mode
  TQuickMenuItem* PtArpMenus[4] = {};     // Tag the arpeggiator break
  TQuickMenuItem *OpenMenu = nullptr, *SaveMenu = nullptr, *N14 = nullptr, *EnvResetMenu = nullptr,
                 *EnvSmoothResetMenu = nullptr, *CopyMenu = nullptr, *PasteMenu = nullptr, *UndoSepMenu = nullptr,
                 *N5 = nullptr, *LFOBipolarTensionMenu = nullptr, *LFOFrozenMenu = nullptr, *ToolsSepMenu = nullptr,
                 *MakeAllLoopMenu = nullptr, *InsPointAtMarkerMenu = nullptr, *FlipMenu = nullptr,
                 *ScaleLevelsMenu = nullptr, *NormLevelsMenu = nullptr, *DecimateMenu = nullptr,
                 *EnvFilterMenu = nullptr, *SmoothUpMenu = nullptr, *SmoothUpAMenu = nullptr,
                 *MakePointsSmoothMenu = nullptr, *CreateSeqMenu = nullptr, *AnalyzeMenu = nullptr,
                 *ToolsEndSepMenu = nullptr;
  // The "&View" submenu of WAVOptionsMenu and its "-Misc" switches.
  TQuickMenuItem *ViewMenu = nullptr, *ViewGradientMenu = nullptr, *InvGridMenu = nullptr;
  void PointMenuPopup(TObject* Sender);
  void PointMenuOpenWindow(TObject* Sender, TQuickPopupMenuWindow* Window);
  void PtDeleteMenuClick(TObject* Sender);
  void PtCurve0MenuClick(TObject* Sender);
  void PtArpNextMenuClick(TObject* Sender);
  void PtSusMenuClick(TObject* Sender);
  void PtCopyValueMenuClick(TObject* Sender);
  void PtPasteValueMenuClick(TObject* Sender);
  void PtTypeInValueMenuClick(TObject* Sender);
  void EnvOptionsMenuPopup(TObject* Sender);
  void UpdateUndoItems();
  bool HasEnvelope() const { return FEnvelope != nullptr; }
  void EnvResetMenuClick(TObject* Sender);
  void EnvSmoothResetMenuClick(TObject* Sender);
  void NormLevelsMenuClick(TObject* Sender);
  void MakeAllLoopMenuClick(TObject* Sender);
  void MakePointsSmoothMenuClick(TObject* Sender);
  void InsPointAtMarkerMenuClick(TObject* Sender);
  void FlipMenuClick(TObject* Sender);
  void SmoothUpAMenuClick(TObject* Sender);
  void ScaleLevelsMenuClick(TObject* Sender);
  void DecimateMenuClick(TObject* Sender);
  void SmoothUpMenuClick(TObject* Sender);
  void EnvFilterMenuClick(TObject* Sender);
  void CreateSeqMenuClick(TObject* Sender);
  void AnalyzeMenuClick(TObject* Sender);
  void AnalyzeAudio();
  // False when the file could not be loaded (a hint says so).
  bool AnalyzeAudioFile(const String& FileName);
  void ViewGradientMenuClick(TObject* Sender);
  // The point the point menu works on (set by the press that opens it).
  void SetMenuPoint(Integer Index) { FMenuPoint = Index; }
  Byte LastCurveMode() const { return FLastCurveMode; }
  void GetKindFolder(String& Folder) const;
  void LoadSaveSettings(bool Save);
  void OpenOrSaveState(bool Save);
  void OpenMenuClick(TObject* Sender);
  void SaveMenuClick(TObject* Sender);
  // The open dialog's selection change (the dialog is the sender).
  void PreviewStateFile(TObject* Dialog);
  void CopyMenuClick(TObject* Sender);
  void PasteMenuClick(TObject* Sender);

 private:
  // Point menu and settings.
  bool ValidMenuPoint() const { return FEnvelope && FMenuPoint >= 0 && FMenuPoint < FEnvelope->Count(); }
  // The common frame of the whole-envelope commands: the undo step, then
  // (with an envelope) Change inside a bracket with all flags.
  template <class F>
  void EnvelopeCommand(const String& Caption, F Change);
  // A bracket with all flags in which the envelope reads Stream from its
  // start; ReloadEnvelope closes it.
  void LoadStateFrom(TStream* Stream);

 public:
  // ---- panels, value texts and layout (MEnvEditorFrame_Panels.cpp) ----
  // The "Time format" items of the "&View" submenu (Tags 0, 1, 2, -1).
  TQuickMenuItem *TFSMenu = nullptr, *TFMMenu = nullptr, *TFBMenu = nullptr, *TFAMenu = nullptr;
  // Panel handlers (each works only while an envelope of its kind is edited).
  void EnvAttWheelChange(TObject* Sender);
  void EnvAttWheelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void EnvRelWheelMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void LFOTensionWheelChange(TObject* Sender);
  void EnvTempoBtnClick(TObject* Sender);
  void LFOTempoBtnClick(TObject* Sender);
  void LFOEnableBtnClick(TObject* Sender);
  void LFOFrozenMenuClick(TObject* Sender);
  void LFOBipolarTensionMenuClick(TObject* Sender);
  void GlobalPanelMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void GlobalPanelDblClick(TObject* Sender);
  void MenuBtnBeforePopup(TObject* Sender, TPoint& P);
  void VisModeBtnClick(TObject* Sender);
  void TFSMenuClick(TObject* Sender);
  // Value texts: Axis 0 time, 1 level; Flag set: a length (counted from 0).
  void FormatValue(Integer Axis, Integer Flag, String& Text, Double Value);
  void FormatBeats(Integer Flag, String& Text, Double Time);
  void FormatPointHint(const String& Prefix, String& Text, Double Level, Double Time);
  void ShowPointHint();
  void ShowSelectionHint();
  // -1 automatic, 0 samples, 1 minutes:seconds:milliseconds, 2 bars:beats:ticks.
  void SetTimeFormat(Integer Format);
  Integer GetTimeFormat() const;
  void ApplyTimeFormat();
  void Relayout();
  void LayoutAudioView();
  void ArrangeGlobalButtons();
  Integer HotADSR() const { return FHotADSR; }
  void SetScrollerHeight(Integer Value) { FScrollerHeight = Value; }
  void SetViewScrollerAbove(bool Value) { FViewScrollerAbove = Value; }
  void SetPanelMask(Byte Value) { FPanelMask = Value; }
  // The ADSR and LFO integers and the enabled value of the kinds 0 and 1,
  // which no envelope class carries: the frame keeps them.
  struct TPanelKnobs {
    TMEnvADSR ADSR{{128, 128, 0, 128}};  // attack, decay, sustain offset, release (Tags 0..3)
    Integer LFO[4] = {40898, 0, 0, 0};  // speed, tension, skew, pulse width (Tags 4..7)
    Integer Enabled = -1;               // -1 enabled, 0 disabled
  };
  TPanelKnobs& PanelKnobs() { return FKnobs; }
  bool EnvelopeEnabled() const { return FKnobs.Enabled != 0; }

 private:
  TPanelKnobs FKnobs;
  // Sets a panel's enable box down, running its click, when it is not.
  static void PressEnableBox(TQuickCheckBox* Box);
  // The kind's panel takes the envelope's knobs and flags (AssignEnvelope).
  void LoadPanel(TCustomMEnvelope* Envelope);

 public:
  // Handlers of the stored layout.
  void FrameMouseWheel(TObject* Sender, TShiftState Shift, Integer WheelDelta, TPoint MousePos, bool& Handled);
  void FrameResize(TObject* Sender);
  void LockRegionsMenuClick(TObject* Sender);

  // ---- mouse editing (MEnvEditorFrame_Mouse.cpp) ----
  void EnvVisualMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void EnvVisualMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void EnvVisualMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void EnvVisualGesture(TObject* Sender, const TGestureEventInfo& EventInfo, bool& Handled);
  void FreezeBtnClick(TObject* Sender);
  // Opening of SnapMenu, and its five items (Tag = the snap kind).
  void SnapMenuClick(TObject* Sender);
  void SnapZCMenuClick(TObject* Sender);
  TQuickMenuItem* SnapMenu = nullptr;  // "&Snap" of WAVOptionsMenu
  // Bit 0: the mouse may pan and zoom the time axis; bit 1: the level axis.
  Integer GetZoomAxes() const;
  void CheckAutoScroll(Integer X, Integer Y);
  void AutoScrollTick();
  void StopAutoScroll();
  void UpdateShowPoints();
  // Puts the mouse cursor onto the view position of a point.
  void WarpCursorToPoint(Double Level, Double Time);
  bool Dragging() const { return FDragging != 0; }
  Integer DragMode() const { return FDragMode; }
  bool ShowPoints() const { return FShowPoints != 0; }
  bool Frozen() const { return FFrozen != 0; }
  Single LastTension() const { return FLastTension; }
  Integer SnapKind() const { return FSnapKind; }
  Integer MenuPoint() const { return FMenuPoint; }
  Integer AutoScrollX() const { return FAutoScrollX; }
  Integer AutoScrollY() const { return FAutoScrollY; }

  static constexpr UINT WM_MEPOPUPOPTIONS = 0x54D;

 protected:
  void WndProc(TMessage& Message) override;

 private:
  friend class TMEUpdateScope;
  friend class TUndoItem;
  void DoEndUpdate(bool Refresh, bool Unwinding);
  void UpdateDecayPauses();
  void EnableWheelSmoothing(TWinControl* Panel);
  // The span the grid of Axis can cover: the scroller's range, at least the length.
  Double AxisRange(Integer Axis) const;
  void SetViewCursor(TCursor C);
  void SetupFonts();
  TColor LocatorColour(const TLocator& L) const;
  bool HasFixedLength() const { return !FSample && FEnvelope && FEnvelope->Length != EnvNoLength; }

  Double FViewTime = 0;
  Double FTimePerPixel = 0.001, FPixelsPerTime = 1000;
  Double FLevelTop = 0;
  Double FLevelPerPixel = 0.001, FPixelsPerLevel = 1000;
  Double FLevelOriginPx = 0;
  Int64 FScrollPx = 0;
  Integer FHitIndex = -1, FHitKind = 0;
  TPoint FHitPos;
  Integer FHotADSR = -1;
  Integer FKind = 0;
  Integer FTimeScrollMode = 0, FLevelScrollMode = 0;
  Byte FStepMode = 0, FDragging = 0, FShowPoints = 1, FFrozen = 0, FSlide = 1, FSnap = 0;
  bool FCFEditing = false;
  bool FShowControls = true;
  bool FRegionsLocked = false;
  Integer FSnapKind = 0, FDragMode = -1;
  bool FBipolar = false;
  bool FTempoBased = false;
  Double FLength = 0;
  std::vector<Integer> FFadeTable;
  Single FFadeStep = 0;
  TColor FCurveColor = 0;
  std::vector<Single> FGradientRows;
  Single FLineExtra = 0;
  TStringList* FScripts = nullptr;
  std::vector<TMEUpdate> FUpdateStack;
  Integer FSelRegion = -1;
  String FTempFolder;
  TQuickFont* FFonts[3] = {nullptr, nullptr, nullptr};
  TQuickFont* FBigFont = nullptr;
  Integer FLabelHeight = 0;
  Integer FOutsideMargin = 0;
  TMEStyle FStyle = MES_Embedded;
  bool FCanZoom = true;
  bool FViewDragging = false;
  TCustomMEnvelope* FEnvelope = nullptr;
  std::vector<Double> FPointCoords;
  TWAVSample* FSample = nullptr;
  Single FRenderLoad = 0;
  Double FFramesPerPixel = 0;
  TWAVVisRegions FVisRegions;
  Integer FHitRegionEnd = 0;
  Single FNoiseThreshold = 0.02f;
  String FDragOutFile;
  Integer FEditedMap = -1;
  bool FViewPoints = true, FViewRegions = true, FViewLoop = true, FViewScrollerAbove = false, FViewNoise = false,
       FViewGradient = false, FInvGrid = true;
  Integer FTimeFormat = -1;
  std::vector<TLocator> FLocators;
  TMEGridAxis FGrid[2];
  Single FFillBase = 0;
  Double FSelStart = -1, FSelEnd = -1;
  Integer FTicksPerBeat = 96;
  Double FDefaultTempo = 120;
  Integer FSpecMaxBands = 1024;
  bool FScopeFancy = false;
  Integer FScopeStereo = 1;
  bool FSpecNatView = false, FSpecNatWeight = true, FSpecReassigned = true, FSpecEnhancedTime = false;
  Integer FSpecHQ = 1, FVisMode = 0;
  bool FDualVisMode = false;
  Byte FPanelMask = 27;
  String FSpecGradient = "Furnace";
  Integer FHitRegion = 2147483647;
  Integer FRegionAddAnchor = 2147483647;
  bool FSampleModified = false;
  Integer FUndoPos = 0, FUndoCount = 0, FUndoHead = 0;
  std::vector<TUndoItem*> FUndoItems;
  bool FNoAudioUndo = false;
  String FUndoStatus;
  bool FSmoothZoom = true;
  Integer FScrollerHeight = 19;
  bool FStepAllowed = true;
  Integer FBarSteps = 16, FBeatSteps = 4;
  TColor FColors[2][MEColorCount] = {};
  TColor FBaseLineColor = 0, FBackColor = 0;
  Integer FFillStrength = 19;
  Single FHotGlowOpacity = 0.25f;
  TDIB* FDIB = nullptr;
  // Mouse editing.
  // The release's steps; also ends a drag whose envelope is replaced.
  void ReleaseDrag(TShiftState Shift);
  void AddPoint(TShiftState Shift, Integer X, Integer Y);
  bool StartMove(TShiftState Shift);
  void MoveStep(TShiftState Shift, Integer X, Integer Y);
  bool StartTensionDrag(TShiftState Shift);
  void TensionStep(TShiftState Shift);
  void DeleteHitPoint();
  void DefaultHitTension();
  void StartStepEditing(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void StepEditStep(TShiftState Shift, Integer X, Integer Y);
  void StartPan(TShiftState Shift, Integer X, Integer Y);
  void PanMove(Integer X, Integer Y);
  void ZoomMove(Integer Y);
  void HoverHint(Integer X, Integer Y);
  Double ClampLevel(Double V) const;
  void InvalidatePointArea(Integer I, bool Followers);
  TPoint FDragStart{0, 0};
  Double FAnchorTime = 0, FAnchorLevel = 0, FDragTime = 0, FDragAnchor = 0, FSavedLevelPos = 0;
  Double FSavedTimeLen = 0, FSavedLevelLen = 0;
  Double FStepMin = 2147483647.0, FStepMax = -2147483647.0;
  Double FDragAccum = 0;
  Single FLastTension = 0;
  Byte FLastCurveMode = 0;
  Integer FAutoScrollX = 0, FAutoScrollY = 0;
  Integer FMenuPoint = -1;

  // ---- mouse editing of the audio view (MEnvEditorFrame_AudioMouse.cpp) ----
 public:
  // The selection in frames (the whole sample without one; 0, 0 without a
  // sample); returns whether a selection exists.
  bool GetSelectionRange(Integer& First, Integer& Last) const;
  bool GetSelectionTimes(Double& Start, Double& End) const;
  bool HasSelection() const { return FSelEnd != -1; }
  // Brings the selection into view (Force: also while a view drag runs).
  void ScrollToSelection(bool Force);
  // Flag 1: the selection becomes the grid's 4-unit stretch at the drag
  // anchor; flag 2: applied even when the tempo is already set to Bpm.
  void SetTempo(Byte Flags, Double Bpm);
  bool RegionsMoved() const { return FRegionsMoved; }

 private:
  void AudioMouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y);
  void AudioMouseMove(TShiftState Shift, Integer X, Integer Y);
  void AudioRelease();
  void AudioHoverHint(Integer X, Integer Y);
  void ToggleRegionSelection();
  void StartRegionMarkDrag(TShiftState Shift, Integer X);
  void RegionMarkStep(TShiftState Shift, Integer X);
  void StartTempoTuning(TShiftState Shift, Integer X, Integer Y);
  void TempoTuningStep(Integer X);
  void SelectStep(TShiftState Shift, Integer X, Integer Y);
  void ShiftSelectionStep(TShiftState Shift, Integer X);
  Double SampleTimeLength() const;
  Double FSavedTimePos = 0, FSavedTimeEnd = 0;
  bool FRegionsMoved = false;

  // ---- volume maps (MEnvEditorFrame_Audio.cpp) ----
 public:
  TEditVol* EditVol() const { return FEditVol.get(); }
  void CancelVolMaps();
  void VolMapAddPointsMenuClick(TObject* Sender);
  void VolMapAddPointsRMenuClick(TObject* Sender);
  void MixVolMapMenuClick(TObject* Sender);
  void CancelVolMapsMenuClick(TObject*) { CancelVolMaps(); }
  // Mixes the amp maps into the sample and puts them back at rest.
  void ApplyVolMaps(bool WithUndo);
  void MixdownVolMaps() { ApplyVolMaps(true); }

 private:
  void AddVolMapPoints(const std::vector<Double>& Times);
  std::unique_ptr<TEditVol> FEditVol = std::make_unique<TEditVol>();

  // ---- display settings, the edited map and zoom (MEnvEditorFrame_Display.cpp) ----
 public:
  // The waveform and spectrum renderer (made with the first sample).
  THQWAVScope* Scope() const { return FScope.get(); }
  // What the view edits: -1 the waveform, 0..3 a volume map.
  void SelectEditedMap(Integer Index);
  Integer EditedMap() const { return FEditedMap; }
  void EditVolSelChange(TObject* Sender);
  void EditVolSelPaintCell(TObject* Sender, Integer Cell, Single Value, const TRect& R);
  void UpdateLevelGrid();
  // 0 waveform, 1 spectrum display.
  void SetVisMode(Integer Mode);
  Integer VisMode() const { return FVisMode; }
  void UpdateViewMenus();
  // Limit: the span limit of the spectrum's sub-windows; 0 by the settings.
  void UpdateSpectrumSettings(Integer Limit);
  // The frequency at Position 0..1 of the level axis, as a fraction of the
  // Nyquist frequency.
  Double FrequencyAt(Double Position) const;
  const TLogScale& FreqScale() const { return FFreqScale; }
  void ApplyScopeFancy();
  void FillGradientMenu();
  void LoadSpecGradient();
  void GradientMenuClick(TObject* Sender);
  void ViewSpecMenuClick(TObject* Sender);
  void ViewDualMenuClick(TObject* Sender);
  void SpecNatScaleMenuClick(TObject* Sender);
  void SpecDraftMenuClick(TObject* Sender);
  void ScopeChan0MenuClick(TObject* Sender);
  void ScopeFancyMenuClick(TObject* Sender);
  void N16bands7Click(TObject* Sender);
  void ViewScrollerAboveMenuClick(TObject* Sender);
  void ViewPointsBtnClick(TObject* Sender);
  void ZoomOutFullMenuClick(TObject* Sender);
  void SelZoomMenuClick(TObject* Sender);
  void DeselMenuClick(TObject* Sender);
  // "-Audio" and "Display settings" of "&View", "-Regions" and "Scroller above".
  TQuickMenuItem *ViewSpecMenu = nullptr, *ViewDualMenu = nullptr, *DisSetMenu = nullptr,
                 *ScopeFancyMenu = nullptr, *SpecNatScaleMenu = nullptr, *SpecNatWeightMenu = nullptr,
                 *SpecReassignMenu = nullptr, *SpecEnhancedTimeMenu = nullptr, *SpecDraftMenu = nullptr,
                 *ViewRegionsMenu = nullptr, *ViewLoopMenu = nullptr, *ViewScrollerAboveMenu = nullptr;
  TQuickMenuItem* ScopeChanMenus[4] = {};  // Tag = the channel mode
  TQuickMenuItem* BandMenus[8] = {};       // Tag = the band count
  // "&Zoom" (Tag 0..5 in the menu's order) and "Se&lect".
  TQuickMenuItem *ZoomMenu = nullptr, *SelectMenu = nullptr, *DeselMenu = nullptr, *SelZoomMenu = nullptr;
  TQuickMenuItem* ZoomMenus[6] = {};

 private:
  std::unique_ptr<THQWAVScope> FScope;
  TLogScale FFreqScale{};

  // ---- regions and markers (MEnvEditorFrame_Regions.cpp) ----
 public:
  // RegionMenu, opened on a region mark; its commands act on HitRegion().
  TQuickMenuItem *RgnNameMenu = nullptr, *RgnInfoMenu = nullptr, *RgnDelMenu = nullptr, *RgnCloneMenu = nullptr,
                 *RgnChangeMenu = nullptr, *RgnSetNameMenu = nullptr, *RgnQuickSetNameMenu = nullptr,
                 *RgnQSetNameSepMenu = nullptr, *RgnQSetNameCancelMenu = nullptr, *RgnSetHintMenu = nullptr,
                 *SetLoopTypeMenu = nullptr, *SetRegionTypeMenu = nullptr, *RgnSetNoteMenu = nullptr,
                 *DefaultNoteMenu = nullptr, *LastHitNoteMenu = nullptr, *RgnSetNoteSepMenu = nullptr,
                 *RgnSetNoteCancelMenu = nullptr, *RgnSelMenu = nullptr, *RgnZoomMenu = nullptr;
  TQuickMenuItem* LoopTypeMenus[2] = {};    // "Normal", "Ping pong"
  TQuickMenuItem* RegionTypeMenus[6] = {};  // the purposes 1..6 (Tags 0..5)
  // The "&Regions" submenu of the audio menu and the region items of "&Tools".
  TQuickMenuItem *AddRgnMenu = nullptr, *AddMarkerMenu = nullptr, *SetLoopMenu = nullptr,
                 *AddDownbeatMenu = nullptr, *DelRegionsMenu = nullptr, *RenameRegionsMenu = nullptr,
                 *QuickRenameRegionsMenu = nullptr, *AutoRenameRegionsMenu = nullptr,
                 *AssignRegionsMenu = nullptr, *RegionsToWMenu = nullptr, *AutoSliceMenu = nullptr,
                 *BeatDetectMenu = nullptr, *PitchSliceMenu = nullptr, *ZXCheckRegionsMenu = nullptr;
  TQuickMenuItem* GridSliceMenus[3] = {};        // small, medium, large (Tags 0..2)
  TQuickMenuItem* DeclickRegionsMenus[3] = {};   // in, out, perfect (Tags 0..2)
  void RegionMenuPopup(TObject* Sender);
  void RegionMenuOpenWindow(TObject* Sender, TQuickPopupMenuWindow* Window);
  void RgnDelMenuClick(TObject* Sender);
  void RgnChangeMenuClick(TObject* Sender);
  void RgnCloneMenuClick(TObject* Sender);
  // Tag 0 the name, 1 the info text.
  void RgnSetNameMenuClick(TObject* Sender);
  void RgnQName1MenuClick(TObject* Sender);
  // Tag -1 none, -2 the last hit note, else the note.
  void DefaultNoteMenuClick(TObject* Sender);
  void SetRegionType0MenuClick(TObject* Sender);
  void RgnSelMenuClick(TObject* Sender);
  void RgnZoomMenuClick(TObject* Sender);
  void RgnQSetNameCancelMenuClick(TObject* Sender);
  // Opening "Quick rename" and "Trigger note".
  void RgnQuickSetNameMenuClick(TObject* Sender);
  void RgnSetNoteMenuClick(TObject* Sender);
  void AssignRegionsMenuClick(TObject* Sender);
  // Tag 0 whole keyboard, 1 white, 2 black notes, 3 none, 4 C5, 5..7 pad layouts.
  void RegionsToWMenuClick(TObject* Sender);
  // Tag 0 region, 1 marker, 2 loop.
  void AddRgnMenuClick(TObject* Sender);
  // Kind 0 region, 1 marker, 2 loop; a marker starts at Position (when not
  // negative) unless a selection exists.
  void AddRegion(Integer Kind, Integer Position, bool AskName);
  void AddDownbeatMenuClick(TObject* Sender);
  void DelRegionsMenuClick(TObject* Sender);
  // Tag 0 small, 1 medium, 2 large grid.
  void GridSmallMenuClick(TObject* Sender);
  void BeatDetectMenuClick(TObject* Sender);
  void PitchSliceMenuClick(TObject* Sender);
  void ZXCheckRegionsMenuClick(TObject* Sender);
  // Tag 0 declick in, 1 declick out, 2 perfect.
  void DeclickInRegionsMenuClick(TObject* Sender);
  bool BatchAssign() const { return FBatchAssign; }
  // The region the region menu acts on (MaxInt none, -1 the loop).
  void SetHitRegion(Integer Index) { FHitRegion = Index; }

 private:
  bool ValidHitRegion() const { return FSample && FSample->IsValidRegionIndex(FHitRegion); }
  // The first and last frame of the visible time range, limited to the sample.
  void VisibleFrames(Integer& First, Integer& Last) const;
  // The region's start moved to its nearest zero crossing, its end kept
  // the same distance from the crossing nearest to the frame after it.
  void ZeroCrossRegion(TWAVRegion& Region);
  // The common end of the slicing and detection commands.
  void ShowRegionsChanged(bool Dispatch);
  // The 128 note items and the drum-name items, on the first opening.
  void FillNoteMenus();
  void TintMenuWindow(TQuickPopupMenuWindow* Window, TColor Accent);
  bool FBatchAssign = false;

  // ---- audio file commands and file drop (MEnvEditorFrame_Files.cpp) ----
 public:
  // Registered with the frame's window while it exists.
  dragdrop::TDropFileTarget* DropFileTarget = nullptr;
  // The drag of audio out of the frame (move).
  dragdrop::TDropFileSource* DragWAV = nullptr;
  // With a sample: a supported audio file replaces it (undo step "load
  // ..."); without one a state file loads into the envelope. True when
  // something was loaded.
  bool LoadFile(const String& FileName);
  void ExportWAV24(bool Is24Bit);
  // FilterIndex: the save filter's entry first offered (1 WAV .. 6 FLAC).
  void SaveSampleAs(Integer FilterIndex);
  // True when written; the frame's own sample then takes the name.
  bool SaveSampleToWAV(TWAVSample* Sample, const String& FileName);
  void ExportRegions(bool ForSampler);
  void DropFileTargetEnter(TObject* Sender, TShiftState Shift, TPoint P, Integer& Effect);
  void DropFileTargetGetDropEffect(TObject* Sender, TShiftState Shift, TPoint P, Integer& Effect);
  void DropFileTargetDrop(TObject* Sender, TShiftState Shift, TPoint P, Integer& Effect);
  // A Standard MIDI File's notes as the points of a plain envelope; false
  // (a message shown, nothing changed) when the file cannot be read.
  bool TranslateScore(const String& FileName);
  Integer DropRegion() const { return FDropRegion; }

 protected:
  void CreateWnd() override;
  void DestroyWnd() override;

 private:
  // Whether the file may be dropped (the first file of a drag decides).
  bool AcceptsDrop(const String& FileName) const;
  bool AppendFile(const String& FileName);
  // Nil (a message shown) when the file cannot be read.
  std::unique_ptr<TMidiStream> ReadScore(const String& FileName);
  void ApplyScore(TMidiStream& Midi);
  // Runs a save dialog with the audio favourites; false when cancelled.
  bool RunAudioDialog(TFavOpenDialog& Dialog, const String& FavKey);
  // The sample's name with Ext, made unique, else "untitled" + Ext in the kind folder.
  void ProposeName(TFavOpenDialog& Dialog, const String& Ext, bool Unique);
  Integer FDropRegion = 2147483647;

  // ---- the audio menu and its edit commands (MEnvEditorFrame_AudioMenu.cpp) ----
 public:
  // "&File".
  TQuickMenuItem *FileMenu = nullptr, *NewMenu = nullptr, *LoadSampleMenu = nullptr, *SaveSampleMenu = nullptr,
                 *SaveSample24BitWavMenu = nullptr, *SaveRegionsMenu = nullptr, *SaveRegions0Menu = nullptr,
                 *SaveRegions1Menu = nullptr, *SaveDisplayMenu = nullptr, *RecentProjectsMenu = nullptr;
  // "F&ormat".
  TQuickMenuItem *FormatMenu = nullptr, *WAVPropMenu = nullptr, *WAV16IMenu = nullptr, *WAV32FMenu = nullptr,
                 *WAVMonoMenu = nullptr, *WAVStereoMenu = nullptr;
  // The edit commands by Tag (0 cut .. 12 spectral paste mix; 10 "Generate noise" sits in "&Tools").
  TQuickMenuItem* WDelMenus[13] = {};
  // "&Tools": the envelope tools of the edited map, the normalise family by
  // Tag (0..15), the launchers and the script items.
  TQuickMenuItem *ToolsMenu = nullptr, *CancelVolMapsMenu = nullptr, *VolMapAddPointsMenu = nullptr,
                 *VolMapAddPointsRMenu = nullptr, *MixVolMapMenu = nullptr, *ClawMachineMenu = nullptr,
                 *ScratchMenu = nullptr, *RunScriptMenu = nullptr, *EditScriptMenu = nullptr,
                 *GetNoiseThresMenu = nullptr, *DenoiseMenu = nullptr, *DenoisePrintMenu = nullptr,
                 *NormalizeRegionsMenu = nullptr;
  TQuickMenuItem* VolMapToolMenus[8] = {};  // flip, scale, normalise, decimate, filter, smooth up, smooth, sequence
  TQuickMenuItem* NormalizeMenus[16] = {};
  // "Se&lect": before (Tag 0) and after (Tag 1) the selection, previous
  // (Tag -1) and next (Tag 1) region.
  TQuickMenuItem *SelBeforeMenu = nullptr, *SelAfterMenu = nullptr, *SelPrevRegionMenu = nullptr,
                 *SelNextRegionMenu = nullptr;
  // The path of the last script run (empty when none).
  String LastScript() const { return FLastScript; }
  void SetLastScript(const String& Path) { FLastScript = Path; }
  void WAVOptionsMenuPopup(TObject* Sender);
  void WAVOptionsMenuOpenWindow(TObject* Sender, TQuickPopupMenuWindow* Window);
  void EditMenuClick(TObject* Sender);
  void WDelMenuClick(TObject* Sender);
  void WAV16IMenuClick(TObject* Sender);
  void ScratchMenuClick(TObject* Sender);
  void ClawMachineMenuClick(TObject* Sender);
  void DenoiseMenuClick(TObject* Sender);
  void DenoisePrintMenuClick(TObject* Sender);
  void EditScriptMenuClick(TObject* Sender);
  void CFEditingBtnClick(TObject* Sender);
  // Source (owned by the caller) mixed in from First; Last := the last frame written.
  void PasteMixEnvelope(TWAVSample* Source, Integer& First, Integer& Last);
  void PasteMixSpectral(TWAVSample* Source, Integer& First, Integer& Last);
  void ScratchByEnvelope();
  void OpenDenoise(bool ProfileOnly);
  // The audio of undo level Level mixed into the sample (envelope or spectral).
  void UndoMix(Integer Level, bool Spectral);

  // ---- handlers of the audio menu built by the file and sample commands ----
  // (MEnvEditorFrame_Files.cpp, MEnvEditorFrame_SampleCmds.cpp)
  void LoadSampleMenuClick(TObject* Sender);
  void SaveSampleMenuClick(TObject* Sender);
  void SaveSample24BitWavMenuClick(TObject* Sender);
  void SaveRegions0MenuClick(TObject* Sender);  // Tag 0 common use, 1 sampler use
  void SaveDisplayMenuClick(TObject* Sender);
  void NewMenuClick(TObject* Sender);
  void FileMenuClick(TObject* Sender);
  void WAVPropMenuClick(TObject* Sender);
  void NormalizeMenuClick(TObject* Sender);  // Tag 0..15
  void GetNoiseThresMenuClick(TObject* Sender);
  void ViewNoiseBtnClick(TObject* Sender);
  void SelLeftMenuClick(TObject* Sender);
  void SelPrevRegionMenuClick(TObject* Sender);
  void LoopNMenuClick(TObject* Sender);
  void RenameRegionsMenuClick(TObject* Sender);
  void NormalizeRegionsMenuClick(TObject* Sender);
  void AutoRenameRegionsMenuClick(TObject* Sender);
  void AutoRoughMenuClick(TObject* Sender);

 private:
  // The edit range of Tag: the selected frames, or the whole sample (Tags 2
  // and 6: the sample's length again after its end).
  void GetEditRange(Integer Tag, Integer& First, Integer& Last) const;
  String FLastScript;

  // ---- sample, region and normalise commands (MEnvEditorFrame_SampleCmds.cpp) ----
 public:
  // An empty stereo float sample; FSampleModified cleared.
  void ClearSample();
  // Selects region Index (0 <= Index < count) and brings it into view.
  void SelectRegion(Integer Index);
  // The region whose frames the selection covers (MaxInt none).
  Integer FindSelectedRegion() const;
  // Selects the region Delta away from the selected one (region 0 without one).
  void StepRegion(Integer Delta);
  Integer SelRegion() const { return FSelRegion; }
  void SetViewNoise(bool Flag);
  bool ViewNoise() const { return FViewNoise; }
  Single NoiseThreshold() const { return FNoiseThreshold; }
  void DragWAVDrop(TObject* Sender);
  // "Run script": the script files of the data folder's "Scripts" folder.
  void FillScriptsMenu();
  void ScriptMenuClick(TObject* Sender);
  void RunScript(const String& FileName);
  // The sample properties dialog; on acceptance its values are applied.
  void EditSampleProperties();
  // The accepted values of the properties dialog, as one undo step.
  void ApplySampleProperties(const TMEWAVProperties& P);
  // The entries of the recent-files list after the "-Recent projects" title.
  void FillRecentFiles();
  void RecentFileClick(TObject* Sender);
};

// The process-wide last hit note (the owner sets it; "Last hit" assigns it).
extern Integer MELastHitNote;
// "C5" for 60: the note's name and its octave n div 12 (n >= 0).
String MENoteText(Integer Note);

// The frame's redraw locked for a scope (LockRedraw / UnlockRedraw).
struct TRedrawLock {
  TWinControl* C;
  explicit TRedrawLock(TWinControl* AC) : C(AC) { LockRedraw(C); }
  ~TRedrawLock() { UnlockRedraw(C); }
  TRedrawLock(const TRedrawLock&) = delete;
  TRedrawLock& operator=(const TRedrawLock&) = delete;
};

// The busy cursor shown for a scope.
struct TBusy {
  TBusy() { BeginBusyCursor(); }
  ~TBusy() { EndBusyCursor(); }
  TBusy(const TBusy&) = delete;
  TBusy& operator=(const TBusy&) = delete;
};

// An update bracket closed on every way out of its scope: a command that
// throws still fires OnEndUpdate with the bracket's flags.
class TMEUpdateScope {
 public:
  TMEUpdateScope(TMEnvEditor* Editor, TMEUpdate ID, bool Refresh = true);
  ~TMEUpdateScope();
  TMEUpdateScope(const TMEUpdateScope&) = delete;
  TMEUpdateScope& operator=(const TMEUpdateScope&) = delete;
  // Closes the bracket now (with the given refresh).
  void Close(bool Refresh);

 private:
  TMEnvEditor* FEditor;
  size_t FDepth;
  bool FRefresh;
  bool FOpen = true;
};
