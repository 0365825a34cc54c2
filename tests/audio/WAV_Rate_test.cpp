/*
 * Tests how TWAVSample changes its sample rate, by comparing the result with the sine that went
 * in. The converted frames are measured against a tone fitted to the source frames, so the two
 * meet in seconds and not in frame numbers. The fixture's tests need both the vector-math library
 * and sox; the plain tests build a few frames by hand for empty, refused and tiny inputs. One test
 * installs the shared ThreadProgressEvent and has to reset it before its handler goes out of
 * scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_BeatDetection.h"
#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/DSP_SpectralPrint.h"
#include "foundation/AllTools.h"
#include "vcl/SysUtils.h"
#include "support/SoxSignals.h"

namespace {

// Values holds interleaved frames, and its size has to be a multiple of Channels: the frame count
// is rounded down, while the copy writes every value. Setting SampleRate directly labels the data
// without converting it.
std::unique_ptr<TWAVSample> FloatSample(const std::vector<float>& Values, Integer Channels, double Rate) {
  auto s = std::make_unique<TWAVSample>(Channels, sfFloat32, (Integer)(Values.size() / Channels), false);
  std::copy(Values.begin(), Values.end(), reinterpret_cast<float*>(s->Data));
  s->SampleRate = Rate;
  return s;
}

// A tone a sin(wt) + b cos(wt) fitted to the frames by least squares, so
// that it can be evaluated at any time.
struct TTone {
  double W, A = 0, B = 0;
  TTone(const std::vector<float>& V, double Freq, double Rate) : W(2 * M_PI * Freq) {
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    for (size_t i = 0; i < V.size(); ++i) {
      const double s = std::sin(W * i / Rate), c = std::cos(W * i / Rate);
      ss += s * s, cc += c * c, sc += s * c, ys += V[i] * s, yc += V[i] * c;
    }
    // Cramer's rule on the 2x2 normal equations. An empty V makes det 0, so frames at different
    // phases are needed for A and B to be finite.
    const double det = ss * cc - sc * sc;
    A = (ys * cc - yc * sc) / det;
    B = (yc * ss - ys * sc) / det;
  }
  double At(double T) const { return A * std::sin(W * T) + B * std::cos(W * T); }
};

// The largest difference from the tone over the frames away from both ends.
double MaxError(const TWAVSample& S, const TTone& Tone) {
  double e = 0;
  // Frames near the ends are left out because a resampling filter lacks neighbours there. A sample
  // of 800 frames or fewer compares nothing and gives 0.
  for (Integer f = 400; f < S.Length - 400; ++f) e = std::max(e, std::fabs(S.GetValue(f, 0) - Tone.At(f / S.SampleRate)));
  return e;
}

class SampleRate : public testing::Test {
 protected:
  void SetUp() override {
    if (!IPPAvailable()) GTEST_SKIP() << "no vector-math library";
    if (!HaveSox()) GTEST_SKIP() << "no sox";
  }
};

}  // namespace

TEST_F(SampleRate, ChangesFollowTheAnalyticSignal) {
  struct Case {
    int From, To, Step;
  } cases[] = {{44100, 48000, 9}, {48000, 44100, 9}, {48000, 44100, 10}, {44100, 48000, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << " " << c.To << " " << c.Step);
    const std::vector<float> v = SoxSynth(c.From, "synth 0.5 sine 997 vol 0.5");
    ASSERT_EQ(v.size(), (size_t)c.From / 2);
    const TTone tone(v, 997, c.From);
    auto s = FloatSample(v, 1, c.From);
    s->SetLoop(1000, 2999);
    s->AddRegion("r", 4410, 8819);
    s->AddRegion("m", 100, MarkerEnd);
    s->SetSampleRate(c.Step, c.To);
    const double r = (double)c.To / c.From;
    EXPECT_EQ(s->SampleRate, c.To);
    EXPECT_EQ(s->Length, (Integer)Round(v.size() * r));
    EXPECT_EQ(s->SampleFormat, sfFloat32);
    EXPECT_LT(MaxError(*s, tone), c.Step >= 9 ? 2e-4 : 2e-3);
    EXPECT_EQ(s->Loop.Start, Round(1000 * r));
    // The end is inclusive, so the frame after it is scaled and one taken off: from 44100 to
    // 48000, 3000 becomes 3265.3, rounds to 3265 and ends the loop at 3264.
    EXPECT_EQ(s->Loop.End, Round(3000 * r) - 1);
    // The marker was added second, but its start of 100 sorts it ahead of the region at 4410. Its
    // MarkerEnd is a sentinel and must not be scaled.
    EXPECT_EQ(s->Regions[0].Start, Round(100 * r));
    EXPECT_EQ(s->Regions[0].End, MarkerEnd);
    EXPECT_EQ(s->Regions[1].Start, Round(4410 * r));
    EXPECT_EQ(s->Regions[1].End, Round(8820 * r) - 1);
  }
}

TEST_F(SampleRate, DownwardsATonePastTheNewNyquistIsSuppressed) {
  const std::vector<float> v = SoxSynth(48000, "synth 0.5 sine 23000 vol 0.5");
  for (Integer step : {9, 10}) {
    auto s = FloatSample(v, 1, 48000);
    const double before = s->GetRMS(0, s->Length - 1);
    s->SetSampleRate(step, 44100);
    // 23000 Hz fits below 24000 but not below 22050, half the new rate; unfiltered it would fold
    // back to 44100 - 23000 = 21100 Hz. The limit of 1e-3 is a drop of 60 dB.
    EXPECT_LT(s->GetRMS(400, s->Length - 401), before * 1e-3) << step;
  }
}

TEST_F(SampleRate, AFailedRenderKeepsTheSample) {
  const std::vector<float> v = SoxSynth(44100, "synth 0.5 sine 440");
  auto s = FloatSample(v, 1, 44100);
  s->SetLoop(10, 99);
  s->AddRegion("r", 200, 299);
  struct Fail : TObject {
    int calls = 0;
    void On(TObject*, Integer, Integer) {
      // The test for equality makes it throw once, so calls has to go back to 0 before the second
      // attempt.
      if (++calls == 5) throw EOutOfMemory("Out of memory");
    }
  } fail;
  ThreadProgressEvent = TThreadProgressEvent(&fail, &Fail::On);
  EXPECT_THROW(s->SetSampleRate(9, 48000), EOutOfMemory);
  // Through a paste: the exception reaches the caller, nothing is pasted.
  auto into = FloatSample(std::vector<float>(1000, 0.25f), 1, 48000);
  Integer pos = 10, end = -1;
  fail.calls = 0;
  // The target runs at 48000 Hz and the source at 44100 Hz, so the paste has to resample first,
  // and the progress call breaks that step.
  EXPECT_THROW(into->PasteSample(s.get(), 0, pos, end, 0, false), EOutOfMemory);
  ThreadProgressEvent = TThreadProgressEvent();
  EXPECT_EQ(s->SampleRate, 44100);
  EXPECT_EQ(s->Length, (Integer)v.size());
  // Exact comparison, with no tolerance, so that frames overwritten before the exception would
  // show.
  EXPECT_EQ(std::vector<float>(reinterpret_cast<float*>(s->Data), reinterpret_cast<float*>(s->Data) + s->Length), v);
  EXPECT_EQ(s->Loop.Start, 10);
  EXPECT_EQ(s->Loop.End, 99);
  EXPECT_EQ(s->Regions[0].Start, 200);
  EXPECT_EQ(s->Regions[0].End, 299);
  EXPECT_EQ(into->Length, 1000);
}

TEST_F(SampleRate, PastingAcrossRates) {
  // A 22050 Hz mono source into a 44100 Hz stereo sample at 1000: resampled
  // to 44100 Hz and made stereo.
  const std::vector<float> v = SoxSynth(22050, "synth 0.2 sine 1000 vol 0.5");
  const TTone tone(v, 1000, 22050);
  auto source = FloatSample(v, 1, 22050);
  auto s = FloatSample(std::vector<float>(2 * 5000, 0.0f), 2, 44100);
  Integer pos = 1000, end = 0;
  s->PasteWholeSample(source.get(), pos, end, 0);
  EXPECT_EQ(source->SampleRate, 44100);
  EXPECT_EQ(source->Channels, 2);
  EXPECT_EQ(source->Length, (Integer)v.size() * 2);
  // 0.2 s at 22050 Hz is 4410 frames, doubled to 8820 by the new rate. The paste inserts them: the
  // last one lands at 9819 and the target grows from 5000 to 13820 frames.
  EXPECT_EQ(end, 1000 + source->Length - 1);
  EXPECT_EQ(s->Length, 5000 + source->Length);
  double e = 0;
  for (Integer f = 1400; f < end - 400; ++f)
    for (Integer c = 0; c < 2; ++c) e = std::max(e, std::fabs(s->GetValue(f, c) - tone.At((f - 1000) / 44100.0)));
  EXPECT_LT(e, 2e-4);
}

// Lengths that round to no frame give an empty sample at the new rate;
// rates that are not finite and positive are refused before anything
// changes, also through the analysers that resample.
TEST(SampleRateChange, EmptyResultsAndInvalidRates) {
  // The first case gives 1 * 22050 / 44100 = 0.5 frames, which has to round to 0, not up to 1; the
  // others give about 0.36 and 0.08.
  struct Shrink {
    Integer Frames;
    double From, To;
  } shrinks[] = {{1, 44100, 22050}, {2, 44100, 8000}, {1, 96000, 8000}};
  for (const Shrink& c : shrinks) {
    SCOPED_TRACE(testing::Message() << c.Frames << " frames " << c.From << " -> " << c.To);
    auto s = FloatSample(std::vector<float>((size_t)c.Frames * 2, 0.5f), 2, c.From);
    s->SetLoop(0, c.Frames - 1);
    s->SetSampleRate(9, c.To);
    EXPECT_EQ(s->SampleRate, c.To);
    EXPECT_EQ(s->Length, 0);
    EXPECT_EQ(s->Channels, 2);
    EXPECT_EQ(s->SampleFormat, sfFloat32);
    EXPECT_LT(s->Loop.Start, 0);
  }
  const double inf = INFINITY;
  for (const double rate : {0.0, -44100.0, (double)NAN, inf, -inf}) {
    SCOPED_TRACE(rate);
    auto s = FloatSample({0.25f, -0.25f, 0.5f}, 1, 44100);
    try {
      s->SetSampleRate(9, rate);
      ADD_FAILURE() << "no error";
    } catch (const EOutOfMemory&) {
      ADD_FAILURE() << "out of memory";
    } catch (const Exception& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid sample rate: " + FloatToStr(rate));
    }
    EXPECT_EQ(s->SampleRate, 44100);
    EXPECT_EQ(s->Length, 3);
    EXPECT_EQ(s->GetValue(2, 0), 0.5f);
    // Relabelling only is no resampling.
    s->SetSampleRate(0, 0);
    // Step 0 sets the rate alone, so even the 0 that step 9 refuses is accepted.
    EXPECT_EQ(s->SampleRate, 0);
  }
  // A sample whose own rate is 0 cannot be resampled from; ratios past the
  // frame limit are out of memory, not undefined.
  auto zero = FloatSample({0.25f}, 1, 0);
  EXPECT_THROW(zero->SetSampleRate(9, 44100), Exception);
  EXPECT_EQ(zero->Length, 1);
  auto s = FloatSample({0.25f, 0.5f}, 1, 44100);
  EXPECT_THROW(s->ChangeSampleRate(9, nullptr, 1e300), EOutOfMemory);
  // Two frames times 3e9 are 6e9 frames, beyond a 32-bit Integer.
  EXPECT_THROW(s->ChangeSampleRate(9, nullptr, 3e9), EOutOfMemory);
  EXPECT_EQ(s->Length, 2);
  EXPECT_EQ(s->SampleRate, 44100);
}

TEST(SampleRateChange, AnalysersOfOneFrame) {
  if (!IPPAvailable()) GTEST_SKIP() << "no vector-math library";
  auto s = FloatSample({0.5f}, 1, 88200);
  TBeatDetector b;
  EXPECT_NO_THROW(b.SetSample(s.get()));
  auto t = FloatSample({0.5f}, 1, 96000);
  TSpectralPrint p;
  EXPECT_NO_THROW(p.Analyze(t.get(), 0, 0));
  for (int band = 0; band < 4; ++band) EXPECT_EQ(p.Print->GetValue(band, 0), 0.0f) << band;
}
