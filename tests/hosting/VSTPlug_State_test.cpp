// The stored state of a hosted VST 2 plug-in, against bytes put together by
// hand and the configurable probe's record of the calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "hosting/support/PresetBytes.h"
#include "hosting/support/ProbeFixture.h"

using namespace vsttest;
using presetbytes::Bytes;
using presetbytes::StreamBytes;
using presetbytes::TBytes;

namespace {

// Floats compare exactly here. That works because a value reaches the probe with the same bits the
// test wrote into the stream, so {1, 0.2f} matches without a tolerance.
struct TParamCall {
  int32_t index;
  float value;
  bool operator==(const TParamCall&) const = default;
};

// Open puts a configured plug-in in place, Save returns the bytes of its state and Load feeds
// bytes back. Load first notes how long the probe's record is, so ParamCalls and SinceOpcode show
// what the restore did and not the calls made while opening.
class VSTState : public ProbePluginTest {
 protected:
  // Three parameters 1, 0.5, 0.25; two programs "First" and "Second".
  static ProbeSetup Setup(bool Chunks = false) {
    ProbeSetup s = TConfigProbe::Defaults();
    s.numParams = 3;
    s.params[1] = 0.5f;
    s.params[2] = 0.25f;
    if (Chunks) {
      s.flags |= effFlagsProgramChunks;
      // Bytes 1 to 10, none of them zero, so chunk data stands apart from zero padding.
      for (int i = 0; i < 10; ++i) s.chunk[i] = (char)(i + 1);
      s.chunkSize = 10;
    }
    return s;
  }
  // Option 6 on; program 1 selected, its first value 0.75; the programs
  // named Zero and One.
  void OpenEdited() {
    ProbeSetup s = Setup();
    // Gives the programs separate values: the edit below changes program 1 while program 0 keeps
    // 1, 0.5, 0.25, as SaveWithOption6WalksThePrograms expects.
    s.programParams = 1;
    Open(s);
    plugin->SetOption(6, true);
    // Has to come before SetParameter, which acts on the selected program; otherwise 0.75 would
    // land in program 0.
    plugin->SelectProgram(1);
    plugin->SetParameter(0, false, 0.75f, false);
    plugin->SetProgramNameAt(0, "Zero", false);
    plugin->SetProgramNameAt(1, "One", false);
  }
  Bytes Save() {
    TMemoryStream m;
    plugin->SaveOrLoadState(&m, true);
    return StreamBytes(m);
  }
  void Load(const Bytes& B) {
    TMemoryStream m;
    presetbytes::Fill(m, B);
    seen = probe.Calls().size();
    plugin->SaveOrLoadState(&m, false);
  }
  // The calls since the last Load.
  std::vector<ProbeCall> Since() const {
    const std::vector<ProbeCall> all = probe.Calls();
    // seen must not exceed the length of the current record, or the range is invalid, so call this
    // after a Load.
    return std::vector<ProbeCall>(all.begin() + (long)seen, all.end());
  }
  std::vector<TParamCall> ParamCalls() const {
    std::vector<TParamCall> v;
    // For a ProbeSetParameter call the value is in opt. The order of the calls is kept, and the
    // tests compare it too.
    for (const ProbeCall& c : Since())
      if (c.kind == ProbeSetParameter) v.push_back({c.index, c.opt});
    return v;
  }
  std::vector<ProbeCall> SinceOpcode(int32_t Opcode) const {
    std::vector<ProbeCall> v;
    for (const ProbeCall& c : Since())
      if (c.kind == ProbeDispatch && c.opcode == Opcode) v.push_back(c);
    return v;
  }
  Integer Program() { return plugin->GetProgram(); }
  String Name(int P) const { return probe.State().programNames[P]; }
  std::vector<String> MessageTexts() const {
    std::vector<String> v;
    for (const auto& m : host.messages) v.push_back(m.first);
    return v;
  }
};

const char kDamaged[] =
    "Error|An error occurred reading the state of the plugin \"Probe Effect\".\r\nThe project may still work, but "
    "might be unstable. We suggest you revert to a backup of your project.";

// 31 = 4 (marker -9) + 1 (flags) + 4 (-2, which announces a wide size) + 8 (size 10) + 4 (program
// 0) + 10 chunk bytes. Flags 0x0C are 8 for a chunk plus 4, which the parameter state below
// carries too.
TEST_F(VSTState, ChunkedStateIs31Bytes) {
  Open(Setup(true));
  const Bytes expected = {0xF7, 0xFF, 0xFF, 0xFF, 0x0C, 0xFE, 0xFF, 0xFF, 0xFF, 10, 0, 0, 0, 0, 0, 0, 0,
                          0,    0,    0,    0,    1,    2,    3,    4,    5,    6, 7, 8, 9, 10};
  EXPECT_EQ(Save(), expected);
  // Holds the shared helper to the hand-written bytes, so a change of layout has to be made in
  // both.
  EXPECT_EQ(presetbytes::StateChunked10(), expected);
}

// 21 header bytes with a chunk size of 0, then 4 for the count 3, 12 for the floats, 4 for the
// name count 1 and a name field of 25: 66.
TEST_F(VSTState, ParameterStateIs66Bytes) {
  Open(Setup());
  Bytes expected = {0xF7, 0xFF, 0xFF, 0xFF, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,
                    0,    0,    0,    0,    3,    0,    0,    0,    0,    0, 0x80, 0x3F, 0, 0, 0, 0x3F,
                    0,    0,    0x80, 0x3E, 1, 0, 0, 0, 'F', 'i', 'r', 's', 't'};
  // The list above ends with "First" at 46 bytes; 20 zeros fill the name field up to 25.
  expected.resize(66, 0);
  EXPECT_EQ(Save(), expected);
  EXPECT_EQ(presetbytes::StateThreeParams(), expected);
  // The id is four NUL characters. They are built by count, since a plain literal would end at the
  // first NUL.
  EXPECT_EQ(host.LogTexts().front(), "Create VST plugin: file=\"" + ProbePath("ConfigProbe") + "\" id=" +
                                         String(4, '\0'));
}

// Flags 0x05 are the usual 4 plus 1 for option 6. The count becomes 2 programs times 3 parameters
// = 6, with the values of both programs first and both names after them.
TEST_F(VSTState, SaveWithOption6WalksThePrograms) {
  OpenEdited();
  const Bytes saved = Save();
  const Bytes expected = TBytes()
                             .I32(-9)
                             .U8(0x05)
                             .I32(-2)
                             .I64(0)
                             .I32(1)
                             .I32(6)
                             .F32(1.0f).F32(0.5f).F32(0.25f)
                             .F32(0.75f).F32(0.5f).F32(0.25f)
                             .I32(2)
                             .Text("Zero", 25)
                             .Text("One", 25)
                             .Get();
  EXPECT_EQ(saved, expected);
  // Saving covers both programs, so the selection made in OpenEdited must be back in place
  // afterwards.
  EXPECT_EQ(Program(), 1);
}

// A negative first word picks the layout; a positive one is itself the parameter count. Where a
// size is expected, -2 means that an 8-byte size follows, and another value is the 4-byte size
// itself. The layouts that store no program end on program 0.
TEST_F(VSTState, OlderLayoutsLoad) {
  struct Case {
    const char* what;
    bool chunks;
    Bytes bytes;
    // Index 0 stands for the bank and 1 for the current program. Layout -6 chooses by its flag
    // byte: 0 gives index 1, and 1 gives index 0.
    std::vector<std::pair<int32_t, intptr_t>> chunkCalls;  // index, size
    std::vector<TParamCall> params;
    Integer program;
    // "First" and "Second" mean the load left that name alone. A single name goes to the program
    // current at that point: "B" lands on program 1 in the -8 case, but "A" on program 0 in the -5
    // case, where the program number follows the name.
    const char* name0;
    const char* name1;
  };
  const Bytes chunk = {9, 8, 7, 6};
  const std::vector<TParamCall> three = {{0, 0.1f}, {1, 0.2f}, {2, 0.3f}};
  // Appends the count 3 and the three floats of "three". The builder comes back as a copy, so the
  // name block can be chained on after B is gone.
  const auto values = [](TBytes B) { return B.I32(3).F32(0.1f).F32(0.2f).F32(0.3f); };
  const Case cases[] = {
      {"-8 with option 6", false,
       values(TBytes().I32(-8).U8(1).I32(-2).I64(0).I32(1)).I32(2).Text("A", 25).Text("B", 25).Get(), {}, three, 1,
       "A", "B"},
      {"-8 without option 6 names the target", false,
       values(TBytes().I32(-8).U8(0).I32(0).I32(1)).I32(1).Text("B", 25).Get(), {}, three, 1, "First", "B"},
      {"-7 chunked with size 0 skips a word", true,
       values(TBytes().I32(-7).U8(0x08).I32(0).I32(77).I32(1)).I32(0).Get(), {}, three, 1, "First", "Second"},
      {"-6 program chunk", true, TBytes().I32(-6).U8(0).I32(4).I32(1).Raw(chunk).Get(), {{1, 4}}, {}, 1, "First",
       "Second"},
      {"-6 bank chunk", true, TBytes().I32(-6).U8(1).I32(4).I32(1).Raw(chunk).Get(), {{0, 4}}, {}, 1, "First",
       "Second"},
      {"-5 chunk", true, TBytes().I32(-5).I32(4).I32(1).Raw(chunk).Get(), {{0, 4}}, {}, 1, "First", "Second"},
      {"-5 values with the program after them", false,
       values(TBytes().I32(-5).I32(0)).I32(1).Text("A", 25).I32(1).Get(), {}, three, 1, "A", "Second"},
      {"-4", true, TBytes().I32(-4).I32(1).I32(4).Raw(chunk).Get(), {{0, 4}}, {}, 1, "First", "Second"},
      {"-3", true, TBytes().I32(-3).I32(-2).I64(4).Raw(chunk).Get(), {{0, 4}}, {}, 0, "First", "Second"},
      {"-2", true, values(TBytes().I32(-2).I32(4).Raw(chunk)).I32(1).Text("A", 25).Get(), {{0, 4}}, three, 0, "A",
       "Second"},
      {"-1", true, TBytes().I32(-1).I32(4).Raw(chunk).Get(), {{0, 4}}, {}, 0, "First", "Second"},
      {"a count", false, TBytes().I32(3).F32(0.1f).F32(0.2f).F32(0.3f).I32(1).Text("A", 25).Get(), {}, three, 0, "A",
       "Second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Opened anew for each case, or names and the selected program left by one case would pass for
    // results of the next.
    Open(Setup(c.chunks));
    Load(c.bytes);
    std::vector<std::pair<int32_t, intptr_t>> chunkCalls;
    for (const ProbeCall& call : SinceOpcode(effSetChunk)) chunkCalls.emplace_back(call.index, call.value);
    EXPECT_EQ(chunkCalls, c.chunkCalls);
    if (!c.chunkCalls.empty()) {
      EXPECT_EQ(0, std::memcmp(probe.State().chunk, chunk.data(), 4));
    }
    EXPECT_EQ(ParamCalls(), c.params);
    EXPECT_EQ(Program(), c.program);
    EXPECT_EQ(Name(0), c.name0);
    EXPECT_EQ(Name(1), c.name1);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_FALSE(plugin->Busy);
  }
}

// Counts of values and names are checked against the bytes: three values announced with two
// present is damage, and none is applied. A stream that simply ends after a complete block is
// accepted, and so is a chunk a few bytes short.
TEST_F(VSTState, StrictAndTolerantReads) {
  struct Case {
    const char* what;
    bool chunks;
    Bytes bytes;
    bool damaged;
    std::vector<TParamCall> params;
    // The short chunk announces 10 bytes and holds 4; the plug-in still gets 10, the tail filled
    // with zeros. A size of 2^40 is reported as damage and no chunk is sent.
    intptr_t chunkSize;  // -1: no effSetChunk
  };
  // 21 bytes: marker, flags 0, wide size 0, program 0. What a case appends starts at the value
  // count.
  const Bytes head = TBytes().I32(-9).U8(0).I32(-2).I64(0).I32(0).Get();
  const Case cases[] = {
      {"ending after the values", false, TBytes().Raw(head).I32(2).F32(0.1f).F32(0.2f).Get(), false,
       {{0, 0.1f}, {1, 0.2f}}, -1},
      {"fewer values than counted", false, TBytes().Raw(head).I32(3).F32(0.1f).F32(0.2f).Get(), true, {}, -1},
      {"a count of 2^31 - 1", false, TBytes().Raw(head).I32(0x7FFFFFFF).F32(0.1f).Get(), true, {}, -1},
      {"a name count beyond the bytes", false,
       TBytes().I32(-9).U8(1).I32(0).I32(0).I32(1).F32(0.1f).I32(1000000).Text("A", 25).Get(), true, {{0, 0.1f}},
       -1},
      {"one name without option 6", false, TBytes().Raw(head).I32(1).F32(0.1f).I32(1000000).Text("A", 25).Get(),
       false, {{0, 0.1f}}, -1},
      {"no flags", false, TBytes().I32(-9).Get(), true, {}, -1},
      {"a short chunk", true, TBytes().I32(-9).U8(8).I32(-2).I64(10).I32(0).Raw({1, 2, 3, 4}).Get(), false, {},
       10},
      {"a huge chunk", true, TBytes().I32(-9).U8(8).I32(-2).I64(int64_t(1) << 40).I32(0).Raw({1, 2}).Get(), true,
       {}, -1},
      {"a size word cut short", true, TBytes().I32(-9).U8(8).I32(-2).Raw({1, 0}).Get(), false, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(Setup(c.chunks));
    // Makes the comparison below cover this load alone.
    host.messages.clear();
    Load(c.bytes);
    if (c.damaged) {
      EXPECT_EQ(host.messages, (std::vector<std::pair<String, Integer>>{{kDamaged, 48}}));
    } else {
      EXPECT_TRUE(host.messages.empty());
    }
    // Values apply only once all of them are read, before the names.
    EXPECT_EQ(ParamCalls(), c.params);
    const std::vector<ProbeCall> sent = SinceOpcode(effSetChunk);
    if (c.chunkSize < 0) {
      EXPECT_TRUE(sent.empty());
    } else {
      ASSERT_EQ(sent.size(), 1u);
      EXPECT_EQ(sent[0].value, c.chunkSize);
      const char padded[10] = {1, 2, 3, 4, 0, 0, 0, 0, 0, 0};
      EXPECT_EQ(0, std::memcmp(probe.State().chunk, padded, 10));
    }
    EXPECT_FALSE(plugin->Busy);
    // rfind from position 0 matches at the start or not at all, so this tests the prefix; the
    // exception line goes on with more text. Both endings leave a last entry of depth -1.
    EXPECT_EQ(host.log.back().text.rfind(c.damaged ? "EXCEPTION (RESTORE): " : "Finished (RESTORE)", 0), 0u);
    EXPECT_EQ(host.log.back().depth, -1);
  }
}

// The 25 letters fill the field to its last byte and leave no NUL, so the field's width has to
// bound the name or reading would run past it.
TEST_F(VSTState, NameOf25BytesWithoutTerminator) {
  Open(Setup());
  Load(TBytes().I32(-9).U8(1).I32(0).I32(0).I32(0).I32(1).Text("abcdefghijklmnopqrstuvwxy").Get());
  EXPECT_EQ(Name(0), "abcdefghijklmnopqrstuvwxy");
}

// The same edited plug-in is saved twice: "on" holds both programs, "off" just program 1 with its
// name. Loading takes option 6 from the stream's flags.
TEST_F(VSTState, Option6OfTheStreamDecides) {
  OpenEdited();
  ProbeSetup s = Setup();
  s.programParams = 1;
  const Bytes on = Save();
  plugin->SetOption(6, false);
  const Bytes off = Save();

  Open(s);
  // Off at the start, so finding it on after Load(on) is the work of the stream.
  ASSERT_FALSE(plugin->Options[6]);
  Load(on);
  EXPECT_EQ(Name(0), "Zero");
  EXPECT_EQ(Name(1), "One");
  EXPECT_EQ(probe.Params(0, 3), (std::vector<float>{1.0f, 0.5f, 0.25f}));
  EXPECT_EQ(probe.Params(1, 3), (std::vector<float>{0.75f, 0.5f, 0.25f}));
  EXPECT_EQ(Program(), 1);
  EXPECT_TRUE(plugin->Options[6]);

  Open(s);
  Load(off);
  // The single name and the values went to the stored program 1; program 0 keeps the name it had
  // at Open.
  EXPECT_EQ(Name(0), "First");
  EXPECT_EQ(Name(1), "One");
  EXPECT_EQ(probe.Params(1, 3), (std::vector<float>{0.75f, 0.5f, 0.25f}));
  EXPECT_EQ(Program(), 1);
  EXPECT_FALSE(plugin->Options[6]);
  EXPECT_TRUE(plugin->Backup.Valid);
}

TEST_F(VSTState, Option9AndUnknownMarkers) {
  for (Byte flags : {0, 1, 2, 4, 0x0F}) {
    SCOPED_TRACE(flags);
    Open(Setup());
    // Turned off first, so finding it on shows that the load did it, even for flags without the 4
    // bit.
    plugin->SetOption(9, false);
    Load(TBytes().I32(-9).U8(flags).I32(0).I32(0).I32(0).Get());
    EXPECT_TRUE(plugin->Options[9]);
    // The 2 bit is stored the other way round: flags 1 leave option 2 on, 0x0F turns it off.
    EXPECT_EQ(plugin->Options[2], !(flags & 2));
  }
  struct Case {
    // 123456 stands where a parameter count would, far above the probe's 3. That load ends early,
    // while -10 runs to the normal end; neither applies a value.
    Integer marker;
    const char* lastLog;
  } cases[] = {{-10, "Finished (RESTORE)"}, {123456, "Finished (early)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marker);
    Open(Setup());
    // Moves away from program 0, so that ending on 0 shows the load reset the selection.
    plugin->SelectProgram(1);
    Load(TBytes().I32(c.marker).I32(3).F32(0.1f).F32(0.2f).F32(0.3f).Get());
    EXPECT_EQ(Program(), 0);
    EXPECT_TRUE(plugin->Options[6]);
    EXPECT_TRUE(ParamCalls().empty());
    EXPECT_EQ(host.log.back().text, c.lastLog);
    EXPECT_EQ(host.log.back().depth, -1);
  }
}

// Global because Throw ignores its user pointer. The value outlives a test, so the test that sets
// it puts INT32_MAX back at its end.
int32_t throwingOpcode = INT32_MAX;  // none

void Throw(void*, int32_t Opcode, AEffect*) {
  if (Opcode == throwingOpcode) throw std::runtime_error("chunk refused");
}

TEST_F(VSTState, FaultsInTheChunkCalls) {
  ProbeSetup s = Setup(true);
  s.hook = Throw;
  Open(s);
  // Set after Open, so the fault hits the save and not the calls made while opening.
  throwingOpcode = effGetChunk;
  // Of the 31 bytes the marker and the flags remain; size, program and chunk are missing once
  // effGetChunk throws.
  EXPECT_EQ(Save(), (Bytes{0xF7, 0xFF, 0xFF, 0xFF, 0x0C}));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].second, 48);
  EXPECT_EQ(host.messages[0].first.rfind("Error|There was an error retrieving the settings from the VST plugin "
                                         "\"Probe Effect\". Its settings will not be saved.\r\nYou are advised to "
                                         "restart Tarnwell.",
                                         0),
            0u);
  const std::vector<String> log = host.LogTexts();
  EXPECT_EQ(std::vector<String>(log.end() - 3, log.end()),
            (std::vector<String>{"before effGetChunk", "EXCEPTION (effGetChunk): chunk refused",
                                 "Finished (TVSTPlugin - SAVE)"}));

  host.messages.clear();
  throwingOpcode = effSetChunk;
  // Layout -2 with a 2-byte chunk, one value and no names. The refused chunk is reported, yet the
  // value after it is applied and the restore ends normally.
  Load(TBytes().I32(-2).I32(2).Raw({5, 6}).I32(1).F32(0.5f).Get());
  EXPECT_EQ(MessageTexts(), (std::vector<String>{"Error|There was an error sending the settings to the vst plugin "
                                                 "\"Probe Effect\".\r\nThe settings have not been loaded."}));
  EXPECT_EQ(ParamCalls(), (std::vector<TParamCall>{{0, 0.5f}}));
  EXPECT_EQ(host.log.back().text, "Finished (RESTORE)");
  throwingOpcode = INT32_MAX;
}

// A stream that takes Room bytes and no more.
class TFullStream : public TMemoryStream {
 public:
  explicit TFullStream(int32_t ARoom) : room_(ARoom) {}
  int32_t Write(const void* Buffer, int32_t Count) override {
    // Returns a short count, as a full disk would; WriteBuffer turns that into "Stream write
    // error". Room once used is not given back when the position moves.
    const int32_t n = std::min(Count, room_);
    room_ -= n;
    return TMemoryStream::Write(Buffer, n);
  }

 private:
  int32_t room_;
};

TEST_F(VSTState, AFailedWriteIsReported) {
  Open(Setup(true));
  // "head" takes 4 of the 12 bytes, which leaves 8 for a state of 31.
  TFullStream full(12);
  full.WriteBuffer("head", 4);
  plugin->SaveOrLoadState(&full, true);
  EXPECT_EQ(MessageTexts(), (std::vector<String>{"Error|There was an error writing the settings for the vst plugin "
                                                 "\"Probe Effect\".\r\nThe settings may not have been saved."}));
  // Back where the save began, right behind "head", so no torn state lies before what is written
  // next.
  EXPECT_EQ(full.Position(), 4);
  const std::vector<String> log = host.LogTexts();
  EXPECT_EQ(log[log.size() - 2], "EXCEPTION (S.WriteBuffer): Stream write error");
  EXPECT_EQ(log.back(), "Finished (SAVE)");
}

// User must point to the probe, hence hookUser below. The hook makes the request in the middle of
// a save or restore.
void UpdateInChunkCalls(void* User, int32_t Opcode, AEffect* E) {
  if (Opcode == effGetChunk || Opcode == effSetChunk)
    static_cast<TConfigProbe*>(User)->Request(E, audioMasterUpdateDisplay);
}

TEST_F(VSTState, DisplayUpdatesWaitForTheEnd) {
  ProbeSetup s = Setup(true);
  s.hook = UpdateInChunkCalls;
  s.hookUser = &probe;
  Open(s);
  // Reads the events at the time of the call, so they are cleared before each step that is to be
  // counted.
  const auto updates = [&] {
    Integer n = 0;
    for (const String& e : host.events) n += e == "update 7 1";
    return n;
  };
  host.events.clear();
  const Bytes saved = Save();
  EXPECT_EQ(updates(), 1);
  const std::vector<String> log = host.LogTexts();
  EXPECT_EQ(std::vector<String>(log.end() - 3, log.end()),
            (std::vector<String>{"before effGetChunk", "before audioMasterUpdateDisplay", "Finished (SAVE)"}));
  host.events.clear();
  Load(saved);
  // The whole list is compared, so a second "update 7 1" for the request made inside effSetChunk
  // would fail here.
  EXPECT_EQ(host.events, (std::vector<String>{"update 1 1", "update 7 1"}));
  EXPECT_FALSE(plugin->Busy);
}

}  // namespace
