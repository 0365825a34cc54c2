// A MIDI file through TMidiStream.LoadFromStream: no exception; both lists
// sorted by time with the middle pointer at index Count / 2; events only of
// the known kinds, channel events with at most two data bytes, and no event
// holding more bytes than the input.
#include <string>
#include "audio/MIDIFileParser.h"
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Walks the list once from First, comparing neighbours and counting nodes, then holds the result
// against Count and Last. TNode must be the type the list really stores, since the casts are
// unchecked.
template <class TNode>
std::string CheckList(const char* Name, TMIDList& List) {
  const std::string name(Name);
  // Both 4 and 5 nodes put the middle at index 2; an empty list passes whatever its middle pointer
  // holds.
  if (List.NodeAt(List.Count() / 2) != List.Middle() && List.Count() > 0)
    return name + ": the middle pointer is not the node at index count / 2";
  Integer n = 0;
  const TNode* prev = nullptr;
  for (TMIDNode* node = List.First(); node; node = node->Next, ++n) {
    const TNode* t = static_cast<const TNode*>(node);
    // Equal times are in order; only a step back in time fails.
    if (prev && prev->Time > t->Time) return name + ": the list is not sorted by time";
    // Ends the walk if the links form a loop, which nodes of equal time would otherwise keep going
    // forever. With a count of 3 it returns at n = 4; a single extra node is left to the
    // comparison after the loop.
    if (n > List.Count()) return name + ": more nodes than the count";
    prev = t;
  }
  if (n != List.Count()) return name + ": the count differs from the nodes";
  // For an empty list prev is still null, so Last must be null too.
  if (prev != static_cast<const TNode*>(List.Last())) return name + ": the last pointer is not the last node";
  return "";
}

std::string CheckEvents(const TMidiStream& S, size_t Size) {
  for (Integer t = 0; t < S.GetTrackCount(); ++t) {
    const TMidiTrack* track = S.GetTrack(t);
    for (Integer i = 0; i < track->GetEventCount(); ++i) {
      TMidiEvent* e = track->GetEvent(i);
      // Kind alone decides which event class the pointer is cast to, so a new kind needs its own
      // case here before its fields can be read.
      switch (e->Kind) {
        case mekChannel:
          if (static_cast<TChannelEvent*>(e)->DataCount > 2) return "a channel event holds more than two data bytes";
          break;
        case mekMeta:
          // A length field can claim far more than the file has: 1000 bytes announced in a 20-byte
          // input must not yield an event of 1000.
          if ((size_t)static_cast<TMidiFileEvent*>(e)->Data.Size() > Size) return "a meta event outgrows the input";
          break;
        case mekSysEx:
          if ((size_t)static_cast<TSysExEvent*>(e)->Data.Size() > Size) return "a SysEx event outgrows the input";
          break;
        case mekMarker:
          if (static_cast<TMarkerEvent*>(e)->Text.size() > Size) return "a marker outgrows the input";
          break;
        default:
          return "an event of unknown kind";
      }
    }
    if (track->TrackName.size() > Size || track->InstrumentName.size() > Size) return "a name outgrows the input";
  }
  return "";
}

}  // namespace

std::string CheckMidi(const uint8_t* Data, size_t Size) {
  try {
    TMidiStream s;
    TMemoryStream in;
    fuzz::FillStream(in, Data, Size);
    s.LoadFromStream(&in);
    // The first complaint is kept: each later check runs only while r is empty.
    std::string r = CheckList<TMidTempoNode>("tempo list", s.TempoList);
    if (r.empty()) r = CheckList<TMidTimeSigNode>("time-signature list", s.TimeSigList);
    if (r.empty()) r = CheckEvents(s, Size);
    return r;
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the MIDI check", e);
  }
}
