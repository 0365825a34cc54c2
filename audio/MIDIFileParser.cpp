/*
 * Turns a Standard MIDI File into tracks of events, plus tempo and time signature lists shared by
 * all tracks. TMidiParser walks the bytes as a small state machine and hands out one record at a
 * time through OnRecord. TMidiStream receives these records during Parse, adds up their delta
 * times in RunningTime and creates the events or list entries. The lists are doubly linked and
 * kept in ascending time order, with an extra pointer to the middle node to shorten walks.
 */
#include "audio/MIDIFileParser.h"

#include <cmath>
#include <cstring>

#include "win/WinClipboard.h"

// Windows gives the same number to every program that registers this name, which lets them
// exchange the data.
UINT MidiFileClipboardFormat = RegisterClipboardFormat("Standard MIDI File");

// ---- lists --------------------------------------------------------------------

void TMIDNextPrevList::LinkNode(TMIDNode* Node, TMIDNode* Prev, TMIDNode* Next) {
  // Only the links between nodes are set here; the first, middle and last pointers and the count
  // are left to the caller.
  Node->Prev = Prev;
  Node->Next = Next;
  if (Prev) Prev->Next = Node;
  if (Next) Next->Prev = Node;
}

// Unlinks the node from its neighbours but does not touch the list's own pointers or count; Clear
// resets those afterwards. The cast makes delete work on the concrete node type.
void TMidTempoList::FreeNode(TMIDNode* Node) {
  if (Node->Prev) Node->Prev->Next = Node->Next;
  if (Node->Next) Node->Next->Prev = Node->Prev;
  delete static_cast<TMidTempoNode*>(Node);
}

void TMidTimeSigList::FreeNode(TMIDNode* Node) {
  if (Node->Prev) Node->Prev->Next = Node->Next;
  if (Node->Next) Node->Next->Prev = Node->Prev;
  delete static_cast<TMidTimeSigNode*>(Node);
}

// The middle pointer follows index Count / 2: one step on when an append
// makes the count even.
TMIDNode* TMIDList::Append() {
  TMIDNode* node = NewNode();
  LinkNode(node, FLast, nullptr);
  if (!FFirst) {
    FFirst = node;
    FMiddle = node;
    FLast = node;
  }
  ++FCount;
  // The new node must already be linked, since it can be the next middle: when the second node is
  // appended, the middle moves from index 0 to 1. It stays there for three nodes and moves to 2
  // for four.
  if (FCount % 2 == 0) FMiddle = NextNode(FMiddle);
  FLast = node;
  return node;
}

// An insertion at or before the middle shifts the middle node one index up,
// so it steps back when the new half did not grow; one after it leaves the
// middle node's index, so it steps on when the half grew.
TMIDNode* TMIDList::Insert(Integer Index) {
  // Accepts indexes from 0 to Count inclusive and returns null for others. Inserting at Count is
  // an append, which is the only case that changes the last pointer.
  if (Index < 0 || Index > FCount) return nullptr;
  if (Index == FCount) return Append();
  const Integer half = FCount / 2;
  TMIDNode* at = NodeAt(Index);
  TMIDNode* node = NewNode();
  // The previous node of at is fetched before the links change; it is null when inserting at the
  // front.
  LinkNode(node, PrevNode(at), at);
  if (Index == 0) FFirst = node;
  ++FCount;
  const bool even = FCount % 2 == 0;
  // With 4 nodes the middle has index 2. Inserting at 1 pushes it to 3 while half of 5 is still 2,
  // so it steps back. With 5 nodes, inserting at 4 leaves it at 2 while half of 6 is 3, so it
  // steps on.
  if (Index > half) {
    if (even) FMiddle = NextNode(FMiddle);
  } else if (!even) {
    FMiddle = PrevNode(FMiddle);
  }
  return node;
}

// Returns the ends and the middle directly and otherwise walks forward from the nearer starting
// point below the index. For index 7 of 10 the walk starts at 6, just after the middle, and takes
// one step.
TMIDNode* TMIDList::NodeAt(Integer Index) {
  if (Index < 0 || Index >= FCount) return nullptr;
  if (Index == 0) return FFirst;
  if (Index == FCount - 1) return FLast;
  const Integer half = FCount / 2;
  if (Index == half) return FMiddle;
  TMIDNode* node;
  Integer i;
  if (Index < half) {
    node = NextNode(FFirst);
    i = 1;
  } else {
    node = NextNode(FMiddle);
    i = half + 1;
  }
  while (node && i < Index) {
    node = NextNode(node);
    ++i;
  }
  return node;
}

// Looks for an exact time and returns null when there is none. It relies on ascending times: the
// comparison with the middle picks the half to search, and the walk stops as soon as it has passed
// the time.
TMIDNode* TMIDList::Find(Integer Time) {
  if (!FFirst) return nullptr;
  if (NodeTime(FFirst) == Time) return FFirst;
  if (NodeTime(FMiddle) == Time) return FMiddle;
  if (NodeTime(FLast) == Time) return FLast;
  if (Time < NodeTime(FMiddle)) {
    for (TMIDNode* n = PrevNode(FMiddle); n; n = PrevNode(n)) {
      if (NodeTime(n) == Time) return n;
      if (NodeTime(n) < Time) break;
    }
  } else {
    for (TMIDNode* n = NextNode(FMiddle); n; n = NextNode(n)) {
      if (NodeTime(n) == Time) return n;
      if (NodeTime(n) > Time) break;
    }
  }
  return nullptr;
}

// Gives the first node at or after Time, and in Index the place where a node with that time
// belongs. With times 0, 480 and 960, a search for 500 gives the node at 960 and index 2; a search
// for 1000 gives null and index 3.
TMIDNode* TMIDList::FindIndex(Integer Time, Integer& Index) {
  Index = 0;
  for (TMIDNode* n = FFirst; n; n = NextNode(n), ++Index)
    if (NodeTime(n) >= Time) return n;
  Index = FCount;
  return nullptr;
}

// Inserting at the index found keeps the list in ascending order and allows one node per time;
// Find depends on that order. The time must be set right after the insertion, before another
// search runs.
TMIDNode* TMIDList::FindOrAdd(Integer Time) {
  Integer index;
  TMIDNode* node = FindIndex(Time, index);
  if (node && NodeTime(node) == Time) return node;
  node = Insert(index);
  SetNodeTime(node, Time);
  return node;
}

void TMIDList::Clear() {
  TMIDNode* n = FFirst;
  while (n) {
    // The successor has to be fetched before the node is deleted.
    TMIDNode* next = NextNode(n);
    FreeNode(n);
    n = next;
  }
  FFirst = FMiddle = FLast = nullptr;
  FCount = 0;
}

// ---- events -------------------------------------------------------------------

namespace {
void CopyStream(TMemoryStream& Dest, TMemoryStream& Source) {
  Dest.SetSize(Source.Size());
  if (Source.Size() > 0) std::memcpy(Dest.Memory(), Source.Memory(), (size_t)Source.Size());
}

// The bytes are copied because R.Data points into the parser's buffer, which the next event
// overwrites. The position is set to 0 so that readers begin at the first byte.
void FillStream(TMemoryStream& Dest, const Byte* Data, Cardinal Length) {
  Dest.SetSize(Length);
  if (Length) std::memcpy(Dest.Memory(), Data, Length);
  Dest.SetPosition(0);
}

// Uses the recorded length, as the data has no terminating zero.
AnsiString Text(const TMidiParseRecord& R) { return AnsiString(reinterpret_cast<const char*>(R.Data), R.DataLength); }
}  // namespace

// A source of another kind changes nothing. OnChange is copied too, so the target then reports to
// the same handler as the source.
void TMidiEvent::Assign(const TMidiEvent& Source) {
  if (Source.Kind != Kind) return;
  Time = Source.Time;
  OnChange = Source.OnChange;
}

// Writing to Time directly does not notify the handler; only this method does.
void TMidiEvent::SetTime(Integer ATime) {
  Time = ATime;
  if (OnChange) OnChange(this);
}

void TChannelEvent::Assign(const TMidiEvent& Source) {
  // The check has to be repeated in the derived classes: the base method returns silently on a
  // mismatch, and the cast below is valid only for equal kinds.
  if (Source.Kind != Kind) return;
  TMidiEvent::Assign(Source);
  const auto& s = static_cast<const TChannelEvent&>(Source);
  Status = s.Status;
  Channel = s.Channel;
  Data1 = s.Data1;
  Data2 = s.Data2;
  DataCount = s.DataCount;
}

void TMidiFileEvent::Assign(const TMidiEvent& Source) {
  if (Source.Kind != Kind) return;
  TMidiEvent::Assign(Source);
  // The const is removed only to reach the stream's size and memory; the source is not changed.
  auto& s = const_cast<TMidiFileEvent&>(static_cast<const TMidiFileEvent&>(Source));
  CopyStream(Data, s.Data);
  MetaType = s.MetaType;
}

void TSysExEvent::Assign(const TMidiEvent& Source) {
  if (Source.Kind != Kind) return;
  TMidiEvent::Assign(Source);
  CopyStream(Data, const_cast<TSysExEvent&>(static_cast<const TSysExEvent&>(Source)).Data);
}

void TMarkerEvent::Assign(const TMidiEvent& Source) {
  if (Source.Kind != Kind) return;
  TMidiEvent::Assign(Source);
  Text = static_cast<const TMarkerEvent&>(Source).Text;
}

// Converts big-endian microseconds per quarter note into beats per minute: the bytes 07 A1 20 are
// 500000, which gives 120. Empty or all-zero data gives 0 and so avoids a division by zero.
Integer DecodeTempo(const Byte* Data, Cardinal Length) {
  UInt64 v = 0;
  for (Cardinal i = 0; i < Length; ++i) v = (v << 8) | Data[i];
  if (v == 0) return 0;
  return (Integer)std::nearbyint(60000000.0 / (double)v);
}

// Time signatures store the denominator as an exponent: 3 means 8. From 8 on the result would not
// fit a byte, and 0 is returned.
Byte PowerOfTwo(Byte N) { return N < 8 ? (Byte)(1u << N) : 0; }

// ---- parser -------------------------------------------------------------------

Int64 TMidiParser::Remaining() { return FStream->Size() - FStream->Position(); }

// The end of the stream yields 0, which callers cannot tell from a real zero byte.
Byte TMidiParser::ReadByte() {
  Byte b = 0;
  if (FStream->Read(&b, 1) != 1) return 0;
  return b;
}

// Big-endian, like the longer reads below. With too few bytes left they return 0 and do not move
// the position.
Word TMidiParser::ReadWord() {
  if (Remaining() < 2) return 0;
  Byte b[2];
  FStream->Read(b, 2);
  return (Word)((b[0] << 8) | b[1]);
}

Cardinal TMidiParser::ReadTriple() {
  if (Remaining() < 3) return 0;
  Byte b[3];
  FStream->Read(b, 3);
  return ((Cardinal)b[0] << 16) | ((Cardinal)b[1] << 8) | b[2];
}

Cardinal TMidiParser::ReadDWord() {
  if (Remaining() < 4) return 0;
  Byte b[4];
  FStream->Read(b, 4);
  return ((Cardinal)b[0] << 24) | ((Cardinal)b[1] << 16) | ((Cardinal)b[2] << 8) | b[3];
}

// Unsigned and wrapping: only the low 32 bits of a long quantity remain.
Cardinal TMidiParser::ReadVarLen() {
  // Each byte adds seven bits, and a set high bit announces another one: 81 48 gives 1 * 128 + 72
  // = 200. The end of the stream also ends the number.
  Cardinal v = 0;
  while (Remaining() > 0) {
    const Byte b = ReadByte();
    v = (v << 7) | (b & 0x7F);
    if (!(b & 0x80)) break;
  }
  return v;
}

void TMidiParser::StepBack() {
  if (FStream->Position() > 0) FStream->Seek(-1, soCurrent);
}

void TMidiParser::DoRecord() {
  if (OnRecord) OnRecord(this, FRecord);
}

// Gives 2 for 0x90, 1 for 0xC5 and 0 for 0xF8. The value 255 means that no count is known, and
// ReadDataBytes then reads nothing.
Byte TMidiParser::DataByteCount(Byte Status) {
  if ((Status >= 0x80 && Status <= 0xBF) || (Status >= 0xE0 && Status <= 0xEF) || Status == 0xF2) return 2;
  if ((Status >= 0xC0 && Status <= 0xDF) || Status == 0xF3) return 1;
  if (Status >= 0xF8) return 0;
  return 255;
}

void TMidiParser::EnsureCapacity(Cardinal Bytes) {
  if (Bytes > FBuffer.size()) FBuffer.resize(Bytes);
  // Growing the buffer can move it, so the record's pointer is renewed on every call.
  FRecord.Data = FBuffer.data();
}

// Reads Length bytes into the buffer, zeros past the end of the stream. A
// length beyond the whole stream cannot be an event: it ends the parse.
bool TMidiParser::ReadData(Cardinal Length) {
  // Checked before the buffer grows, so a damaged length cannot ask for gigabytes. Callers return
  // without a record, and Parse stops.
  if ((Int64)Length > FStream->Size()) {
    FState = psDone;
    return false;
  }
  EnsureCapacity(Length);
  const Int64 avail = Remaining() > 0 ? Remaining() : 0;
  const Cardinal got = (Int64)Length < avail ? Length : (Cardinal)avail;
  if (got) FStream->Read(FBuffer.data(), (int32_t)got);
  std::memset(FBuffer.data() + got, 0, Length - got);
  FRecord.DataLength = Length;
  return true;
}

// Appends behind the bytes already counted in DataLength; with running status the first data byte
// is in place before the call. Counts from 128 up stand for an unknown length and are ignored.
void TMidiParser::ReadDataBytes(Cardinal Count) {
  if (Count >= 128) return;
  EnsureCapacity(FRecord.DataLength + Count);
  Cardinal stored = 0;
  while (stored < Count) {
    const Byte b = ReadByte();
    // Real-time bytes may stand between the data bytes of another message. They go out at once in
    // a record of their own, before the message they interrupt, and leave the half-filled FRecord
    // alone.
    if (IsRealTimeByte(b)) {
      TMidiParseRecord rt;
      rt.Kind = mrkRealTime;
      rt.Data = FBuffer.data();
      rt.Status = b;
      if (OnRecord) OnRecord(this, rt);
      continue;
    }
    FBuffer[FRecord.DataLength++] = b;
    ++stored;
  }
}

void TMidiParser::Parse() {
  if (!FStream) return;
  FRunningStatus = 0;
  FRecord = TMidiParseRecord();
  FBuffer.assign(8, 0);
  FRecord.Data = FBuffer.data();
  // No header has been seen yet; -1 never equals the number of finished tracks, so a file without
  // a header is not ended by that count.
  FTracksExpected = -1;
  FTracksDone = 0;
  FState = psChunk;
  FStream->SetPosition(0);
  try {
    while (FStream->Position() < FStream->Size() - 1 && FState != psDone) Step();
  } catch (...) {
    FBuffer.clear();
    FBuffer.shrink_to_fit();
    throw;
  }
  // The records' data lived in this buffer, so a handler must copy what it wants to keep.
  FBuffer.clear();
  FBuffer.shrink_to_fit();
}

void TMidiParser::Step() {
  // The record is reused for each step. The length must return to 0 because ReadDataBytes appends
  // to it.
  FRecord.DataLength = 0;
  FRecord.Kind = 0;
  FRecord.Delta = 0;
  FRecord.Status = 0;
  switch (FState) {
    case psChunk: {
      if (Remaining() < 4) {
        // Moving on by one byte lets the loop in Parse reach its end; otherwise it would repeat
        // this step forever.
        FStream->Seek(1, soCurrent);
        return;
      }
      const Cardinal tag = ReadDWord();
      if (tag == 0x4D546864 || tag == 0x4D54726B) {
        const Cardinal length = ReadDWord();
        EnsureCapacity(4);
        // Stored in the machine's byte order, not the file's, since the handler copies it straight
        // back into an integer. The three words of the header body are passed the same way.
        std::memcpy(FBuffer.data(), &length, 4);
        FRecord.DataLength = 4;
        FRecord.Kind = tag == 0x4D546864 ? mrkHeaderChunk : mrkTrackChunk;
        DoRecord();
        FState = tag == 0x4D546864 ? psHeader : psTrack;
      } else {
        const Cardinal length = ReadDWord();
        // Chunks of other types are skipped by their length; a length that passes the end of the
        // stream ends the parse.
        if ((Int64)length > Remaining()) FState = psDone;
        else FStream->Seek(length, soCurrent);
      }
      break;
    }
    case psHeader: {
      FRecord.Kind = mrkHeaderBody;
      Word w[3];
      for (Word& v : w) v = ReadWord();
      // The second word is the track count; ReadMetaEvent stops the parse once that many tracks
      // have ended.
      FTracksExpected = w[1];
      EnsureCapacity(6);
      std::memcpy(FBuffer.data(), w, 6);
      FRecord.DataLength = 6;
      DoRecord();
      FState = psChunk;
      break;
    }
    case psTrack:
      ReadTrackEvent();
      break;
    default:
      break;
  }
}

void TMidiParser::ReadTrackEvent() {
  FRecord.Delta = ReadVarLen();
  const Byte b = ReadByte();
  if (b == 0xF0) {
    FRecord.Kind = mrkSysEx;
    FRecord.Status = b;
    if (!ReadData(ReadVarLen())) return;
    DoRecord();
    // After this event a data byte without a status has no message to continue: the count for
    // status 0 is unknown, so nothing more is read for it.
    FRunningStatus = 0;
  } else if (b == 0xFF) {
    ReadMetaEvent();
  } else {
    ReadChannelMessage(b);
  }
}

void TMidiParser::ReadMetaEvent() {
  // For meta events the record's Status holds the meta type, and HandleMetaRecord selects by it.
  // The running status is left as it was.
  FRecord.Status = ReadByte();
  FRecord.Kind = mrkMeta;
  if (!ReadData(ReadVarLen())) return;
  if (FRecord.Status == 0x2F) {
    FRecord.Kind = mrkEndOfTrack;
    DoRecord();
    // The end-of-track event, not the chunk length, decides where the next chunk is looked for.
    FState = psChunk;
    ++FTracksDone;
    if (FTracksDone == FTracksExpected) FState = psDone;
  } else {
    DoRecord();
  }
}

// A byte below 0x80 is no status but the first data byte of a message that repeats the last
// status. After 90 3C 40, the bytes 3E 40 are again a 0x90 message: 3E goes to the front of the
// buffer and one more byte is read.
void TMidiParser::ReadChannelMessage(Byte Status) {
  FRecord.Kind = mrkMessage;
  if (Status & 0x80) {
    FRecord.Status = Status;
    FRunningStatus = Status;
    ReadDataBytes(DataByteCount(Status));
  } else {
    FRecord.Status = FRunningStatus;
    EnsureCapacity(1);
    FBuffer[0] = Status;
    FRecord.DataLength = 1;
    // The subtraction is unsigned, so a count of 0 wraps to a huge value and 255 becomes 254;
    // ReadDataBytes ignores both.
    ReadDataBytes((Cardinal)DataByteCount(FRunningStatus) - 1);
  }
  DoRecord();
}

// ---- stream -------------------------------------------------------------------

TMidiEvent* TMidiTrack::GetEvent(Integer Index) const {
  if (Index < 0 || Index >= GetEventCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FEvents[(size_t)Index].get();
}

TMidiEvent* TMidiTrack::AddEvent(Byte Kind) {
  std::unique_ptr<TMidiEvent> e;
  switch (Kind) {
    case mekChannel: e = std::make_unique<TChannelEvent>(); break;
    case mekMeta: e = std::make_unique<TMidiFileEvent>(); break;
    case mekSysEx: e = std::make_unique<TSysExEvent>(); break;
    case mekMarker: e = std::make_unique<TMarkerEvent>(); break;
    default: return nullptr;
  }
  // Starts at the time of the last event, so an event whose time is not set later still keeps the
  // order.
  e->Time = FEvents.empty() ? 0 : FEvents.back()->Time;
  // The handler holds a pointer to this track, so the track must outlive the use of its events.
  // The events are allocated separately, and their addresses stay valid when the vector grows.
  e->OnChange = [this](TMidiEvent* Event) { EventChanged(Event); };
  FEvents.push_back(std::move(e));
  return FEvents.back().get();
}

TMidiStream::TMidiStream() {
  // A 4/4 signature at time 0 exists from the start. A signature that a file gives for time 0
  // finds this node and overwrites it rather than adding a second one.
  auto* sig = static_cast<TMidTimeSigNode*>(TimeSigList.Append());
  sig->Time = 0;
  sig->Numerator = 4;
  sig->Denominator = 4;
  sig->ClocksPerClick = 24;
  sig->ThirtySecondsPerQuarter = 8;
}

void TMidiStream::LoadFromFile(const String& FileName) {
  TMemoryStream m;
  m.LoadFromFile(FileName);
  LoadFromStream(&m);
}

void TMidiStream::LoadFromStream(TStream* Stream) {
  ClearTracks();
  TMidiParser parser(Stream);
  // The handler is called from within Parse, so the tracks are filled when Parse returns.
  parser.OnRecord = [this](TMidiParser* P, const TMidiParseRecord& R) { HandleParserRecord(P, R); };
  parser.Parse();
}

TMidiTrack* TMidiStream::GetTrack(Integer Index) const {
  if (Index < 0 || Index >= GetTrackCount()) throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FTracks[(size_t)Index].get();
}

TMidiTrack* TMidiStream::AddTrack() {
  FTracks.push_back(std::make_unique<TMidiTrack>(this));
  return FTracks.back().get();
}

// Wrap-around: a running time past 2^31 turns negative rather than overflow.
Integer TMidiStream::AdvanceTime(Cardinal Delta) {
  RunningTime = (Integer)((Cardinal)RunningTime + Delta);
  return RunningTime;
}

TMidTempoNode* TMidiStream::TempoEntryAt(Integer Time) {
  return static_cast<TMidTempoNode*>(TempoList.FindOrAdd(Time));
}

TMidTimeSigNode* TMidiStream::TimeSigEntryAt(Integer Time) {
  return static_cast<TMidTimeSigNode*>(TimeSigList.FindOrAdd(Time));
}

void TMidiStream::HandleParserRecord(TMidiParser*, const TMidiParseRecord& R) {
  // Null until the first track chunk arrives; events before that are dropped.
  TMidiTrack* track = LastTrack();
  switch (R.Kind) {
    case mrkHeaderBody: {
      Word w[3];
      std::memcpy(w, R.Data, 6);
      Format = w[0];
      Division = w[2];
      break;
    }
    case mrkTrackChunk: {
      track = AddTrack();
      // Delta times count from the start of their own track. Event times are therefore absolute
      // within the track, and tempo entries from different tracks fall on one common scale.
      RunningTime = 0;
      std::memcpy(&track->ChunkLength, R.Data, 4);
      break;
    }
    case mrkSysEx: {
      if (!track) break;
      auto* e = static_cast<TSysExEvent*>(track->AddEvent(mekSysEx));
      FillStream(e->Data, R.Data, R.DataLength);
      e->SetTime(AdvanceTime(R.Delta));
      break;
    }
    case mrkMeta:
      HandleMetaRecord(R);
      break;
    case mrkMessage: {
      if (!track) break;
      auto* e = static_cast<TChannelEvent*>(track->AddEvent(mekChannel));
      e->SetTime(AdvanceTime(R.Delta));
      // Splits the status into message type and channel: 0x93 becomes 0x90 and channel 3.
      e->Status = R.Status & 0xF0;
      e->Channel = R.Status & 0x0F;
      if (R.DataLength >= 1) e->Data1 = R.Data[0];
      if (R.DataLength >= 2) e->Data2 = R.Data[1];
      // Tells how many of Data1 and Data2 came from the file.
      e->DataCount = (Byte)R.DataLength;
      break;
    }
    case mrkRealTime: {
      if (!track) break;
      auto* e = static_cast<TChannelEvent*>(track->AddEvent(mekChannel));
      e->SetTime(AdvanceTime(R.Delta));
      // Real-time messages have no channel, so the status is kept whole.
      e->Status = R.Status;
      e->DataCount = 0;
      break;
    }
    default:
      break;
  }
}

void TMidiStream::HandleMetaRecord(const TMidiParseRecord& R) {
  TMidiTrack* track = LastTrack();
  if (!track) return;
  switch (R.Status) {
    case 0x03:
      track->TrackName = Text(R);
      // Names create no event, but their delta must still be added; otherwise everything after
      // them in the track would come too early.
      AdvanceTime(R.Delta);
      break;
    case 0x04:
      track->InstrumentName = Text(R);
      AdvanceTime(R.Delta);
      break;
    case 0x06: {
      auto* e = static_cast<TMarkerEvent*>(track->AddEvent(mekMarker));
      e->SetTime(AdvanceTime(R.Delta));
      e->Text = Text(R);
      break;
    }
    case 0x51: {
      const Integer time = AdvanceTime(R.Delta);
      // A tempo at a time that already has an entry replaces that entry's value, even when it
      // comes from another track.
      TMidTempoNode* entry = TempoEntryAt(time);
      entry->Bpm = DecodeTempo(R.Data, R.DataLength);
      entry->Time = RunningTime;
      break;
    }
    case 0x58: {
      const Integer time = AdvanceTime(R.Delta);
      TMidTimeSigNode* entry = TimeSigEntryAt(time);
      // The bytes 6, 3, 24, 8 give 6/8 with 24 clocks per click. Shorter data leaves the values
      // that the entry already had.
      if (R.DataLength > 3) {
        entry->Numerator = R.Data[0];
        entry->Denominator = PowerOfTwo(R.Data[1]);
        entry->ClocksPerClick = R.Data[2];
        entry->ThirtySecondsPerQuarter = R.Data[3];
      }
      entry->Time = RunningTime;
      break;
    }
    default: {
      auto* e = static_cast<TMidiFileEvent*>(track->AddEvent(mekMeta));
      // Other meta events are kept as raw bytes together with their type.
      e->MetaType = R.Status;
      FillStream(e->Data, R.Data, R.DataLength);
      e->SetTime(AdvanceTime(R.Delta));
      break;
    }
  }
}
