// Loop, regions and markers of TWAVSample.
#include <utility>

#include "audio/WAV.h"
#include "vcl/SysUtils.h"

const char RegionPurposeIds[8][5] = {"loop", "rgn ", "beat", "dwnb", "trak", "indx", "wtsc", "none"};

void InitRegion(TWAVRegion& Region) { Region = TWAVRegion(); }

namespace {

bool TypeInMask(const TWAVRegion& R, Byte Mask) { return R.RegionType < 8 && (Mask & (1 << R.RegionType)); }

bool SameRegion(const TWAVRegion& A, const TWAVRegion& B) {
  return A.Start == B.Start && A.End == B.End && A.TriggerNote == B.TriggerNote && A.RegionType == B.RegionType &&
         A.Name == B.Name && A.Note == B.Note;
}

}  // namespace

void TWAVSample::SetLoop(Integer Start, Integer End) {
  Loop.Start = Start;
  Loop.End = End;
}

TWAVRegion* TWAVSample::GetRegion(Integer Index) {
  if (Index == -1) return &Loop;
  if (Index >= 0 && Index < RegionCount()) return &Regions[(size_t)Index];
  return nullptr;
}

bool TWAVSample::IsValidRegionIndex(Integer Index) const {
  if (Index == -1) return Loop.Start >= 0;
  return Index >= 0 && Index < RegionCount();
}

Integer TWAVSample::AddRegion(const AnsiString& Name, Integer Start, Integer End) {
  TWAVRegion r;
  r.Name = Name;
  if (End != MarkerEnd) {
    if (End > Length - 1) End = Length - 1;
    if (Start > End) Start = End;
  }
  r.Start = Start;
  r.End = End;
  Regions.push_back(std::move(r));
  Integer index = RegionCount() - 1;
  SortRegions(index);
  return index;
}

void TWAVSample::DeleteRegion(Integer Index) {
  if (Index < 0) {
    InitRegion(Loop);
    return;
  }
  if (Index >= RegionCount()) return;
  if (Index != RegionCount() - 1) Regions[(size_t)Index] = std::move(Regions.back());
  Regions.pop_back();
  SortRegions();
}

void TWAVSample::ClearRegions(Byte TypeMask) { ClearRegionsInRange(0, Length - 1, TypeMask); }

void TWAVSample::ClearRegionsInRange(Integer First, Integer Last, Byte TypeMask) {
  auto hit = [&](const TWAVRegion& r) {
    if (!TypeInMask(r, TypeMask) || r.Start < 0) return false;
    const Integer end = r.IsMarker() ? r.Start : r.End;
    return (r.Start >= First && r.Start <= Last) || (end >= First && end <= Last);
  };
  if (hit(Loop)) InitRegion(Loop);
  for (TWAVRegion& r : Regions)
    if (hit(r)) InitRegion(r);
  ValidateRegions(false, false, 255);
}

Integer TWAVSample::GetRegionEnd(Integer Index) const {
  if (Index == -1) return Loop.End;
  if (Index < 0 || Index >= RegionCount()) return -1;
  const TWAVRegion& r = Regions[(size_t)Index];
  if (!r.IsMarker()) return r.End;
  for (Integer i = Index + 1; i < RegionCount(); ++i)
    if (Regions[(size_t)i].Start > r.Start) return Regions[(size_t)i].Start - 1;
  return Length - 1;
}

void TWAVSample::GetRegionName(Integer Index, String& Text) const {
  Text.clear();
  if (!IsValidRegionIndex(Index)) return;
  if (Index == -1) {
    Text = Loop.Name.empty() ? String("Loop") : Loop.Name;
    return;
  }
  const TWAVRegion& r = Regions[(size_t)Index];
  if (!r.Name.empty())
    Text = r.Name;
  else
    Text = String(r.IsMarker() ? "Marker" : "Region") + " #" + IntToStr(Index + 1);
}

Integer TWAVSample::FindRegion(Integer Start, Integer End, Byte TypeMask, AnsiString& Name) const {
  for (Integer i = -1; i < RegionCount(); ++i) {
    const TWAVRegion& r = i < 0 ? Loop : Regions[(size_t)i];
    if (r.Start < 0 || !TypeInMask(r, TypeMask)) continue;
    if (r.Start == Start && GetRegionEnd(i) == End) {
      GetRegionName(i, Name);
      return i;
    }
  }
  return INT_MAX;
}

Integer TWAVSample::FindRegionAtPos(Integer Position, Byte TypeMask) const {
  Integer found = INT_MAX;
  for (Integer i = -1; i < RegionCount(); ++i) {
    const TWAVRegion& r = i < 0 ? Loop : Regions[(size_t)i];
    if (r.Start < 0 || !TypeInMask(r, TypeMask)) continue;
    if (r.Start > Position) break;
    found = i;
  }
  return found;
}

bool TWAVSample::IsRegionDuplicate(Integer Index) const {
  if (Index < 0 || Index >= RegionCount()) return false;
  const TWAVRegion& r = Regions[(size_t)Index];
  if (r.IsMarker()) return false;
  for (Integer i = Index - 1; i >= 0 && Regions[(size_t)i].Start == r.Start; --i)
    if (Regions[(size_t)i].End == r.End) return true;
  return false;
}

Integer TWAVSample::GetRegionBaseNote() const {
  const Integer n = RegionCount();
  if (n < 66) return 60;
  const Integer note = 60 - ((n - 54) / 12) * 12;
  return note < 0 ? 0 : note;
}

Integer TWAVSample::GetRegionNote(Integer Index) const {
  if (Index < 0 || Index >= RegionCount()) return -1;
  const Integer t = Regions[(size_t)Index].TriggerNote;
  return t >= 0 ? t : Index + GetRegionBaseNote();
}

Integer TWAVSample::GetDownbeatIndex() const {
  for (Integer i = 0; i < RegionCount(); ++i)
    if (Regions[(size_t)i].RegionType == rtDownbeat) return i;
  return INT_MAX;
}

Integer TWAVSample::GetDownbeat() const {
  const Integer i = GetDownbeatIndex();
  return i == INT_MAX ? 0 : Regions[(size_t)i].Start;
}

void TWAVSample::SetDownbeat(Integer Position) {
  const Integer i = GetDownbeatIndex();
  if (i != INT_MAX) {
    Regions[(size_t)i].Start = Position;
    Regions[(size_t)i].End = MarkerEnd;
    SortRegions();
    return;
  }
  const Integer n = AddRegion("Downbeat", Position, MarkerEnd);
  Regions[(size_t)n].RegionType = rtDownbeat;
}

void TWAVSample::SortRegions(Integer& Index) {
  bool swapped = true;
  while (swapped) {
    swapped = false;
    for (size_t i = 1; i < Regions.size(); ++i) {
      if (Regions[i].Start < Regions[i - 1].Start) {
        std::swap(Regions[i], Regions[i - 1]);
        if (Index == (Integer)i)
          Index = (Integer)i - 1;
        else if (Index == (Integer)i - 1)
          Index = (Integer)i;
        swapped = true;
      }
    }
  }
}

Integer TWAVSample::ValidateRegions(bool FixMarkerEnds, bool RemoveDuplicates, Byte Mask) {
  if ((Mask & 1) && Loop.Start >= 0) {
    if (Loop.End > Length - 1) Loop.End = Length - 1;
    if (Loop.Start > Loop.End) Loop.Start = Loop.End;
  }
  if (!(Mask & ~1)) return Mask & ~1;
  for (size_t i = 0; i < Regions.size();) {
    TWAVRegion& r = Regions[i];
    if (RemoveDuplicates)
      for (size_t j = i + 1; j < Regions.size(); ++j)
        if (SameRegion(r, Regions[j])) {
          r.Start = -1;
          break;
        }
    if (r.Start < 0 || r.Start >= r.End || r.Start >= Length) {
      if (i != Regions.size() - 1) r = std::move(Regions.back());
      Regions.pop_back();
    } else {
      ++i;
    }
  }
  SortRegions();
  Integer result = 0;
  for (Integer i = 0; i < RegionCount(); ++i) {
    TWAVRegion& r = Regions[(size_t)i];
    if (r.End >= Length) {
      if (!r.IsMarker())
        r.End = Length - 1;
      else if (FixMarkerEnds)
        r.End = GetRegionEnd(i);
    }
    result = r.End;
  }
  return result;
}
