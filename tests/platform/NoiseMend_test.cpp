// The denoiser library through its VST 2 effect record, on signals made by sox.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ext/NoiseMend/NoiseMend.h"
#include "vst/Vst2Abi.h"

namespace nm = noisemend;

namespace {

// Serves as the rate sox renders at, the rate the effect is told, and the number of frames in one
// second when tests pick index ranges.
constexpr int kRate = 44100;
using Signal = std::vector<float>;

bool HaveSox() { return std::system("sox --version >/dev/null 2>&1") == 0; }

// Mono frames of "sox -R -n ... synth" with the given effects; empty on failure.
Signal Sox(const std::string& Effects) {
  Signal v;
  char name[] = "/tmp/orbit-noisemend-XXXXXX";
  // mkstemp creates the file to reserve a unique name; the descriptor is closed because sox opens
  // the file by name.
  const int fd = mkstemp(name);
  if (fd < 0) return v;
  close(fd);
  // -R makes sox's random numbers repeatable, so the noise is the same on each run. The output is
  // raw 32-bit floats without a header, which the size calculation below relies on.
  const std::string cmd = "sox -R -n -r " + std::to_string(kRate) + " -c 1 -t f32 '" + name + "' " + Effects + " 2>/dev/null";
  if (std::system(cmd.c_str()) == 0) {
    std::ifstream f(name, std::ios::binary);
    // The position at the end is the size in bytes, four to a frame: one second is 176400 bytes
    // and gives 44100 frames.
    f.seekg(0, std::ios::end);
    v.resize(size_t(f.tellg()) / 4);
    f.seekg(0);
    f.read(reinterpret_cast<char*>(v.data()), std::streamsize(v.size() * 4));
  }
  std::remove(name);
  return v;
}

// White noise scaled to an RMS of exactly 0.01 (-40 dBFS).
Signal Noise(double Seconds) {
  Signal s = Sox("synth " + std::to_string(Seconds) + " whitenoise");
  double e = 0;
  for (float v : s) e += double(v) * v;
  // The gain is the wanted RMS over the measured one: a measured 0.5 gives 0.01 / 0.5 = 0.02. An
  // empty signal, from a failed sox run, gets 0 instead of a division by zero.
  const float k = s.empty() ? 0.0f : float(0.01 / std::sqrt(e / double(s.size())));
  for (float& v : s) v *= k;
  return s;
}
Signal Sine(double Seconds, int Hz, double Amp) {
  return Sox("synth " + std::to_string(Seconds) + " sine " + std::to_string(Hz) + " vol " + std::to_string(Amp));
}
// Adds onto its own copy of a, so the result has a's length and frames past the end of b stay as
// they were.
Signal Plus(Signal a, const Signal& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) a[i] += b[i];
  return a;
}

// Takes a power, not an amplitude, hence the factor 10. The floor turns silence into -300 dB
// instead of minus infinity, so differences of two results stay finite.
double Db(double Power) { return 10.0 * std::log10(std::max(Power, 1e-30)); }
// Last is exclusive and must be greater than First, or the division is by zero.
double MeanSquare(const Signal& s, size_t First, size_t Last) {
  double e = 0;
  for (size_t i = First; i < Last; ++i) e += double(s[i]) * s[i];
  return e / double(Last - First);
}
// A sum, not a mean: two results compare fairly only over ranges of the same length. Both signals
// must reach Last.
double ErrorSquare(const Signal& a, const Signal& b, size_t First, size_t Last) {
  double e = 0;
  for (size_t i = First; i < Last; ++i) e += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
  return e;
}

// Answers 0 to whatever the effect asks, which gives the entry point a callable host without any
// features.
VstIntPtr VSTCALLBACK NoHost(AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float) { return 0; }

// Owns the loaded library and one effect in it. If loading, the entry lookup or the entry call
// fails, Effect() stays null; the other public methods use the effect unchecked, so a test has to
// check Effect() first.
class Mend {
 public:
  explicit Mend(const char* Entry = "VSTPluginMain") {
    lib_ = dlopen(ORBIT_BIN_DIR "/NoiseMend.so", RTLD_NOW | RTLD_LOCAL);
    if (!lib_) return;
    auto main = reinterpret_cast<VstPluginMainProc>(dlsym(lib_, Entry));
    if (!main) return;
    e_ = main(&NoHost);
    if (!e_) return;
    Dispatch(effOpen);
    // The sample rate travels in the float argument, which Dispatch always passes as 0, so this
    // call goes to the dispatcher directly. Rate and block size are set before the effect is
    // switched on.
    e_->dispatcher(e_, effSetSampleRate, 0, 0, nullptr, float(kRate));
    Dispatch(effSetBlockSize, 0, 4096);
    Dispatch(effMainsChanged, 0, 1);
  }
  // The effect is closed while its code is still mapped; after dlclose the dispatcher pointer
  // would lead nowhere.
  ~Mend() {
    if (e_) Dispatch(effClose);
    if (lib_) dlclose(lib_);
  }
  AEffect* Effect() const { return e_; }
  VstIntPtr Dispatch(VstInt32 Op, VstInt32 Index = 0, VstIntPtr Value = 0, void* Ptr = nullptr) {
    return e_->dispatcher(e_, Op, Index, Value, Ptr, 0.0f);
  }
  VstIntPtr Private(VstInt32 Index, VstIntPtr Value = 0, void* Ptr = nullptr) {
    return Dispatch(effVendorSpecific, Index, Value, Ptr);
  }
  void Set(int Index, float Value) { e_->setParameter(e_, Index, Value); }
  // Switches the effect off and on again, which the tests use to begin a new stream with the same
  // parameters.
  void Reset() {
    Dispatch(effMainsChanged, 0, 0);
    Dispatch(effMainsChanged, 0, 1);
  }
  // In through both channels in blocks, followed by the latency in silence
  // (with Tail); the left output with the latency dropped, so it lines up with In.
  Signal Run(const Signal& In, int Block = 4096, bool Tail = true) {
    // The extra silent frames push the last kLatency frames of the input out of the effect;
    // without them the returned signal would be shorter than In.
    const size_t total = In.size() + (Tail ? nm::kLatency : 0);
    Signal in(In), outL(total), outR(total);
    in.resize(total, 0.0f);
    for (size_t p = 0; p < total; p += size_t(Block)) {
      // The last block may be short: 44100 frames in blocks of 4096 make ten full blocks and one
      // of 3140.
      const int n = int(std::min<size_t>(size_t(Block), total - p));
      float* ins[2] = {in.data() + p, in.data() + p};
      float* outs[2] = {outL.data() + p, outR.data() + p};
      e_->processReplacing(e_, ins, outs, n);
    }
    // Without Tail the result still starts with the latency and is not aligned with In; Acquire
    // ignores it.
    return Tail ? Signal(outL.begin() + nm::kLatency, outL.end()) : outL;
  }
  // Acquires a profile from In as the denoise tool does.
  std::vector<float> Acquire(const Signal& In) {
    // Mode 1 is set for the learning run and mode 0 restored at the end, with a Reset after each
    // change. The caller gets the effect ready for Run, but all other parameters stay as they
    // were.
    Set(nm::kMode, 1);
    Reset();
    Run(In, 4096, false);
    Reset();
    // The buffer is sized from the effect's own band count because a fetch with another length is
    // refused.
    std::vector<float> p(size_t(Private(nm::kGetBandCount)));
    EXPECT_EQ(Private(nm::kFetchProfile, VstIntPtr(p.size()), p.data()), 1);
    Set(nm::kMode, 0);
    Reset();
    return p;
  }

 private:
  void* lib_ = nullptr;
  AEffect* e_ = nullptr;
};

// ASSERT_NE and GTEST_SKIP both return from the enclosing function, so this works only directly in
// a test body or another void function; inside a helper it would leave just the helper.
#define REQUIRE_MEND(m)                                                    \
  ASSERT_NE((m).Effect(), nullptr) << "NoiseMend.so did not open";        \
  if (!HaveSox()) GTEST_SKIP() << "sox is missing"

}  // namespace

TEST(NoiseMend, BothEntriesMakeAStereoFloatEffect) {
  for (const char* entry : {"VSTPluginMain", "main"}) {
    Mend m(entry);
    ASSERT_NE(m.Effect(), nullptr) << entry;
    const AEffect* e = m.Effect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->numInputs, 2);
    EXPECT_EQ(e->numOutputs, 2);
    EXPECT_EQ(e->numParams, 10);
    EXPECT_TRUE(e->flags & effFlagsCanReplacing);
    EXPECT_FALSE(e->flags & (effFlagsHasEditor | effFlagsProgramChunks));
    EXPECT_EQ(e->initialDelay, nm::kLatency);
  }
}

TEST(NoiseMend, RequestsOfTheProfile) {
  Mend m;
  REQUIRE_MEND(m);
  const VstIntPtr n = m.Private(nm::kGetBandCount);
  EXPECT_GT(n, 0);
  EXPECT_EQ(m.Private(nm::kGetBandCount), n);
  // Buffers are sized from the band count, so neither prepare request may change it.
  m.Private(nm::kPrepareFirst);
  m.Private(nm::kPrepareSecond);
  EXPECT_EQ(m.Private(nm::kGetBandCount), n);

  // The 7s are a marker: a refused fetch must leave the buffer untouched.
  std::vector<float> none(size_t(n), 7.0f);
  EXPECT_EQ(m.Private(nm::kFetchProfile, n, none.data()), 0) << "no profile yet";
  EXPECT_EQ(none[0], 7.0f);

  const std::vector<float> acquired = m.Acquire(Noise(1.0));
  ASSERT_EQ(acquired.size(), size_t(n));
  for (float v : acquired) EXPECT_TRUE(std::isfinite(v));

  // Refused: another length, a negative count, a null pointer, non-finite values.
  std::vector<float> sent(size_t(n) + 1, -50.0f);
  // The vector has one spare element, so a request for n + 1 is backed by real memory and is
  // refused for its length alone.
  EXPECT_EQ(m.Private(nm::kSendProfile, n + 1, sent.data()), 0);
  EXPECT_EQ(m.Private(nm::kSendProfile, n - 1, sent.data()), 0);
  EXPECT_EQ(m.Private(nm::kSendProfile, -1, sent.data()), 0);
  EXPECT_EQ(m.Private(nm::kSendProfile, n, nullptr), 0);
  // Index 3 lies within the first n values, so the length is right and only the value can cause
  // the refusal.
  sent[3] = NAN;
  EXPECT_EQ(m.Private(nm::kSendProfile, n, sent.data()), 0);
  std::vector<float> back(size_t(n) + 1, 0.0f);
  EXPECT_EQ(m.Private(nm::kFetchProfile, n + 1, back.data()), 0);
  EXPECT_EQ(m.Private(nm::kFetchProfile, -1, back.data()), 0);
  EXPECT_EQ(m.Private(nm::kFetchProfile, n, nullptr), 0);
  back.resize(size_t(n));
  EXPECT_EQ(m.Private(nm::kFetchProfile, n, back.data()), 1);
  // Also shows that none of the refused sends replaced the stored profile.
  EXPECT_EQ(back, acquired);

  // A sent profile survives suspend and resume.
  for (VstIntPtr i = 0; i < n; ++i) sent[size_t(i)] = -60.0f + float(i) * 0.1f;
  // The ramp has overwritten the NAN at index 3. Dropping the spare element makes the sizes equal
  // for the exact comparison below.
  sent.resize(size_t(n));
  EXPECT_EQ(m.Private(nm::kSendProfile, n, sent.data()), 1);
  m.Reset();
  EXPECT_EQ(m.Private(nm::kFetchProfile, n, back.data()), 1);
  EXPECT_EQ(back, sent);
}

TEST(NoiseMend, AcquiresTheBandLevelsOfWhiteNoise) {
  Mend m;
  REQUIRE_MEND(m);
  const std::vector<float> p = m.Acquire(Noise(3.0));
  ASSERT_EQ(p.size(), size_t(nm::kBands));
  // An RMS of 0.01 is 20 * log10(0.01) = -40 dB, and each band is expected to read that full
  // level, not a share of it. The lowest and highest eighths of the bands are left out.
  for (size_t b = p.size() / 8; b < p.size() * 7 / 8; ++b) EXPECT_NEAR(p[b], -40.0, 1.0) << "band " << b;
}

namespace {
// Amplitude of the 1 kHz component of s[First, Last) (a whole number of
// periods) and the mean square of what is left without it.
void SplitSine(const Signal& s, size_t First, size_t Last, double& Amp, double& Rest) {
  // Correlates the signal with a cosine and a sine. Over whole periods the two do not leak into
  // each other and their squares average 1/2, hence the factor 2 / n below.
  double c = 0, d = 0;
  for (size_t i = First; i < Last; ++i) {
    const double w = 2 * M_PI * 1000.0 * double(i) / kRate;
    c += s[i] * std::cos(w);
    d += s[i] * std::sin(w);
  }
  const double n = double(Last - First);
  c *= 2 / n;
  d *= 2 / n;
  // Combining both parts makes the amplitude independent of phase: 0.3 and 0.4 give 0.5.
  Amp = std::hypot(c, d);
  Rest = 0;
  // The angle uses the same absolute index as the first pass; counting from First instead could
  // shift the phase and leave part of the sine in Rest.
  for (size_t i = First; i < Last; ++i) {
    const double w = 2 * M_PI * 1000.0 * double(i) / kRate;
    const double r = s[i] - c * std::cos(w) - d * std::sin(w);
    Rest += r * r;
  }
  Rest /= n;
}
}  // namespace

TEST(NoiseMend, DenoisesASineInNoise) {
  Mend m;
  REQUIRE_MEND(m);
  const Signal noise = Noise(3.0);
  // The profile comes from the first second of the noise only, while the measurement below uses
  // the second one.
  m.Acquire(Signal(noise.begin(), noise.begin() + kRate));
  // An amplitude of 0.251189 is -12 dBFS, 28 dB above the noise by peak value.
  const Signal in = Plus(Sine(3.0, 1000, 0.251189), noise);
  const Signal out = m.Run(in);
  const size_t first = kRate, last = 2 * kRate;  // 1000 whole periods
  double ampIn, restIn, ampOut, restOut;
  SplitSine(in, first, last, ampIn, restIn);
  SplitSine(out, first, last, ampOut, restOut);
  // With the noise at about -40 dB, what is left beside the sine must be at -55 dB or lower. The
  // next check keeps the effect from passing by simply turning everything down.
  EXPECT_LE(Db(restOut), Db(restIn) - 15.0);
  EXPECT_NEAR(20 * std::log10(ampOut / ampIn), 0.0, 0.5);
}

TEST(NoiseMend, NoiseOnlyAndCleanedAddUpToTheInput) {
  Mend m;
  REQUIRE_MEND(m);
  const Signal noise = Noise(2.0);
  m.Acquire(noise);
  const Signal in = Plus(Sine(2.0, 1000, 0.251189), noise);
  // With these stages on as well, the noise-only output has to account for their changes too, not
  // just the denoiser's.
  for (int i : {nm::kDeclipOn, nm::kDeclickOn}) m.Set(i, 1);
  m.Set(nm::kDeclipLevel, 0.5f);
  const Signal clean = m.Run(in);
  m.Set(nm::kNoiseOnly, 1);
  // Both runs have to start from a fresh stream, or their frames could not be added one by one.
  m.Reset();
  const Signal removed = m.Run(in);
  // Without this an effect that removes nothing would pass, since clean would equal the input and
  // removed would be silent.
  EXPECT_GT(MeanSquare(removed, 0, in.size()), 1e-6);
  const Signal sum = Plus(clean, removed);
  // The error against an all-zero signal is the input's energy; the sum may miss the input by a
  // millionth of that.
  EXPECT_LE(Db(ErrorSquare(sum, in, 0, in.size())), Db(ErrorSquare(in, Signal(in.size()), 0, in.size())) - 60.0);
}

TEST(NoiseMend, DeclipperRedrawsAClippedSine) {
  Mend m;
  REQUIRE_MEND(m);
  const Signal sine = Sine(0.5, 440, 0.9);
  Signal clipped(sine);
  for (float& v : clipped) v = std::clamp(v, -0.5f, 0.5f);
  m.Set(nm::kDenoiseOn, 0);
  m.Set(nm::kDeclipOn, 1);
  // The clipped tops sit at 0.5, or -6.02 dB. A level of -6.1 dB is about 0.495, just below them,
  // so the flat parts count as clipped.
  m.Set(nm::kDeclipLevel, 6.1f / 9.0f);  // -6.1 dB
  const Signal out = m.Run(clipped);
  const double before = ErrorSquare(clipped, sine, 0, sine.size());
  const double after = ErrorSquare(out, sine, 0, sine.size());
  EXPECT_LT(after, before * 0.25) << Db(before) << " dB before, " << Db(after) << " after";
}

TEST(NoiseMend, DeclickerRemovesSingleSampleClicks) {
  Mend m;
  REQUIRE_MEND(m);
  const Signal sine = Sine(1.0, 1000, 0.25);
  Signal clicked(sine);
  std::vector<size_t> at;
  // Clicks alternate in sign, +0.5 at 1000, -0.5 at 3731 and so on. The margins keep the 16 frames
  // on each side inside the signal, and the spacing leaves one click to a window.
  for (size_t i = 1000; i + 1000 < clicked.size(); i += 2731) {
    clicked[i] += (at.size() % 2 ? -0.5f : 0.5f);
    at.push_back(i);
  }
  m.Set(nm::kDenoiseOn, 0);
  m.Set(nm::kDeclickOn, 1);
  const Signal out = m.Run(clicked);
  for (size_t i : at) {
    // Before repair the window's error is the click alone, 0.5 squared or about -6 dB, so at most
    // about -26 dB may remain.
    const double before = ErrorSquare(clicked, sine, i - 16, i + 16);
    const double after = ErrorSquare(out, sine, i - 16, i + 16);
    EXPECT_LE(Db(after), Db(before) - 20.0) << "click at " << i;
  }
}

TEST(NoiseMend, LatencyIsTheDelayOfAnImpulse) {
  Mend m;
  ASSERT_NE(m.Effect(), nullptr);
  for (int i : {nm::kDenoiseOn, nm::kDeclipOn, nm::kDeclickOn}) m.Set(i, 0);
  const int reported = m.Effect()->initialDelay;
  Signal impulse(8192, 0.0f), in(impulse);
  in[0] = 1.0f;
  // Run drops kLatency frames: the impulse then comes out at 0.
  const Signal out = m.Run(in, 1000);
  // Silent output would leave peak at 0 too and pass the position check; the value check after it
  // catches that.
  size_t peak = 0;
  for (size_t i = 0; i < out.size(); ++i)
    if (std::fabs(out[i]) > std::fabs(out[peak])) peak = i;
  EXPECT_EQ(int(peak) + nm::kLatency, reported);
  EXPECT_NEAR(out[peak], 1.0f, 1e-4f);
  m.Set(nm::kMode, 1);
  EXPECT_EQ(m.Effect()->initialDelay, reported);
}

TEST(NoiseMend, BadInputAndBadRequests) {
  Mend m;
  REQUIRE_MEND(m);
  const Signal noise = Noise(1.0);
  m.Acquire(noise);
  for (int i : {nm::kDenoiseOn, nm::kDeclipOn, nm::kDeclickOn}) m.Set(i, 1);
  Signal in = Plus(Sine(1.0, 1000, 0.25), noise);
  // The two infinities are neighbours of opposite sign, so merely adding them would make a NAN.
  in[5000] = NAN;
  in[9000] = INFINITY;
  in[9001] = -INFINITY;
  for (float noiseOnly : {0.0f, 1.0f}) {
    m.Set(nm::kNoiseOnly, noiseOnly);
    // Every frame is checked, not just those near the bad input, because a NAN caught in a
    // filter's state would spread to later frames.
    const Signal out = m.Run(in, 333);
    for (size_t i = 0; i < out.size(); ++i) ASSERT_TRUE(std::isfinite(out[i])) << i;
  }

  AEffect* e = m.Effect();
  // This call and the two like it below return nothing to compare; they pass by coming back
  // without a crash.
  e->processReplacing(e, nullptr, nullptr, 64);
  float* none[2] = {nullptr, nullptr};
  e->processReplacing(e, none, none, 64);
  float buf[16] = {};
  float* ok[2] = {buf, buf};
  e->processReplacing(e, ok, ok, -5);
  // The effect has 10 parameters, so -1 and 10 are the nearest indices outside the range.
  e->setParameter(e, -1, 0.5f);
  e->setParameter(e, 10, 0.5f);
  // A NAN is ignored and the old value kept, while a finite value out of range is clamped: 7
  // becomes 1.
  e->setParameter(e, nm::kReduction, NAN);
  EXPECT_EQ(e->getParameter(e, nm::kReduction), 0.5f);
  e->setParameter(e, nm::kReduction, 7.0f);
  EXPECT_EQ(e->getParameter(e, nm::kReduction), 1.0f);
  EXPECT_EQ(e->getParameter(e, 99), 0.0f);
  for (VstInt32 op : {effGetParamName, effGetParamLabel, effGetParamDisplay}) {
    EXPECT_EQ(m.Dispatch(op, 0, 0, nullptr), 0);
    // The buffer is larger than the allowed text length, so a text somewhat too long is reported
    // by the check below instead of overrunning the array.
    char text[64] = "";
    EXPECT_EQ(m.Dispatch(op, 10, 0, text), 0);
    EXPECT_EQ(m.Dispatch(op, -1, 0, text), 0);
    EXPECT_EQ(m.Dispatch(op, 1, 0, text), 1);
    EXPECT_LE(std::strlen(text), size_t(kVstMaxParamStrLen));
  }
  EXPECT_EQ(m.Dispatch(effGetEffectName, 0, 0, nullptr), 0);
  EXPECT_EQ(m.Private(12345, 0, nullptr), 0);
  // The cast comes before the shift because 1 << 40 does not fit an int. Cut to 32 bits the count
  // would be 0, so this also covers a count that is narrowed.
  EXPECT_EQ(m.Private(nm::kFetchProfile, VstIntPtr(1) << 40, nullptr), 0);
}
