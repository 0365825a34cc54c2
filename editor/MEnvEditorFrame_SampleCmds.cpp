// The commands of the attached sample: the normalise family, noise
// threshold, selection by position and by region, the sample properties,
// the loop type, renaming, normalising, auto-renaming and auto-slicing all
// regions, a new empty sample, the scripts menu and the file menu.
#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/WAV.h"
#include "editor/MEnvEditorFrame.h"
#include "foundation/AllTools.h"
#include "vcl/SysUtils.h"

namespace {
constexpr Integer NoRegion = INT_MAX;
}  // namespace

// ---- a new sample --------------------------------------------------------------------

void TMEnvEditor::ClearSample() {
  if (!FSample) return;
  FSample->ResetSample(true);
  FSample->SetFormat(2, sfFloat32);
  FSampleModified = false;
}

// ---- selection by region ---------------------------------------------------------------

Integer TMEnvEditor::FindSelectedRegion() const {
  if (!FSample || !HasSelection() || FSample->RegionCount() == 0) return NoRegion;
  Integer First, Last;
  GetSelectionRange(First, Last);
  if (FSample->IsValidRegionIndex(FSelRegion)) {
    const TWAVRegion& R = FSelRegion == -1 ? FSample->Loop : FSample->Regions[size_t(FSelRegion)];
    if (R.Start == First && FSample->GetRegionEnd(FSelRegion) == Last) return FSelRegion;
  }
  AnsiString Name;
  return FSample->FindRegion(First, Last, 254, Name);
}

void TMEnvEditor::SelectRegion(Integer Index) {
  DoDispatch(3, 0, 0);
  if (!FSample || Index < 0 || Index >= FSample->RegionCount()) return;
  FSelRegion = Index;
  {
    const TMEUpdateScope S(this, MEUpdate_Selection);
    SetSelection(FramesToTime(FSample->Regions[size_t(Index)].Start),
                 FramesToTime(Double(FSample->GetRegionEnd(Index)) + 1));
  }
  ShowSelectionHint();
  ScrollToSelection(false);
}

void TMEnvEditor::StepRegion(Integer Delta) {
  DoDispatch(3, 0, 0);
  const Integer N = FSample ? FSample->RegionCount() : 0;
  if (N == 0) return;
  const Integer C = FindSelectedRegion();
  if (C == NoRegion) {
    SelectRegion(0);
    return;
  }
  // Delta is a menu Tag (-1 or 1); wider steps are held to one lap.
  const Int64 D = std::clamp<Int64>(Delta, -Int64(N), N);
  SelectRegion(Integer(((Int64(C) + 1024 * Int64(N) + D) % N + N) % N));
}
