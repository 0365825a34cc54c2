// The frame's undo ring, the undo walk and the undo menu items.
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <memory>

#include "editor/MEUndo.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "foundation/WinTools.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

namespace {

// A larger sample's audio steps drop the history when "NoAudioUndo" is on.
constexpr int64_t NoAudioUndoBytes = 16777216;

void ShowUndoError(const String& Text) { HintMessageBox("Undo|" + Text, MB_OK | MB_ICONERROR); }

// Walks the ring from level Pos toward Level (limited to the levels in use),
// calling Step with each item in order (and the steps done and in all)
// until it fails; Pos ends at the level reached.
bool WalkUndo(const TMEnvEditor* E, Integer& Pos, Integer Level,
              const std::function<bool(TUndoItem*, Integer, Integer)>& Step) {
  // Needs at least one level in use, since std::clamp requires an upper bound not below the lower.
  // Callers check FUndoCount first.
  Integer Target = std::clamp(Level, 0, E->UndoCount() - 1);
  if (Target == Pos) return true;
  const Integer D = Target > Pos ? 1 : -1;
  // Item i lies between levels i and i + 1, so walking back uses the item below the current level.
  // From level 3 to 1, Pos becomes 2 and Target 0; items 2 and 1 are stepped, and the final
  // increment returns Pos to 1. For level 0 the Target is -1, where GetUndoItem returns null and
  // ends the loop.
  if (D < 0) {
    --Pos;
    --Target;
  }
  const Integer Steps = std::abs(Target - Pos);
  bool Ok = true;
  for (Integer Done = 0; TUndoItem* U = E->GetUndoItem(Pos); ++Done) {
    if (Pos == Target) break;
    if (!Step(U, Done, Steps)) {
      Ok = false;
      break;
    }
    Pos += D;
  }
  // Also correct after a failure: the failed item is not counted as passed.
  if (D < 0) ++Pos;
  return Ok;
}

String UpperFirst(String S) {
  // The cast matters for non-ASCII characters, as toupper is undefined for negative char values.
  if (!S.empty()) S[0] = char(std::toupper((unsigned char)S[0]));
  return S;
}

}  // namespace

// ---- the ring ------------------------------------------------------------------------

TUndoItem* TMEnvEditor::NextUndoItem() {
  const Integer N = UndoDepth();
  if (N == 0) return nullptr;
  // Steps that were undone are dropped and their slots reused. With N = 10, head 4, count 5 and
  // position 2, the head becomes 3 and the count 4; the former level 2 in slot 2 is now level 1.
  // Adding N keeps the dividend from going negative.
  FUndoHead = (FUndoHead + N - FUndoPos + 1) % N;
  FUndoCount = std::min(N, FUndoCount - FUndoPos + 1);
  FUndoPos = 0;
  return FUndoItems[size_t(FUndoHead)];
}

// Age 0 is the newest item and higher ages are older. An age outside the levels in use gives null,
// which WalkUndo relies on to stop.
TUndoItem* TMEnvEditor::GetUndoItem(Integer Age) const {
  if (Age < 0 || Age >= FUndoCount) return nullptr;
  Integer I = FUndoHead - Age;
  if (I < 0) I += UndoDepth();
  return FUndoItems[size_t(I)];
}

TUndoItem* TMEnvEditor::CurrentUndoItem() const {
  return FUndoItems.empty() ? nullptr : FUndoItems[size_t(FUndoHead)];
}

void TMEnvEditor::ResetUndo() {
  // The dropped steps free their files and audio now.
  for (TUndoItem* U : FUndoItems) U->Clear();
  // With everything at zero, NextUndoItem counts one level in use, and the marker fills it.
  FUndoCount = FUndoHead = FUndoPos = 0;
  if (TUndoItem* U = NextUndoItem()) U->Reset(this, "Last reset", ufMarker);
}

// The ring owns its items through raw pointers, so changing the depth deletes them and the whole
// history with them. A depth of zero leaves no ring, and StoreUndo then succeeds without storing.
void TMEnvEditor::SetUndoDepth(Integer N) {
  for (TUndoItem* U : FUndoItems) delete U;
  FUndoItems.clear();
  for (Integer i = 0; i < N; ++i) FUndoItems.push_back(new TUndoItem());
  ResetUndo();
}

String TMEnvEditor::GetUndoLevelText() const { return IntToStr(FUndoPos + 1) + "/" + IntToStr(FUndoCount); }

void TMEnvEditor::GetUndoCaptions(String& UndoText, String& BackText) const {
  // The item Undo() would exchange next: item 0 at level 0, otherwise the one just below the
  // current level.
  const TUndoItem* U = GetUndoItem(std::max(FUndoPos - 1, 0));
  UndoText = U ? U->GetCaption() : String();
  BackText.clear();
  // The back text names the item passed on the way to level FUndoPos + 1, so an older level must
  // exist.
  if (FUndoPos < FUndoCount - 1 && (FUndoPos != 0 || (U && U->State == 1)))
    if (const TUndoItem* B = GetUndoItem(FUndoPos)) BackText = B->GetCaption();
}

// ---- storing -------------------------------------------------------------------------

bool TMEnvEditor::AudioUndoDropsHistory() const {
  // Widened before multiplying, so long samples do not overflow. At 4 bytes a frame, 4194304
  // frames are exactly at the limit and still kept; one more drops the history.
  return FNoAudioUndo && FSample && int64_t(FSample->Length) * FSample->FrameBytes() > NoAudioUndoBytes;
}

bool TMEnvEditor::StoreUndo(const String& Caption, Integer Flags) {
  // 1.
  if (!(Flags & ufNoRequest)) DoDispatch(3, 0, 0);
  // 2.
  if (Flags == ufView) {
    const TUndoItem* C = CurrentUndoItem();
    // A view step that repeats the newest one's selection would add a level without effect.
    if (C && C->Flags == ufView && C->SelStart == FSelStart && C->SelEnd == FSelEnd) return true;
  }
  if (FUndoItems.empty()) return true;
  // 3.
  const bool Audio = (Flags & ufAudio) != 0;
  std::unique_ptr<TBusy> Busy;
  if (Audio) {
    // Step 5 may apply and reset the volume maps, so an audio step has to hold them as well.
    Flags |= ufVolumeMaps;
    Busy = std::make_unique<TBusy>();
    DoShowHint("Saving undo...");
  }
  // 4. The step is captured into a fresh item: a failure leaves the ring
  // as it was. The reused item (and its files) goes after.
  String Error;
  bool Stored = true;
  if (Audio && AudioUndoDropsHistory()) {
    ResetUndo();
  } else {
    auto Fresh = std::make_unique<TUndoItem>();
    Stored = Fresh->Capture(this, Caption, Flags, Error);
    if (Stored) {
      // Called for its move of the head; the item it returns is the one replaced below.
      NextUndoItem();
      TUndoItem* Old = FUndoItems[size_t(FUndoHead)];
      FUndoItems[size_t(FUndoHead)] = Fresh.release();
      delete Old;
    }
  }
  // 5. Only over a stored step: a failed one leaves audio and maps alone.
  if (Audio && Stored) {
    if (!(Flags & ufNoMixdown)) ApplyVolMaps(false);
    if (!(Flags & ufKeepMap) && FEditVol->Active()) {
      const TMEUpdateScope Points(this, MEUpdate_Points, false);
      FEditVol->ResetMaps(8, FLength);
    }
    DoShowHint("");
  }
  // Ends the busy state before the message box can open.
  Busy.reset();
  if (!Stored) ShowUndoError("The undo step \"" + Caption + "\" cannot be stored: " + Error + ".");
  return Stored;
}

// ---- undoing -------------------------------------------------------------------------

void TMEnvEditor::UndoTo(Integer Level) {
  // 1.
  FUndoStatus = "Nothing to undo";
  String Error;
  // 2.
  if (FUndoCount > 0) {
    TBusy Busy;
    {
      // This inner block closes the update bracket and the redraw lock before any error box is
      // shown.
      TMEUpdateScope Bracket(this, MEUpdate_All, true);
      TRedrawLock Lock(this);
      WalkUndo(this, FUndoPos, Level, [&](TUndoItem* U, Integer Done, Integer Steps) {
        ShowThreadProgressText(this, "Restoring " + U->Caption + "...", Done, Steps - 1);
        // A step that cannot be exchanged stops the walk there.
        if (!U->Swap(Error)) {
          Error = "\"" + U->Caption + "\" cannot be restored: " + Error + ".";
          return false;
        }
        FUndoStatus = (U->State == 1 ? "Undone " : "Redone ") + U->Caption;
        return true;
      });
      // Built after the walk, so it shows the level really reached, even if a step failed.
      FUndoStatus = "^^Level " + GetUndoLevelText() + "^" + FUndoStatus;
    }
  }
  if (!Error.empty()) ShowUndoError(Error);
  // 3.
  DoShowHint(FUndoStatus);
}

void TMEnvEditor::Undo() {
  DoDispatch(3, 0, 0);
  // Toggles at the newest end: level 0 goes to 1 and level 1 back to 0. From level 3 it goes to 2.
  UndoTo(FUndoPos != 0 ? FUndoPos - 1 : 1);
}

bool TMEnvEditor::BuildAudioAt(Integer Level, TWAVSample* Sample) {
  if (!Sample || !FSample) return false;
  // The walk works on this copy and on a local position, so the live audio and FUndoPos stay as
  // they are.
  Sample->AssignSample(FSample, 1023);
  if (Sample->Length != FSample->Length) return false;
  // WalkUndo must not be entered without a level in use.
  if (FUndoCount <= 0) return true;
  Integer Pos = FUndoPos;
  String Error;
  return WalkUndo(this, Pos, Level, [&](TUndoItem* U, Integer, Integer) { return U->RestoreAudioInto(Sample, Error); });
}

// ---- menu items and the button ------------------------------------------------------------

void TMEnvEditor::UndoMenuClick(TObject*) { Undo(); }

void TMEnvEditor::UndoBackMenuClick(TObject* Sender) {
  const auto* M = dynamic_cast<TMenuItem*>(Sender);
  if (!M || M->Caption.empty()) Undo();
  else UndoTo(FUndoPos + 1);
}

void TMEnvEditor::UndoHistMenuClick(TObject* Sender) {
  auto* M = dynamic_cast<TMenuItem*>(Sender);
  if (!M) return;
  if (M == UndoHistMenu || M == UndoMixEnvMenu || M == UndoMixSpecMenu) {
    // The submenu opens: one item per level.
    M->Clear();
    const TMenuItem* Root = M;
    while (Root->Parent()) Root = Root->Parent();
    if (WAVOptionsMenu && Root == WAVOptionsMenu->Items()) AddQuickMenuItem(M, -1, "-Undo history", TNotifyEvent());
    // Oldest first, so the newest step ends up at the bottom.
    for (Integer i = FUndoCount - 1; i >= 0; --i) {
      const TUndoItem* U = GetUndoItem(i);
      if (!U || U->Flags == 0) continue;
      TQuickMenuItem* It =
          AddQuickMenuItem(M, -1, UpperFirst(U->Caption), TNotifyEvent(this, &TMEnvEditor::UndoHistMenuClick));
      // The level travels in the Tag, because skipped items make the menu position differ from it.
      It->Tag = i;
      It->Hint = "|^^" + TimeOfDayText(U->Time) + "^" + U->Caption;
      It->Default = i == FUndoPos;
    }
    return;
  }
  // A level chosen.
  if (M->Parent() == UndoHistMenu) UndoTo(Integer(M->Tag));
  else if (M->Parent() == UndoMixEnvMenu || M->Parent() == UndoMixSpecMenu)
    UndoMix(Integer(M->Tag), M->Parent() == UndoMixSpecMenu);
}

void TMEnvEditor::UndoBtnClick(TObject*) {
  if (UndoMenu) UndoMenu->Click();
}

void TMEnvEditor::UndoBtnMouseUp(TObject*, TMouseButton Button, TShiftState, Integer, Integer) {
  if (Button == mbRight) PopupOptions(UndoHistMenu ? UndoHistMenu->MenuIndex() : -1, true);
}

void TMEnvEditor::NoAudioUndoMenuClick(TObject*) {
  // Serves both menu items by copying both check marks, whichever was clicked.
  if (NoAudioUndoMenu) FNoAudioUndo = NoAudioUndoMenu->Checked;
  if (CFEditingMenu) SetCFEditing(CFEditingMenu->Checked);
}
