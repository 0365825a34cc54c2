// Seeds of the loaders by extension: AIFF and AIFC files with every chunk
// the reader takes, grid files of both layouts, and loops of the REX
// library's stand-in.
#include <string>
#include <vector>

#include "audio/support/LoaderFixtures.h"
#include "fuzz/LoaderChecks.h"

namespace {
// Assembles AIFF, grid and REX images in memory with the fixture builders the loader tests use.
// AiffSeeds writes each sound format twice, once bare and once with the chunks of SamplerChunks
// and the order turned round, then adds two truncated files. The grid and loop seeds vary the
// number of slices against the data given for them.
typedef std::vector<std::vector<uint8_t>> Inputs;

// The step 37 is odd, so the bytes run through all 256 values before repeating: 11, 48, 85 and so
// on.
std::vector<uint8_t> Ramp(size_t Bytes) {
  std::vector<uint8_t> v(Bytes);
  for (size_t i = 0; i < Bytes; ++i) v[i] = (uint8_t)(i * 37 + 11);
  return v;
}

TBeBytes SamplerChunks() {
  const TBeBytes inst = AiffInst(60, 3, 0, 127, 1, 127, 1, 1, 2);
  TBeBytes mark;
  // Marker positions 2, 20, 9 are out of order. The names have five, two and no letters, so length
  // byte plus text is even for the first and odd for the others, which exercises the padding of
  // strings.
  mark.u16(3).u16(1).u32(2).pstring("begin").u16(2).u32(20).pstring("ab").u16(3).u32(9).pstring("");
  const TBeBytes basc = AiffBasc(4, 1), trns = AiffTrns({4, 15});
  TBeBytes name;
  name.b = {'l', 'o', 'o', 'p'};
  TBeBytes b;
  b.chunk("INST", inst).chunk("MARK", mark).chunk("basc", basc).chunk("trns", trns).chunk("NAME", name);
  b.chunk("AUTH", name).chunk("(c) ", name).chunk("ANNO", name);
  return b;
}

}  // namespace

Inputs AiffSeeds() {
  Inputs r;
  const struct {
    const char* Form;
    const char* Compression;
    int Channels, Bits;
  } kinds[] = {
      {"AIFF", nullptr, 1, 8},  {"AIFF", nullptr, 2, 16}, {"AIFF", nullptr, 1, 24}, {"AIFF", nullptr, 2, 32},
      {"AIFC", "sowt", 2, 16},  {"AIFC", "sowt", 1, 24},  {"AIFC", "NONE", 1, 16},  {"AIFF", nullptr, 1, 12},
  };
  for (const auto& k : kinds) {
    // Bits are rounded up to whole bytes: 12 bits take (12 + 7) / 8 = 2, so 24 mono frames need 48
    // bytes.
    const size_t frames = 24, bytes = frames * (size_t)k.Channels * (size_t)((k.Bits + 7) / 8);
    TBeBytes body;
    body.chunk("COMM", AiffComm(k.Channels, frames, k.Bits, 22050, k.Compression));
    body.chunk("SSND", AiffSsnd(Ramp(bytes)));
    r.push_back(AiffImage(k.Form, body));
    TBeBytes full = SamplerChunks();
    // The sound comes before the COMM chunk that describes it, so a reader cannot interpret it on
    // first sight.
    full.chunk("SSND", AiffSsnd(Ramp(bytes))).chunk("COMM", AiffComm(k.Channels, frames, k.Bits, 44100, k.Compression));
    r.push_back(AiffImage(k.Form, full));
  }
  // Sound data cut short, and an SSND chunk running past the end.
  TBeBytes cut;
  // COMM promises 100 stereo frames of 16 bits, 400 bytes, and 30 are there.
  cut.chunk("COMM", AiffComm(2, 100, 16, 8000)).chunk("SSND", AiffSsnd(Ramp(30)));
  r.push_back(AiffImage("AIFF", cut));
  std::vector<uint8_t> past = r.back();
  // Only the tail goes; the sizes already written in the headers stay, so they now point past the
  // end.
  past.resize(past.size() - 10);
  r.push_back(past);
  return r;
}

Inputs ZgrSeeds() {
  // CheckZgr allows one marker fewer than there are slices, so a grid of five may add four and a
  // grid of one none. Name lists are longer than, shorter than or equal to the slice list.
  return {
      ZgrImage(120, 7, 0, {0, 100, 250, 300, 390}, {"kick", "snare", "hat", "tom", "end"}),
      ZgrImage(96, -3, 0, {10, 20}, {"a", "b", "surplus"}),
      ZgrImage(140, 1, 0, {5}, {}),
      ZgrImage(120, 0, 0, {0, 10}, {}),
      ZgrImage(120, 7, 1, {0, 10}, {}),
      ZgrImage(120, 7, 0, {0, 10, 20}, {"x"}, 40),
      ZgrImage(120, 7, 0, {0, 10, 20}, {"x"}, 64),
  };
}

Inputs RexSeeds() {
  const std::vector<std::string> creator = {"name", "copyright", "url", "mail", "text"};
  return {
      RexImage(2, 44100, 61440, {{0, 0, {1, -1, 2, -2}}, {7680, 0, {3, -3}}, {15360, 1, {4, -4}}, {30720, 2, {5, -5}}},
               &creator),
      RexImage(1, 22050, 15360, {{0, 0, {100, 200, 300}}, {3840, 0, {}}, {7680, 0, {400}}}),
      RexImage(1, 8000, 0, {}),
  };
}
