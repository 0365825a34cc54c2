// FXP and FXB preset files: the chunk reader and writer against bytes put
// together by hand, and the preset operations of a hosted plug-in on the
// configurable probe.
#include "hosting/Fxb.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "hosting/support/PresetBytes.h"
#include "hosting/support/ProbeFixture.h"
#include "vcl/Forms.h"

using namespace vsttest;
using presetbytes::Bytes;
using presetbytes::Fill;
using presetbytes::StreamBytes;
using presetbytes::TBytes;

namespace {

// These tests check the preset code from both ends. Read turns bytes into a TFxbList through
// ReadFXB, and the first group compares the records, or the bytes WriteFXB makes of them, with
// sequences spelled out by hand. The CubasePreset group sends the same sequences through
// LoadCubasePreset and SaveCubasePreset of a hosted plug-in and looks at what reached the probe. A
// test there has to open a plug-in before it loads or saves, and Load marks where the call log
// stood so that later checks count only the calls of that load.
TFxbList Read(const Bytes& B) {
  TMemoryStream m;
  Fill(m, B);
  TFxbList list;
  ReadFXB(&m, &list);
  return list;
}

TEST(Fxb, FourCCs) {
  // The first character lands in the highest byte: 'C' is 0x43, so the number reads in the same
  // order as the text.
  EXPECT_EQ(MakeFourCC('C', 'c', 'n', 'K'), 0x43636E4B);
  EXPECT_EQ(FourCCToString(0x43636E4B), "CcnK");
  EXPECT_EQ(StringToFourCC("FxCk"), kFxbProgram);
  // Missing characters become zero bytes at the low end, and in the next check characters past the
  // fourth are ignored.
  EXPECT_EQ(StringToFourCC("Fx"), 0x46780000);
  EXPECT_EQ(StringToFourCC("FBChmore"), kFxbChunkBank);
}

TEST(Fxb, BigEndianNumbers) {
  TMemoryStream m;
  BigEndianWriteInteger(&m, 0x01020304);
  BigEndianWriteSingle(&m, 1.0f);
  BigEndianWriteFourCC(&m, kFxbBank);
  // 1.0f is 0x3F800000 in IEEE form, which gives the bytes 3F 80 00 00 in the middle.
  EXPECT_EQ(StreamBytes(m), (Bytes{1, 2, 3, 4, 0x3F, 0x80, 0, 0, 'F', 'x', 'B', 'k'}));
  m.SetPosition(0);
  EXPECT_EQ(BigEndianReadInteger(&m), 0x01020304);
  EXPECT_EQ(BigEndianReadSingle(&m), 1.0f);
  EXPECT_EQ(BigEndianReadFourCC(&m), kFxbBank);
  // The three reads above used up all 12 bytes, so this one finds nothing and yields 0 instead of
  // failing.
  EXPECT_EQ(BigEndianReadInteger(&m), 0);  // past the end
}

TEST(Fxb, ReadsTheFourKinds) {
  // The leading text shows that the reader searches for the chunk magic and does not expect it at
  // offset 0.
  Bytes all = TBytes().Text("junk").Raw(presetbytes::FxpThreeParams()).Get();
  for (const Bytes& b : {presetbytes::FxpChunk(), presetbytes::FxbChunk(), presetbytes::FxbTwoPrograms()})
    all.insert(all.end(), b.begin(), b.end());
  // An unknown kind is passed over.
  const Bytes other = TBytes().Text("CcnK").Be32(8).Text("Xxxx").Get();
  all.insert(all.end(), other.begin(), other.end());
  const TFxbList list = Read(all);
  // One program, one chunk program and one chunk bank make three records; the bank adds itself and
  // its two programs, which makes six. The unknown kind adds none.
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(list[0].fxMagic, kFxbProgram);
  // The size leaves out the magic and the size word itself: 56 bytes of header and 12 of values
  // are 68, less 8 is 60.
  EXPECT_EQ(list[0].byteSize, 60);
  EXPECT_EQ(list[0].fxID, 0x50726265);
  EXPECT_EQ(list[0].fxVersion, 7);
  EXPECT_EQ(list[0].numParams, 3);
  EXPECT_STREQ(list[0].prgName, "Prog");
  EXPECT_EQ(list[0].Values, (std::vector<Single>{0.1f, 0.2f, 0.3f}));
  EXPECT_EQ(list[1].fxMagic, kFxbChunkProgram);
  EXPECT_STREQ(list[1].prgName, "Chunky");
  EXPECT_EQ(list[1].Chunk, (std::vector<Byte>{1, 2, 3, 4}));
  EXPECT_EQ(list[2].fxMagic, kFxbChunkBank);
  EXPECT_EQ(list[2].numParams, 2);
  EXPECT_EQ(list[2].Chunk, (std::vector<Byte>{0x0A, 0x0B, 0x0C}));
  EXPECT_EQ(list[3].fxMagic, kFxbBank);
  // For a bank this field counts programs, not parameters. The programs follow as records of their
  // own in the same flat list.
  EXPECT_EQ(list[3].numParams, 2);
  EXPECT_EQ(list[4].fxMagic, kFxbProgram);
  EXPECT_STREQ(list[4].prgName, "Low");
  EXPECT_STREQ(list[5].prgName, "High");
  EXPECT_EQ(list[5].Values, (std::vector<Single>{0.625f, 0.75f, 0.875f, 1.0f}));
}

TEST(Fxb, WritesWhatItRead) {
  for (const Bytes& b : {presetbytes::FxpThreeParams(), presetbytes::FxpChunk(), presetbytes::FxbChunk(),
                         presetbytes::FxbTwoPrograms()}) {
    // The list cannot be const, because writing with true as the last argument leaves it empty.
    TFxbList list = Read(b);
    TMemoryStream m;
    WriteFXB(&m, &list, true);
    EXPECT_TRUE(list.empty());
    // Comparing whole files also covers the size fields and the bank's nested programs, which must
    // come out of the flat list in their old places.
    EXPECT_EQ(StreamBytes(m), b);
  }
}

TEST(Fxb, DamagedStreams) {
  const Bytes fxp = presetbytes::FxpThreeParams();
  const Bytes bank = presetbytes::FxbTwoPrograms();
  // A cut file still gives a record, with its count lowered to the values that were really there:
  // 68 bytes less 2 leave 10 bytes of values, so two whole ones. A chunk is shortened in the same
  // way, from 1000 announced bytes to the 2 present. Negative counts and sizes instead stop the
  // reader, so the intact program placed after them is not found either.
  struct Case {
    const char* what;
    Bytes bytes;
    size_t records;
    Integer count;           // of the first record
    size_t chunk;            // bytes of the first record's chunk
  } cases[] = {
      {"empty", {}, 0, 0, 0},
      {"no chunk magic", TBytes().Text("nothing to see here").Get(), 0, 0, 0},
      {"values cut after two", Bytes(fxp.begin(), fxp.end() - 4), 1, 2, 0},
      {"values cut inside one", Bytes(fxp.begin(), fxp.end() - 2), 1, 2, 0},
      {"name cut", Bytes(fxp.begin(), fxp.begin() + 40), 1, 0, 0},
      {"header cut", Bytes(fxp.begin(), fxp.begin() + 14), 1, 0, 0},
      {"a count of 2^31 - 1",
       TBytes().Text("CcnK").Be32(0).Text("FxCk").Be32(1).Be32(0).Be32(0).Be32(0x7FFFFFFF).Text("", 28).BeF32(1).Get(),
       1, 1, 0},
      {"a negative count ends the scan",
       TBytes().Text("CcnK").Be32(0).Text("FxCk").Be32(1).Be32(0).Be32(0).Be32(-1).Raw(fxp).Get(), 0, 0, 0},
      {"a chunk past the end",
       TBytes().Text("CcnK").Be32(0).Text("FBCh").Be32(1).Be32(0).Be32(0).Be32(1).Text("", 128).Be32(1000).Raw({7, 7})
           .Get(),
       1, 1, 2},
      {"a negative chunk size ends the scan",
       TBytes().Text("CcnK").Be32(0).Text("FPCh").Be32(1).Be32(0).Be32(0).Be32(1).Text("", 28).Be32(-5).Raw(fxp).Get(),
       0, 0, 0},
      {"a chunk size of 0 takes the rest",
       TBytes().Text("CcnK").Be32(0).Text("FPCh").Be32(1).Be32(0).Be32(0).Be32(1).Text("", 28).Be32(0).Raw(fxp).Get(),
       1, 1, fxp.size()},
      {"a bank cut in its header", Bytes(bank.begin(), bank.begin() + 100), 1, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TFxbList list = Read(c.bytes);
    ASSERT_EQ(list.size(), c.records);
    if (list.empty()) continue;
    EXPECT_EQ(list[0].numParams, c.count);
    // Only for plain programs does the count match the number of values; a bank counts programs,
    // and a chunk record has a count but no values.
    if (list[0].fxMagic == kFxbProgram) {
      EXPECT_EQ(list[0].Values.size(), (size_t)c.count);
    }
    EXPECT_EQ(list[0].Chunk.size(), c.chunk);
  }
  // Names keep at most 28 bytes.
  Bytes longName = fxp;
  // The name field starts at offset 28 and is filled completely, so no zero byte ends it within
  // the file.
  std::memset(longName.data() + 28, 'n', 28);
  EXPECT_EQ(String(Read(longName)[0].prgName, 28), String(28, 'n'));
}

// Opens the probe with or without program chunks and reads results from the probe's own state, so
// a value the host merely remembered would not pass.
class CubasePreset : public ProbePluginTest {
 protected:
  // The chunk flag decides which form is used: with it presets travel as one opaque block, without
  // it as single parameter values.
  static ProbeSetup Setup(bool Chunks = false) {
    ProbeSetup s = TConfigProbe::Defaults();
    s.programParams = 1;
    if (Chunks) s.flags |= effFlagsProgramChunks;
    return s;
  }
  void Load(const Bytes& B) {
    TMemoryStream m;
    Fill(m, B);
    // Taken before the load, so that Chunks() leaves out calls made by opening or by an earlier
    // load.
    seen = probe.Calls().size();
    plugin->LoadCubasePreset(&m);
  }
  Bytes Save(bool ProgramOnly) {
    TMemoryStream m;
    plugin->SaveCubasePreset(&m, ProgramOnly);
    return StreamBytes(m);
  }
  std::vector<ProbeCall> Chunks() const {
    std::vector<ProbeCall> v;
    const std::vector<ProbeCall> all = probe.Calls();
    for (size_t i = seen; i < all.size(); ++i)
      if (all[i].kind == ProbeDispatch && all[i].opcode == effSetChunk) v.push_back(all[i]);
    return v;
  }
  std::vector<float> Params(int P) const { return probe.Params(P, 4); }
  String Name(int P) const { return probe.State().programNames[P]; }
};

// A single program goes into the selected slot, here 1, and slot 0 keeps its values. The file has
// three values, so the fourth parameter stays at 0.
TEST_F(CubasePreset, LoadsAProgram) {
  Open(Setup());
  plugin->SelectProgram(1);
  Load(presetbytes::FxpThreeParams());
  EXPECT_EQ(Params(1), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f}));
  EXPECT_EQ(Params(0), (std::vector<float>{1.0f, 0, 0, 0}));
  EXPECT_EQ(Name(1), "Prog");
  EXPECT_EQ(plugin->GetProgram(), 1);
  const std::vector<String> log = host.LogTexts();
  const std::vector<String> expected = {"LoadCubasePreset", "unique=Prbe magic=FxCk", "id=Prbe",
                                        "Finished (LoadCubasePreset)"};
  // Only the tail of the log is compared, since other entries may stand before it.
  EXPECT_EQ(std::vector<String>(log.end() - 4, log.end()), expected);
  EXPECT_TRUE(host.statusTexts.empty());
}

TEST_F(CubasePreset, LoadsChunks) {
  Open(Setup(true));
  Load(presetbytes::FxpChunk());
  std::vector<ProbeCall> sent = Chunks();
  ASSERT_EQ(sent.size(), 1u);
  // In the VST interface index 1 marks the chunk of a single program and index 0 that of a whole
  // bank; the value is the size in bytes.
  EXPECT_EQ(sent[0].index, 1);
  EXPECT_EQ(sent[0].value, 4);
  EXPECT_EQ(0, std::memcmp(probe.State().chunk, "\x01\x02\x03\x04", 4));
  // The name comes from the file header, because the four chunk bytes carry none.
  EXPECT_EQ(Name(0), "Chunky");
  Load(presetbytes::FxbChunk());
  sent = Chunks();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].index, 0);
  EXPECT_EQ(sent[0].value, 3);
  EXPECT_EQ(0, std::memcmp(probe.State().chunk, "\x0A\x0B\x0C", 3));
  // Without program chunks they are refused.
  Open(Setup());
  for (const Bytes& b : {presetbytes::FxpChunk(), presetbytes::FxbChunk()}) {
    // Cleared on each pass, so that each of the two files has to cause its own message.
    host.statusTexts.clear();
    Load(b);
    EXPECT_TRUE(Chunks().empty());
    EXPECT_EQ(host.statusTexts, (std::vector<std::pair<String, Integer>>{{"^eThis preset is not for this plugin", 0}}));
  }
  EXPECT_EQ(Name(0), "First");
}

// The bank's programs fill the slots in file order, and the program selected before the load is
// selected again afterwards.
TEST_F(CubasePreset, LoadsABank) {
  Open(Setup());
  plugin->SelectProgram(1);
  Load(presetbytes::FxbTwoPrograms());
  EXPECT_EQ(Params(0), (std::vector<float>{0.125f, 0.25f, 0.375f, 0.5f}));
  EXPECT_EQ(Params(1), (std::vector<float>{0.625f, 0.75f, 0.875f, 1.0f}));
  EXPECT_EQ(Name(0), "Low");
  EXPECT_EQ(Name(1), "High");
  EXPECT_EQ(plugin->GetProgram(), 1);
}

TEST_F(CubasePreset, ParameterCountsDiffer) {
  Open(Setup());
  // Three values into four parameters, then five into four.
  Load(presetbytes::FxpThreeParams());
  EXPECT_EQ(Params(0), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f}));
  TBytes five;
  // The size is 5 * 4 bytes of values plus 48 of header after the size word: five words and the 28
  // bytes of the name.
  five.Text("CcnK").Be32(5 * 4 + 48).Text("FxCk").Be32(1).Be32(0x50726265).Be32(7).Be32(5).Text("Five", 28);
  // Steps of 0.0625 are exact in binary, so the loaded values can be compared without a tolerance.
  for (int i = 1; i <= 5; ++i) five.BeF32(0.5f + 0.0625f * (float)i);
  seen = probe.Calls().size();
  Load(five.Get());
  EXPECT_EQ(Params(0), (std::vector<float>{0.5625f, 0.625f, 0.6875f, 0.75f}));
  Integer set = 0;
  const std::vector<ProbeCall> all = probe.Calls();
  for (size_t i = seen; i < all.size(); ++i) set += all[i].kind == ProbeSetParameter;
  // The fifth value, 0.8125, has no parameter to go to and must not be sent at all.
  EXPECT_EQ(set, 4);
}

TEST_F(CubasePreset, IdentityChecks) {
  Open(Setup());
  Bytes zeroID = presetbytes::FxpThreeParams();
  // The plug-in ID takes the four bytes from offset 16. All zero, it leads to a question; a wrong
  // one is refused without asking.
  std::memset(zeroID.data() + 16, 0, 4);
  Bytes wrongID = presetbytes::FxpThreeParams();
  // Changes the last byte of the ID only, so "Prbe" becomes "PrbX".
  wrongID[19] = 'X';
  struct Case {
    const char* what;
    Bytes bytes;
    Integer answer;  // 0: no question
    bool loaded;
  } cases[] = {{"zero, yes", zeroID, IDYES, true}, {"zero, no", zeroID, IDNO, false}, {"wrong", wrongID, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh plug-in for each row, or the values loaded by the first row would still be there
    // when the second expects none.
    Open(Setup());
    std::vector<std::tuple<String, String, Integer>> boxes;
    // The hook refers to locals of this pass, so it has to be taken out again before they go out
    // of scope.
    MessageBoxHook = [&](const String& Text, const String& Caption, Integer Flags) {
      boxes.emplace_back(Text, Caption, Flags);
      return c.answer;
    };
    host.statusTexts.clear();
    Load(c.bytes);
    MessageBoxHook = nullptr;
    const String question = "This preset has an invalid ID. Do you want to try to load it anyway?";
    if (c.answer) {
      // 36 is MB_YESNO (4) plus MB_ICONQUESTION (32). Text and caption are the same sentence.
      EXPECT_EQ(boxes, (std::vector<std::tuple<String, String, Integer>>{{question, question, 36}}));
    } else {
      EXPECT_TRUE(boxes.empty());
    }
    EXPECT_EQ(Params(0)[0], c.loaded ? 0.1f : 1.0f);
    EXPECT_EQ(Name(0), c.loaded ? "Prog" : "First");
    if (c.loaded) {
      EXPECT_TRUE(host.statusTexts.empty());
    } else {
      EXPECT_EQ(host.statusTexts,
                (std::vector<std::pair<String, Integer>>{{"^eThis preset is not for this plugin", 0}}));
    }
  }
}

TEST_F(CubasePreset, RenewsTheBackup) {
  Open(Setup());
  ASSERT_TRUE(plugin->Backup.Valid);
  Load(presetbytes::FxpThreeParams());
  EXPECT_TRUE(plugin->Backup.Valid);
  // The backup was already valid before the load, so only the name shows that it was taken anew.
  EXPECT_EQ(plugin->Backup.Name, "Prog");
  // A program switch now keeps what was loaded.
  plugin->SetProgram(1);
  plugin->SetProgram(0);
  EXPECT_EQ(Params(0), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.0f}));
}

TEST_F(CubasePreset, SavesEachKind) {
  ProbeSetup s = Setup(true);
  std::memcpy(s.chunk, "\x01\x02\x03\x04", 4);
  s.chunkSize = 4;
  std::strcpy(s.programNames[0], "Chunky");
  Open(s);
  EXPECT_EQ(Save(true), presetbytes::FxpChunk());
  // The fourth byte still holds 4 from before; the size of 3 keeps it out of the file.
  s.chunk[0] = 0x0A, s.chunk[1] = 0x0B, s.chunk[2] = 0x0C;
  s.chunkSize = 3;
  // Changing the setup has no effect on an open plug-in, so it is opened again.
  Open(s);
  EXPECT_EQ(Save(false), presetbytes::FxbChunk());

  s = Setup();
  s.numParams = 3;
  s.params[0] = 0.1f, s.params[1] = 0.2f, s.params[2] = 0.3f;
  std::strcpy(s.programNames[0], "Prog");
  Open(s);
  EXPECT_EQ(Save(true), presetbytes::FxpThreeParams());
  const std::vector<String> log = host.LogTexts();
  EXPECT_EQ(std::vector<String>(log.end() - 3, log.end()),
            (std::vector<String>{"SaveCubasePreset", "uniqueid=Prbe", "Finished (SaveCubasePreset)"}));

  s = Setup();
  std::strcpy(s.programNames[0], "Low");
  std::strcpy(s.programNames[1], "High");
  Open(s);
  plugin->SetOption(6, true);
  for (int p = 0; p < 2; ++p) {
    plugin->SelectProgram(p);
    // Gives 0.125 to 0.5 for program 0 and 0.625 to 1.0 for program 1, the values in the expected
    // bank.
    for (int i = 0; i < 4; ++i) plugin->SetParameter(i, false, 0.125f * (float)(p * 4 + i + 1), false);
  }
  EXPECT_EQ(Save(false), presetbytes::FxbTwoPrograms());
  // Saving a bank goes through both programs but leaves the last selected one current.
  EXPECT_EQ(plugin->GetProgram(), 1);
}

TEST_F(CubasePreset, BankGoesOutAndBack) {
  Open(Setup());
  plugin->SetOption(6, true);
  for (int p = 0; p < 2; ++p) {
    plugin->SelectProgram(p);
    for (int i = 0; i < 4; ++i) plugin->SetParameter(i, false, 0.1f * (float)(p + 1) + 0.01f * (float)i, false);
    plugin->SetProgramNameAt(p, p ? "B side" : "A side", false);
  }
  const Bytes bank = Save(false);
  // A new plug-in starts from the defaults, so matching values and names can only have come out of
  // the saved bytes.
  Open(Setup());
  Load(bank);
  for (int p = 0; p < 2; ++p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(Params(p), (std::vector<float>{0.1f * (float)(p + 1), 0.1f * (float)(p + 1) + 0.01f,
                                             0.1f * (float)(p + 1) + 0.02f, 0.1f * (float)(p + 1) + 0.03f}));
  }
  EXPECT_EQ(Name(0), "A side");
  EXPECT_EQ(Name(1), "B side");
}

}  // namespace
