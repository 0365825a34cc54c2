// Standard MIDI File reading: a byte-level parser that reports chunks and
// events as records, and a stream object that turns them into tracks of
// events with absolute tick times, a tempo list and a time-signature list.
// There is no writer.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <vector>
#include "vcl/Classes.h"
#include "vcl/SysTypes.h"
#include "win/WinTypes.h"

// The clipboard format "Standard MIDI File", registered at start-up.
extern UINT MidiFileClipboardFormat;

// ---- tempo and time-signature lists ------------------------------------------

struct TMIDNode {
  TMIDNode* Next = nullptr;
  TMIDNode* Prev = nullptr;
};

struct TMidTempoNode : TMIDNode {
  Integer Bpm = 0;
  Integer Time = 0;
};

struct TMidTimeSigNode : TMIDNode {
  Integer Time = 0;
  Byte Numerator = 0;
  Byte Denominator = 0;     // the note value: 4 for a quarter
  Byte ClocksPerClick = 0;  // MIDI clocks per metronome click
  Byte ThirtySecondsPerQuarter = 0;
};

// A doubly linked list sorted by time whose middle pointer is the node at
// index Count / 2.
class TMIDList : public TObject {
 public:
  virtual void FreeNode(TMIDNode* Node) = 0;
  virtual TMIDNode* NewNode() = 0;
  virtual void LinkNode(TMIDNode* Node, TMIDNode* Prev, TMIDNode* Next) = 0;
  TMIDList() = default;
  virtual TMIDNode* NextNode(TMIDNode* Node) = 0;
  virtual TMIDNode* PrevNode(TMIDNode* Node) = 0;
  ~TMIDList() override = default;

  TMIDNode* Append();
  TMIDNode* Insert(Integer Index);
  TMIDNode* NodeAt(Integer Index);
  TMIDNode* Find(Integer Time);
  TMIDNode* FindIndex(Integer Time, Integer& Index);
  TMIDNode* FindOrAdd(Integer Time);
  void Clear();

  TMIDNode* First() const { return FFirst; }
  TMIDNode* Middle() const { return FMiddle; }
  TMIDNode* Last() const { return FLast; }
  Integer Count() const { return FCount; }

 protected:
  virtual Integer NodeTime(TMIDNode* Node) const = 0;
  virtual void SetNodeTime(TMIDNode* Node, Integer Time) = 0;

  TMIDNode* FFirst = nullptr;
  TMIDNode* FMiddle = nullptr;
  TMIDNode* FLast = nullptr;
  Integer FCount = 0;
};

class TMIDNextPrevList : public TMIDList {
 public:
  void LinkNode(TMIDNode* Node, TMIDNode* Prev, TMIDNode* Next) override;
  TMIDNode* NextNode(TMIDNode* Node) override { return Node ? Node->Next : nullptr; }
  TMIDNode* PrevNode(TMIDNode* Node) override { return Node ? Node->Prev : nullptr; }
};

class TMidTempoList : public TMIDNextPrevList {
 public:
  ~TMidTempoList() override { Clear(); }
  void FreeNode(TMIDNode* Node) override;
  TMIDNode* NewNode() override { return new TMidTempoNode; }
  TMidTempoNode* EntryAt(Integer Index) { return static_cast<TMidTempoNode*>(NodeAt(Index)); }

 protected:
  Integer NodeTime(TMIDNode* Node) const override { return static_cast<TMidTempoNode*>(Node)->Time; }
  void SetNodeTime(TMIDNode* Node, Integer Time) override { static_cast<TMidTempoNode*>(Node)->Time = Time; }
};

class TMidTimeSigList : public TMIDNextPrevList {
 public:
  ~TMidTimeSigList() override { Clear(); }
  void FreeNode(TMIDNode* Node) override;
  TMIDNode* NewNode() override { return new TMidTimeSigNode; }
  TMidTimeSigNode* EntryAt(Integer Index) { return static_cast<TMidTimeSigNode*>(NodeAt(Index)); }

 protected:
  Integer NodeTime(TMIDNode* Node) const override { return static_cast<TMidTimeSigNode*>(Node)->Time; }
  void SetNodeTime(TMIDNode* Node, Integer Time) override { static_cast<TMidTimeSigNode*>(Node)->Time = Time; }
};

// ---- events -------------------------------------------------------------------

enum : Byte { mekChannel = 0, mekMeta = 1, mekSysEx = 2, mekMarker = 4 };

class TMidiEvent;
typedef std::function<void(TMidiEvent*)> TMidiEventChange;

class TMidiEvent : public TObject {
 public:
  explicit TMidiEvent(Byte AKind) : Kind(AKind) {}
  // Copies from an event of the same kind only.
  virtual void Assign(const TMidiEvent& Source);
  void SetTime(Integer ATime);

  Byte Kind;
  Integer Time = 0;
  TMidiEventChange OnChange;
};

class TChannelEvent : public TMidiEvent {
 public:
  TChannelEvent() : TMidiEvent(mekChannel) {}
  void Assign(const TMidiEvent& Source) override;
  Byte Status = 0;   // high nibble of the status byte (a real-time byte whole)
  Byte Channel = 0;  // low nibble
  Byte Data1 = 0;
  Byte Data2 = 0;
  Byte DataCount = 1;
};

class TMidiFileEvent : public TMidiEvent {
 public:
  TMidiFileEvent() : TMidiEvent(mekMeta) {}
  void Assign(const TMidiEvent& Source) override;
  TMemoryStream Data;
  Byte MetaType = 0;
};

class TSysExEvent : public TMidiEvent {
 public:
  TSysExEvent() : TMidiEvent(mekSysEx) {}
  void Assign(const TMidiEvent& Source) override;
  TMemoryStream Data;  // the bytes after 0xF0
};

class TMarkerEvent : public TMidiEvent {
 public:
  TMarkerEvent() : TMidiEvent(mekMarker) {}
  void Assign(const TMidiEvent& Source) override;
  AnsiString Text;
};

// ---- parser -------------------------------------------------------------------

// Record kinds handed to OnRecord.
enum : Word {
  mrkHeaderChunk = 1,
  mrkHeaderBody = 2,
  mrkTrackChunk = 3,
  mrkEndOfTrack = 4,
  mrkSysEx = 5,
  mrkMeta = 6,
  mrkMessage = 7,
  mrkRealTime = 8,
};

struct TMidiParseRecord {
  Word Kind = 0;
  Byte* Data = nullptr;   // the parser's buffer, valid during the callback
  Cardinal DataLength = 0;
  Cardinal Delta = 0;
  Byte Status = 0;        // status byte, or the meta type
};

class TMidiParser;
typedef std::function<void(TMidiParser*, const TMidiParseRecord&)> TMidiRecordEvent;

class TMidiParser : public TObject {
 public:
  virtual void Step();
  virtual void ReadTrackEvent();
  virtual void ReadMetaEvent();
  virtual void ReadChannelMessage(Byte Status);
  virtual void StepBack();
  virtual Byte ReadByte();
  virtual Word ReadWord();
  virtual Cardinal ReadTriple();
  virtual Cardinal ReadDWord();
  virtual Cardinal ReadVarLen();
  virtual void DoRecord();
  explicit TMidiParser(TStream* AStream) : FStream(AStream) {}
  virtual void Parse();

  static Byte DataByteCount(Byte Status);
  static bool IsRealTimeByte(Byte B) { return B >= 0xF8; }

  TMidiRecordEvent OnRecord;

 private:
  enum : Byte { psChunk = 1, psHeader = 2, psTrack = 3, psDone = 5 };
  Int64 Remaining();
  void EnsureCapacity(Cardinal Bytes);
  bool ReadData(Cardinal Length);
  void ReadDataBytes(Cardinal Count);

  TStream* FStream;
  Byte FState = 0;
  Integer FTracksDone = 0;
  Integer FTracksExpected = -1;
  TMidiParseRecord FRecord;
  std::vector<Byte> FBuffer;
  Byte FRunningStatus = 0;
};

// ---- stream -------------------------------------------------------------------

class TMidiStream;

class TMidiTrack : public TObject {
 public:
  explicit TMidiTrack(TMidiStream* AOwner) : Owner(AOwner) {}
  ~TMidiTrack() override { ClearEvents(); }
  Integer GetEventCount() const { return (Integer)FEvents.size(); }
  TMidiEvent* GetEvent(Integer Index) const;  // EListError out of range
  TMidiEvent* AddEvent(Byte Kind);            // nullptr for an unknown kind
  void ClearEvents() { FEvents.clear(); }
  void EventChanged(TMidiEvent*) {}

  TMidiStream* Owner;
  Cardinal ChunkLength = 0;
  AnsiString TrackName;
  AnsiString InstrumentName;

 private:
  std::vector<std::unique_ptr<TMidiEvent>> FEvents;
};

class TMidiStream : public TObject {
 public:
  TMidiStream();
  ~TMidiStream() override { ClearTracks(); }
  void LoadFromFile(const String& FileName);  // EFOpenError
  void LoadFromStream(TStream* Stream);
  Integer GetTrackCount() const { return (Integer)FTracks.size(); }
  TMidiTrack* GetTrack(Integer Index) const;  // EListError out of range
  TMidiTrack* AddTrack();
  void ClearTracks() { FTracks.clear(); }
  Integer AdvanceTime(Cardinal Delta);
  TMidTempoNode* TempoEntryAt(Integer Time);
  TMidTimeSigNode* TimeSigEntryAt(Integer Time);

  Integer RunningTime = 0;
  Integer Format = 0;
  Integer Division = 0;
  TMidTempoList TempoList;
  TMidTimeSigList TimeSigList;

 private:
  void HandleParserRecord(TMidiParser* Parser, const TMidiParseRecord& Record);
  void HandleMetaRecord(const TMidiParseRecord& Record);
  TMidiTrack* LastTrack() const { return FTracks.empty() ? nullptr : FTracks.back().get(); }

  std::vector<std::unique_ptr<TMidiTrack>> FTracks;
  std::mutex FLock;  // kept for callers; nothing here enters it
};

// Beats per minute of a tempo event's bytes (microseconds per quarter note,
// big-endian), rounded to the nearest, ties to even; 0 for a zero value.
Integer DecodeTempo(const Byte* Data, Cardinal Length);
// 2^N in the low 8 bits (0 from N = 8 on).
Byte PowerOfTwo(Byte N);
