// MIDI files from hand-written bytes and from mido; the tempo and
// time-signature lists' order and middle pointer.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "audio/MIDIFileParser.h"

namespace {
typedef std::vector<uint8_t> Bytes;

// Writes the four tag characters, then the body's size as four bytes, highest first (shifts 24,
// 16, 8, 0), then the body. A 12-byte body gets 00 00 00 0C. The size is always taken from Body,
// so a test that needs a false chunk length has to spell out its bytes itself.
Bytes Chunk(const char* Tag, const Bytes& Body) {
  Bytes b(Tag, Tag + 4);
  const uint32_t n = (uint32_t)Body.size();
  for (int s = 24; s >= 0; s -= 8) b.push_back((uint8_t)(n >> s));
  b.insert(b.end(), Body.begin(), Body.end());
  return b;
}

// The three fields are 16 bits each with the high byte first, so Division 0x1E0 is stored as 01
// E0.
Bytes Header(uint16_t Format, uint16_t Tracks, uint16_t Division) {
  return Chunk("MThd", {(uint8_t)(Format >> 8), (uint8_t)Format, (uint8_t)(Tracks >> 8), (uint8_t)Tracks,
                        (uint8_t)(Division >> 8), (uint8_t)Division});
}

// A comes by value and is the copy that grows, so the constants used as operands stay unchanged.
Bytes operator+(Bytes A, const Bytes& B) {
  A.insert(A.end(), B.begin(), B.end());
  return A;
}

// A delta of 0 and the end-of-track meta event (type 0x2F, length 0). The parser adds no event for
// it: a track of one note and kEnd counts 1.
const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

// Events must start with a delta time and hold whole messages, since kEnd follows directly and its
// first byte has to be read as a delta.
Bytes File1(const Bytes& Events) { return Header(0, 1, 96) + Chunk("MTrk", Events + kEnd); }

void Load(TMidiStream& S, const Bytes& B) {
  TMemoryStream m;
  if (!B.empty()) m.WriteBuffer(B.data(), (int32_t)B.size());
  S.LoadFromStream(&m);
}

// The cast is not checked at run time, so the kind is compared first. EXPECT is used because the
// ASSERT macros only work in functions that return void.
TChannelEvent* Channel(TMidiTrack* T, Integer I) {
  EXPECT_EQ(T->GetEvent(I)->Kind, mekChannel);
  return static_cast<TChannelEvent*>(T->GetEvent(I));
}
}  // namespace

// Three note messages reach the parser: 90 3C 40 after a delta of 5, then 3C 00 without a status
// byte, then 91 3E 50 with F8 lying between its status and its data. With F8 as an event of its
// own, that makes four.
TEST(MidiParser, RunningStatusAndRealTimeBytes) {
  TMidiStream s;
  Load(s, File1({0x05, 0x90, 0x3C, 0x40, 0x00, 0x3C, 0x00, 0x00, 0x91, 0xF8, 0x3E, 0x50}));
  ASSERT_EQ(s.GetTrackCount(), 1);
  TMidiTrack* t = s.GetTrack(0);
  ASSERT_EQ(t->GetEventCount(), 4);
  for (Integer i : {0, 1}) {
    EXPECT_EQ(Channel(t, i)->Status, 0x90);
    EXPECT_EQ(Channel(t, i)->Channel, 0);
    EXPECT_EQ(Channel(t, i)->Time, 5);
  }
  // 0x3C is below 0x80, so it can't be a status; the parser reuses 0x90 and takes the byte as the
  // first data byte.
  EXPECT_EQ(Channel(t, 1)->Data1, 0x3C);
  EXPECT_EQ(Channel(t, 1)->Data2, 0);
  // The real-time byte comes first, at the message's time, without data.
  EXPECT_EQ(Channel(t, 2)->Status, 0xF8);
  EXPECT_EQ(Channel(t, 2)->DataCount, 0);
  EXPECT_EQ(Channel(t, 2)->Time, 5);
  // The message broken by F8 is still completed with its own status. 0x91 is split into Status
  // 0x90 and Channel 1.
  EXPECT_EQ(Channel(t, 3)->Status, 0x90);
  EXPECT_EQ(Channel(t, 3)->Channel, 1);
  EXPECT_EQ(Channel(t, 3)->Data1, 0x3E);
  EXPECT_EQ(Channel(t, 3)->Data2, 0x50);
  EXPECT_EQ(Channel(t, 3)->DataCount, 2);
  EXPECT_EQ(Channel(t, 3)->Time, 5);
}

TEST(MidiParser, ChunksTracksAndHeader) {
  const Bytes note = {0x00, 0x90, 0x3C, 0x40};
  TMidiStream s;
  // Two declared, three held, an unknown chunk between the first two.
  Load(s, Header(1, 2, 0x1E0) + Chunk("MTrk", note + kEnd) + Chunk("XUNK", {1, 2, 3, 0x90}) +
              Chunk("MTrk", note + note + kEnd) + Chunk("MTrk", note + note + note + kEnd));
  EXPECT_EQ(s.Format, 1);
  EXPECT_EQ(s.Division, 0x1E0);
  // The header's count is the limit: the unknown chunk is stepped over without using up a track,
  // and the third MTrk is not loaded.
  ASSERT_EQ(s.GetTrackCount(), 2);
  EXPECT_EQ(s.GetTrack(0)->GetEventCount(), 1);
  EXPECT_EQ(s.GetTrack(1)->GetEventCount(), 2);
  // Two notes of 4 bytes and the 4 bytes of kEnd make 12; the 8 bytes of tag and size are not
  // counted.
  EXPECT_EQ(s.GetTrack(1)->ChunkLength, 12u);
  EXPECT_THROW(s.GetTrack(2), EListError);
  // SMPTE divisions are kept as stored.
  TMidiStream smpte;
  // The set top bit marks an SMPTE division: 0xE7 is -25 as a signed byte, for 25 frames a second,
  // and 0x28 is 40 ticks a frame. Division must hold the value unsigned, or the comparison fails.
  Load(smpte, Header(0, 1, 0xE728) + Chunk("MTrk", kEnd));
  EXPECT_EQ(smpte.Division, 0xE728);
}

TEST(MidiParser, MetaEvents) {
  TMidiStream s;
  // A new stream has a 4/4 entry at time 0 before anything is loaded, and loading keeps it: it is
  // the first of the three entries counted at the end.
  ASSERT_EQ(s.TimeSigList.Count(), 1);
  const TMidTimeSigNode* fresh = s.TimeSigList.EntryAt(0);
  EXPECT_EQ(fresh->Time, 0);
  EXPECT_EQ(fresh->Numerator, 4);
  EXPECT_EQ(fresh->Denominator, 4);
  EXPECT_EQ(fresh->ClocksPerClick, 24);
  EXPECT_EQ(fresh->ThirtySecondsPerQuarter, 8);
  // Each delta adds to the running time, also for events that are not stored in the track, so the
  // times run 0, 10, 10, 14, 15, 16, 16, 16, 18, 18.
  Load(s, File1({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,                     // 120 BPM at 0
                 0x0A, 0xFF, 0x03, 0x02, 'N', 'm',                             // name, delta 10
                 0x00, 0xFF, 0x04, 0x01, 'I',                                  // instrument
                 0x04, 0xFF, 0x58, 0x04, 0x06, 0x03, 0x24, 0x08,               // 6/8 at 14
                 0x01, 0xFF, 0x06, 0x02, 'M', 'k',                             // marker at 15
                 0x01, 0xFF, 0x01, 0x02, 'h', 'i',                             // text at 16
                 0x00, 0xFF, 0x7F, 0x03, 0x00, 0x20, 0x11,                     // sequencer data
                 0x00, 0xFF, 0x51, 0x00,                                       // tempo 0 at 16
                 0x02, 0xFF, 0x58, 0x04, 0x02, 0x09, 0x18, 0x08,               // exponent 9 at 18
                 0x00, 0x90, 0x3C, 0x40}));
  TMidiTrack* t = s.GetTrack(0);
  EXPECT_EQ(t->TrackName, "Nm");
  EXPECT_EQ(t->InstrumentName, "I");
  // Names go to the track's fields, and tempos and time signatures to the stream's lists. The
  // marker, the text, the sequencer data and the note remain as events.
  ASSERT_EQ(t->GetEventCount(), 4);
  EXPECT_EQ(t->GetEvent(0)->Kind, mekMarker);
  EXPECT_EQ(static_cast<TMarkerEvent*>(t->GetEvent(0))->Text, "Mk");
  EXPECT_EQ(t->GetEvent(0)->Time, 15);
  auto* text = static_cast<TMidiFileEvent*>(t->GetEvent(1));
  ASSERT_EQ(text->Kind, mekMeta);
  EXPECT_EQ(text->MetaType, 0x01);
  EXPECT_EQ(text->Time, 16);
  ASSERT_EQ(text->Data.Size(), 2);
  auto* seq = static_cast<TMidiFileEvent*>(t->GetEvent(2));
  EXPECT_EQ(seq->MetaType, 0x7F);
  ASSERT_EQ(seq->Data.Size(), 3);
  EXPECT_EQ(static_cast<const uint8_t*>(seq->Data.Memory())[2], 0x11);
  EXPECT_EQ(t->GetEvent(3)->Time, 18);

  // 07 A1 20 is 500000 microseconds a quarter note, and 60000000 / 500000 is 120. The tempo event
  // without data still adds an entry, with Bpm 0.
  ASSERT_EQ(s.TempoList.Count(), 2);
  EXPECT_EQ(s.TempoList.EntryAt(0)->Bpm, 120);
  EXPECT_EQ(s.TempoList.EntryAt(1)->Time, 16);
  EXPECT_EQ(s.TempoList.EntryAt(1)->Bpm, 0);
  ASSERT_EQ(s.TimeSigList.Count(), 3);
  const TMidTimeSigNode* six8 = s.TimeSigList.EntryAt(1);
  EXPECT_EQ(six8->Time, 14);
  EXPECT_EQ(six8->Numerator, 6);
  // The file stores the denominator as a power of two: 3 gives 8.
  EXPECT_EQ(six8->Denominator, 8);
  EXPECT_EQ(six8->ClocksPerClick, 0x24);
  EXPECT_EQ(six8->ThirtySecondsPerQuarter, 8);
  EXPECT_EQ(s.TimeSigList.EntryAt(2)->Denominator, 0);  // 2^9 keeps its low 8 bits
}

TEST(MidiParser, DecodeTempoRoundsTiesToEven) {
  // The bytes are read as one number, highest first, and 60000000 is divided by it.
  const Byte t120[] = {0x07, 0xA1, 0x20}, t0[] = {0, 0, 0}, tie[] = {0x01, 0x00};  // 60e6 / 256 = 234375
  EXPECT_EQ(DecodeTempo(t120, 3), 120);
  // A value of 0, from zero bytes or from no bytes, gives 0 instead of a division by zero.
  EXPECT_EQ(DecodeTempo(t0, 3), 0);
  EXPECT_EQ(DecodeTempo(t0, 0), 0);
  EXPECT_EQ(DecodeTempo(tie, 2), 234375);
  const Byte half[] = {0x00, 0x77, 0x35, 0x94, 0x00};  // 125e6: 0.48 rounds to 0
  // The five bytes are 0x77359400, or 2000000000; 60000000 divided by that is 0.03, which rounds
  // to 0.
  EXPECT_EQ(DecodeTempo(half, 5), 0);
  const Byte even[] = {0x02, 0x62, 0x5A};  // 156250: 384 exactly
  EXPECT_EQ(DecodeTempo(even, 3), 384);
}

// Overruns: a short one reads zeros; one larger than the whole stream ends
// the parse; endless and huge variable-length numbers wrap.
TEST(MidiParser, LengthsPastTheEnd) {
  TMidiStream s;
  // The text event claims 6 bytes but only 2 are left, and no end-of-track event follows. The
  // event keeps its claimed size, with zeros for the 4 bytes that don't exist.
  Load(s, Header(0, 1, 96) + Chunk("MTrk", {0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x06, 'a', 'b'}));
  TMidiTrack* t = s.GetTrack(0);
  ASSERT_EQ(t->GetEventCount(), 2);
  auto* text = static_cast<TMidiFileEvent*>(t->GetEvent(1));
  ASSERT_EQ(text->Data.Size(), 6);
  const uint8_t* p = static_cast<const uint8_t*>(text->Data.Memory());
  EXPECT_EQ(Bytes(p, p + 6), (Bytes{'a', 'b', 0, 0, 0, 0}));

  TMidiStream huge;
  // 8F FF FF FF 7F carries 4 + 7 + 7 + 7 + 7 bits, all set, which gives 0xFFFFFFFF as the length
  // of the F0 message. Parsing ends there: the note before it stays, and neither the F0 message
  // nor the note behind it is added.
  Load(huge, File1({0x00, 0x90, 0x3C, 0x40, 0x00, 0xF0, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00, 0x90, 0x3D, 0x40}));
  ASSERT_EQ(huge.GetTrackCount(), 1);
  EXPECT_EQ(huge.GetTrack(0)->GetEventCount(), 1);
  TMidiStream chunk;
  // An unknown chunk with a size of 0xFFFFFFF0 can't be stepped over, so the load ends without a
  // track and without an exception.
  Load(chunk, Header(0, 1, 96) + Bytes{'X', 'X', 'X', 'X', 0xFF, 0xFF, 0xFF, 0xF0, 1, 2, 3});
  EXPECT_EQ(chunk.GetTrackCount(), 0);
  // Deltas of 2^31 and more wrap the running time.
  TMidiStream wrap;
  // 88 80 80 80 00 is 8 shifted left by 28 bits, or 2^31, which becomes INT32_MIN as a signed
  // time. The second delta, ahead of a running-status note, adds 2^31 again and brings the sum
  // back to 0.
  Load(wrap, File1({0x88, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x40, 0x88, 0x80, 0x80, 0x80, 0x00, 0x3C, 0x00}));
  ASSERT_EQ(wrap.GetTrack(0)->GetEventCount(), 2);
  EXPECT_EQ(wrap.GetTrack(0)->GetEvent(0)->Time, INT32_MIN);
  EXPECT_EQ(wrap.GetTrack(0)->GetEvent(1)->Time, 0);
}

TEST(MidiParser, EventsAndAssign) {
  TMidiTrack t(nullptr);
  // AddEvent returns null for a kind it doesn't know.
  EXPECT_EQ(t.AddEvent(3), nullptr);
  auto* a = static_cast<TChannelEvent*>(t.AddEvent(mekChannel));
  a->SetTime(40);
  a->Status = 0x90;
  a->Data1 = 5;
  auto* b = static_cast<TChannelEvent*>(t.AddEvent(mekChannel));
  EXPECT_EQ(b->Time, 40);  // the last event's time
  b->Assign(*a);
  EXPECT_EQ(b->Status, 0x90);
  EXPECT_EQ(b->Data1, 5);
  auto* m = static_cast<TMarkerEvent*>(t.AddEvent(mekMarker));
  m->Text = "x";
  m->Time = 3;
  m->Assign(*a);  // another kind: unchanged
  EXPECT_EQ(m->Time, 3);
  auto* f = static_cast<TMidiFileEvent*>(t.AddEvent(mekMeta));
  f->MetaType = 7;
  const Byte d[] = {1, 2, 3};
  f->Data.WriteBuffer(d, 3);
  auto* g = static_cast<TMidiFileEvent*>(t.AddEvent(mekMeta));
  // Assign between two meta events carries over the data bytes as well as the type.
  g->Assign(*f);
  EXPECT_EQ(g->MetaType, 7);
  ASSERT_EQ(g->Data.Size(), 3);
  EXPECT_EQ(static_cast<const Byte*>(g->Data.Memory())[2], 3);
}

TEST(MidiList, RandomInsertionOrdersStaySortedWithTheMiddleAtHalf) {
  // The fixed seed makes each run insert the same times, so a failure can be repeated.
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    TMidTempoList list;
    std::vector<Integer> times;
    const int n = 1 + round % 13;
    for (int i = 0; i < n; ++i) {
      // Only 50 different times exist, so repeats do occur. FindOrAdd must not add a second node
      // for a known time, which is why the reference vector takes each time once.
      const Integer t = (Integer)(rng() % 50);
      list.FindOrAdd(t);
      if (std::find(times.begin(), times.end(), t) == times.end()) times.push_back(t);
      // Checked after each insertion: the middle pointer is the node at index Count / 2, so index
      // 2 for both 4 and 5 nodes.
      ASSERT_EQ(list.Middle(), list.NodeAt(list.Count() / 2));
    }
    std::sort(times.begin(), times.end());
    ASSERT_EQ(list.Count(), (Integer)times.size());
    for (Integer i = 0; i < list.Count(); ++i) ASSERT_EQ(list.EntryAt(i)->Time, times[(size_t)i]);
    for (Integer t : times) ASSERT_NE(list.Find(t), nullptr);
    // Times stay below 50, so 1000 is never in the list.
    EXPECT_EQ(list.Find(1000), nullptr);
  }
}

TEST(MidiList, NodeAtEveryIndex) {
  for (Integer count = 1; count <= 9; ++count) {
    TMidTimeSigList list;
    // Append returns the new node, and the caller sets its Time.
    for (Integer i = 0; i < count; ++i) static_cast<TMidTimeSigNode*>(list.Append())->Time = i * 10;
    EXPECT_EQ(list.Middle(), list.NodeAt(count / 2));
    for (Integer i = 0; i < count; ++i) EXPECT_EQ(list.EntryAt(i)->Time, i * 10) << count << " " << i;
    EXPECT_EQ(list.NodeAt(count), nullptr);
    // Insertions at both ends and inside keep the order and the middle.
    static_cast<TMidTimeSigNode*>(list.Insert(0))->Time = -10;
    static_cast<TMidTimeSigNode*>(list.Insert(list.Count() / 2 + 1))->Time = 10 * (count / 2) - 5;
    // Two insertions move the middle on by one index: with 4 nodes it was at 2, with 6 it must be
    // at 3.
    EXPECT_EQ(list.Middle(), list.NodeAt(list.Count() / 2));
  }
}

namespace {
// Collects only the command's standard output. If the command can't be started the result is
// empty. Lines longer than the buffer arrive in pieces and are joined again by the appending.
std::string Capture(const std::string& Cmd) {
  std::string out;
  FILE* p = popen(Cmd.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

std::string Hex(const std::vector<int>& B) {
  std::string s;
  // Room for two digits and the terminator, enough for the byte values 0 to 255 passed here.
  char h[4];
  for (size_t i = 0; i < B.size(); ++i) {
    std::snprintf(h, sizeof h, "%02x", B[i]);
    s += (i ? " " : "") + std::string(h);
  }
  return s;
}

// Our reading in the dump's form: channel messages only, rebuilt bytes.
std::string OurDump(const std::string& File) {
  TMidiStream s;
  s.LoadFromFile(File);
  std::ostringstream o;
  o << "format " << s.Format << " division " << s.Division << "\n";
  std::vector<std::string> lines;
  // All tempo lines come before the events, whichever track they were in; MidoDump arranges the
  // other side the same way.
  for (Integer i = 0; i < s.TempoList.Count(); ++i)
    o << "tempo " << s.TempoList.EntryAt(i)->Time << " " << s.TempoList.EntryAt(i)->Bpm << "\n";
  for (Integer n = 0; n < s.GetTrackCount(); ++n) {
    TMidiTrack* t = s.GetTrack(n);
    for (Integer i = 0; i < t->GetEventCount(); ++i) {
      if (t->GetEvent(i)->Kind != mekChannel) continue;
      auto* e = static_cast<TChannelEvent*>(t->GetEvent(i));
      // Joins what the parser split: 0x90 and channel 1 give 0x91 again. DataCount then decides
      // how many data bytes follow, so a message with one data byte prints two bytes.
      std::vector<int> b = {e->Status | e->Channel};
      if (e->DataCount >= 1) b.push_back(e->Data1);
      if (e->DataCount >= 2) b.push_back(e->Data2);
      o << n << " " << e->Time << " " << Hex(b) << "\n";
    }
  }
  return o.str();
}

// mido's dump with the tempo lines gathered in time order first, as our
// sorted list holds them.
std::string MidoDump(const std::string& Out) {
  std::istringstream in(Out);
  std::string line, head, rest;
  std::vector<std::pair<long, std::string>> tempos;
  // The first line is the format and division and must stay on top.
  std::getline(in, head);
  while (std::getline(in, line)) {
    // A match at position 0 means the line starts with "tempo ". The number after these 6
    // characters is the time, and stol stops at the space behind it.
    if (line.rfind("tempo ", 0) == 0) tempos.emplace_back(std::stol(line.substr(6)), line);
    else rest += line + "\n";
  }
  // Stable, so tempos at the same time keep the order in which the script printed them.
  std::stable_sort(tempos.begin(), tempos.end(), [](auto& A, auto& B) { return A.first < B.first; });
  std::string r = head + "\n";
  for (auto& t : tempos) r += t.second + "\n";
  return r + rest;
}
}  // namespace

TEST(MidiParser, ReadsWhatMidoWroteAsMidoReadsIt) {
  const std::string py = "/usr/bin/python3", script = ORBIT_SOURCE_DIR "/tests/audio/support/mido_files.py";
  // Without mido there is nothing to compare with, so the test is skipped, not failed.
  if (std::system((py + " -c 'import mido' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "mido is not installed";
  // mkdtemp writes the directory's name over the six X, so this has to be a writable array.
  char d[] = "/tmp/orbit-midi-XXXXXX";
  ASSERT_TRUE(mkdtemp(d));
  const std::string dir = d;
  ASSERT_EQ(std::system((py + " " + script + " write " + dir).c_str()), 0);
  for (const char* name : {"format0.mid", "format1.mid"}) {
    const std::string file = dir + "/" + name;
    // An EXPECT, so a mismatch in one file still lets the other be compared and the directory be
    // removed.
    EXPECT_EQ(OurDump(file), MidoDump(Capture(py + " " + script + " dump " + file))) << name;
  }
  std::filesystem::remove_all(dir);
}
