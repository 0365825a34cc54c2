// Loop, regions and markers of TWAVSample.
#include <algorithm>
#include <numeric>
#include <tuple>
#include <utility>
#include <vector>

#include "audio/WAV.h"
#include "vcl/SysUtils.h"

const char RegionPurposeIds[8][5] = {"loop", "rgn ", "beat", "dwnb", "trak", "indx", "wtsc", "none"};

void InitRegion(TWAVRegion& Region) { Region = TWAVRegion(); }

namespace {

bool TypeInMask(const TWAVRegion& R, Byte Mask) { return R.RegionType < 8 && (Mask & (1 << R.RegionType)); }

auto RegionKey(const TWAVRegion& R) {
  return std::tie(R.Start, R.End, R.TriggerNote, R.RegionType, R.Name, R.Note);
}

// Group[i] := the group of region i (regions equal in start, end, trigger
// note, type, name and note share one); Count[g] := the size of group g.
void GroupEqualRegions(const TWAVRegions& Regions, std::vector<Integer>& Group, std::vector<Integer>& Count) {
  const size_t n = Regions.size();
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  // Equal regions share a start: order by start (mostly given already), then
  // by the whole content only within runs of one start.
  auto byStart = [&](size_t a, size_t b) { return Regions[a].Start < Regions[b].Start; };
  if (!std::is_sorted(order.begin(), order.end(), byStart)) std::stable_sort(order.begin(), order.end(), byStart);
  for (size_t k = 0; k < n;) {
    size_t m = k + 1;
    while (m < n && Regions[order[m]].Start == Regions[order[k]].Start) ++m;
    if (m - k > 1)
      std::sort(order.begin() + (ptrdiff_t)k, order.begin() + (ptrdiff_t)m,
                [&](size_t a, size_t b) { return RegionKey(Regions[a]) < RegionKey(Regions[b]); });
    k = m;
  }
  Group.assign(n, 0);
  Count.clear();
  for (size_t k = 0; k < n; ++k) {
    if (k == 0 || RegionKey(Regions[order[k - 1]]) != RegionKey(Regions[order[k]])) Count.push_back(0);
    Group[order[k]] = (Integer)Count.size() - 1;
    ++Count.back();
  }
}

// The last step of validation on sorted regions; the result is the last end.
Integer FinishRegions(TWAVRegions& Regions, Integer Length, bool FixMarkerEnds) {
  // A marker ends before the next greater start (GetRegionEnd), found
  // walking back over the sorted regions.
  if (FixMarkerEnds) {
    Integer nextEnd = Length - 1;
    for (size_t i = Regions.size(); i-- > 0;) {
      TWAVRegion& r = Regions[i];
      if (i + 1 < Regions.size() && Regions[i + 1].Start > r.Start) nextEnd = Regions[i + 1].Start - 1;
      if (r.IsMarker()) r.End = nextEnd;
    }
  }
  return Regions.empty() ? 0 : Regions.back().End;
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
  // A stable sort by start: equal starts keep their order, and Index
  // follows its record.
  const size_t n = Regions.size();
  bool sorted = true;
  for (size_t i = 1; i < n && sorted; ++i) sorted = Regions[i - 1].Start <= Regions[i].Start;
  if (sorted) return;
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return Regions[a].Start < Regions[b].Start; });
  TWAVRegions sortedRegions;
  sortedRegions.reserve(n);
  Integer moved = Index;
  for (size_t i = 0; i < n; ++i) {
    if ((Integer)order[i] == Index) moved = (Integer)i;
    sortedRegions.push_back(std::move(Regions[order[i]]));
  }
  Regions = std::move(sortedRegions);
  Index = moved;
}

Integer TWAVSample::ValidateRegions(bool FixMarkerEnds, bool RemoveDuplicates, Byte Mask) {
  if ((Mask & 1) && Loop.Start >= 0) {
    if (Loop.End > Length - 1) Loop.End = Length - 1;
    if (Loop.Start > Loop.End) Loop.Start = Loop.End;
  }
  if (!(Mask & ~1)) return Mask & ~1;
  // Most region lists are valid already, with distinct starts in order: one
  // look finds that, and only the ends remain to be fixed.
  bool plain = true, clamp = false;
  for (size_t i = 0; i < Regions.size() && plain; ++i) {
    const TWAVRegion& r = Regions[i];
    plain = r.Start >= 0 && r.Start < r.End && r.Start < Length && (i == 0 || Regions[i - 1].Start < r.Start);
    clamp = clamp || (r.End >= Length && !r.IsMarker());
  }
  if (plain) {
    if (clamp)
      for (TWAVRegion& r : Regions)
        if (r.End >= Length && !r.IsMarker()) r.End = Length - 1;
    return FinishRegions(Regions, Length, FixMarkerEnds);
  }
  // A region that equals a later one is a duplicate: with the regions
  // grouped by content once, that is "another member of its group is still
  // ahead", a count per group. Equal regions share a start: with every
  // start different (as in most files, where they also come in order)
  // there is nothing to remove.
  if (RemoveDuplicates) {
    bool distinct = true;
    for (size_t i = 1; i < Regions.size() && distinct; ++i) distinct = Regions[i - 1].Start < Regions[i].Start;
    RemoveDuplicates = !distinct;
  }
  std::vector<Integer> group, ahead;
  if (RemoveDuplicates) GroupEqualRegions(Regions, group, ahead);
  // One walk removes what is invalid (and the duplicates) and clamps the
  // ends of the regions kept; they are sorted afterwards only when needed.
  bool sorted = true;
  for (size_t i = 0; i < Regions.size();) {
    TWAVRegion& r = Regions[i];
    if (RemoveDuplicates && --ahead[(size_t)group[i]] > 0) r.Start = -1;
    if (r.Start < 0 || r.Start >= r.End || r.Start >= Length) {
      if (i != Regions.size() - 1) {
        r = std::move(Regions.back());
        if (RemoveDuplicates) group[i] = group.back();
      }
      Regions.pop_back();
      if (RemoveDuplicates) group.pop_back();
    } else {
      if (r.End >= Length && !r.IsMarker()) r.End = Length - 1;
      if (i > 0 && r.Start < Regions[i - 1].Start) sorted = false;
      ++i;
    }
  }
  if (!sorted) SortRegions();
  return FinishRegions(Regions, Length, FixMarkerEnds);
}
