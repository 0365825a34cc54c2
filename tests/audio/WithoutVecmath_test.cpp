// The sample and log-scale routines give the same results when the
// vector-math library is not bound.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/WAV.h"
#include "audio/dsp/DSP_FFT.h"
#include "audio/dsp/DSP_IPP.h"
#include "audio/dsp/SoundProcs_Renderer.h"
#include "vcl/Classes.h"

namespace {

// Empties the global entry table for the length of a scope. Saved is a member initialiser and so
// takes its copy before the constructor body clears the table; the destructor puts it back on
// every way out of the scope, including a failed assertion.
struct TUnboundTable {
  TIPPEntries Saved = IPPEntries;
  TUnboundTable() { IPPEntries = TIPPEntries(); }
  ~TUnboundTable() { IPPEntries = Saved; }
};

struct TResults {
  std::vector<float> Stereo, Scale;
  std::vector<uint8_t> Bytes24;
  float Peak16 = 0, PeakF = 0;
};

// Runs the same inputs through conversion, 24-bit writing, peak search and log scaling. It reads
// no state of its own, so two calls can differ only through the entry table.
TResults RunAll() {
  TResults r;
  const int16_t mono[3] = {-32768, 12345, 32767};
  void* dest = nullptr;
  ConvertSampleFormat(mono, dest, 3, 1, 2, sfInt16, sfFloat32, false);
  r.Stereo.assign(static_cast<float*>(dest), static_cast<float*>(dest) + 6);
  delete[] static_cast<Byte*>(dest);

  TWAVSample s(2, sfFloat32, 3, false);
  // Three stereo float frames take 3 x 2 x 4 = 24 bytes, exactly what the mono to stereo
  // conversion above produced.
  std::memcpy(s.Data, r.Stereo.data(), 24);
  TMemoryStream m;
  s.Write24BitRange(&m, 0, 2);
  r.Bytes24.assign(static_cast<const uint8_t*>(m.Memory()), static_cast<const uint8_t*>(m.Memory()) + m.Size());
  r.PeakF = s.GetPeak(0, 2);
  TWAVSample i16(1, sfInt16, 3, false);
  std::memcpy(i16.Data, mono, 6);
  r.Peak16 = i16.GetPeak(0, 2);

  for (Integer flags : {0, (Integer)lsStartsAtMinimum}) {
    TLogScale ls;
    InitLogScale(ls, flags, 20, 20000, 0.9);
    std::vector<float> v = {-5, 0, 10, 20, 440, 20000}, w(6), w2(6);
    ValuesToLogScale(ls, v.data(), w.data(), w2.data(), 6, 1, 100);
    // What gets compared is v as the call leaves it; w and w2 are only handed in. The negative and
    // zero inputs cover the edge of the logarithm.
    r.Scale.insert(r.Scale.end(), v.begin(), v.end());
  }
  return r;
}

}  // namespace

TEST(WithoutVecmath, SameResultsFromThePlainLoops) {
  // Without a bound library both runs would take the plain loops and the comparison would prove
  // nothing.
  ASSERT_TRUE(IPPAvailable());
  const TResults bound = RunAll();
  TResults plain;
  {
    // The inner scope ends before the checks, so the table is whole again by then.
    TUnboundTable unbound;
    plain = RunAll();
  }
  EXPECT_EQ(plain.Stereo, bound.Stereo);
  EXPECT_EQ(plain.Bytes24, bound.Bytes24);
  EXPECT_EQ(plain.Peak16, bound.Peak16);
  EXPECT_EQ(plain.PeakF, bound.PeakF);
  ASSERT_EQ(plain.Scale.size(), bound.Scale.size());
  for (size_t i = 0; i < plain.Scale.size(); ++i) {
    // Infinities need an exact comparison: their difference is NaN, which fails any tolerance even
    // when both sides agree.
    if (std::isinf(bound.Scale[i]))
      EXPECT_EQ(plain.Scale[i], bound.Scale[i]) << i;
    else
      EXPECT_NEAR(plain.Scale[i], bound.Scale[i], 1e-4) << i;
  }
}

TEST(WithoutVecmath, TheFFTRefusesToInitialise) {
  TUnboundTable unbound;
  TFFT f;  // the library is loaded already: binding leaves the table as it is
  EXPECT_FALSE(f.Init(8, 1, 1, 8));
  EXPECT_FALSE(f.Forward(nullptr, nullptr, nullptr));
  TFFTBank bank;
  bank.Setup(8, 7, 1, 1, 8);
  bank.SetWindow(256, 2, 0);
  // The output starts at 3.0 to show that a failed analysis still clears it. A 256-point transform
  // has 256 / 2 + 1 = 129 bins.
  std::vector<float> in(256, 0.5f), out(129, 3.0f);
  std::vector<unsigned char> work(16384);
  EXPECT_FALSE(bank.Analyze(in.data(), out.data(), work.data()));
  for (float v : out) EXPECT_EQ(v, 0.0f);
}

// A library that lacks one entry the transform or the analysis calls: the
// feature reports itself unavailable instead of calling the empty slot.
TEST(WithoutVecmath, AnyMissingTransformOrAnalysisEntryMakesTheFeatureUnavailable) {
  ASSERT_TRUE(IPPAvailable());
  struct Case {
    const char* name;
    void (*drop)(TIPPEntries&);
    bool initFails;  // else only the analysis
  };
// Makes one table row: the entry's name for the trace, and a lambda without captures, which
// converts to the plain function pointer in Case.
#define DROP(entry, initFails) {#entry, [](TIPPEntries& t) { t.entry = nullptr; }, initFails}
  const Case cases[] = {
      DROP(ippsFFTFwd_RToPack_32f, true),   DROP(ippsFFTInv_PackToR_32f, true),
      DROP(ippsFFTFwd_RToPack_32f_I, true), DROP(ippsFFTInv_PackToR_32f_I, true),
      DROP(ippsPowerSpectr_32fc, false),    DROP(ippsAtan2_32f_A21, false),
      DROP(ippsCplxToReal_32fc, false),     DROP(ippsMul_32f, false),
      DROP(ippsMulC_32f_I, false),          DROP(ippsZero_32f, false),
      DROP(ippsCopy_32f, false),
  };
#undef DROP
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TIPPEntries saved = IPPEntries;
    c.drop(IPPEntries);
    TFFT f;
    // Only the four transform entries stop Init. With the others missing the transform itself
    // works, yet Analyze must fail in every row.
    EXPECT_EQ(f.Init(8, 1, 1, 8), !c.initFails);
    std::vector<float> x(256, 0.25f);
    EXPECT_EQ(f.Forward(x.data(), x.data(), nullptr), !c.initFails);
    TFFTBank bank;
    bank.SetFrequencyEstimate(1);
    bank.Setup(8, 6, 1, 1, 8);
    bank.SetWindow(256, 2, 0);
    std::vector<float> in(257), out(2 * 129, 3.0f);
    for (size_t i = 0; i < in.size(); ++i) in[i] = std::sin(0.3f * (float)i);
    std::vector<unsigned char> work((size_t)bank.GetWorkSize());
    EXPECT_FALSE(bank.Analyze(in.data(), out.data(), work.data()));
    for (int i = 0; i < 129; ++i) ASSERT_EQ(out[(size_t)i], 0.0f) << i;
    // The next row has to start from a full table, so that exactly one entry is missing at a time.
    IPPEntries = saved;
  }
}
