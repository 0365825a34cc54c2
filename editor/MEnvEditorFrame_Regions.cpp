// The region and marker commands of the audio view: the region menu opened
// on a mark, the "&Regions" submenu (adding, deleting, trigger notes, grid
// slicing, beat and pitch detection, zero-crossing correction) and the
// region-wise declick commands of "&Tools".
#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/WAV.h"
#include "audio/dsp/DSP_PitchDetection.h"
#include "audio/dsp/DSP_TempoDetection2.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "ui/CommonQuickControls2.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

// Adds, changes and removes the regions, markers and loop of the attached sample. The region menu
// and its item handlers share FHitRegion as their target: -1 is the loop, 0 and up index Regions,
// INT_MAX is none. A command checks its target, asks for an undo step, edits inside an update
// scope and often sends a dispatch once that scope has closed. AssignRegionsMenuClick walks the
// same menu over the regions and sets FBatchAssign, which makes the name and note handlers skip
// their own undo step. MELastHitNote starts at 60 and supplies the note for the menu tag -2.
Integer MELastHitNote = 60;

// The octave is the plain quotient by 12, so note 60 reads as the first note name followed by 5.
// Negative notes are raised to 0 first, which keeps the index into NoteNames from going below
// zero.
String MENoteText(Integer Note) {
  const Integer n = std::max<Integer>(Note, 0);
  return NoteNames[n % 12] + IntToStr(n / 12);
}

namespace {
// Stands for no target in FHitRegion. It cannot be -1, because that index names the loop.
constexpr Integer NoRegion = INT_MAX;

// The note of each pad; a layout ends at its last pad.
const Byte MPCPads[] = {37, 36, 42, 82, 40, 38, 46, 44, 48, 47, 45, 43, 49, 55, 51, 53, 54, 69, 81, 80, 65, 66,
                        76, 77, 56, 62, 63, 64, 73, 74, 71, 39, 52, 57, 58, 59, 60, 61, 67, 68, 70, 72, 75, 78,
                        79, 35, 41, 50, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98};
const Byte TriggerFingerPads[] = {36, 38, 40, 37, 50, 48, 45, 41, 56, 39, 42, 46, 49, 57, 51, 53};
const Byte PadKontrolPads[] = {48, 52, 54, 58, 49, 51, 68, 56, 60, 59, 57, 55, 61, 70, 65, 63};
// Keeps the length beside the pointer, since the tables differ in size and a bare pointer would
// lose it.
struct TPadLayout {
  const Byte* Notes;
  Integer Count;
};
// Indexed with the menu tag less 5, so tag 5 takes the first layout and tag 7 the last.
// RegionsToWMenuClick refuses tags above 7; another layout needs that bound raised as well.
const TPadLayout PadLayouts[3] = {{MPCPads, Integer(std::size(MPCPads))},
                                  {TriggerFingerPads, Integer(std::size(TriggerFingerPads))},
                                  {PadKontrolPads, Integer(std::size(PadKontrolPads))}};

// A sender that is no menu item, null included, also yields 0, so a handler treats it like an item
// with tag 0.
Integer SenderTag(TObject* Sender) {
  auto* M = dynamic_cast<TMenuItem*>(Sender);
  return M ? Integer(M->Tag) : 0;
}

// Drops the accelerator marks, so that a caption can serve as a region name. Doubled marks go as
// well: "Hi && Lo" keeps just its two spaces.
String WithoutAmpersands(const String& Caption) {
  String s;
  for (char c : Caption)
    if (c != '&') s += c;
  return s;
}

// The drum names of the data folder ("MIDI/GM Drums.txt", line k names
// note k + 27); none when the file is missing or unreadable.
void LoadDrumNames(TStringList& Names) {
  try {
    Names.LoadFromFile(IncludeTrailingPathDelimiter(EditorDataFolder()) + "MIDI/GM Drums.txt");
  } catch (const std::exception&) {
    // A load that throws part way could leave some lines behind; clearing makes the list all or
    // nothing.
    Names.Clear();
  }
}

TPoint CursorPoint() {
  // Zeroed because the result of GetCursorPos is not tested; a call that writes nothing then
  // yields 0, 0.
  POINT P{0, 0};
  GetCursorPos(&P);
  return TPoint{P.x, P.y};
}
}  // namespace

// Turns the view's start time and pixel width into frames, with both ends inclusive and inside 0
// to Length - 1. An empty or absent sample also gives 0 and 0, so a caller has to check for that
// case itself.
void TMEnvEditor::VisibleFrames(Integer& First, Integer& Last) const {
  First = Last = 0;
  if (!FSample || FSample->Length <= 0 || !EnvVisual) return;
  const Integer W = std::max(0, EnvVisual->Width() - MarginLeft - MarginRight);
  auto Frame = [&](Double T) {
    // The value is clamped while still a Double, because casting one outside the Integer range is
    // undefined. NaN and infinity become frame 0.
    const Double F = std::round(TimeToFrames(T));
    return std::isfinite(F) ? Integer(std::clamp<Double>(F, 0, FSample->Length - 1)) : 0;
  };
  First = Frame(FViewTime);
  Last = std::max(First, Frame(FViewTime + W * FTimePerPixel));
}

// ---- the region menu -------------------------------------------------------------------

void TMEnvEditor::FillNoteMenus() {
  // The count doubles as the mark for a menu not yet filled: it holds 4 fixed items before the 128
  // notes are appended and no longer matches afterwards. Adding or removing a fixed item means
  // changing the 4, or the notes will not appear.
  if (!RgnSetNoteMenu || RgnSetNoteMenu->Count() != 4) return;
  TStringList Drums;
  LoadDrumNames(Drums);
  // Note 27 reads entry 0 and note 36 entry 9. Notes below 27 or past the end of the list get an
  // empty name and are shown without brackets.
  auto Drum = [&](Integer Note) { return Note >= 27 && Note - 27 < Drums.Count() ? Drums.Get(Note - 27) : String(); };
  for (Integer n = 0; n < 128; ++n) {
    const String D = Drum(n);
    TQuickMenuItem* m = AddQuickMenuItem(RgnSetNoteMenu, -1, MENoteText(n) + (D.empty() ? "" : " (" + D + ")"),
                                         TNotifyEvent(this, &TMEnvEditor::DefaultNoteMenuClick));
    m->Tag = n;
    if (n % 12 == 0) m->Break = mbBreak;
  }
  for (Integer k = 0; k < Drums.Count() && RgnQuickSetNameMenu; ++k) {
    const String D = Drums.Get(k);
    if (D.empty()) continue;
    TQuickMenuItem* m =
        AddQuickMenuItem(RgnQuickSetNameMenu, -1, D, TNotifyEvent(this, &TMEnvEditor::RgnQName1MenuClick));
    // Columns break at the same notes as in the note menu: entry 9 is note 36, a multiple of 12,
    // so the first column holds at most the nine entries for notes 27 to 35.
    if (k == 0 || (k + 27) % 12 == 0) m->Break = mbBreak;
  }
}

// Brings the menu in line with FHitRegion before it shows. The batch walks call it directly as
// well, so it must not come to depend on its sender.
void TMEnvEditor::RegionMenuPopup(TObject*) {
  if (!ValidHitRegion() || !RgnNameMenu) return;
  const TWAVRegion* R = FSample->GetRegion(FHitRegion);
  const bool Loop = FHitRegion == -1;
  // 1.
  String Name;
  FSample->GetRegionName(FHitRegion, Name);
  RgnNameMenu->Caption = "-" + Name;
  for (TQuickMenuItem* M : {RgnChangeMenu, RgnCloneMenu, SetRegionTypeMenu, RgnQuickSetNameMenu}) M->Visible = !Loop;
  RgnInfoMenu->Visible = !R->Note.empty();
  RgnInfoMenu->Caption = "-" + String(R->Note);
  // 2.
  const Integer Checked = std::min<Integer>(R->RegionType <= 1 ? 0 : R->RegionType - 1, 5);
  for (Integer k = 0; k < 6; ++k) RegionTypeMenus[k]->Checked = k == Checked;
  // 3.
  RgnChangeMenu->Caption = R->IsMarker() ? "Turn into region" : "Turn into marker";
  // 4.
  SetLoopTypeMenu->Visible = Loop;
  for (Integer k = 0; k < 2; ++k) LoopTypeMenus[k]->Checked = (k == 1) == FSample->PingPong;
  RgnSetNoteMenu->Visible = !Loop;
  // 5.
  FillNoteMenus();
  // 6.
  for (Integer i = 0; i < RgnSetNoteMenu->Count(); ++i) {
    TMenuItem* M = RgnSetNoteMenu->Items(i);
    // Separators and the cancel item carry no note, so their tags are kept out of the comparison
    // with the trigger note.
    if (!M->IsLine() && M != RgnSetNoteCancelMenu) M->Default = M->Tag == R->TriggerNote;
  }
  LastHitNoteMenu->Caption = "Last hit (" + MENoteText(MELastHitNote) + ")";
}

void TMEnvEditor::RegionMenuOpenWindow(TObject*, TQuickPopupMenuWindow* Window) {
  if (!Window || !Window->Style) return;
  // The loop and an unset target keep 7, while a region brings its own type, held to 8. The colour
  // index below therefore reaches at most 18.
  Integer Purpose = 7;
  if (FSample && FHitRegion >= 0 && FHitRegion < FSample->RegionCount())
    Purpose = std::min<Integer>(FSample->Regions[size_t(FHitRegion)].RegionType, 8);
  TintMenuWindow(Window, FColors[0][10 + Purpose]);
  // The note columns go without check and arrow gutters.
  if (Window->Item == RgnSetNoteMenu) {
    Window->Style->CheckWidth = Window->Style->NoCheckWidth;
    Window->Style->ArrowWidth = Window->Style->NoArrowWidth;
  }
}

// ---- region commands -------------------------------------------------------------------

void TMEnvEditor::RgnDelMenuClick(TObject*) {
  if (!ValidHitRegion()) return;
  String Name;
  FSample->GetRegionName(FHitRegion, Name);
  // A refused undo step ends the command before anything has changed. The name is fetched earlier
  // because the undo caption needs it while the region still exists.
  if (!StoreUndo("delete " + Name, 4)) return;
  {
    const TMEUpdateScope S(this, MEUpdate_Regions);
    FSample->DeleteRegion(FHitRegion);
    // The old index could now name a different region, so it is cleared before another handler can
    // act on it.
    FHitRegion = NoRegion;
  }
  DoDispatch(7, 0, 0);
}

void TMEnvEditor::RgnChangeMenuClick(TObject*) {
  // ValidHitRegion lets the loop through, but the loop has no entry in Regions and cannot become a
  // marker, so -1 is turned away here.
  if (!ValidHitRegion() || FHitRegion < 0) return;
  String Name;
  FSample->GetRegionName(FHitRegion, Name);
  if (!StoreUndo("change " + Name, 4)) return;
  const TMEUpdateScope S(this, MEUpdate_Regions);
  TWAVRegion& R = FSample->Regions[size_t(FHitRegion)];
  // MarkerEnd in End is what makes an entry a marker, so the old end is lost when a region is
  // turned into one. Turning it back takes the end that GetRegionEnd works out, which need not be
  // the earlier one.
  R.End = R.IsMarker() ? FSample->GetRegionEnd(FHitRegion) : MarkerEnd;
  FSample->SortRegions(FHitRegion);
}

void TMEnvEditor::RgnCloneMenuClick(TObject*) {
  if (!ValidHitRegion() || FHitRegion < 0) return;
  String Name;
  FSample->GetRegionName(FHitRegion, Name);
  if (!StoreUndo("clone " + Name, 4)) return;
  {
    const TMEUpdateScope S(this, MEUpdate_Regions);
    TWAVRegions& Rs = FSample->Regions;
    TWAVRegion& R = Rs[size_t(FHitRegion)];
    // The original changes too: a marker receives its computed end and an unnamed region the name
    // Clone, and the copy taken below inherits both.
    if (R.IsMarker()) R.End = FSample->GetRegionEnd(FHitRegion);
    if (R.Name.empty()) R.Name = "Clone";
    const String Base = StripHashSuffix(R.Name);
    TWAVRegion Copy = R;
    auto Used = [&](const String& N) {
      return std::any_of(Rs.begin(), Rs.end(), [&](const TWAVRegion& O) { return O.Name == N; });
    };
    // Counts up to the first free name: with base Kick and Kick #2 already taken, the copy becomes
    // Kick #3.
    Integer k = 2;
    while (Used(Base + " #" + IntToStr(k))) ++k;
    Copy.Name = Base + " #" + IntToStr(k);
    // Appending can reallocate the vector, so the reference R must not be used from here on. The
    // copy was made by value for the same reason.
    Rs.push_back(std::move(Copy));
    FSample->SortRegions(FHitRegion);
  }
  DoDispatch(7, 0, 0);
}

void TMEnvEditor::RgnSetNameMenuClick(TObject* Sender) {
  if (!ValidHitRegion()) return;
  const bool Info = SenderTag(Sender) == 1;
  String Name;
  FSample->GetRegionName(FHitRegion, Name);
  if (!StoreUndo("rename " + Name, 4)) return;
  const TWAVRegion* R = FSample->GetRegion(FHitRegion);
  String Title = FHitRegion == -1 ? String("Loop")
                                  : String(R->IsMarker() ? "Marker" : "Region") + " #" + IntToStr(FHitRegion + 1);
  Title += Info ? " info" : " name";
  String Text = Info ? R->Note : R->Name;
  if (!NameEditDialogText || !NameEditDialogText(this, CursorPoint(), Title, Text)) return;
  // The dialog ran the message loop: the region may be gone.
  if (!ValidHitRegion()) return;
  const TMEUpdateScope S(this, MEUpdate_Regions);
  // Looked up again rather than reusing R, which may dangle if the list changed while the dialog
  // was open.
  TWAVRegion* W = FSample->GetRegion(FHitRegion);
  (Info ? W->Note : W->Name) = Text;
}

void TMEnvEditor::RgnQName1MenuClick(TObject* Sender) {
  auto* M = dynamic_cast<TMenuItem*>(Sender);
  if (!ValidHitRegion() || !M) return;
  String Name;
  FSample->GetRegionName(FHitRegion, Name);
  // In a batch walk one undo step is already stored for the whole pass, so a single undo takes
  // back all its names.
  if (!FBatchAssign && !StoreUndo("rename " + Name, 4)) return;
  const TMEUpdateScope S(this, MEUpdate_Regions);
  FSample->GetRegion(FHitRegion)->Name = WithoutAmpersands(M->Caption);
}

void TMEnvEditor::DefaultNoteMenuClick(TObject* Sender) {
  if (!ValidHitRegion()) return;
  const Integer Tag = SenderTag(Sender);
  String Name;
  FSample->GetRegionName(FHitRegion, Name);
  if (!FBatchAssign && !StoreUndo("set trigger note for " + Name, 4)) return;
  {
    const TMEUpdateScope S(this, MEUpdate_Regions);
    // Tag -2 is resolved at the moment of the click, so it uses the note hit last; the tags set by
    // FillNoteMenus are the notes themselves.
    FSample->GetRegion(FHitRegion)->TriggerNote = Tag == -2 ? MELastHitNote : Tag;
  }
  DoDispatch(7, 0, 0);
}

void TMEnvEditor::SetRegionType0MenuClick(TObject* Sender) {
  if (!ValidHitRegion() || FHitRegion < 0) return;
  const Integer Tag = SenderTag(Sender);
  if (Tag < 0 || Tag > 5) return;
  if (!StoreUndo("set region purpose", 4)) return;
  const TMEUpdateScope S(this, MEUpdate_Regions);
  FSample->Regions[size_t(FHitRegion)].RegionType = Byte(Tag + 1);
}

void TMEnvEditor::RgnSelMenuClick(TObject*) {
  if (!ValidHitRegion()) return;
  String Name;
  FSample->GetRegionName(FHitRegion, Name);
  if (!StoreUndo("select " + Name, 8)) return;
  {
    const TMEUpdateScope S(this, MEUpdate_Selection, false);
    // A region's end is its last frame, while a selection ends one frame later: frames 100 to 199
    // are selected from the time of frame 100 to that of frame 200.
    SetSelection(FramesToTime(FSample->GetRegion(FHitRegion)->Start),
                 FramesToTime(Double(FSample->GetRegionEnd(FHitRegion)) + 1));
  }
  ScrollToSelection(false);
  ShowSelectionHint();
}

void TMEnvEditor::RgnZoomMenuClick(TObject*) {
  if (!ValidHitRegion()) return;
  SetTimeView(FramesToTime(Double(FSample->GetRegionEnd(FHitRegion)) + 1),
              FramesToTime(FSample->GetRegion(FHitRegion)->Start));
}

// Clearing the flag is what cancels a walk: the loop in AssignRegionsMenuClick and the quick one
// in RenameRegionsMenuClick both test it after their popup.
void TMEnvEditor::RgnQSetNameCancelMenuClick(TObject*) { FBatchAssign = false; }

void TMEnvEditor::RgnQuickSetNameMenuClick(TObject*) {
  RgnQSetNameSepMenu->Visible = RgnQSetNameCancelMenu->Visible = FBatchAssign;
}

void TMEnvEditor::RgnSetNoteMenuClick(TObject*) {
  RgnSetNoteSepMenu->Visible = RgnSetNoteCancelMenu->Visible = FBatchAssign;
}

// ---- the "&Regions" submenu ----------------------------------------------------------

void TMEnvEditor::AssignRegionsMenuClick(TObject*) {
  if (!FSample) return;
  FBatchAssign = true;
  if (HandleAllocated()) DropPendingMouseMessage(Handle());
  // Resets the flag on each way out, the return after a refused undo step and a throw included.
  // Left set, it would make later single edits skip their undo step.
  struct TEndWalk {
    bool& Flag;
    ~TEndWalk() { Flag = false; }
  } End{FBatchAssign};
  if (!StoreUndo("assign all regions", 4)) return;
  SetTimeView(-1, 0);
  DoDispatch(1, 0, 0);
  // The whole condition is tested again on each pass, because the popup and the message loop can
  // run handlers that cancel the walk, detach the sample or delete regions.
  for (Integer i = 0; FBatchAssign && FSample && i < FSample->RegionCount(); ++i) {
    {
      const TMEUpdateScope S(this, MEUpdate_Selection, false);
      SetSelection(FramesToTime(FSample->Regions[size_t(i)].Start), FramesToTime(Double(FSample->GetRegionEnd(i)) + 1));
    }
    DoDispatch(0, 0, 1);
    FHitRegion = i;
    const Int64 X = TimeToPixel(FramesToTime(FSample->Regions[size_t(i)].Start)) + 1;
    // At a high zoom a start can lie far outside the view, so the 64-bit pixel is held to the
    // 16-bit range before it is narrowed.
    const TPoint P = EnvVisual->ClientToScreen(TPoint{Integer(std::clamp<Int64>(X, -32768, 32767)), 14});
    // The note items open at once: the menu's own preparation runs first.
    RegionMenuPopup(RegionMenu);
    RgnSetNoteMenuClick(RgnSetNoteMenu);
    RegionMenu->PopupEx(P.X, P.Y, EnvVisual, RgnSetNoteMenu);
    // Queued messages are handled while FHitRegion still names region i; a click handled after the
    // next pass had begun would write to the wrong region.
    Application->ProcessMessages();
    InvalidateView();
  }
  {
    const TMEUpdateScope S(this, MEUpdate_Selection);
    SetSelection(-1, -1);
  }
  FBatchAssign = false;
  DoDispatch(7, 0, 0);
}

void TMEnvEditor::RegionsToWMenuClick(TObject* Sender) {
  const Integer A = SenderTag(Sender);
  if (!FSample || A < 0 || A > 7) return;
  if (!StoreUndo("assign all regions to notes", 4)) return;
  {
    const TMEUpdateScope S(this, MEUpdate_Regions);
    // Only tags 0 to 2 advance n, so tag 3 gives all regions -1 and tag 4 gives them 60. With base
    // note 60, tag 0 assigns 60, 61, 62, tag 1 the white keys 60, 62, 64 and tag 2 the black keys
    // 61, 63, 66.
    Integer n = A == 3 ? -1 : A == 4 ? 60 : FSample->GetRegionBaseNote();
    const TPadLayout* Pads = A >= 5 ? &PadLayouts[A - 5] : nullptr;
    Integer Largest = -1;
    for (Integer i = 0; i < FSample->RegionCount(); ++i) {
      TWAVRegion& R = FSample->Regions[size_t(i)];
      if (A == 1)
        while (IsBlackKey(n)) ++n;
      else if (A == 2)
        while (!IsBlackKey(n)) ++n;
      else if (Pads) {
        if (i < Pads->Count) {
          n = Pads->Notes[i];
          if (R.Name.empty()) R.Name = "Pad #" + IntToStr(i + 1);
          Largest = std::max(Largest, n);
        } else {
          // Regions beyond the pads continue above the highest pad note, leaving one note free.
          // The second layout has 16 pads and peaks at 57, so region index 16 gets 59 and index 17
          // gets 60.
          n = i == Pads->Count ? Largest + 2 : n + 1;
        }
      }
      // n itself may run on, but the stored note stops at 124, which the last regions of a long
      // list then share.
      R.TriggerNote = std::min<Integer>(n, 124);
      if (A <= 2) ++n;
    }
  }
  DoDispatch(7, 0, 0);
}

void TMEnvEditor::AddRgnMenuClick(TObject* Sender) {
  const Integer Kind = SenderTag(Sender);
  if (Kind < 0 || Kind > 2) return;
  AddRegion(Kind, DoDispatch(11, 0, 0), true);
}

// Kind 0 adds a region, 1 a marker and 2 sets the loop. The range is the selection or, without
// one, the visible frames.
void TMEnvEditor::AddRegion(Integer Kind, Integer Position, bool AskName) {
  if (!FSample || FSample->Length <= 0 || Kind < 0 || Kind > 2) return;
  // 1.
  if (!StoreUndo("add region", 0x1004)) return;
  // 2.
  Integer First, Last;
  if (!GetSelectionRange(First, Last)) {
    VisibleFrames(First, Last);
    // Position counts just for a marker placed without a selection. A negative one leaves the
    // marker at the first visible frame.
    if (Kind == 1 && Position >= 0) First = std::min(Position, FSample->Length - 1);
  }
  if (Kind == 2) {
    // 3.
    const TMEUpdateScope S(this, MEUpdate_Regions);
    FSample->SetLoop(First, Last);
    FViewLoop = true;
  } else {
    // 4.
    String Name;
    if (AskName && (!NameEditDialogText ||
                    !NameEditDialogText(this, CursorPoint(), String("New ") + (Kind == 1 ? "marker" : "region") + " name",
                                        Name)))
      return;
    // The name dialog ran the message loop, so the sample is tested again, and First is held to
    // the present last frame below.
    if (!FSample || FSample->Length <= 0) return;
    const TMEUpdateScope S(this, MEUpdate_Regions);
    FSample->AddRegion(Name, std::min(First, FSample->Length - 1), Kind == 1 ? MarkerEnd : Last);
    FViewRegions = true;
  }
  // 5.
  if (ViewPointsBtn) ViewPointsBtn->SetDownAndClick(true, true);
}

void TMEnvEditor::AddDownbeatMenuClick(TObject*) {
  if (!FSample || FSample->Length <= 0) return;
  if (!StoreUndo("set first downbeat", 4)) return;
  Integer First, Last;
  if (!GetSelectionRange(First, Last)) VisibleFrames(First, Last);
  {
    const TMEUpdateScope S(this, MEUpdate_Regions);
    FSample->SetDownbeat(First);
    FViewRegions = true;
  }
  if (ViewPointsBtn) ViewPointsBtn->SetDownAndClick(true, true);
}

void TMEnvEditor::DelRegionsMenuClick(TObject*) {
  if (!FSample) return;
  if (!StoreUndo("delete regions", 4)) return;
  Integer First, Last;
  GetSelectionRange(First, Last);
  {
    const TMEUpdateScope S(this, MEUpdate_Regions, false);
    FSample->ClearRegionsInRange(First, Last, AllRegionTypes);
  }
  if (ViewPointsBtn) ViewPointsBtn->SetDownAndClick(true, true);
  InvalidateView();
}

void TMEnvEditor::ShowRegionsChanged(bool Dispatch) {
  FViewRegions = true;
  if (ViewPointsBtn) ViewPointsBtn->SetDownAndClick(true, true);
  if (Dispatch) DoDispatch(7, 0, 0);
}

void TMEnvEditor::GridSmallMenuClick(TObject* Sender) {
  const Integer Tag = SenderTag(Sender);
  if (!FSample || FSample->Length <= 0 || Tag < 0 || Tag > 2) return;
  if (!StoreUndo("grid-slice", 4)) return;
  Integer First, Last;
  GetSelectionRange(First, Last);
  {
    const TBusy Busy;
    const TMEUpdateScope S(this, MEUpdate_Regions, false);
    // The last argument is a mask with one bit per region type, so earlier beat marks in the range
    // are replaced while other types stay.
    FSample->ClearRegionsInRange(First, Last, 1 << rtBeat);
    const TMEGridAxis& G = FGrid[0];
    Double Span = Tag == 0 ? G.BaseStep : Tag == 1 ? G.AccentSpan : G.MajorSpan;
    // The negated test catches NaN as well as zero and negative spans.
    if (!(Span > 0)) Span = G.AccentSpan;
    const Double Step = TimeToFrames(Span);
    // A step that is not positive or not finite would never reach the end;
    // below one frame it would only repeat the frames' markers.
    if (Step > 0 && std::isfinite(Step)) {
      const Double D = std::max(Step, 1.0);
      TWAVRegions& Rs = FSample->Regions;
      for (Int64 k = 0;; ++k) {
        // Each position is computed from k instead of by repeated adding, so rounding errors do
        // not pile up. With First 0 and D 2.5 the markers fall on 0, 3, 5 and 8.
        const Double Pos = First + Double(k) * D;
        if (Pos > Last) break;
        TWAVRegion M;
        M.Start = Integer(std::round(Pos));
        Rs.push_back(std::move(M));
      }
      FSample->SortRegions();
    }
  }
  RefreshAll();
  ShowRegionsChanged(true);
}

namespace {
// The beat and pitch detections share their frame around the detector.
template <class F>
void DetectInto(TMEnvEditor* E, const String& Progress, F Detect) {
  const TBusy Busy;
  ThreadProgressText = Progress;
  try {
    const TMEUpdateScope S(E, MEUpdate_Format | MEUpdate_Regions);
    Detect();
    E->RefreshAll();
  } catch (...) {
    // The text is shared state, so it has to be emptied on a throw too; the exception then goes on
    // to the caller.
    ThreadProgressText = "";
    throw;
  }
  ThreadProgressText = "";
  E->DoShowHint("");
}
}  // namespace

void TMEnvEditor::BeatDetectMenuClick(TObject*) {
  if (!FSample || FSample->Length <= 0) return;
  if (!StoreUndo("detect beats", 4)) return;
  {
    TTempoDetector D(FSample);
    DetectInto(this, "Detecting beats...", [&] { D.Detect(2); });
  }
  ShowRegionsChanged(true);
}

void TMEnvEditor::PitchSliceMenuClick(TObject*) {
  if (!FSample || FSample->Length <= 0) return;
  if (!StoreUndo("detect pitch regions", 4)) return;
  {
    TPitchDetector D(FSample);
    DetectInto(this, "Detecting pitch regions...", [&] { D.Detect(1); });
  }
  ShowRegionsChanged(true);
}

void TMEnvEditor::ZeroCrossRegion(TWAVRegion& R) {
  if (R.Start > 0) R.Start = FSample->SnapToNearestZeroCrossing(R.Start);
  if (R.IsMarker()) return;
  // The frame after the region is the one snapped, and its shift is carried over to End. With End
  // 199, J is 200, and a crossing at 203 gives End 202. At the end of the sample J is End itself.
  const Integer J = std::min(R.End + 1, FSample->Length - 1);
  const Integer Z = FSample->SnapToNearestZeroCrossing(J);
  // End stays below MarkerEnd, since reaching it would turn the region into a marker, and it
  // cannot fall before the new Start.
  R.End = std::max(Integer(std::clamp<Int64>(Int64(Z) + R.End - J, INT_MIN, MarkerEnd - 1)), R.Start);
}

void TMEnvEditor::ZXCheckRegionsMenuClick(TObject*) {
  if (!FSample || FSample->RegionCount() == 0) return;
  if (!StoreUndo("zero-cross check all regions", 4)) return;
  {
    const TMEUpdateScope S(this, MEUpdate_Regions);
    for (TWAVRegion& R : FSample->Regions) ZeroCrossRegion(R);
    FSample->ValidateRegions(false, false, AllRegionTypes);
  }
  DoDispatch(7, 0, 0);
}

void TMEnvEditor::DeclickInRegionsMenuClick(TObject* Sender) {
  const Integer Tag = SenderTag(Sender);
  if (!FSample || FSample->RegionCount() == 0 || Tag < 0 || Tag > 2) return;
  static const char* const Captions[3] = {"declick in all regions", "declick out all regions", "perfect all regions"};
  // Commands that alter audio call SaveUndo; those that alter regions alone call StoreUndo with
  // the mask 4.
  if (!SaveUndo(Captions[Tag], 0)) return;
  const TMEUpdateScope S(this, MEUpdate_Points | MEUpdate_Tensions | MEUpdate_Waveform | MEUpdate_Format |
                                   MEUpdate_Selection | MEUpdate_Regions);
  for (Integer i = 0; i < FSample->RegionCount(); ++i) {
    if (FSample->IsRegionDuplicate(i)) continue;
    if (Tag == 2) ZeroCrossRegion(FSample->Regions[size_t(i)]);
    // Read after the snapping above, so that for tag 2 the fades land on the moved edges.
    const Integer Start = FSample->Regions[size_t(i)].Start, End = FSample->GetRegionEnd(i);
    // The third argument picks the edge: tag 0 treats the start, tag 1 the end, and tag 2 the
    // start here and the end in the next call.
    FSample->DeclickEdge(Start, End, Tag == 1, 1);
    if (Tag == 2) FSample->DeclickEdge(Start, End, true, 1);
  }
  FSample->ValidateRegions(false, false, AllRegionTypes);
  FSample->FreeMipMaps();
  ReleaseMappedWindow(FSample->View);
  ClearMappedWindow(FSample->View);
}
