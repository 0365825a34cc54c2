// VST 3 preset files: the chunk list stays inside the file and within its
// 128 entries, and LoadVst3Preset gives the in-process fake exactly the
// bytes of the "Comp" chunk when the file is its own, else nothing.
#include <cstring>

#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/VstFake.h"
#include "hosting/VstPresetFile.h"

std::string CheckVst3Preset(const uint8_t* Data, size_t Size) {
  try {
    TMemoryStream m;
    fuzz::FillStream(m, Data, Size);
    TVSTPresetFile file(&m);
    const bool listed = file.ReadChunkList();
    if (file.EntryCount < 0 || file.EntryCount > TVSTPresetFile::kMaxEntries) return "an entry count out of range";
    for (Integer i = 0; i < file.EntryCount; ++i) {
      const TVst3ChunkEntry& e = file.Entries[i];
      if (e.Offset < 0 || e.Size < 0 || (e.Size > 0 && e.Offset + e.Size > (int64_t)Size))
        return "an entry reaches outside the file";
    }
    FUID own;
    own.FromString(fuzz::TFakeVst::kClassText);
    const TVst3ChunkEntry* comp = listed ? file.FindEntry(kComponentState) : nullptr;
    const bool expected = comp && file.ClassID->IsEqual(own.Data);
    fuzz::TFakeVst fake(true);
    const Integer depth = fake.Host.depth;
    fake.Plugin->LoadVst3Preset(&m);
    std::string bad = fuzz::CheckAfterOperation(fake, depth);
    if (!bad.empty()) return bad;
    if (fake.ChunksSet.size() != (expected ? 1u : 0u)) return "the component state went to the plug-in wrongly";
    if (expected && (fake.ChunksSet[0].size() != (size_t)comp->Size ||
                     (comp->Size && std::memcmp(fake.ChunksSet[0].data(), Data + comp->Offset, (size_t)comp->Size))))
      return "the plug-in got other bytes than the component state";
    return "";
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the VST 3 preset check", e);
  }
}
