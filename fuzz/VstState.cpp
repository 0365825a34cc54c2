// The stored state of a hosted VST 2 plug-in, loaded into the in-process
// fake with and without program chunks. The load ends with the plug-in
// idle and the log's depth back; no chunk is bigger than the input allows;
// and the state saved afterwards loads into a fresh fake that saves the
// same bytes again.
#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/VstFake.h"

namespace {

fuzz::Blob SaveOf(TVSTPlugin& P) {
  TMemoryStream m;
  P.SaveOrLoadState(&m, true);
  return fuzz::StreamBytes(m);
}

void Load(TVSTPlugin& P, const uint8_t* Data, size_t Size) {
  TMemoryStream m;
  fuzz::FillStream(m, Data, Size);
  P.SaveOrLoadState(&m, false);
}

}  // namespace

std::string CheckVstState(const uint8_t* Data, size_t Size) {
  try {
    for (bool chunks : {false, true}) {
      fuzz::TFakeVst fake(chunks);
      const Integer depth = fake.Host.depth;
      Load(*fake.Plugin, Data, Size);
      std::string bad = fuzz::CheckAfterOperation(fake, depth);
      if (!bad.empty()) return bad;
      if (fake.Host.messages > 1) return "a load showed more than one message";
      for (const auto& c : fake.ChunksSet)
        if ((int64_t)c.size() > (int64_t)Size + kVstStateChunkSlack) return "a chunk larger than the bound was passed";
      const fuzz::Blob saved = SaveOf(*fake.Plugin);
      fuzz::TFakeVst again(chunks);
      Load(*again.Plugin, saved.data(), saved.size());
      if (again.Host.messages) return "a saved state does not load";
      if (SaveOf(*again.Plugin) != saved) return "a saved state loads as another state";
    }
    return "";
  } catch (const std::exception& e) {
    return fuzz::Unexpected("the state stream check", e);
  }
}
