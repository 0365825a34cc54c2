// A recording double of the time-stretching library: engines that pass
// their input through and note what they were given, and a pitch analyser
// that answers segments the test sets (or throws while feeding).
#include <cstring>
#include <stdexcept>
#include <vector>

#include "ext/elastique/ElastiqueSlots.h"
#include "doubles/RecordingElastique.h"

// C linkage keeps the entry names unmangled, and default visibility exports them even if the build
// hides symbols, so they can be looked up by name.
#define RECORDING_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One record serves all engines and analysers, and nothing in this library resets it. A test that
// needs fresh counts has to clear it through Recording_State.
TRecording g_rec;
std::vector<TPitchSegment> g_segments;

class TApi final : public IElastiqueApi {
 public:
  Integer Reserved0() override { return 0; }
  Integer Reserved1() override { return 0; }
  Integer Reserved2() override { return 0; }
  Integer SetOption(Integer, Integer) override { return 0; }
  Integer Reserved4() override { return 0; }
  Integer Prepare() override { return 0; }
};
TApi g_api;

// Deletes itself in Destroy, so instances must come from new, as the create functions below make
// them.
class TEngine final : public IElastiqueV3 {
 public:
  explicit TEngine(Integer Block) : block_(Block) {}
  void Destroy() override { delete this; }
  Integer Reserved1() override { return 0; }
  Integer Reserved2() override { return 0; }
  Integer Process(Single* const* In, Integer Frames, Single* const*) override {
    // The counter goes up on every call, so only the very first can set FirstValue. If that call
    // brings no frames, the value stays as it was.
    if (g_rec.ProcessCalls++ == 0 && Frames > 0) g_rec.FirstValue = In[0][0];
    // Reports a full block whatever Frames was. The output buffers are not touched, so the caller
    // sees what it had put there.
    return block_;
  }
  Integer Reserved4() override { return 0; }
  Integer FramesNeeded() override { return block_; }
  Integer Reserved6() override { return 0; }
  Integer Reserved7() override { return 0; }
  // Each call overwrites the last request. Pitch is passed by reference but left unchanged, so the
  // caller finds its own value accepted.
  Integer SetStretchPitch(Single Ratio, Single& Pitch, Integer Flag) override {
    g_rec.Ratio = Ratio;
    g_rec.Pitch = Pitch;
    g_rec.Flag = Flag;
    return 0;
  }
  Integer SetFormantFactor(Single) override { return 0; }
  // Echoes the order back, where the neighbouring setters answer 0.
  Integer SetFormantOrder(Integer Order) override { return Order; }
  Integer Reset() override { return 0; }
  Integer Flush(Single* const*) override { return 0; }
  Integer Reserved13() override { return 0; }
  Integer Reserved14() override { return 0; }
  Integer Reserved15() override { return 0; }
  Integer SetTransientMode(Integer, Integer) override { return 0; }

 private:
  Integer block_;
};

class TMarks final : public ISolPitchMarks {
 public:
  void Destroy() override { delete this; }
  Integer Reserved1() override { return 0; }
  Integer Reserved2() override { return 0; }
  Integer SetBlockSize(Integer Frames) override { return g_rec.PitchBlock = Frames; }
};

class TPitch final : public ISolPitchAnalyser {
 public:
  void Destroy() override { delete this; }
  Integer Process(Single* const*, Integer Frames) override {
    // Throws before counting, so PitchFrames covers only the frames that were accepted.
    if (g_rec.ThrowWhileFeeding) throw std::runtime_error("analyser failure");
    g_rec.PitchFrames += Frames;
    return 0;
  }
  Integer Reserved2() override { return 0; }
  Integer Reserved3() override { return 0; }
  Integer Analyse() override { return 0; }
  Integer GetSegments(TPitchSegment*& List) override {
    // Hands out the library's own storage: the pointer holds until the next Recording_SetSegments,
    // and the caller must not free it. With no segments set the count is 0.
    List = g_segments.data();
    return (Integer)g_segments.size();
  }
  Integer Reserved6() override { return 0; }
  Integer Reserved7() override { return 0; }
  Integer Reserved8() override { return 0; }
  Single ReferenceOffset() override { return g_rec.Reference; }
};

}  // namespace

// The interface object is static and shared, unlike the engines, which are created anew for each
// call.
RECORDING_EXPORT IElastiqueApi* Elastique_GetApi() { return &g_api; }
RECORDING_EXPORT IElastiqueV3* ElProV3_CreateInstance(Integer Block, Integer, Single, Integer, Single) {
  return new TEngine(Block);
}
RECORDING_EXPORT IElastiqueV3* ElProV3Direct_CreateInstance(Integer Block, Integer, Single, Integer, Single) {
  return new TEngine(Block);
}
// This entry and the two after it exist so that the names resolve, but they give no engine.
RECORDING_EXPORT void* ElPro_CreateInstance(Integer, Integer, Single, Integer) { return nullptr; }
RECORDING_EXPORT void* ElProDirect_CreateInstance(Integer, Integer, Single, Integer) { return nullptr; }
RECORDING_EXPORT void* ElResampleSource_CreateInstance(void*, Integer, Single, Single, Integer, Single, Integer,
                                                       Integer) {
  return nullptr;
}
RECORDING_EXPORT ISolPitchMarks* SolPitchAn_CreatePitchMarks() { return new TMarks; }
RECORDING_EXPORT ISolPitchAnalyser* SolPitchAn_CreateInstance(ISolPitchMarks*, Single, Integer) { return new TPitch; }

RECORDING_EXPORT TRecording* Recording_State() { return &g_rec; }
RECORDING_EXPORT void Recording_SetSegments(const TPitchSegment* List, Integer Count) {
  // Copies the list, so the test may release its own right away. A count of 0 clears the segments.
  g_segments.assign(List, List + Count);
}
