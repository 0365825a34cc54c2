// What the time stretcher and the pitch detector hand the library, seen by
// its recording double (each case in a fresh process that binds the double).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_PitchDetection.h"
#include "audio/dsp/DSP_Stretching.h"
#include "audio/dsp/ElastiqueAPI.h"
#include "doubles/RecordingElastique.h"
#include "foundation/SharedLibs.h"

namespace {
// The folder must be set before BindElastique, which then loads the double. Returns null when the
// library or its export can't be found, and the cases below report that as a failure.
TRecording* Recording() {
  SharedDllFolder = ORBIT_BIN_DIR "/../testlibs/elastique_recording/";
  HMODULE m = BindElastique();
  auto state = m ? reinterpret_cast<TRecordingState>(GetProcAddress(m, "Recording_State")) : nullptr;
  return state ? state() : nullptr;
}

// Call Recording() first: it sets the folder that this bind relies on.
void SetSegments(const std::vector<TPitchSegment>& S) {
  auto set = reinterpret_cast<TRecordingSetSegments>(GetProcAddress(BindElastique(), "Recording_SetSegments"));
  set(S.data(), (Integer)S.size());
}

bool FullScaleReachesTheEngine() {
  TRecording* r = Recording();
  if (!r) return false;
  TTimeStretcher s;
  if (s.CreateEngine(256, 1, 1, 44100) != 0) return false;
  std::vector<int16_t> src(1000, 32767);
  std::vector<float> out(2000);
  // 2000 frames out of 1000 give the ratio 2. The 16-bit samples of 32767 must arrive as floats
  // divided by 32768.
  s.Process(src.data(), out.data(), false, 1, 8.0, 2000, 1000);
  // Ratio 2 limits pitch 8 to 4; the first kind gets flag -1.
  return r->FirstValue == 32767.0f / 32768.0f && r->Ratio == 2.0f && r->Pitch == 4.0f && r->Flag == -1;
}

// Zeroes the whole struct first, so that fields not set here have a known value.
TPitchSegment Segment(Single Pitch, Integer Rank, Integer Start, Integer End) {
  TPitchSegment s;
  std::memset(&s, 0, sizeof s);
  s.Pitch = Pitch;
  s.Rank = Rank;
  s.StartFrame = Start;
  s.EndFrame = End;
  return s;
}

bool PitchSegmentsAreFiltered() {
  TRecording* r = Recording();
  if (!r) return false;
  r->Reference = 0.3f;
  // The two segments with rank 100 are out of range and must not win. 64.2 and 70.0 tie at rank 5
  // and the earlier one is taken; lowered by 12 it gives 52.2.
  SetSegments({Segment(127.6f, 100, 0, 10), Segment(-0.6f, 100, 10, 20), Segment(64.2f, 5, 100, 200),
               Segment(70.0f, 5, 300, 400), Segment(60.0f, 2, 500, 600)});
  TWAVSample s(2, sfFloat32, 10000, true);
  s.SampleRate = 44100;
  s.AddRegion("gone", 1, 2);
  TPitchDetector d(&s);
  const Single result = d.Detect(1);
  // The 10000 frames are fed in blocks of 8192, and the last block counts in full: 2 * 8192 is
  // 16384.
  bool ok = std::abs(result - 52.2f) < 1e-4f && r->PitchBlock == 8192 && r->PitchFrames == 16384;
  // Detect(1) marks the valid segments and removes the region "gone". The names count note 60 as
  // C5, so 64.2 becomes E5 and 70 becomes A#5.
  ok = ok && s.RegionCount() == 3;
  const char* names[] = {"E5", "A#5", "C5"};
  for (Integer i = 0; ok && i < 3; ++i) ok = s.GetRegion(i)->Name == names[i] && s.GetRegion(i)->Start == 100 + 200 * i;
  // Without marking, the regions stay.
  s.AddRegion("kept", 7000, 8000);
  ok = ok && std::abs(d.Detect(0) - 52.2f) < 1e-4f && s.RegionCount() == 4;
  // No valid pitch: -1 lowered by 12.
  SetSegments({Segment(128.0f, 1, 0, 10)});
  ok = ok && d.Detect(0) == -13.0f;
  // An exception while feeding gives -2, and the regions stay although marking is asked for.
  r->ThrowWhileFeeding = true;
  return ok && d.Detect(1) == -2.0f && s.RegionCount() == 4;
}
}  // namespace

TEST(RecordingElastique, FullScaleSixteenBitReachesTheEngineScaled) {
  // The threadsafe style runs the program anew for the child, so the double is bound in a process
  // that has not loaded the library before. The exit code carries the result back.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(FullScaleReachesTheEngine() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST(RecordingElastique, PitchSegmentsOutOfRangeAndEqualRanks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(PitchSegmentsAreFiltered() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}
