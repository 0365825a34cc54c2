#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/SoundProcs.h"
#include "foundation/AllTools.h"

namespace {

std::unique_ptr<TWAVSample> FloatSample(const std::vector<float>& Values, Integer Channels, double Rate = 44100) {
  auto s = std::make_unique<TWAVSample>(Channels, sfFloat32, (Integer)(Values.size() / Channels), false);
  std::copy(Values.begin(), Values.end(), reinterpret_cast<float*>(s->Data));
  s->SampleRate = Rate;
  return s;
}

std::vector<float> Frames(const TWAVSample& S) {
  const float* d = reinterpret_cast<const float*>(S.Data);
  return std::vector<float>(d, d + (size_t)S.Length * S.Channels);
}

// A sample of N frames whose neighbours in memory are poisoned guard
// blocks: a write outside it is caught by AddressSanitizer.
std::unique_ptr<TWAVSample> Ramp(Integer N, Integer Channels) {
  std::vector<float> v((size_t)N * Channels);
  for (size_t i = 0; i < v.size(); ++i) v[i] = 0.001f * (Single)(i + 1);
  return FloatSample(v, Channels);
}

}  // namespace

TEST(SampleProcessing, NormalizeRange) {
  struct Case {
    float Peak;
    bool OnlyIfAbove;
    float Gain;
  } cases[] = {{0.5f, false, 2.0f}, {0.5f, true, 1.0f}, {1.2f, true, 1 / 1.2f}, {1.2f, false, 1 / 1.2f}};
  for (const Case& c : cases) {
    auto s = FloatSample({0.1f, -c.Peak, 0.25f, 0.0f}, 2);
    EXPECT_FLOAT_EQ(s->NormalizeRange(0, s->Length - 1, 1.0f, c.OnlyIfAbove, false, true), c.Peak);
    EXPECT_NEAR(s->GetValue(0, 1), -c.Peak * c.Gain, 1e-6) << c.Peak;
    EXPECT_NEAR(s->GetValue(1, 0), 0.25f * c.Gain, 1e-6) << c.Peak;
  }
  // 16-bit data stays 16-bit, rounded and held to its range.
  TWAVSample w(1, sfInt16, 3, true);
  reinterpret_cast<int16_t*>(w.Data)[0] = 1000;
  reinterpret_cast<int16_t*>(w.Data)[1] = -333;
  EXPECT_NEAR(w.NormalizeRange(0, 2, 0.5f, false, false, false), 1000 / 32768.0f, 1e-7);
  EXPECT_EQ(w.SampleFormat, sfInt16);
  EXPECT_EQ(reinterpret_cast<int16_t*>(w.Data)[0], 16384);
  EXPECT_EQ(reinterpret_cast<int16_t*>(w.Data)[1], -5456);
  TWAVSample empty;
  EXPECT_EQ(empty.NormalizeRange(0, 10, 1, false, false, true), 0);
}

TEST(SampleProcessing, FadesAndCrossfades) {
  auto s = FloatSample(std::vector<float>(100, 1.0f), 1);
  s->FadeRange(0, 99, 0, 1, 2, 0);
  EXPECT_FLOAT_EQ(s->GetValue(0, 0), 1 / 101.0f);
  EXPECT_FLOAT_EQ(s->GetValue(99, 0), 100 / 101.0f);

  // Curve $102: a range of 40 ms uses the raised cosine, one of 100 ms the line.
  struct Case {
    Integer Frames;
    double (*Want)(double T);
  } cases[] = {{1764, [](double t) { return (std::cos((1 - t) * M_PI) + 1) * 0.5; }},
               {4410, [](double t) { return t; }}};
  for (const Case& c : cases) {
    auto r = FloatSample(std::vector<float>((size_t)c.Frames, 1.0f), 1);
    r->FadeRange(0, c.Frames - 1, 0, 1, 0x102, 0);
    for (Integer q : {0, c.Frames / 3, c.Frames - 1})
      EXPECT_NEAR(r->GetValue(q, 0), c.Want((q + 1.0) / (c.Frames + 1)), 1e-6) << c.Frames << " " << q;
  }

  // Exponential, falling: mirrored; tension 0 stands for 10.
  auto e = FloatSample(std::vector<float>(50, 1.0f), 1);
  e->FadeRange(0, 49, 1, 0, 3, 0);
  const double t = 10 / 51.0;
  EXPECT_NEAR(e->GetValue(9, 0), 1 - (1 - (std::pow(11.0, 1 - t) - 1) / 10), 1e-6);

  // A crossfade from a mono source into a stereo sample; source frames past
  // its end count as silence.
  auto a = FloatSample(std::vector<float>(20, 0.5f), 2);
  auto src = FloatSample(std::vector<float>(6, -1.0f), 1);
  a->MixSample(src.get(), 2, 0, 9, 1, 0, 2, 0);
  for (Integer q = 0; q < 10; ++q) {
    const float g = 1.0f - (q + 1) / 11.0f;
    const float from = q + 2 <= 5 ? -1.0f : 0.0f;
    EXPECT_NEAR(a->GetValue(q, 1), 0.5f * g + (1 - g) * from, 1e-6) << q;
  }
}

TEST(SampleProcessing, ChannelGainsAndDC) {
  auto m = FloatSample({0.5f, -0.25f}, 1);
  m->ApplyChannelGains(0, 1, TStereoGainMatrix{2, 2, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(m->Channels, 1);
  EXPECT_EQ(Frames(*m), (std::vector<float>{1.0f, -0.5f}));
  m->ApplyChannelGains(0, 1, TStereoGainMatrix{1, 1, 0.5f, 0, 0, 0, 0, 0});
  EXPECT_EQ(m->Channels, 2);
  EXPECT_EQ(Frames(*m), (std::vector<float>{1.5f, 1.0f, -0.75f, -0.5f}));

  auto d = FloatSample({1, 5, 2, 5, 3, 5, 9, 9}, 2);
  d->RemoveDCOffset(0, 2);
  EXPECT_EQ(Frames(*d), (std::vector<float>{-1, 0, 0, 0, 1, 0, 9, 9}));
  d->RemoveDCOffset(2, 4);  // past the end: nothing
  d->RemoveDCOffset(-1, 2);
  EXPECT_EQ(Frames(*d), (std::vector<float>{-1, 0, 0, 0, 1, 0, 9, 9}));
}

TEST(SampleProcessing, RangesStayInsideTheSample) {
  // Every range is held to the sample (AddressSanitizer watches the heap
  // blocks around it); an empty range changes nothing.
  struct Case {
    Integer From, To;
    Integer First, Last;  // frames that change; First > Last: none
  } cases[] = {{-10, 5, 0, 5}, {90, 200, 90, 99}, {200, 300, 1, 0}, {5, 2, 1, 0}, {-50, -1, 1, 0}};
  std::vector<Single> gains(400, 2.0f);
  for (const Case& c : cases) {
    for (int op = 0; op < 5; ++op) {
      auto s = Ramp(100, 2);
      const std::vector<float> before = Frames(*s);
      switch (op) {
        case 0: s->AmplifyRange(c.From, c.To, 2); break;
        case 1: s->ApplyGainCurve(c.From, c.To, gains.data()); break;
        case 2: s->ApplyChannelGains(c.From, c.To, TStereoGainMatrix{2, 2, 0, 0, 0, 0, 0, 0}); break;
        case 3: s->NormalizeRange(c.From, c.To, 1e-3f, false, false, true); break;
        case 4: s->FadeRange(c.From, c.To, 0, 0, 2, 0); break;
      }
      const std::vector<float> after = Frames(*s);
      for (Integer f = 0; f < 100; ++f) {
        const bool inside = f >= c.First && f <= c.Last;
        EXPECT_EQ(after[(size_t)f * 2] != before[(size_t)f * 2], inside) << op << " " << c.From << " " << f;
      }
    }
    auto s = Ramp(100, 1);
    s->GateSilence(c.From, c.To, 1, 0, false, false);
    s->DeclickEdge(c.From, c.To, true, 1);
    s->MixSample(s.get(), 1000, c.From, c.To, 0, 1, 2, 0);
  }
  // A negative From skips the head of the gains.
  auto s = Ramp(4, 1);
  const std::vector<Single> g = {10, 20, 30, 40, 50};
  s->ApplyGainCurve(-2, 2, g.data());
  EXPECT_EQ(Frames(*s), (std::vector<float>{0.001f * 30, 0.002f * 40, 0.003f * 50, 0.004f}));
}

TEST(SampleProcessing, GateSilence) {
  // At 10 kHz (gap 300 frames, ramps 50): 20 ms quiet, 50 ms tone, 50 ms
  // quiet, 50 ms tone, 40 ms quiet.
  std::vector<float> v;
  auto add = [&](int Frames, float Level) {
    for (int i = 0; i < Frames; ++i) v.push_back(Level * ((i & 1) ? 1 : -1));
  };
  add(200, 0.001f), add(500, 0.5f), add(500, 0.001f), add(500, 0.5f), add(400, 0.001f);
  struct Case {
    bool Split, TrimOnly;
    Integer Length;       // after deletions
    Integer InnerMiddle;  // a frame in the middle of the inner pause
    float InnerLevel;
    Integer Markers;
  } cases[] = {
      // Leading silence all gone, trailing silence but its 50 fade frames.
      {false, true, 2100 - 200 - 350, 750, 0.001f, 0},
      // Only gated: faded to silence, nothing deleted.
      {false, false, 2100, 950, 0.0f, 0},
      // Split: the inner pause goes too, but for its fade out; markers where
      // the tone resumes.
      {true, false, 2100 - 200 - 450 - 350, 560, 0.5f, 2},
  };
  for (const Case& c : cases) {
    auto s = FloatSample(v, 1, 10000);
    s->RegionsFixed = !c.Split;  // split markers follow the deletions
    s->AddRegion("old", 10, 20);
    const Integer last = s->GateSilence(0, s->Length - 1, 0.01f, -1, c.Split, c.TrimOnly);
    SCOPED_TRACE(testing::Message() << c.Split << c.TrimOnly);
    EXPECT_EQ(s->Length, c.Length);
    EXPECT_EQ(last, s->Length - 1);
    EXPECT_FLOAT_EQ(std::fabs(s->GetValue(c.InnerMiddle, 0)), c.InnerLevel);
    Integer markers = 0;
    for (const TWAVRegion& r : s->Regions) markers += r.IsMarker();
    EXPECT_EQ(markers, c.Markers);
    EXPECT_EQ(s->RegionCount(), c.Split ? c.Markers : 1);
  }
}

TEST(SampleProcessing, MinimizePeakByPhaseLowersASquareWave) {
  if (!IPPAvailable()) GTEST_SKIP() << "no vector-math library";
  // A band-limited square wave's spectrum, odd harmonics of 100 Hz up to
  // 3.5 kHz, with its phases turned by a quarter: its peaks are spikes that
  // turning back flattens.
  std::vector<float> v(2000);
  for (size_t i = 0; i < v.size(); ++i) {
    double x = 0;
    for (int h = 1; h * 100 < 3500; h += 2) x += std::cos(2 * M_PI * 100 * h * i / 8000.0) / h;
    v[i] = (float)(0.5 * x);
  }
  auto s = FloatSample(v, 1, 8000);
  struct Sink : TObject {
    std::vector<std::string> texts;
    void On(TObject*, Integer, Integer) {
      if (texts.empty() || texts.back() != ThreadProgressText) texts.push_back(ThreadProgressText);
    }
  } sink;
  ThreadProgressEvent = TThreadProgressEvent(&sink, &Sink::On);
  const Single p0 = s->GetPeak(400, 1599);
  const Single best = s->MinimizePeakByPhase(400, 1599, false);
  ThreadProgressEvent = TThreadProgressEvent();
  EXPECT_LT(best, p0 * 0.8f);
  EXPECT_NEAR(s->GetPeak(400, 1599), best, 0.02f);
  EXPECT_EQ(s->Length, 2000);
  ASSERT_FALSE(sink.texts.empty());
  EXPECT_EQ(sink.texts[0], "Pass 1/249: 0.0dB  1.00      Filtering...");
  bool later = false;
  for (const std::string& t : sink.texts) later |= t.rfind("Pass 249/249: ", 0) == 0 && t.find("dB  ") != std::string::npos;
  EXPECT_TRUE(later);

  // Never raised: the square in its own phases is already flattest, and a
  // silent range stays silent.
  std::vector<float> sq(v.size());
  for (size_t i = 0; i < sq.size(); ++i) {
    double x = 0;
    for (int h = 1; h * 100 < 3500; h += 2) x += std::sin(2 * M_PI * 100 * h * i / 8000.0) / h;
    sq[i] = (float)(0.5 * x);
  }
  auto q = FloatSample(sq, 1, 8000);
  const Single q0 = q->GetPeak(0, 1999);
  EXPECT_LE(q->MinimizePeakByPhase(0, 1999, false), q0);
  EXPECT_LE(q->GetPeak(0, 1999), q0 + 1e-6f);
  auto z = FloatSample(std::vector<float>(500, 0.0f), 1, 8000);
  EXPECT_EQ(z->MinimizePeakByPhase(0, 499, false), 0);
  EXPECT_EQ(z->GetPeak(0, 499), 0);
  auto n = FloatSample(v, 1, 8000);
  const Single ratio = n->MinimizePeakByPhase(0, 1999, true);
  EXPECT_GE(ratio, 1.0f);
  EXPECT_NEAR(n->GetPeak(0, 1999), 1.0f, 1e-6);
}
