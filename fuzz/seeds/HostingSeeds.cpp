// Seeds of the hosting targets: the files the tests write by hand and what
// the in-process fake's own saves give.
#include "fuzz/FuzzSupport.h"
#include "fuzz/VstFake.h"
#include "hosting/support/PresetBytes.h"

namespace {
using fuzz::Blob;
using presetbytes::TBytes;
// Builds the inputs of three plug-in file readers, chosen by target name in HostingSeeds. Part of
// them are saves of a fake plug-in that lives only for the length of one Saved call, the rest are
// written field by field with TBytes. The hand-written ones reach layouts that differ in their
// leading number.
typedef std::vector<Blob> Inputs;

// Kind 0 saves a state, which is the only use of Option6 that the callers vary. Kinds 1 and 2 both
// save a Cubase preset and differ in the flag passed on, true for 1 and false for 2.
Blob Saved(bool Chunks, bool Option6, int Kind) {
  fuzz::TFakeVst fake(Chunks);
  fake.Plugin->SetOption(6, Option6);
  TMemoryStream m;
  if (Kind == 0)
    fake.Plugin->SaveOrLoadState(&m, true);
  else
    fake.Plugin->SaveCubasePreset(&m, Kind == 1);
  return fuzz::StreamBytes(m);
}

Inputs VstStateSeeds() {
  Inputs r = {presetbytes::StateChunked10(), presetbytes::StateThreeParams()};
  for (bool chunks : {false, true})
    for (bool option6 : {false, true}) r.push_back(Saved(chunks, option6, 0));
  const Blob chunk = {9, 8, 7, 6};
  // Appends the count 4 and four floats to whatever head it is given, so the count and the values
  // cannot drift apart.
  const auto values = [](TBytes B) { return B.I32(4).F32(0.1f).F32(0.2f).F32(0.3f).F32(0.4f); };
  r.push_back(values(TBytes().I32(-8).U8(1).I32(-2).I64(0).I32(1)).I32(2).Text("A", 25).Text("B", 25).Get());
  r.push_back(values(TBytes().I32(-7).U8(8).I32(0).I32(5).I32(1)).I32(0).Get());
  r.push_back(TBytes().I32(-6).U8(0).I32(4).I32(1).Raw(chunk).Get());
  r.push_back(TBytes().I32(-5).I32(4).I32(1).Raw(chunk).Get());
  r.push_back(values(TBytes().I32(-5).I32(0)).I32(1).Text("A", 25).I32(2).Get());
  r.push_back(TBytes().I32(-4).I32(1).I32(4).Raw(chunk).Get());
  r.push_back(TBytes().I32(-3).I32(-2).I64(4).Raw(chunk).Get());
  r.push_back(values(TBytes().I32(-2).I32(4).Raw(chunk)).I32(1).Text("A", 25).Get());
  r.push_back(TBytes().I32(-1).I32(4).Raw(chunk).Get());
  // A positive first number is a count here: 12, followed by 48 bytes, four for each.
  r.push_back(TBytes().I32(12).Raw(Blob(48, 0x3E)).I32(3).Text("A", 25).Text("B", 25).Text("C", 25).Get());
  r.push_back(TBytes().I32(123456).Get());
  return r;
}

Inputs FxbSeeds() {
  Inputs r = {presetbytes::FxpThreeParams(), presetbytes::FxpChunk(), presetbytes::FxbChunk(),
              presetbytes::FxbTwoPrograms()};
  for (bool chunks : {false, true})
    for (int kind : {1, 2}) r.push_back(Saved(chunks, false, kind));
  return r;
}

Inputs Vst3PresetSeeds() {
  const Blob comp = {0xC0, 0xFF, 0xEE, 1, 2, 3};
  Inputs r = {presetbytes::Vst3Preset(fuzz::TFakeVst::kClassText, comp),
              presetbytes::Vst3Preset(presetbytes::kProbeClassText, comp)};
  TBytes two;
  two.Text("VST3").I32(1).Text(fuzz::TFakeVst::kClassText).I64(56).Raw({1, 2, 3, 4, 5, 6, 7, 8});
  // The offsets are absolute. Tag, version, 32 characters of class text and the list offset take 4
  // + 4 + 32 + 8 = 48 bytes, so the data lies at 48 to 55 and the list at 56. Changing a field
  // ahead of them means changing all three numbers.
  two.Text("List").I32(2).Text("Cont").I64(52).I64(4).Text("Comp").I64(48).I64(4);
  r.push_back(two.Get());
  return r;
}

}  // namespace

std::vector<std::vector<uint8_t>> HostingSeeds(const std::string& Target) {
  if (Target == "vst_state") return VstStateSeeds();
  if (Target == "fxb") return FxbSeeds();
  if (Target == "vst3_preset") return Vst3PresetSeeds();
  return {};
}
