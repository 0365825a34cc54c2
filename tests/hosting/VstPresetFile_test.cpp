// VST 3 preset files: class IDs, the stream window, the chunk list, and a
// file's component state reaching a hosted VST 2 plug-in.
#include "hosting/VstPresetFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "hosting/support/PresetBytes.h"
#include "hosting/support/ProbeFixture.h"

using namespace vsttest;
using presetbytes::Bytes;
using presetbytes::Fill;
using presetbytes::TBytes;

namespace {

// A vector lets gtest compare the 16 bytes at once and print them when they differ.
Bytes Tuid(const FUID& Id) { return Bytes(Id.Data, Id.Data + 16); }

// The first eight digits are stored as a little-endian 32-bit number and the next two groups of
// four as little-endian 16-bit ones: 01234567 becomes 67 45 23 01. The last 16 digits keep their
// order. Length alone decides acceptance here; a group with a bad digit becomes 0, as 0123456x
// does.
TEST(Vst3ClassID, TextForm) {
  struct Case {
    const char* text;
    bool accepted;
    Bytes value;
  } cases[] = {
      {"0123456789ABCDEFfedcba9876543210", true,
       {0x67, 0x45, 0x23, 0x01, 0xAB, 0x89, 0xEF, 0xCD, 0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10}},
      {"0123456x89ABCDEFfedcba98765432zz", true,
       {0, 0, 0, 0, 0xAB, 0x89, 0xEF, 0xCD, 0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0}},
      {"0123456789ABCDEFfedcba987654321", false, Bytes(16, 0xEE)},
      {"0123456789ABCDEFfedcba98765432100", false, Bytes(16, 0xEE)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    FUID id;
    // A filler, so that the rejected texts of 31 and 33 digits show they left the ID untouched.
    std::memset(id.Data, 0xEE, 16);
    EXPECT_EQ(id.FromString(c.text), c.accepted);
    EXPECT_EQ(Tuid(id), c.value);
    TUID out;
    id.ToTUID(out);
    EXPECT_TRUE(id.IsEqual(out));
    // One bit in the last byte, so a comparison that stopped short of 16 bytes would be caught.
    out[15] ^= 1;
    EXPECT_FALSE(id.IsEqual(out));
  }
  EXPECT_EQ(Tuid(FUID()), Bytes(16, 0));
}

TEST(Vst3Stream, WindowReadsAndSeeks) {
  Bytes data(300);
  // Byte i holds i modulo 256, so a value read tells its offset. The window starts at 50: its
  // position 80 is byte 130.
  for (size_t i = 0; i < data.size(); ++i) data[i] = (uint8_t)i;
  TMemoryStream m;
  Fill(m, data);
  TBStream* s = new TBStream(&m, true, 50, 100);
  // A new object starts at a count of 0, so the first addRef gives 1. The release that returns 0
  // deletes it, so it has to come from new.
  EXPECT_EQ(s->addRef(), 1u);
  int64_t at = -1;
  EXPECT_EQ(s->seek(80, IBStream::kIBSeekSet, &at), kResultOk);
  EXPECT_EQ(at, 80);
  uint8_t buffer[150] = {};
  int32_t done = -1;
  // 100 - 80 = 20 bytes are left. A partial read hands them over with kResultFalse, while the read
  // at the very end gives 0 bytes with kResultOk.
  EXPECT_EQ(s->read(buffer, 150, &done), kResultFalse);
  EXPECT_EQ(done, 20);
  EXPECT_EQ(buffer[0], 130);
  EXPECT_EQ(buffer[19], 149);
  EXPECT_EQ(s->read(buffer, 10, &done), kResultOk);  // at the end: nothing to read
  EXPECT_EQ(done, 0);
  struct Case {
    int64_t pos;
    int32_t mode;
    tresult result;
    int64_t position;
  } cases[] = {{-5, 0, kResultOk, 0},  {500, 0, kResultOk, 100}, {10, 2, kResultOk, 100}, {-10, 2, kResultOk, 90},
               {-20, 1, kResultOk, 70}, {5, 1, kResultOk, 75},   {3, 3, kResultFalse, 75}, {3, -1, kResultFalse, 75}};
  // The order matters, since mode 1 counts from where the case before stopped: 90 - 20 = 70, then
  // 75. Targets outside 0 to 100 are clamped to the window; an unknown mode fails and moves
  // nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pos << " " << c.mode);
    EXPECT_EQ(s->seek(c.pos, c.mode, nullptr), c.result);
    EXPECT_EQ(s->tell(&at), kResultOk);
    EXPECT_EQ(at, c.position);
  }
  EXPECT_EQ(s->read(buffer, 5, &done), kResultOk);
  EXPECT_EQ(done, 5);
  // Window position 75 is byte 50 + 75 of the stream.
  EXPECT_EQ(buffer[0], 125);
  EXPECT_EQ(s->write(buffer, 5, &done), kNotImplemented);
  void* obj = nullptr;
  EXPECT_EQ(s->queryInterface(FUnknown_iid, &obj), kResultFalse);
  EXPECT_EQ(obj, nullptr);
  // Success adds a reference, which is why two releases follow the one addRef.
  EXPECT_EQ(s->queryInterface(IBStream_iid, &obj), kResultOk);
  EXPECT_EQ(obj, static_cast<IBStream*>(s));
  EXPECT_EQ(s->release(), 1u);
  EXPECT_EQ(s->release(), 0u);  // freed
  TBStream* none = new TBStream(nullptr, true, 0, 10);
  none->addRef();
  EXPECT_EQ(none->read(buffer, 5, &done), kInternalError);
  none->release();
}

TEST(Vst3Stream, WritableWorksOnTheStream) {
  TMemoryStream m;
  // With false as the second argument the size 0 does not limit writing: three bytes go through to
  // the stream.
  TBStream* s = new TBStream(&m, false, 0, 0);
  s->addRef();
  char text[] = "abc";
  int32_t done = 0;
  EXPECT_EQ(s->write(text, 3, &done), kResultOk);
  EXPECT_EQ(done, 3);
  int64_t at = 0;
  s->tell(&at);
  EXPECT_EQ(at, 3);
  EXPECT_EQ(m.Size(), 3);
  s->release();
}

TEST(Vst3PresetFile, ReadsTheChunkList) {
  const Bytes comp = {1, 2, 3, 4, 5};
  TMemoryStream m;
  Fill(m, presetbytes::Vst3Preset("0123456789ABCDEFfedcba9876543210", comp));
  TVSTPresetFile f(&m);
  ASSERT_TRUE(f.ReadChunkList());
  EXPECT_EQ(f.EntryCount, 1);
  const TVst3ChunkEntry* e = f.FindEntry(kComponentState);
  ASSERT_NE(e, nullptr);
  // The data follows the header directly: 4 for "VST3", 4 for the version, 32 class digits and 8
  // for the list offset make 48.
  EXPECT_EQ(e->Offset, 48);
  EXPECT_EQ(e->Size, 5);
  EXPECT_EQ(f.FindEntry(kControllerState), nullptr);
  EXPECT_EQ(f.ClassID->Data[0], 0x67);
}

// A list at the end of a file of Count entries of Comp, Offset and Size.
Bytes WithList(Integer Count, int64_t Offset, int64_t Size, const char* ClassText = "0123456789ABCDEFfedcba9876543210") {
  TBytes b;
  // After the 48 header bytes come 8 for "List" and the count, then 20 per entry, so one entry
  // makes a file of 76 bytes. A negative Count is written as it is and adds no entry.
  b.Text("VST3").I32(1).Text(ClassText, 32).I64(48).Text("List").I32(Count);
  for (Integer i = 0; i < Count; ++i) b.Text("Comp").I64(Offset).I64(Size);
  return b.Get();
}

TEST(Vst3PresetFile, DamagedLists) {
  const Bytes good = presetbytes::Vst3Preset("0123456789ABCDEFfedcba9876543210", {1, 2, 3});
  Bytes zeroOffset = good;
  // Bytes 40 to 47 hold the list offset.
  std::memset(zeroOffset.data() + 40, 0, 8);
  Bytes noList = good;
  // 48 header bytes and 3 of component state put the "L" of "List" at 51.
  noList[51] = 'x';
  Bytes wrongHeader = good;
  wrongHeader[0] = 'X';
  struct Case {
    const char* what;
    Bytes bytes;
    bool result;
    Integer entries;
    int64_t size;  // of the first entry
  } cases[] = {
      {"list offset 0", zeroOffset, false, 0, 0},
      {"no List", noList, false, 0, 0},
      {"wrong header", wrongHeader, false, 0, 0},
      {"cut in the header", Bytes(good.begin(), good.begin() + 30), false, 0, 0},
      {"list offset past the end", TBytes().Text("VST3").I32(1).Text("", 32).I64(1 << 20).Get(), false, 0, 0},
      {"200 entries", WithList(200, 0, 10), true, 128, 10},
      {"a negative count", WithList(-3, 0, 10), false, 0, 0},
      {"an entry cut off", Bytes(good.begin(), good.end() - 4), false, 0, 0},
      {"a negative offset", WithList(1, -1, 10), false, 0, 0},
      {"a negative size", WithList(1, 0, -10), false, 0, 0},
      {"an entry past the end", WithList(1, 10, 1000), true, 1, 66},
      {"an entry beyond the end", WithList(1, 5000, 10), true, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TMemoryStream m;
    Fill(m, c.bytes);
    TVSTPresetFile f(&m);
    // In this table the result is true just where an entry is kept. Of 200 entries 128 are kept.
    // Sizes are cut to the file: 76 - 10 leaves 66, and an offset of 5000 leaves 0.
    EXPECT_EQ(f.ReadChunkList(), c.result);
    EXPECT_EQ(f.EntryCount, c.entries);
    if (c.entries) {
      EXPECT_EQ(f.Entries[0].Size, c.size);
    }
  }
  // Negative entries drop out; the rest stay.
  TBytes mixed;
  mixed.Text("VST3").I32(1).Text("", 32).I64(48).Text("List").I32(3);
  // The first entry has a negative offset and the second a negative size; "Info" is kept although
  // it comes after both.
  mixed.Text("Comp").I64(-1).I64(4).Text("Cont").I64(0).I64(-4).Text("Info").I64(2).I64(4);
  TMemoryStream m;
  Fill(m, mixed.Get());
  TVSTPresetFile f(&m);
  EXPECT_TRUE(f.ReadChunkList());
  EXPECT_EQ(f.EntryCount, 1);
  EXPECT_NE(f.FindEntry(kMetaInfo), nullptr);
  // A 31-digit class ID leaves the file's ID at zero.
  Fill(m, presetbytes::Vst3Preset("0123456789ABCDEFfedcba987654321", {1}));
  TVSTPresetFile g(&m);
  // The list is read even though the class ID could not be.
  EXPECT_TRUE(g.ReadChunkList());
  EXPECT_EQ(Tuid(*g.ClassID), Bytes(16, 0));
}

// Chunks looks at the probe's record without a starting mark, so after a second load in one test
// it still includes what the first one sent.
class Vst3Preset : public ProbePluginTest {
 protected:
  std::vector<ProbeCall> Chunks() const { return probe.Dispatches(effSetChunk); }
};

TEST_F(Vst3Preset, ClassIDs) {
  ProbeSetup s = TConfigProbe::Defaults();
  std::strcpy(s.effectName, "Denoise");
  s.uniqueID = 0x12345678;
  Open(s);
  TUID id;
  // Without an answer from the plug-in the ID is put together as digits: 565354, the unique ID,
  // then nine bytes of the lower-cased name padded with zeros. They are stored in the order
  // TextForm shows, so 56535412 becomes 12 54 53 56.
  plugin->GetVst3ClassID(id);
  // 565354 12345678 64 65 6e 6f 69 73 65 00 00
  const Bytes expected = {0x12, 0x54, 0x53, 0x56, 0x56, 0x34, 0x64, 0x78,
                          0x65, 0x6e, 0x6f, 0x69, 0x73, 0x65, 0x00, 0x00};
  EXPECT_EQ(Bytes(id, id + 16), expected);
  const std::vector<ProbeCall> asked = probe.Dispatches(effVendorSpecific);
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().index, VST_FOURCC('s', 't', 'C', 'a'));
  EXPECT_EQ(asked.back().value, VST_FOURCC('F', 'U', 'I', 'D'));

  s.answersClassID = 1;
  // An ID the plug-in supplies itself is taken byte for byte, with no swapping.
  for (int i = 0; i < 16; ++i) s.vst3ClassID[i] = (unsigned char)(0xA0 + i);
  Open(s);
  plugin->GetVst3ClassID(id);
  EXPECT_EQ(Bytes(id, id + 16), Bytes(s.vst3ClassID, s.vst3ClassID + 16));
}

TEST_F(Vst3Preset, ComponentStateBecomesTheBankChunk) {
  ProbeSetup s = TConfigProbe::Defaults();
  s.flags |= effFlagsProgramChunks;
  Open(s);
  const Bytes comp = {0xC0, 0xFF, 0xEE, 0x01, 0x02, 0x03};
  TMemoryStream m;
  Fill(m, presetbytes::Vst3Preset(presetbytes::kProbeClassText, comp));
  plugin->LoadVst3Preset(&m);
  const std::vector<ProbeCall> sent = Chunks();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].index, 0);
  EXPECT_EQ(sent[0].value, 6);
  EXPECT_EQ(0, std::memcmp(probe.State().chunk, comp.data(), comp.size()));
  // Another plug-in's file changes nothing.
  Fill(m, presetbytes::Vst3Preset("565354" "50726265" "70726f626520656667", comp));
  plugin->LoadVst3Preset(&m);
  // Still the one chunk of the first load, so the second load sent none.
  EXPECT_EQ(Chunks().size(), 1u);
}

TEST_F(Vst3Preset, FakeComponent) {
  ProbeSetup s = TConfigProbe::Defaults();
  std::memcpy(s.chunk, "state", 5);
  s.chunkSize = 5;
  Open(s);
  const TUID id = {1, 2, 3};
  TVSTPresetFakeComponent c(plugin.get(), id);
  void* obj = nullptr;
  EXPECT_EQ(c.queryInterface(IBStream_iid, &obj), kResultOk);
  EXPECT_EQ(obj, &c);
  // addRef and release both give 1: the component does not count references, so a release cannot
  // delete this object on the stack.
  EXPECT_EQ(c.addRef(), 1u);
  EXPECT_EQ(c.release(), 1u);
  TUID got = {};
  EXPECT_EQ(c.getControllerClassId(got), kResultOk);
  EXPECT_EQ(Bytes(got, got + 16), Bytes(id, id + 16));
  TBusInfo bus;
  TRoutingInfo in, out;
  EXPECT_EQ(c.getBusInfo(0, 0, 0, bus), kNotImplemented);
  EXPECT_EQ(c.getRoutingInfo(in, out), kNotImplemented);
  EXPECT_EQ(c.initialize(nullptr), kResultOk);
  EXPECT_EQ(c.setActive(1), kResultOk);
  TMemoryStream m;
  TBStream* w = new TBStream(&m, false, 0, 0);
  w->addRef();
  EXPECT_EQ(c.getState(w), kResultOk);
  // Frees the wrapper and not the stream behind it, which is examined next.
  w->release();
  EXPECT_EQ(m.Size(), 5);
  EXPECT_EQ(0, std::memcmp(m.Memory(), "state", 5));
  // setState reads from where the window stands to its end.
  Fill(m, {9, 9, 1, 2, 3, 9});
  // The window covers 9, 1, 2, 3. From position 1 three bytes are left, and the last 9 of the
  // stream lies outside.
  TBStream* r = new TBStream(&m, true, 1, 4);
  r->addRef();
  r->seek(1, IBStream::kIBSeekSet, nullptr);
  EXPECT_EQ(c.setState(r), kResultOk);
  r->release();
  const std::vector<ProbeCall> sent = Chunks();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].value, 3);
  EXPECT_EQ(0, std::memcmp(probe.State().chunk, "\x01\x02\x03", 3));
  s.chunkSize = 0;
  Open(s);
  // The component takes a plain pointer to the plug-in, so a new one is made for the plug-in just
  // opened. With a chunk size of 0 there is no state to write and getState fails.
  TVSTPresetFakeComponent empty(plugin.get(), id);
  TBStream* w2 = new TBStream(&m, false, 0, 0);
  w2->addRef();
  EXPECT_EQ(empty.getState(w2), kResultFalse);
  w2->release();
}

TEST_F(Vst3Preset, GarbageChangesNothing) {
  Open(TConfigProbe::Defaults());
  const Bytes good = presetbytes::Vst3Preset(presetbytes::kProbeClassText, {1, 2, 3, 4});
  std::vector<Bytes> inputs = {{}, Bytes(100, 0xFF), Bytes(good.begin(), good.begin() + 47)};
  // The whole file has 80 bytes: header 48, component 4, "List" and count 8, entry 20. The cuts at
  // 48, 55, 62, 69 and 76 all fall before the entry is complete.
  for (size_t cut = 48; cut < good.size(); cut += 7) inputs.emplace_back(good.begin(), good.begin() + (long)cut);
  for (const Bytes& b : inputs) {
    SCOPED_TRACE(b.size());
    TMemoryStream m;
    Fill(m, b);
    plugin->LoadVst3Preset(&m);
  }
  // The plug-in was opened once for the whole loop, so one check covers all the inputs.
  EXPECT_TRUE(Chunks().empty());
  // An entry whose window ends in the list: the bytes up to the file's end.
  Bytes longEntry = good;
  // The size is the file's last field, in little-endian order, so its low byte goes from 4 to 255.
  // 48 + 255 lies beyond the 80 bytes, and 32 are sent, the list among them.
  longEntry[longEntry.size() - 8] = 0xFF;  // size 255
  TMemoryStream m;
  Fill(m, longEntry);
  plugin->LoadVst3Preset(&m);
  ASSERT_EQ(Chunks().size(), 1u);
  EXPECT_EQ(Chunks()[0].value, (intptr_t)(good.size() - 48));
}

}  // namespace
